// Colour map look-ups and the map's stream record.
#include "material/ColorMap.h"

#include "StreamHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Checks how a colour map turns a number into a colour and how the map is stored and read back. A
// look-up takes the first used segment whose value is not below the number; a solid one paints its
// own colour, a linear one blends from the used segment before it, and past the last used segment
// the result is black. MapWith fills the chosen segments of an otherwise empty map. In the record
// tests LoadRecord returns the number of bytes left unread.
ColorMap MapWith(std::initializer_list<std::pair<int, ColorMapSegment>> segments) {
    ColorMap map;
    for (const auto& [index, segment] : segments)
        map.Segment(index) = segment;
    return map;
}

// Blended values go through several roundings, so they are compared with the few units in the last
// place that EXPECT_DOUBLE_EQ allows.
void ExpectColour(const CVector& actual, double r, double g, double b, const char* what) {
    EXPECT_DOUBLE_EQ(actual.x, r) << what;
    EXPECT_DOUBLE_EQ(actual.y, g) << what;
    EXPECT_DOUBLE_EQ(actual.z, b) << what;
}

const CVector red(255, 0, 0), white(255, 255, 255), black;

} // namespace

TEST(ColorMapTest, SegmentValuesCarryTheRoundingOfRepeatedAddition) {
    EXPECT_EQ(ColorMap::SegmentValue(0), 0.0);
    // Adding 0.05 ten times ends just below 0.5. Computing index * 0.05 instead would move the
    // border between segments and change the look-ups at exactly 0.5.
    EXPECT_EQ(ColorMap::SegmentValue(10), 0.49999999999999994);
    EXPECT_EQ(ColorMap::SegmentValue(20), 1.0000000000000002);
}

TEST(ColorMapTest, NewMapIsAllEmptyAndGivesBlack) {
    ColorMap map;
    for (int i = 0; i < ColorMap::segmentCount; ++i) {
        EXPECT_EQ(map.Segment(i).kind, ColorMapSegment::Empty);
        EXPECT_EQ(map.Segment(i).colour, black);
    }
    for (double x : {-1.0, 0.0, 0.5, 1.0})
        EXPECT_EQ(map.Lookup(x), black);
}

TEST(ColorMapTest, SolidSegmentPaintsUpToItsOwnValueOnly) {
    ColorMap map = MapWith({{10, {ColorMapSegment::Solid, red}}});
    EXPECT_EQ(map.Lookup(-3.0), red);
    EXPECT_EQ(map.Lookup(0.0), red);
    // The segment's own value still belongs to it, while 0.5 on the next line is the next larger
    // double and already lies past it.
    EXPECT_EQ(map.Lookup(0.49999999999999994), red);
    EXPECT_EQ(map.Lookup(0.5), black);
    EXPECT_EQ(map.Lookup(1.0), black);
}

TEST(ColorMapTest, LinearSegmentsBlendFromThePreviousUsedSegment) {
    ColorMap ramp =
        MapWith({{0, {ColorMapSegment::Solid, black}}, {20, {ColorMapSegment::Linear, white}}});
    ExpectColour(ramp.Lookup(0.0), 0, 0, 0, "x = 0");
    // The last segment lies at 1.0000000000000002 and not at 1, so the blend factor for 0.5 is
    // slightly below one half.
    const double half = 0.5 / 1.0000000000000002 * 255;
    ExpectColour(ramp.Lookup(0.5), half, half, half, "x = 0.5");
    ExpectColour(ramp.Lookup(1.0), 255, 255, 255, "x = 1");
    EXPECT_EQ(ramp.Lookup(1.0000000000000002), white);
    // One double past the last segment: no segment is left, so the result falls back to black.
    EXPECT_EQ(ramp.Lookup(1.0000000000000004), black);

    // Nothing before segment 4: the blend starts from black at value 0, and below 0 it
    // extrapolates beyond black.
    ColorMap lone = MapWith({{4, {ColorMapSegment::Linear, CVector(200, 0, 0)}}});
    // Segment 4 lies at 0.2, so 0.1 is half way: 0.5 * 200 = 100.
    ExpectColour(lone.Lookup(0.1), 100, 0, 0, "x = 0.1");
    EXPECT_LT(lone.Lookup(-0.1).x, 0.0);

    // Empty segments in between do not end a stretch.
    ColorMap gap = MapWith({{2, {ColorMapSegment::Solid, CVector(0, 0, 100)}},
                            {8, {ColorMapSegment::Linear, CVector(0, 0, 200)}}});
    // The stretch runs from 0.1 to 0.4, so 0.25 is its middle: 100 + 0.5 * (200 - 100) = 150.
    ExpectColour(gap.Lookup(0.25), 0, 0, 150, "x = 0.25");
}

