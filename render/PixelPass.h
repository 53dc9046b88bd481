// The pixel loop of a render: rows traced on all cores, written and reported in row order.
#pragma once

#include "render/ImagePlane.h"
#include "render/RayCounters.h"
#include "render/Shader.h"
#include "render/TracedPixels.h"

#include <cstdint>

class VRandom;

/// Receives the finished rows, top to bottom (the dump file).
class VPixelRowSink {
public:
    virtual ~VPixelRowSink() = default;
    /// One row of width pixels, three bytes (red, green, blue) each.
    virtual void WriteRow(const uint8_t* rgb, int width) = 0;
};

/// Told after every finished row; asked once per row whether to stop.
class VPixelPassObserver {
public:
    virtual ~VPixelPassObserver() = default;
    /// rowsDone rows are written; counters are their statistics.
    virtual void OnRowDone(int rowsDone, const VRayCounters& counters) {
        (void)rowsDone;
        (void)counters;
    }
    /// Polled after each row (Escape): true leaves the remaining rows white.
    virtual bool IsCancelRequested() { return false; }
};

struct VPixelPassOptions {
    int width = 160;
    int height = 120;
    int threads = 1; // 1: the plain single-threaded loop; more: rows shared out over threads
    /// Pixels already traced (the forecast's sample, of this picture with this shader): the
    /// pass takes them instead of tracing them again. Not taken by a single-threaded pass
    /// with stars, which draws each escaping ray's star as it traces.
    const VTracedPixels* traced = nullptr;
};

struct VPixelPassResult {
    int rowsTraced = 0; // rows traced before a cancel (all rows otherwise)
    bool cancelled = false;
    VRayCounters counters;
};

/// The colour of one pixel: its primary ray (generation 1) from the image plane's sample,
/// shaded with the context's stars and counted in the context's counters.
VVec3 ShadePixel(const VShader& shader, const VImagePlane& plane, int column, int row,
                 VShadeContext& context);

/// Converts a colour component to its byte: truncation towards zero, limited to 0..255
/// (a value that is not a number gives 0).
inline uint8_t ColorByte(double v) {
    if (!(v > 0.0)) return 0;
    if (v >= 255.0) return 255;
    return uint8_t(v);
}

/// Puts a colour's bytes at a column of a row of red, green and blue bytes.
inline void PutPixel(uint8_t* rgb, int column, const VVec3& c) {
    rgb[3 * column] = ColorByte(c.x);
    rgb[3 * column + 1] = ColorByte(c.y);
    rgb[3 * column + 2] = ColorByte(c.z);
}

/// Traces every pixel: a primary ray of generation 1 from each sample of the image plane,
/// in tiles of rows and columns (the picture is the one traced row by row). The picture, the
/// counters and the draws from the shared random sequence are the same for any number of threads.
/// After a cancel the remaining rows are written white, so the sink always receives width x height
/// pixels.
VPixelPassResult RunPixelPass(const VShader& shader, const VImagePlane& plane,
                              const VPixelPassOptions& options, VRandom& random,
                              VPixelRowSink& sink, VPixelPassObserver* observer = nullptr);
