// The stream records of every texture class: sizes, round trips and foreign versions.
#include "material/CheckTexture.h"
#include "material/CloudsTexture.h"
#include "material/ColorRangeTexture.h"
#include "material/GraniteTexture.h"
#include "material/MarbleTexture.h"
#include "material/RadialWaveTexture.h"
#include "material/RollingBumpsTexture.h"
#include "material/RoughnessTexture.h"
#include "material/WoodRangeTexture.h"
#include "material/WoodTexture.h"

#include "StreamHelpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

namespace {

// Runs one table of texture classes through the same stream checks: record size, round trip,
// foreign version and truncation. Objects are created by class name through the registry and
// handled as VTexture, while a row's change function puts non-default values into the concrete
// type. A last test bypasses the registry and reads single fields at fixed byte offsets, which
// catches a reordering that a round trip would miss.
struct RecordCase {
    const char* className;
    size_t bytes;
    /// Changes every stored field away from its default.
    std::function<void(VTexture&)> change;
};

// Wraps a typed setter so that the table can hold one function type. The static_cast is unchecked,
// so T must be the class named in the same row.
template <class T> std::function<void(VTexture&)> Change(std::function<void(T&)> f) {
    return [f](VTexture& t) { f(static_cast<T&>(t)); };
}

void ChangeMap(ColorMap& map) {
    map.Segment(3) = ColorMapSegment(ColorMapSegment::Linear, CVector(1, 2, 3));
}

// FieldsSitAtTheirOffsets picks rows 0, 1, 2, 7 and 9 by position, so a new row belongs at the
// end. Sizes include the two-byte version word: the checkerboard has 2 + 3 * 2 + 3 flags + 8 + 2 *
// 24 = 67 bytes.
const RecordCase recordCases[] = {
    {"VCheckTexture", 67, Change<VCheckTexture>([](VCheckTexture& t) {
         t.mapping = 1;
         t.verticalRepetitions = 30000;
         t.horizontalRepetitions = 2;
         t.colorFlag = 0;
         t.filterFlag = 1;
         t.reflectFlag = 1;
         t.twistPerRadialUnit = -12.5;
         t.firstColor = CVector(1, 2, 3);
         t.secondColor = CVector(4, 5, 6);
     })},
    {"VRadialWaveTexture", 36, Change<VRadialWaveTexture>([](VRadialWaveTexture& t) {
         t.phase = 0.1;
         t.radiusAtHalfAmplitude = 0.3;
         t.height = 0.05;
         t.waveLength = 0.7;
         t.mapping = 0;
     })},
    {"VRollingBumpsTexture", 36, Change<VRollingBumpsTexture>([](VRollingBumpsTexture& t) {
         t.xPhase = 0.1;
         t.yPhase = 0.2;
         t.height = 0.3;
         t.waveLength = 0.4;
         t.mapping = 1;
     })},
    {"VWoodTexture", 82, Change<VWoodTexture>([](VWoodTexture& t) {
         t.baseColor = CVector(1, 2, 3);
         t.grainColor = CVector(4, 5, 6);
         t.radialWaves = 3;
         t.lengthPerTwist = 0.5;
         t.percentBase = 0.25;
         t.radialRingSize = 1.5;
     })},
    {"VMarbleTexture", 600, Change<VMarbleTexture>([](VMarbleTexture& t) {
         t.turbulence = 2.5;
         ChangeMap(t.colorMap);
     })},
    {"VCloudsTexture", 600, Change<VCloudsTexture>([](VCloudsTexture& t) {
         t.turbulence = 2.5;
         ChangeMap(t.colorMap);
     })},
    {"VWoodRangeTexture", 600, Change<VWoodRangeTexture>([](VWoodRangeTexture& t) {
         t.turbulence = 2.5;
         ChangeMap(t.colorMap);
     })},
    {"VColorRangeTexture", 602, Change<VColorRangeTexture>([](VColorRangeTexture& t) {
         t.turbulence = 2.5;
         t.areas = 3;
         ChangeMap(t.colorMap);
     })},
    {"VGraniteTexture", 26,
     Change<VGraniteTexture>([](VGraniteTexture& t) { t.color = CVector(200, 100, 0.5); })},
    {"VRoughnessTexture", 12, Change<VRoughnessTexture>([](VRoughnessTexture& t) {
         t.roughness = 0.125;
         t.mode = 1;
     })},
};

std::unique_ptr<VTexture> Make(const char* className) {
    const VClassInfo* info = FindRegisteredClass(className);
    EXPECT_NE(info, nullptr) << className;
    // EXPECT_NE doesn't stop the function, so a missing class has to return null here before info
    // is dereferenced.
    if (!info || !info->create) return nullptr;
    CObject* object = info->create();
    EXPECT_TRUE(object->IsKindOf(VTexture::classInfo)) << className;
    // The created object is handed to the unique_ptr, so callers get a separate instance from each
    // call and never delete it themselves.
    return std::unique_ptr<VTexture>(static_cast<VTexture*>(object));
}

} // namespace

