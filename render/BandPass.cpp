// The band split, the rows of one band and the stars of merged rows.
#include "render/BandPass.h"

#include "framework/ParallelFor.h"
#include "material/Random.h"
#include "render/Sky.h"
#include "render/StarSource.h"

#include <algorithm>
#include <span>

namespace {

/// What a probe pixel is expected to cost: its rays and the octree and polygon work they did.
uint64_t CostOf(const VRayCounters& c) {
    // A ray weighs as much as four octree intersections or polygon tests: 10 rays with 100
    // intersections and 50 tests cost 190.
    return 4 * c.TotalRays() + c.trace.octreeIntersections + c.trace.polygonTests;
}

} // namespace

// Both comparisons are exact, so any nonzero fog rules stars out. TraceBandRows records escape
// counts only when this is true.
bool PictureHasStars(const VShader& shader) {
    const VShadingSettings& s = shader.Scene().settings;
    return s.fog == 0.0 && s.sky.stars != 0.0;
}

// Returns one more entry than there are bands: band b runs from first[b] up to, but not including,
// first[b + 1]. The band count is clamped to the height, so the result can hold fewer bands than
// were asked for.
std::vector<int> BalancedBandRows(const VShader& shader, const VImagePlane& plane, int width,
                                  int height, int bands, int threads) {
    bands = std::clamp(bands, 1, std::max(1, height));
    // A sparse grid of probe pixels: at most 256 rows and 64 columns, spread evenly.
    const int probeRows = std::min(height, 256), probeColumns = std::min(width, 64);
    // Maps the first probe to 0 and the last to extent - 1; with 256 probes over 1000 rows, probe
    // 1 lands on row 3. A single probe takes the middle.
    const auto spread = [](int k, int count, int extent) {
        return count > 1 ? int(int64_t(k) * (extent - 1) / (count - 1)) : extent / 2;
    };
    std::vector<uint64_t> probeCost(size_t(probeRows), 0);
    // Each task writes only its own slot of probeCost, so the tasks need no lock.
    ParallelFor(size_t(probeRows), threads, [&](size_t k) {
        VShadeContext context; // no star source: nothing is drawn
        const int row = spread(int(k), probeRows, height);
        for (int c = 0; c < probeColumns; ++c)
            ShadePixel(shader, plane, spread(c, probeColumns, width), row, context);
        probeCost[k] = CostOf(context.counters) + uint64_t(probeColumns); // never 0
    });
    // Each row costs what its nearest probe row cost; the bands cut the running total.
    std::vector<uint64_t> before(size_t(height) + 1, 0);
    for (int i = 0; i < height; ++i) {
        // Integer rounding to the nearest probe: with 1000 rows and 256 probes, row 1 gives 1509 /
        // 1998 = 0 and row 2 gives 2019 / 1998 = 1.
        const int k = probeRows > 1 ? int((int64_t(i) * (probeRows - 1) * 2 + (height - 1)) /
                                          (2 * int64_t(std::max(1, height - 1))))
                                    : 0;
        before[size_t(i) + 1] = before[size_t(i)] + probeCost[size_t(std::min(k, probeRows - 1))];
    }
    const uint64_t total = before[size_t(height)];
    std::vector<int> first(size_t(bands) + 1, 0);
    first[size_t(bands)] = height;
    for (int b = 1; b < bands; ++b) {
        // The product of total and b can exceed 64 bits; the quotient is below total and fits
        // again.
        const unsigned __int128 target = (unsigned __int128)total * unsigned(b) / unsigned(bands);
        // The first row with at least the target cost before it. Row costs 1, 1, 1, 5 in two bands
        // give target 4 and row 4, which the clamp pulls back to 3 so that the last band keeps a
        // row.
        int row =
            int(std::lower_bound(before.begin(), before.end(), uint64_t(target)) - before.begin());
        // Every band keeps at least one row.
        row = std::clamp(row, first[size_t(b) - 1] + 1, height - (bands - b));
        first[size_t(b)] = row;
    }
    return first;
}

