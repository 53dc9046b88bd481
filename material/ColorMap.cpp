// Colour map look-up and the streams of maps and their segments.
#include "material/ColorMap.h"

#include "model/ArchiveStream.h"

// Turns a value into a colour by walking the segments upwards in steps of 0.05, and moves a map
// through an archive by handing the stream to each segment in turn. Map and segment records both
// open with a version word, so a load can stop at either level.
VELTRAX_IMPLEMENT_SERIAL(ColorMapSegment, CObject::classInfo, 0);
VELTRAX_IMPLEMENT_SERIAL(ColorMap, CObject::classInfo, 0);

namespace {
constexpr double segmentStep = 0.05;
} // namespace

void ColorMapSegment::Serialize(VArchiveStream& ar) {
    if (ar.IsStoring()) {
        ar.WriteWord(1);
        ar.WriteShort(kind);
        colour.Serialize(ar);
    } else {
        if (ar.ReadWord() != 1) return;
        kind = ar.ReadShort();
        colour.Serialize(ar);
    }
}

double ColorMap::SegmentValue(int i) {
    double b = 0.0;
    for (int n = 0; n < i; ++n)
        b += segmentStep;
    return b;
}

CVector ColorMap::Lookup(double x) const {
    CVector prevColour;
    double prevValue = 0.0;
    bool found = false;
    double b = 0.0;
    for (const ColorMapSegment& segment : segments) {
        // Once b reaches x the flag stays set, so Empty segments are passed over until a used one
        // turns up. A NaN never sets it and ends as black.
        if (b >= x) found = true;
        if (found && segment.IsUsed()) {
            if (segment.kind == ColorMapSegment::Linear && b != 0.0) {
                // b is above prevValue here, so the division holds. With used neighbours at 0.1
                // and 0.2, x = 0.125 gives t = 0.25.
                double t = (x - prevValue) / (b - prevValue);
                return CVector(t * segment.colour.x + (1.0 - t) * prevColour.x,
                               t * segment.colour.y + (1.0 - t) * prevColour.y,
                               t * segment.colour.z + (1.0 - t) * prevColour.z);
            }
            return segment.colour;
        }
        if (segment.IsUsed()) {
            prevColour = segment.colour;
            prevValue = b;
        }
        b += segmentStep;
    }
    return CVector();
}

void ColorMap::Serialize(VArchiveStream& ar) {
    if (ar.IsStoring()) {
        ar.WriteWord(1);
    } else if (ar.ReadWord() != 1) {
        return;
    }
    for (ColorMapSegment& segment : segments)
        segment.Serialize(ar);
}
