// The render-time forecast: a sample of pixels traced through the real octree, row by row.
#pragma once

#include "render/ImagePlane.h"
#include "render/Shader.h"
#include "render/TracedPixels.h"

#include <algorithm>
#include <vector>

/// The expected time of a render's pixel rows and picture, from a sample of pixels spread
/// over the picture (a grid a few pixels apart, shifted from row to row), traced on the
/// render's threads with its shader, without stars and without output; the pass then takes
/// the sampled pixels as they are. Rows between sampled rows take the cost of the nearer
/// ones. While the rows are traced, the same per-row costs scaled by how the rows done
/// compared with their forecast give the remaining time.
class VRenderForecast {
public:
    /// Traces the sample and builds the forecast for width x height pixels on `threads`.
    /// With `fitThreads` the rows are forecast on as many of those threads as their work
    /// is worth (a small picture spends more on starting and handing rows to many threads
    /// than it gains from them): Threads() says how many.
    static VRenderForecast Sample(const VShader& shader, const VImagePlane& plane, int width,
                                  int height, int threads, bool fitThreads = false);

    /// The threads the forecast rows run on.
    int Threads() const { return threads; }

    /// Seconds the pixel rows are expected to take.
    double TraceSeconds() const { return rowEnd.empty() ? 0.0 : rowEnd.back(); }
    /// Seconds the first `rows` rows are expected to take.
    double TraceSecondsUntil(int rows) const {
        return rows <= 0 || rowEnd.empty()
                   ? 0.0
                   : rowEnd[size_t(std::min<size_t>(size_t(rows), rowEnd.size()) - 1)];
    }
    /// Seconds writing the picture is expected to take (closing the dump, encoding).
    double WriteSeconds() const { return writeSeconds; }
    /// Seconds the sample took.
    double SampleSeconds() const { return sampleSeconds; }
    /// Pixels traced for the sample.
    size_t SampledPixels() const { return traced.PixelCount(); }
    /// The sampled pixels as traced, for the pass to take (the rows' forecast leaves them out).
    const VTracedPixels& Traced() const { return traced; }
    /// Seconds still to come after `rowsDone` rows took `elapsed` seconds: the forecast of
    /// the rows left, scaled by the ratio of real to forecast time of the rows done (held
    /// within 1/4..4 while few rows are done), plus the picture.
    double Remaining(int rowsDone, double elapsed) const;

private:
    std::vector<double> rowEnd; // forecast seconds from the first row to the end of row i
    VTracedPixels traced;
    double writeSeconds = 0.0;
    double sampleSeconds = 0.0;
    int threads = 1;
};
