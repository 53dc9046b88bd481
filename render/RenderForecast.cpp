// Tracing the forecast sample and turning its per-row costs into times.
#include "render/RenderForecast.h"

#include "framework/ParallelFor.h"
#include "framework/Stopwatch.h"
#include "render/PixelPass.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <time.h>

namespace {
using Clock = std::chrono::steady_clock;

/// About one pixel in this many is traced for the sample.
constexpr double kSampleFraction = 1.0 / 40.0;
/// Fewer pixels than this are all traced: a sample of a tiny picture says nothing.
constexpr double kWholePictureBelow = 400;
/// Rows shared out over threads run at this fraction of one thread's speed per thread
/// (measured 0.95-1.0 for 4 and 15 threads on sphere scenes of 1,000 to 1,000,000 triangles).
constexpr double kParallelEfficiency = 0.95;
/// A sampled pixel costs more than the same pixel traced with the whole picture: its
/// neighbours were not traced, so less of what its rays read is in the cache. The picture
/// costs this fraction of the sample's per-pixel time (measured 0.71-0.74 on one thread,
/// with the pixels traced in tiles).
constexpr double kFullRowCost = 0.72;
/// The pace a short sample shows (processor time over wall time) is this fraction of the
/// pace of the rows on the same threads: starting the threads and the last rows' tail
/// weigh more in a few milliseconds (measured 0.75-0.76 on an idle machine).
constexpr double kShortSamplePace = 0.76;
/// A sample shorter than this leaves the threads' pace at its nominal value.
constexpr double kShortestPaceSample = 0.02;
/// Fitted thread counts give each thread at least this much of the rows' work (seconds):
/// below it, starting a thread and handing it rows costs more than it gains.
constexpr double kWorkPerThread = 0.01;
/// Pieces each sampled row is traced in.
constexpr size_t kPiecesPerRow = 4;
/// The sample runs on one thread for about this many of its pixels.
constexpr double kSampledPixelsPerThread = 500;
/// Closing the dump and encoding the picture: once per picture (creating, syncing and
/// renaming the file) and per pixel (measured with libjpeg: 1-3 ms at 200 x 150, 3-4 ms at
/// 640 x 480).
constexpr double kWriteSecondsPerPicture = 1e-3;
constexpr double kWriteSecondsPerPixel = 7e-9;
/// The processor time of the calling thread: what a row costs, whoever else runs.
double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}
} // namespace

