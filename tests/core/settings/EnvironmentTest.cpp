// The environment document: its record, versions, and the colour of escaping rays.
#include "render/settings/Environment.h"

#include "SettingsTestSupport.h"
#include "material/Random.h"

#include <cmath>

namespace {

std::vector<uint8_t> DefaultRecord() {
    Bytes b;
    b.Word(1).Word(0).Double(0.0).Double(0.0).Word(0).Double(1.0).Double(30000.0).String("");
    for (int i = 0; i < 5; ++i)
        b.Vector(0, 0, 0);
    return b.data;
}

TEST(Environment, ANewDocumentIsTheDefaultRecordAndStartsModified) {
    CEnvironment env;
    ASSERT_TRUE(env.OnNewDocument());
    EXPECT_TRUE(env.IsModified());
    std::vector<uint8_t> bytes = env.SaveToBytes();
    EXPECT_EQ(bytes.size(), 159u);
    EXPECT_EQ(bytes, DefaultRecord());
}

TEST(Environment, RoundTripKeepsTheFieldOrderAndEveryBit) {
    CEnvironment env;
    env.shadows = 1;
    env.fog = 2.5;
    env.stars = 0.75;
    env.enablePoles = 1;
    env.poleTension = 0.01;
    env.shellSize = 1.0 / 3.0;
    env.name = "Dusk";
    env.positivePole = {1, 2, 3};
    env.negativePole = {4, 5, 6};
    env.horizon = {7, 8, 9};
    env.fogColor = {10, 11, 12};
    env.ambientLight = {13, 14, 15};
    std::vector<uint8_t> bytes = env.SaveToBytes();
    Bytes expected;
    expected.Word(1).Word(1).Double(2.5).Double(0.75).Word(1).Double(0.01).Double(1.0 / 3.0);
    expected.String("Dusk").Vector(1, 2, 3).Vector(4, 5, 6).Vector(7, 8, 9);
    expected.Vector(10, 11, 12).Vector(13, 14, 15);
    EXPECT_EQ(bytes, expected.data);
    CEnvironment back;
    back.LoadFromBytes(bytes);
    EXPECT_EQ(back.SaveToBytes(), bytes);
    EXPECT_EQ(back.horizon, CVector(7, 8, 9));
}

TEST(Environment, AnotherVersionGivesAllDefaults) {
    std::vector<uint8_t> bytes = DefaultRecord();
    bytes[0] = 2;
    bytes[2] = 1; // Shadows on, if it were read
    CEnvironment env;
    env.LoadFromBytes(bytes);
    EXPECT_EQ(env.SaveToBytes(), DefaultRecord());
}

TEST(Environment, ATruncatedFileIsAnEndOfFileError) {
    std::vector<uint8_t> bytes = DefaultRecord();
    bytes.resize(bytes.size() - 1);
    CEnvironment env;
    try {
        env.LoadFromBytes(bytes);
        FAIL() << "no error";
    } catch (const VStreamError& e) {
        EXPECT_EQ(e.Cause(), VStreamCause::EndOfFile);
    }
}

// The sky: with poles on, a ray from the origin meets the shell at S = R d / |d|.
TEST(Environment, BackgroundColorOfTheSky) {
    CEnvironment env;
    env.horizon = {100, 100, 100};
    env.positivePole = {200, 0, 0};
    env.negativePole = {0, 0, 200};
    const CVector origin(0, 0, 0);
    struct {
        bool poles;
        CVector direction;
        CVector expected;
    } cases[] = {
        {false, {0, 0, 1}, {100, 100, 100}},
        {true, {1, 0, 1}, {150, 50, 50}},  // 45 degrees up: the mean
        {true, {1, 0, -1}, {50, 50, 150}}, // 45 degrees down
        {true, {0, 0, 1}, {200, 0, 0}},    // the pole itself (cosine taken as 0)
        {true, {0, 0, -1}, {0, 0, 200}},
        {true, {1, 0, 0}, {100, 100, 100}}, // horizontal: negative branch with w = 0
    };
    for (const auto& c : cases) {
        env.enablePoles = c.poles ? 1 : 0;
        VRandom random;
        CVector colour = env.BackgroundColor(origin, c.direction, random);
        EXPECT_NEAR(colour.x, c.expected.x, 1e-9);
        EXPECT_NEAR(colour.y, c.expected.y, 1e-9);
        EXPECT_NEAR(colour.z, c.expected.z, 1e-9);
        EXPECT_EQ(random.GetDrawCount(), 0u); // no stars: nothing drawn
    }
}

TEST(Environment, StarsDrawFromTheSharedSequenceBeforeThePoleTest) {
    CEnvironment env;
    env.enablePoles = 1;
    env.positivePole = {200, 0, 0};
    // Every escaping ray shows a star at 100 %: two draws, a grey in 0.25..1.
    env.stars = 100.0;
    VRandom random, expected;
    expected.Draw();
    double b = expected.Draw() * 3.051850947599719e-05 * 0.75 + 0.25;
    CVector star = env.BackgroundColor({0, 0, 0}, {0, 0, 1}, random);
    EXPECT_EQ(star, CVector(255 * b, 255 * b, 255 * b));
    EXPECT_EQ(random, expected);
    // At a tiny percentage the ray draws once, misses the star and gets the sky.
    env.stars = 1e-9;
    CVector sky = env.BackgroundColor({0, 0, 0}, {0, 0, 1}, random);
    EXPECT_NEAR(sky.x, 200.0, 1e-9);
    EXPECT_EQ(sky.y, 0.0);
    EXPECT_EQ(random.GetDrawCount(), 3u);
}

} // namespace