TEST(TextureRecordTest, DefaultRecordsHaveTheirSizesAndStartWithVersionOne) {
    for (const RecordCase& c : recordCases) {
        std::unique_ptr<VTexture> texture = Make(c.className);
        ASSERT_TRUE(texture);
        std::vector<uint8_t> bytes = StoreRecord(*texture);
        EXPECT_EQ(bytes.size(), c.bytes) << c.className;
        // The version word is little-endian, so version 1 is stored as the bytes 1, 0.
        EXPECT_EQ(bytes[0], 1) << c.className;
        EXPECT_EQ(bytes[1], 0) << c.className;
    }
}

TEST(TextureRecordTest, EveryStoredFieldSurvivesARoundTrip) {
    for (const RecordCase& c : recordCases) {
        std::unique_ptr<VTexture> changed = Make(c.className), loaded = Make(c.className),
                                  fresh = Make(c.className);
        c.change(*changed);
        const std::vector<uint8_t> bytes = StoreRecord(*changed);
        ASSERT_EQ(bytes.size(), c.bytes) << c.className;
        // Zero bytes left over shows that loading consumes exactly what storing wrote.
        EXPECT_EQ(LoadRecord(*loaded, bytes), 0u) << c.className;
        EXPECT_EQ(StoreRecord(*loaded), bytes) << c.className;
        // Guards the test itself: if the change function did nothing, the comparison above would
        // pass even for a class that loads no fields.
        EXPECT_NE(StoreRecord(*fresh), bytes) << c.className;
    }
}

TEST(TextureRecordTest, AnotherVersionReadsNothingMoreAndKeepsDefaults) {
    for (const RecordCase& c : recordCases) {
        std::unique_ptr<VTexture> texture = Make(c.className), fresh = Make(c.className);
        std::vector<uint8_t> bytes = StoreRecord(*texture);
        c.change(*texture);
        std::vector<uint8_t> changedBytes = StoreRecord(*texture);
        // Turns the version word from 1 into 2. The fields behind it still hold changed values, so
        // reading them by mistake would show up in the comparison with a fresh object.
        changedBytes[0] = 2;
        std::unique_ptr<VTexture> loaded = Make(c.className);
        // The version word alone is consumed: of the checkerboard's 67 bytes, 65 stay unread.
        EXPECT_EQ(LoadRecord(*loaded, changedBytes), c.bytes - 2) << c.className;
        EXPECT_EQ(StoreRecord(*loaded), StoreRecord(*fresh)) << c.className;
    }
}

TEST(TextureRecordTest, TruncatedRecordsFailWithEndOfFile) {
    for (const RecordCase& c : recordCases) {
        std::unique_ptr<VTexture> texture = Make(c.className);
        std::vector<uint8_t> bytes = StoreRecord(*texture);
        // One byte less cuts into the last field of the record, so the version and earlier fields
        // still read normally and the failure comes at the very end.
        bytes.pop_back();
        std::unique_ptr<VTexture> loaded = Make(c.className);
        EXPECT_THROW(LoadRecord(*loaded, bytes), VStreamError) << c.className;
    }
}