VRenderForecast VRenderForecast::Sample(const VShader& shader, const VImagePlane& plane, int width,
                                        int height, int threads, bool fitThreads) {
    VRenderForecast f;
    const auto started = Clock::now();
    const double pixels = double(width) * double(height);
    const int step = pixels < kWholePictureBelow
                         ? 1
                         : std::max(1, int(std::lround(std::sqrt(1.0 / kSampleFraction))));
    // Sampled rows: the middle row of every band of `step` rows, on a grid shifted per row.
    f.traced = VTracedPixels(width, height, step);
    std::vector<int> rows;
    for (size_t i = 0; i < f.traced.RowCount(); ++i)
        rows.push_back(f.traced.PictureRow(i));
    std::vector<double> perPixel(rows.size(), 0.0);
    const int cores = DefaultThreadCount();
    const int requested = std::max(1, std::min(threads, cores));
    // A small sample is not worth many threads either.
    const double expectedSample = double(f.traced.PixelCount());
    const int sampleThreads =
        fitThreads ? std::clamp(int(expectedSample / kSampledPixelsPerThread), 1, requested)
                   : requested;
    // Each sampled row goes out in a few pieces: whole rows, a few per thread, leave most
    // threads idle while the last ones finish.
    const size_t pieces = rows.size() * kPiecesPerRow;
    std::vector<double> pieceSeconds(pieces, 0.0);
    std::vector<VRayCounters> pieceCounters(pieces);
    ParallelFor(pieces, sampleThreads, [&](size_t item) {
        const size_t i = item / kPiecesPerRow, piece = item % kPiecesPerRow;
        const std::span<VTracedPixels::Pixel> grid = f.traced.Pixels(i);
        const size_t begin = grid.size() * piece / kPiecesPerRow;
        const size_t end = grid.size() * (piece + 1) / kPiecesPerRow;
        const int first = f.traced.FirstColumn(i);
        // No stars: the shared sequence is not touched; each pixel's escaping rays are
        // counted, for the stars the pass draws when it takes the pixel.
        VShadeContext context;
        const double t0 = ThreadSeconds();
        for (size_t k = begin; k < end; ++k) {
            PutPixel(grid[k].rgb, 0,
                     ShadePixel(shader, plane, first + int(k) * step, rows[i], context));
            grid[k].escapes = context.stars.Escapes();
        }
        pieceSeconds[item] = ThreadSeconds() - t0;
        pieceCounters[item] = context.counters;
    });
    const double sampleWall = SecondsSince(started);
    double busy = 0.0;
    for (size_t i = 0; i < rows.size(); ++i) {
        double seconds = 0.0;
        for (size_t piece = 0; piece < kPiecesPerRow; ++piece) {
            seconds += pieceSeconds[i * kPiecesPerRow + piece];
            f.traced.Counters(i) += pieceCounters[i * kPiecesPerRow + piece];
        }
        busy += seconds;
        const size_t sampled = f.traced.Pixels(i).size();
        perPixel[i] = sampled ? seconds / double(sampled) : 0.0;
    }
    for (double& cost : perPixel)
        cost *= kFullRowCost;

    // The rows' work on one thread, from the sampled rows' costs (the nearer ones between);
    // the pass takes the sampled pixels as they are and traces the others.
    auto rowCost = [&](int r, size_t& k) {
        while (k + 1 < rows.size() && rows[k + 1] <= r)
            ++k;
        double cost = perPixel[k];
        if (r > rows[k] && k + 1 < rows.size()) {
            const double t = double(r - rows[k]) / double(rows[k + 1] - rows[k]);
            cost = perPixel[k] * (1.0 - t) + perPixel[k + 1] * t;
        }
        return cost * double(width - (r == rows[k] ? int(f.traced.Pixels(k).size()) : 0));
    };
    double oneThread = 0.0;
    for (size_t r = 0, k = 0; r < size_t(height); ++r)
        oneThread += rowCost(int(r), k);
    const int used =
        fitThreads ? std::clamp(int(oneThread / kWorkPerThread), 1, requested) : requested;
    f.threads = used;
    // The rows run side by side as fast as the sample's rows did (processor time over wall
    // time): on a machine shared with other work fewer threads run than were asked for.
    double speed = used == 1 ? 1.0 : used * kParallelEfficiency;
    // (A sample of a few milliseconds measures the threads' start more than their pace.)
    if (used > 1 && sampleThreads >= used && sampleWall > kShortestPaceSample &&
        rows.size() >= size_t(4 * used))
        speed = std::clamp(busy / sampleWall / kShortSamplePace, 1.0, speed);
    f.rowEnd.resize(size_t(height));
    double sum = 0.0;
    for (size_t r = 0, k = 0; r < size_t(height); ++r) {
        sum += rowCost(int(r), k) / speed;
        f.rowEnd[r] = sum;
    }
    f.writeSeconds = kWriteSecondsPerPicture + pixels * kWriteSecondsPerPixel;
    f.sampleSeconds = SecondsSince(started);
    return f;
}

double VRenderForecast::Remaining(int rowsDone, double elapsed) const {
    if (rowEnd.empty()) return writeSeconds;
    const int height = int(rowEnd.size());
    rowsDone = std::clamp(rowsDone, 0, height);
    const double forecastDone = rowsDone > 0 ? rowEnd[size_t(rowsDone - 1)] : 0.0;
    const double forecastLeft = rowEnd.back() - forecastDone;
    double scale = 1.0;
    if (rowsDone > 0 && forecastDone > 0.0) {
        scale = elapsed / forecastDone;
        // A few rows say little about the machine's pace: trust them by how much they hold.
        const double weight = std::min(1.0, forecastDone / std::max(1e-9, rowEnd.back()) * 4.0);
        scale = std::clamp(1.0 + (scale - 1.0) * weight, 0.25, 4.0);
    }
    return forecastLeft * scale + writeSeconds;
}
