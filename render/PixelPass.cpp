// The pixel loop: a plain single-threaded loop, and the parallel one that gives the same bytes.
//
// The parallel loop shares tiles of bands of rows out over worker threads and writes the
// rows in order on the calling thread. Stars are the only thing that makes pixels depend on each
// other: each escaping ray draws from the one shared sequence. Which rays escape does not depend on
// the values drawn, so the workers first trace every row counting each pixel's escaping rays (and
// colouring them as if no star showed). The calling thread then draws, in row and pixel order,
// exactly what a single-threaded render would draw for those rays; the few pixels that got a star
// are shaded again with that schedule before their row is written.
#include "render/PixelPass.h"

#include "material/Random.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

VVec3 ShadePixel(const VShader& shader, const VImagePlane& plane, int column, int row,
                 VShadeContext& context) {
    VVec3 s = plane.Sample(column, row);
    VRay ray{s, Normalized(s - plane.eye)};
    context.stars.ResetCount();
    VVec3 c = shader.Shade(ray, 1, context);
    context.counters.primaryRays += 1;
    return c;
}

namespace {

/// Pixels are traced in tiles of a band of rows by a run of columns, not row by row: the
/// rays of neighbouring pixels go through the same octree nodes and polygons, which are
/// then still in the core's own cache when the row below comes.
constexpr int kBandRows = 16;
constexpr int kTileColumns = 8;
/// The parallel loop hands out a band's columns this many at a time (several tiles).
constexpr int kPieceColumns = 64;
/// Bands at the end of the picture handed out a tile at a time.
constexpr int kTailBands = 2;

bool StarsActive(const VShadingSettings& s) {
    return s.fog == 0.0 && s.sky.stars != 0.0;
}

/// The pixels a pass takes: those given, or none.
const VTracedPixels& TracedOrNone(const VTracedPixels* traced) {
    static const VTracedPixels none;
    return traced ? *traced : none;
}

/// Traces the pixels [first, last) of one row; with escapes, each pixel's count of escaping
/// rays goes there. Pixels of `traced` are taken as they are (their counters are the row's,
/// added once per row by the caller). Returns false when stopped part way.
bool TracePixels(const VShader& shader, const VImagePlane& plane, int row, int first, int last,
                 uint8_t* rgb, uint32_t* escapes, VShadeContext& context,
                 const VTracedPixels::Row& traced, const std::atomic<bool>* stop) {
    for (int j = first; j < last; ++j) {
        if (stop && stop->load(std::memory_order_relaxed)) return false;
        if (const VTracedPixels::Pixel* done = traced.At(j)) {
            std::copy(done->rgb, done->rgb + 3, rgb + 3 * j);
            if (escapes) escapes[j] = done->escapes;
            continue;
        }
        PutPixel(rgb, j, ShadePixel(shader, plane, j, row, context));
        if (escapes) escapes[j] = context.stars.Escapes();
    }
    return true;
}

void WriteWhiteRows(VPixelRowSink& sink, int width, int rows) {
    std::vector<uint8_t> white(size_t(width) * 3, 255);
    for (int i = 0; i < rows; ++i)
        sink.WriteRow(white.data(), width);
}

VPixelPassResult RunSingleThreaded(const VShader& shader, const VImagePlane& plane,
                                   const VPixelPassOptions& o, VRandom& random, VPixelRowSink& sink,
                                   VPixelPassObserver* observer) {
    const VShadingSettings& s = shader.Scene().settings;
    VShadeContext context;
    // Escaping rays draw from the shared sequence in pixel order: with stars, rows are
    // traced one by one from left to right.
    const bool stars = StarsActive(s);
    if (stars) context.stars = VStarSource::Shared(random, s.sky.stars);
    const int bandRows = stars ? 1 : std::min(kBandRows, o.height);
    const int tileColumns = stars ? o.width : kTileColumns;
    const size_t rowBytes = size_t(o.width) * 3;
    std::vector<uint8_t> rgb(rowBytes * size_t(bandRows));
    // Counted per row, so that a cancel reports the rows written only.
    std::vector<VRayCounters> rowCounters(static_cast<size_t>(bandRows));
    // With stars drawn as the rows go, a traced pixel's escaping rays have to draw in their
    // place: every pixel is traced here.
    const VTracedPixels& traced = TracedOrNone(stars ? nullptr : o.traced);
    VPixelPassResult result;
    for (int band = 0; band < o.height && !result.cancelled; band += bandRows) {
        const int rows = std::min(bandRows, o.height - band);
        for (int r = 0; r < rows; ++r)
            rowCounters[size_t(r)] = traced.CountersOf(band + r);
        for (int first = 0; first < o.width; first += tileColumns) {
            const int last = std::min(o.width, first + tileColumns);
            for (int r = 0; r < rows; ++r) {
                context.counters = rowCounters[size_t(r)];
                TracePixels(shader, plane, band + r, first, last, rgb.data() + size_t(r) * rowBytes,
                            nullptr, context, traced.RowOf(band + r), nullptr);
                rowCounters[size_t(r)] = context.counters;
            }
        }
        for (int r = 0; r < rows && !result.cancelled; ++r) {
            sink.WriteRow(rgb.data() + size_t(r) * rowBytes, o.width);
            result.counters += rowCounters[size_t(r)];
            result.rowsTraced = band + r + 1;
            if (observer) {
                observer->OnRowDone(result.rowsTraced, result.counters);
                if (observer->IsCancelRequested()) result.cancelled = true;
            }
        }
    }
    WriteWhiteRows(sink, o.width, o.height - result.rowsTraced);
    return result;
}

/// The shared state of one parallel pass.
class ParallelPass {
public:
    ParallelPass(const VShader& shader, const VImagePlane& plane, const VPixelPassOptions& o,
                 VRandom& random)
        : shader(shader), plane(plane), o(o), traced(TracedOrNone(o.traced)),
          starsActive(StarsActive(shader.Scene().settings)),
          stars(shader.Scene().settings.sky.stars), committedRandom(random), resolveRandom(random) {
        // Rows traced ahead of the one being written: enough that a slow row does not
        // hold the other threads back, bounded so that wide pictures stay small.
        const size_t rowBytes = size_t(o.width) * (3 + (starsActive ? 4 : 0));
        const int byMemory = int(std::max<size_t>(size_t(2 * o.threads), (64u << 20) / rowBytes));
        bandRows = std::min(kBandRows, o.height);
        // At least two bands, so that one can be traced while the one above is written.
        window =
            std::min(o.height, std::max(2 * bandRows, std::min(16 * o.threads + 16, byMemory)));
        slots.resize(size_t(window));
        for (Slot& slot : slots) {
            slot.rgb.resize(size_t(o.width) * 3);
            if (starsActive) slot.escapes.resize(size_t(o.width));
        }
    }

