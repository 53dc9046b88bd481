// Bands of a picture rendered apart (on the machines of a cluster): the split into bands
// of equal expected cost, the rows of one band with each pixel's count of escaping rays,
// and the stars put back in when the bands are merged.
//
// Stars are the only thing that ties a pixel to the pixels before it: each escaping ray
// draws from the one shared sequence, so where a band starts in that sequence depends on
// every earlier row. Which rays escape does not depend on the values drawn, so a band
// traces its rows as if no star showed and records how many rays escaped at each pixel;
// the merge then draws the star tests in row and pixel order from the sequence's state at
// the start of the rows and shades again the few pixels that got a star.
#pragma once

#include "render/ImagePlane.h"
#include "render/PixelPass.h"
#include "render/RayCounters.h"
#include "render/Shader.h"

#include <cstdint>
#include <vector>

class VRandom;

/// Receives the rows of a band, top to bottom.
class VBandRowSink {
public:
    virtual ~VBandRowSink() = default;
    /// One row: width pixels of three bytes, and each pixel's count of escaping rays
    /// (null when the picture has no stars).
    virtual void WriteBandRow(const uint8_t* rgb, const uint32_t* escapes, int width) = 0;
};

/// Whether the escaping rays of the picture draw star tests (stars on and no fog).
bool PictureHasStars(const VShader& shader);

/// The first row of each of `bands` bands, then the height: contiguous bands of at least
/// one row whose expected costs are about equal. The cost of a row is estimated from a
/// sparse grid of probe pixels (rays and octree work counted, no random values drawn), so
/// every machine computes the same split. Bands beyond the height are not made: the
/// result then has height + 1 entries.
std::vector<int> BalancedBandRows(const VShader& shader, const VImagePlane& plane, int width,
                                  int height, int bands, int threads);

/// Traces the rows [firstRow, firstRow + rows) on `threads` threads and hands them to sink in
/// order, stars counted rather than drawn. observer hears after every row (rows done in the
/// band, counters so far) and may stop the band: the result then says cancelled.
VPixelPassResult TraceBandRows(const VShader& shader, const VImagePlane& plane, int width,
                               int firstRow, int rows, int threads, VBandRowSink& sink,
                               VPixelPassObserver* observer = nullptr);

/// Puts the stars into one merged row (row index `row` of the picture): draws the star tests
/// of its escaping rays from random in pixel order, exactly as a render on one machine
/// draws them, and shades again the pixels that got a star. True when any did.
bool ResolveRowStars(const VShader& shader, const VImagePlane& plane, int row, int width,
                     uint8_t* rgb, const uint32_t* escapes, VRandom& random);
