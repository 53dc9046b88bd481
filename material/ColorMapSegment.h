// One stop of a colour map: a kind (Solid, Linear or Empty) and a colour.
#pragma once

#include "model/CObject.h"
#include "model/Vector.h"

#include <cstdint>

/// A segment of a ColorMap. Segments are embedded in their map and written by it directly,
/// never as tagged objects.
class ColorMapSegment : public CObject {
    VELTRAX_DECLARE_CLASS(ColorMapSegment)

    enum Kind : std::int16_t { Solid = 0, Linear = 1, Empty = 2 };

    ColorMapSegment() = default;
    ColorMapSegment(std::int16_t kind, const CVector& colour) : kind(kind), colour(colour) {}
    ColorMapSegment(const ColorMapSegment&) = default;
    ColorMapSegment& operator=(const ColorMapSegment&) = default;

    /// Stores or loads WORD 1, WORD kind and the colour (28 bytes). A stored version other
    /// than 1 ends the reading and the segment keeps its values.
    void Serialize(VArchiveStream& ar) override;

    /// True unless the segment is Empty; any stored value other than Linear and Empty acts as
    /// Solid.
    bool IsUsed() const { return kind != Empty; }

    std::int16_t kind = Empty;
    CVector colour;
};