namespace {

double DoubleAt(const std::vector<uint8_t>& b, size_t offset) {
    double d;
    // Offsets such as 11 and 19 aren't multiples of 8, so the bytes are copied instead of being
    // read through a double pointer. The result is right on a little-endian host, matching the
    // stream's byte order.
    std::memcpy(&d, &b[offset], 8);
    return d;
}

int WordAt(const std::vector<uint8_t>& b, size_t offset) {
    // Low byte first: 30000 is 0x7530, stored as 0x30, 0x75. The result is unsigned, 0 to 65535,
    // so a negative stored word would not come back as negative.
    return b[offset] | b[offset + 1] << 8;
}

} // namespace

TEST(TextureRecordTest, FieldsSitAtTheirOffsets) {
    VCheckTexture check;
    recordCases[0].change(check);
    auto b = StoreRecord(check);
    EXPECT_EQ(WordAt(b, 2), 1);     // mapping
    EXPECT_EQ(WordAt(b, 4), 30000); // Vertical Repetitions
    EXPECT_EQ(WordAt(b, 6), 2);     // Horizonal Repetitions
    EXPECT_EQ(b[8], 0);             // Color, Filter, Reflect flags
    EXPECT_EQ(b[9], 1);
    EXPECT_EQ(b[10], 1);
    EXPECT_EQ(DoubleAt(b, 11), -12.5);
    EXPECT_EQ(DoubleAt(b, 19), 1.0); // First Color, then Second Color
    // Three doubles make a colour, so the second one starts at 19 + 24 = 43.
    EXPECT_EQ(DoubleAt(b, 43), 4.0);

    VRadialWaveTexture wave;
    recordCases[1].change(wave);
    b = StoreRecord(wave);
    EXPECT_EQ(DoubleAt(b, 2), 0.05); // Height, Phase, Wave Length
    EXPECT_EQ(DoubleAt(b, 10), 0.1);
    EXPECT_EQ(DoubleAt(b, 18), 0.7);
    EXPECT_EQ(WordAt(b, 26), 0); // mapping before Radius at A/2
    // The two-byte mapping word moves the last double to 26 + 2 = 28. Swapping the two would keep
    // the record at 36 bytes, so the size check couldn't notice it.
    EXPECT_EQ(DoubleAt(b, 28), 0.3);

    VRollingBumpsTexture bumps;
    recordCases[2].change(bumps);
    b = StoreRecord(bumps);
    EXPECT_EQ(DoubleAt(b, 2), 0.3); // Height, X Phase, Y Phase, Wave Length, mapping
    EXPECT_EQ(DoubleAt(b, 10), 0.1);
    EXPECT_EQ(DoubleAt(b, 18), 0.2);
    EXPECT_EQ(DoubleAt(b, 26), 0.4);
    EXPECT_EQ(WordAt(b, 34), 1);

    VWoodTexture wood;
    // No change function runs here, so these values also pin the constructor's defaults.
    b = StoreRecord(wood);
    EXPECT_EQ(DoubleAt(b, 2), 0.0); // Radial Waves, Length per Twist, Percent Base, Ring Size
    EXPECT_EQ(DoubleAt(b, 10), 1.0);
    EXPECT_EQ(DoubleAt(b, 18), 0.7);
    EXPECT_EQ(DoubleAt(b, 26), 0.2);
    EXPECT_EQ(DoubleAt(b, 34), 255.0); // Base Color, then Grain Color
    EXPECT_EQ(DoubleAt(b, 58), 128.0);

    VColorRangeTexture range;
    recordCases[7].change(range);
    b = StoreRecord(range);
    EXPECT_EQ(DoubleAt(b, 2), 2.5);
    EXPECT_EQ(WordAt(b, 10), 3); // Areas Of Equal Color, then the map
    // The map begins right after the word at 10. In the records without that word it would begin
    // at 10, which accounts for 602 bytes against 600.
    EXPECT_EQ(WordAt(b, 12), 1);

    VRoughnessTexture rough;
    recordCases[9].change(rough);
    b = StoreRecord(rough);
    EXPECT_EQ(DoubleAt(b, 2), 0.125);
    EXPECT_EQ(WordAt(b, 10), 1);
}