    VPixelPassResult Run(VRandom& random, VPixelRowSink& sink, VPixelPassObserver* observer) {
        std::vector<std::thread> workers;
        struct Joiner {
            ParallelPass& pass;
            std::vector<std::thread>& workers;
            ~Joiner() {
                {
                    std::lock_guard<std::mutex> lock(pass.mutex);
                    pass.stop = true;
                }
                pass.workReady.notify_all();
                for (std::thread& t : workers)
                    t.join();
            }
        } joiner{*this, workers};
        for (int t = 0; t < o.threads; ++t)
            workers.emplace_back([this] { WorkerLoop(); });

        VPixelPassResult result;
        std::unique_lock<std::mutex> lock(mutex);
        while (writeCursor < o.height) {
            if (failure) break;
            if (starsActive && resolveCursor < o.height) {
                Slot& r = SlotOf(resolveCursor);
                if (r.row == resolveCursor && r.state == State::Traced) {
                    r.state = State::Resolving;
                    lock.unlock();
                    bool needsShading = ResolveStars(r);
                    lock.lock();
                    r.state = needsShading ? State::Reshade : State::Final;
                    if (needsShading) {
                        reshadeQueue.push_back(resolveCursor);
                        workReady.notify_one();
                    }
                    ++resolveCursor;
                    continue;
                }
            }
            Slot& w = SlotOf(writeCursor);
            if (w.row == writeCursor && w.state == State::Final) {
                lock.unlock();
                sink.WriteRow(w.rgb.data(), o.width);
                result.counters += w.counters;
                if (starsActive) committedRandom = w.randomAfter;
                result.rowsTraced = writeCursor + 1;
                if (observer) {
                    observer->OnRowDone(writeCursor + 1, result.counters);
                    if (observer->IsCancelRequested()) result.cancelled = true;
                }
                lock.lock();
                w.state = State::Free;
                ++writeCursor;
                workReady.notify_all();
                if (result.cancelled) break;
                continue;
            }
            rowReady.wait(lock);
        }
        stop = true;
        lock.unlock();
        workReady.notify_all();
        if (failure) std::rethrow_exception(failure);
        random = committedRandom;
        WriteWhiteRows(sink, o.width, o.height - result.rowsTraced);
        return result;
    }

private:
    enum class State { Free, Tracing, Traced, Resolving, Reshade, Reshading, Final };

    struct Slot {
        int row = -1;
        State state = State::Free;
        std::vector<uint8_t> rgb;
        std::vector<uint32_t> escapes;
        VRayCounters counters;
        int piecesLeft = 0;
        std::vector<VScheduledStar> stars;                // the row's stars, pixel by pixel
        std::vector<std::pair<int, uint32_t>> starPixels; // pixel, index of its first star
        VRandom randomAfter;
    };

    Slot& SlotOf(int row) { return slots[size_t(row % window)]; }

    /// Draws the row's star tests in pixel order; true when any pixel shows a star.
    bool ResolveStars(Slot& slot) {
        slot.stars.clear();
        slot.starPixels.clear();
        for (int j = 0; j < o.width; ++j) {
            bool pixelHasStar = false;
            for (uint32_t e = 0; e < slot.escapes[size_t(j)]; ++e) {
                double brightness = 0.0;
                if (!DrawStar(resolveRandom, stars, brightness)) continue;
                if (!pixelHasStar) slot.starPixels.emplace_back(j, uint32_t(slot.stars.size()));
                pixelHasStar = true;
                slot.stars.push_back({e, brightness});
            }
        }
        slot.randomAfter = resolveRandom;
        return !slot.starPixels.empty();
    }

