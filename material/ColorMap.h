// A colour map: 21 segments at the values 0, 0.05, ..., 1 that turn a value into a colour.
#pragma once

#include "material/ColorMapSegment.h"
#include "model/CObject.h"
#include "model/Vector.h"

#include <array>

/// The colour ramp of the marble, clouds, wood - range and colour range textures. A value is
/// coloured by the first non-Empty segment at or above it: a Solid segment paints the stretch
/// from the previous non-Empty segment in its own colour, a Linear one blends from that
/// segment's colour (black at 0 when there is none) to its own. Embedded in its texture.
class ColorMap : public CObject {
    VELTRAX_DECLARE_CLASS(ColorMap)

    static constexpr int segmentCount = 21;

    /// A map whose segments are all Empty and black (it colours everything black).
    ColorMap() = default;
    ColorMap(const ColorMap&) = default;
    ColorMap& operator=(const ColorMap&) = default;

    /// The colour for the value x (0..255 per component). Values beyond the last non-Empty
    /// segment give black.
    CVector Lookup(double x) const;

    /// The value at which segment i stands: 0.05 added i times, so b(10) is just below 0.5
    /// and b(20) just above 1.
    static double SegmentValue(int i);

    /// Stores or loads WORD 1 and the 21 segments (590 bytes). A stored version other than 1
    /// ends the reading and the map keeps its segments.
    void Serialize(VArchiveStream& ar) override;

    ColorMapSegment& Segment(int i) { return segments[i]; }
    const ColorMapSegment& Segment(int i) const { return segments[i]; }

private:
    std::array<ColorMapSegment, segmentCount> segments;
};