// Traces a chunk of rows in parallel, then passes them to the sink one at a time on the calling
// thread. The buffers are reused by the next chunk, so the sink must finish with a row's pointers
// before it returns.
VPixelPassResult TraceBandRows(const VShader& shader, const VImagePlane& plane, int width,
                               int firstRow, int rows, int threads, VBandRowSink& sink,
                               VPixelPassObserver* observer) {
    VPixelPassResult result;
    if (width <= 0 || rows <= 0) return result;
    const bool stars = PictureHasStars(shader);
    threads = threads > 0 ? threads : DefaultThreadCount();
    // Rows go out in pieces, a few rows per thread at a time, and are handed on in order.
    const int pieceWidth = std::max(64, (width + 7) / 8);
    // Rounded up, so the last piece may be narrower: width 100 gives pieces of 64 and 36 pixels.
    const int pieces = (width + pieceWidth - 1) / pieceWidth;
    const int chunk = std::min(rows, std::max(4, 2 * threads));
    std::vector<uint8_t> rgb(size_t(chunk) * size_t(width) * 3);
    std::vector<uint32_t> escapes(stars ? size_t(chunk) * size_t(width) : 0);
    std::vector<VRayCounters> pieceCounters(size_t(chunk) * size_t(pieces));
    for (int start = 0; start < rows && !result.cancelled; start += chunk) {
        const int count = std::min(chunk, rows - start);
        std::fill(pieceCounters.begin(), pieceCounters.end(), VRayCounters{});
        // Items number the pieces row by row: with 8 pieces, item 19 is piece 3 of row 2. No two
        // items share pixels or a counter slot.
        ParallelFor(size_t(count) * size_t(pieces), threads, [&](size_t item) {
            const int r = int(item / size_t(pieces)), piece = int(item % size_t(pieces));
            VShadeContext context;
            // Stars are only counted here; ResolveRowStars draws them later from one random
            // sequence, which parallel tasks could not consume in a fixed order.
            if (stars) context.stars = VStarSource::Count();
            uint8_t* line = rgb.data() + size_t(r) * size_t(width) * 3;
            uint32_t* counts = stars ? escapes.data() + size_t(r) * size_t(width) : nullptr;
            const int last = std::min(width, (piece + 1) * pieceWidth);
            for (int j = piece * pieceWidth; j < last; ++j) {
                PutPixel(line, j, ShadePixel(shader, plane, j, firstRow + start + r, context));
                if (counts) counts[j] = context.stars.Escapes();
            }
            pieceCounters[item] = context.counters;
        });
        for (int r = 0; r < count && !result.cancelled; ++r) {
            // Counters are added only as a row is handed on, so after a cancel they match
            // rowsTraced and leave out the chunk's undelivered rows.
            for (int piece = 0; piece < pieces; ++piece)
                result.counters += pieceCounters[size_t(r) * size_t(pieces) + size_t(piece)];
            sink.WriteBandRow(rgb.data() + size_t(r) * size_t(width) * 3,
                              stars ? escapes.data() + size_t(r) * size_t(width) : nullptr, width);
            result.rowsTraced = start + r + 1;
            if (observer) {
                observer->OnRowDone(result.rowsTraced, result.counters);
                if (observer->IsCancelRequested()) result.cancelled = true;
            }
        }
    }
    return result;
}

// Here row counts from the top of the picture, not of a band. The generator's state carries over
// from pixel to pixel and row to row, so the order of calls affects which stars appear. Returns
// whether any pixel was rewritten.
bool ResolveRowStars(const VShader& shader, const VImagePlane& plane, int row, int width,
                     uint8_t* rgb, const uint32_t* escapes, VRandom& random) {
    const double stars = shader.Scene().settings.sky.stars;
    std::vector<VScheduledStar> schedule;
    bool any = false;
    for (int j = 0; j < width; ++j) {
        schedule.clear();
        // Every escape makes a draw, even one that yields no star. Only hits are kept, with their
        // escape index: if just the second of three succeeds, the schedule holds one entry with
        // index 1.
        for (uint32_t e = 0; e < escapes[j]; ++e) {
            double brightness = 0.0;
            if (DrawStar(random, stars, brightness)) schedule.push_back({e, brightness});
        }
        if (schedule.empty()) continue;
        // The pixel shaded again with its stars; its counters were taken by its band.
        VShadeContext context;
        // The span refers to schedule's own storage, which must stay unchanged until the pixel is
        // shaded.
        context.stars = VStarSource::Replay(std::span<const VScheduledStar>(schedule));
        PutPixel(rgb, j, ShadePixel(shader, plane, j, row, context));
        any = true;
    }
    return any;
}