    void Reshade(Slot& slot) {
        for (size_t k = 0; k < slot.starPixels.size(); ++k) {
            if (stop.load(std::memory_order_relaxed)) return;
            auto [pixel, first] = slot.starPixels[k];
            size_t end =
                k + 1 < slot.starPixels.size() ? slot.starPixels[k + 1].second : slot.stars.size();
            VShadeContext context; // its counters were taken in the first pass
            context.stars = VStarSource::Replay(
                std::span<const VScheduledStar>(slot.stars.data() + first, end - first));
            PutPixel(slot.rgb.data(), pixel, ShadePixel(shader, plane, pixel, slot.row, context));
        }
    }

    /// The columns of a band handed out at a time: several tiles, but single tiles in the
    /// last bands, so that the threads finish the picture together rather than waiting on
    /// whichever took the last wide piece.
    int PieceWidth(int band) const {
        return band + kTailBands * bandRows >= o.height ? kTileColumns : kPieceColumns;
    }

    void WorkerLoop() {
        std::unique_lock<std::mutex> lock(mutex);
        try {
            while (!stop) {
                if (!reshadeQueue.empty()) {
                    int row = reshadeQueue.front();
                    reshadeQueue.pop_front();
                    Slot& slot = SlotOf(row);
                    slot.state = State::Reshading;
                    lock.unlock();
                    Reshade(slot);
                    lock.lock();
                    slot.state = State::Final;
                    rowReady.notify_one();
                    continue;
                }
                const int bandEnd = std::min(o.height, nextRow + bandRows);
                if (nextRow < o.height && bandEnd <= writeCursor + window) {
                    // Bands go out in tiles, so that the last band of a picture keeps every
                    // thread busy too.
                    const int band = nextRow;
                    const int width = PieceWidth(band);
                    const int pieces = (o.width + width - 1) / width;
                    const int piece = nextPiece++;
                    if (nextPiece == pieces) {
                        nextPiece = 0;
                        nextRow = bandEnd;
                    }
                    if (piece == 0) {
                        for (int row = band; row < bandEnd; ++row) {
                            Slot& slot = SlotOf(row);
                            slot.row = row;
                            slot.state = State::Tracing;
                            slot.counters = traced.CountersOf(row);
                            slot.piecesLeft = pieces;
                        }
                    }
                    lock.unlock();
                    VShadeContext context;
                    if (starsActive) context.stars = VStarSource::Count();
                    const int first = piece * width;
                    const int last = std::min(o.width, first + width);
                    VRayCounters rowCounters[kBandRows];
                    bool complete = true;
                    for (int tile = first; tile < last && complete; tile += kTileColumns) {
                        const int tileEnd = std::min(last, tile + kTileColumns);
                        for (int row = band; row < bandEnd && complete; ++row) {
                            Slot& slot = SlotOf(row);
                            context.counters = rowCounters[row - band];
                            complete =
                                TracePixels(shader, plane, row, tile, tileEnd, slot.rgb.data(),
                                            starsActive ? slot.escapes.data() : nullptr, context,
                                            traced.RowOf(row), &stop);
                            rowCounters[row - band] = context.counters;
                        }
                    }
                    lock.lock();
                    if (!complete) continue; // stopped: the band is never written
                    for (int row = band; row < bandEnd; ++row) {
                        Slot& slot = SlotOf(row);
                        slot.counters += rowCounters[row - band];
                        if (--slot.piecesLeft > 0) continue;
                        slot.state = starsActive ? State::Traced : State::Final;
                        rowReady.notify_one();
                    }
                    continue;
                }
                workReady.wait(lock);
            }
        } catch (...) {
            if (!lock.owns_lock()) lock.lock();
            if (!failure) failure = std::current_exception();
            stop = true;
            rowReady.notify_all();
        }
    }

    const VShader& shader;
    const VImagePlane& plane;
    const VPixelPassOptions& o;
    const VTracedPixels& traced;
    const bool starsActive;
    const double stars;
    VRandom committedRandom; // the shared sequence after the last written row
    VRandom resolveRandom;   // the sequence after the last resolved row
    int window = 1;
    std::vector<Slot> slots;

    std::mutex mutex;
    std::condition_variable workReady, rowReady;
    std::deque<int> reshadeQueue;
    std::atomic<bool> stop{false};
    int nextRow = 0, nextPiece = 0, resolveCursor = 0, writeCursor = 0;
    int bandRows = 1;
    std::exception_ptr failure;
};

} // namespace

VPixelPassResult RunPixelPass(const VShader& shader, const VImagePlane& plane,
                              const VPixelPassOptions& options, VRandom& random,
                              VPixelRowSink& sink, VPixelPassObserver* observer) {
    if (options.width <= 0 || options.height <= 0) return {};
    if (options.threads <= 1)
        return RunSingleThreaded(shader, plane, options, random, sink, observer);
    ParallelPass pass(shader, plane, options, random);
    return pass.Run(random, sink, observer);
}