TEST(ColorMapTest, RecordIs590BytesAndRoundTripsExactly) {
    ColorMap map = MapWith({{0, {ColorMapSegment::Solid, CVector(1.5, 2.25, 1e-300)}},
                            {20, {ColorMapSegment::Linear, white}}});
    std::vector<uint8_t> bytes = StoreRecord(map);
    // Two bytes of version and 21 segments of 28: version (2), kind (2) and three doubles (24).
    ASSERT_EQ(bytes.size(), 590u);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[1], 0);
    EXPECT_EQ(bytes[2], 1);               // first segment's version
    EXPECT_EQ(bytes[4], 0);               // Solid
    EXPECT_EQ(bytes[2 + 20 * 28 + 2], 1); // last segment Linear

    ColorMap loaded;
    EXPECT_EQ(LoadRecord(loaded, bytes), 0u);
    for (int i = 0; i < ColorMap::segmentCount; ++i) {
        EXPECT_EQ(loaded.Segment(i).kind, map.Segment(i).kind) << i;
        EXPECT_EQ(loaded.Segment(i).colour, map.Segment(i).colour) << i;
    }
}

TEST(ColorMapTest, OtherVersionsEndTheReadingAndKeepDefaults) {
    ColorMap map = MapWith({{0, {ColorMapSegment::Solid, red}}});
    std::vector<uint8_t> bytes = StoreRecord(map);

    std::vector<uint8_t> wrongMap = bytes;
    wrongMap[0] = 2;
    ColorMap loaded;
    // Only the version word is read, which leaves 590 - 2 = 588 bytes.
    EXPECT_EQ(LoadRecord(loaded, wrongMap), 588u);
    EXPECT_EQ(loaded.Segment(0).kind, ColorMapSegment::Empty);

    // A segment with another version reads only its version word; the map goes on with the
    // next bytes as the next segment.
    ColorMapSegment segment;
    EXPECT_EQ(LoadRecord(segment, {2, 0, 0, 0}), 2u);
    EXPECT_EQ(segment.kind, ColorMapSegment::Empty);
}

TEST(ColorMapTest, TruncatedRecordFailsWithEndOfFile) {
    ColorMap map;
    std::vector<uint8_t> bytes = StoreRecord(map);
    // The cut falls inside a segment: after the version, 298 bytes hold ten whole segments of 28
    // and part of the next.
    bytes.resize(300);
    ColorMap loaded;
    try {
        LoadRecord(loaded, bytes);
        // Reached only if the truncated record loads without an exception, which would otherwise
        // pass unnoticed.
        FAIL() << "no error";
    } catch (const VStreamError& e) {
        EXPECT_EQ(e.Cause(), VStreamCause::EndOfFile);
    }
}

TEST(ColorMapTest, UnknownStoredKindsActAsSolidAndArePreserved) {
    ColorMap map = MapWith({{6, {std::int16_t(7), red}}});
    EXPECT_EQ(map.Lookup(0.1), red);
    ColorMap loaded;
    LoadRecord(loaded, StoreRecord(map));
    // The number is kept as it was read, so storing the map again does not lose it.
    EXPECT_EQ(loaded.Segment(6).kind, 7);
}
