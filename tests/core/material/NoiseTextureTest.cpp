// The noise textures: marble, clouds, granite, wood - range, colour range and roughness.
#include "material/CloudsTexture.h"
#include "material/ColorRangeTexture.h"
#include "material/GraniteTexture.h"
#include "material/MarbleTexture.h"
#include "material/Noise.h"
#include "material/Random.h"
#include "material/RoughnessTexture.h"
#include "material/WoodRangeTexture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

/// A map that hands the looked-up value back: black at 0 rising linearly to 255 at b(20), so
/// the red component divided by 255 / b(20) is the value.
ColorMap ProbeMap() {
    ColorMap map;
    map.Segment(0) = ColorMapSegment(ColorMapSegment::Solid, CVector(0, 0, 0));
    map.Segment(20) = ColorMapSegment(ColorMapSegment::Linear, CVector(255, 255, 255));
    return map;
}

// Undoes ProbeMap, so it makes sense only for colours looked up through that map. The map is grey,
// so red alone is enough: 127.5 stands for half of the map's value at segment 20.
double ProbedValue(const CVector& colour) {
    return colour.x / 255.0 * ColorMap::SegmentValue(20);
}

struct NoiseTextureFixture : testing::Test {
    // Declared before the noise, which draws from it while being built.
    VRandom random;
    VNoise noise{random};
};

} // namespace

TEST_F(NoiseTextureFixture, NamesAndChannels) {
    VMarbleTexture marble;
    VCloudsTexture clouds;
    VWoodRangeTexture woodRange;
    VColorRangeTexture colorRange;
    VGraniteTexture granite;
    VRoughnessTexture roughness;
    struct Case {
        VTexture* texture;
        const char* name;
        bool normal;
    };
    for (Case c : {Case{&marble, "Marble", false}, Case{&clouds, "Clouds", false},
                   Case{&woodRange, "Wood - Range", false}, Case{&colorRange, "Color Range", false},
                   Case{&granite, "Granite", false}, Case{&roughness, "Roughness", true}}) {
        EXPECT_EQ(c.texture->GetName(), c.name);
        // Each texture here writes exactly one channel: the colour, or for roughness the normal.
        EXPECT_EQ(c.texture->ModifiesColor(), !c.normal) << c.name;
        EXPECT_EQ(c.texture->ModifiesNormal(), c.normal) << c.name;
        EXPECT_FALSE(c.texture->ModifiesFilter() || c.texture->ModifiesReflect()) << c.name;
    }
    EXPECT_EQ(marble.turbulence, 1.0);
    EXPECT_EQ(colorRange.turbulence, 0.0);
    EXPECT_EQ(roughness.roughness, 0.5);
}

TEST_F(NoiseTextureFixture, MarbleRisesAndFallsOverEveryUnitOfX) {
    VMarbleTexture marble;
    EXPECT_EQ(marble.ColourAt(noise, {0.3, 0.1, 0.2}), CVector(0, 0, 0)); // a new map is black
    marble.colorMap = ProbeMap();
    marble.turbulence = 0.0;
    // The value climbs from 0 at a whole x to 1 halfway and falls again: 0.25 and 0.75 both give
    // 0.5, and 3.5 gives 1. Negative x continues the same pattern, so -0.9 matches 0.1. Y and z
    // play no part while the turbulence is 0.
    struct Case {
        double x, value;
    };
    for (Case c : {Case{0.25, 0.5}, Case{0.75, 0.5}, Case{-0.25, 0.5}, Case{0.0, 0.0},
                   Case{0.1, 0.2}, Case{-0.9, 0.2}, Case{3.5, 1.0}}) {
        EXPECT_NEAR(ProbedValue(marble.ColourAt(noise, {c.x, 0.37, -4.1})), c.value, 1e-12) << c.x;
    }
    // With turbulence the veins bend: x = 0 looks up twice the turbulence value (below 0.5).
    marble.turbulence = 0.1;
    const double turbulence = noise.Turbulence(CVector(0, 0.37, 0.41));
    EXPECT_NEAR(ProbedValue(marble.ColourAt(noise, {0, 0.37, 0.41})), 2 * 0.1 * turbulence, 1e-12);
}

TEST_F(NoiseTextureFixture, CloudsLookUpTheNoiseAtThePoint) {
    VCloudsTexture clouds;
    clouds.colorMap = ProbeMap();
    clouds.turbulence = 0.0;
    // All three coordinates are whole, so the noise is exactly 0.5.
    EXPECT_NEAR(ProbedValue(clouds.ColourAt(noise, {3, -2, 7})), 0.5, 1e-12);
    EXPECT_NEAR(ProbedValue(clouds.ColourAt(noise, {0.3, 0.7, 0.1})), 0.7421416143598286, 1e-12);
    clouds.turbulence = 1.0;
    const CVector d = noise.VectorTurbulence(CVector(3, -2, 7));
    // Turbulence moves the point before the single lookup instead of adding to the value found.
    // With a strength of 1 the displacement is used unscaled.
    EXPECT_NEAR(ProbedValue(clouds.ColourAt(noise, {3, -2, 7})),
                noise.Noise(3 + d.x, -2 + d.y, 7 + d.z), 1e-12);
}

TEST_F(NoiseTextureFixture, GraniteIsBlackAtLatticePointsAndNeverExceedsItsColour) {
    VGraniteTexture granite;
    granite.color = CVector(200, 100, 0);
    EXPECT_EQ(granite.ColourAt(noise, {0, 0, 0}), CVector(0, 0, 0));
    for (double x = -3; x < 3; x += 0.37) {
        CVector c = granite.ColourAt(noise, {x, x * 0.3, 1.1});
        EXPECT_GE(c.x, 0.0);
        // The bound is strict: the colour is approached but not reached at these points.
        EXPECT_LT(c.x, 200.0);
        EXPECT_DOUBLE_EQ(c.y * 2, c.x);
    }
}

TEST_F(NoiseTextureFixture, WoodRangeRingsAreSpheresWithoutTurbulence) {
    VWoodRangeTexture woodRange;
    woodRange.colorMap = ProbeMap();
    woodRange.turbulence = 0.0;
    // The distance from the origin goes through the same rise and fall as marble's x: 0.25 gives
    // 0.5, and a whole distance such as 2 gives 0.
    EXPECT_NEAR(ProbedValue(woodRange.ColourAt(noise, {0.15, 0.2, 0})), 0.5, 1e-12); // |q| = 0.25
    EXPECT_NEAR(ProbedValue(woodRange.ColourAt(noise, {0, 1.2, 1.6})), 0.0, 1e-12);  // |q| = 2
    woodRange.turbulence = 0.5;
    const CVector colour = woodRange.ColourAt(noise, {0.15, 0.2, 0});
    // The probe map spans 0 to 255, so this only asks that bent rings still look up values within
    // the map.
    EXPECT_GE(colour.x, 0.0);
    EXPECT_LE(colour.x, 255.0);
}

TEST_F(NoiseTextureFixture, ColorRangeAreasOfEqualColour) {
    VColorRangeTexture range;
    range.colorMap = ProbeMap();
    // The areas number picks what is measured, and the fraction of it is looked up. 0 takes z,
    // rounded down, so -0.25 gives 0.75. 1 takes the distance from the z axis, so (0.3, 0.4) gives
    // 0.5 whatever z is. 2 takes the distance from the origin: the root of 0.04 + 0.16 + 0.16 is
    // 0.6. 3 takes the angle around z, where a quarter turn is 0.25.
    struct Case {
        std::int16_t areas;
        CVector q;
        double value;
    };
    const Case cases[] = {
        {0, {5, 5, 2.3}, 0.3},     {0, {0, 0, -0.25}, 0.75}, {1, {0.3, 0.4, 9}, 0.5},
        {2, {0.2, 0.4, 0.4}, 0.6}, {3, {0, 1, 0}, 0.5},      {3, {1, 0, 0}, 0.75},
        {3, {0, -1, 0}, 0.0},
    };
    for (const Case& c : cases) {
        range.areas = c.areas;
        CVector colour;
        ASSERT_TRUE(range.ColourAt(noise, c.q, colour));
        // The radial case's value at (0, -1) is a hair below 1 or above 0, both ends black.
        double value = ProbedValue(colour);
        // A result such as 0.9999999999 becomes a tiny negative number, which then compares as
        // close to 0.
        if (c.value == 0.0 && value > 0.5) value -= 1.0;
        EXPECT_NEAR(value, c.value, 1e-9) << c.areas << " " << c.q.x << "," << c.q.y;
    }
    range.turbulence = 0.2;
    range.areas = 0;
    CVector colour;
    ASSERT_TRUE(range.ColourAt(noise, {0, 0, 0.1}, colour));
    // The noise is sampled at ten times the point, so z = 0.1 reads it at 1.0, but the unscaled
    // 0.1 is what the turbulence is added to. Only the fraction of the sum is looked up.
    double expected = 0.1 + 0.2 * noise.Turbulence(CVector(0, 0, 1.0));
    EXPECT_NEAR(ProbedValue(colour), expected - std::floor(expected), 1e-12);
}

TEST_F(NoiseTextureFixture, ColorRangeOutsideItsFourAreasWritesNoColour) {
    VColorRangeTexture range;
    range.colorMap = ProbeMap();
    // Both sides of the valid 0 to 3 are tried. False tells the caller that nothing was written,
    // so the colour passed in must still hold its old value.
    for (std::int16_t areas : {-1, 4, 1000}) {
        range.areas = areas;
        CVector colour(10, 20, 30);
        EXPECT_FALSE(range.ColourAt(noise, {0.1, 0.2, 0.3}, colour));
        EXPECT_EQ(colour, CVector(10, 20, 30));
    }
}

TEST_F(NoiseTextureFixture, RoughnessLeansTowardsPositiveTAndU) {
    // With the axes as the frame, x, y and z of the bent normal are directly its shares along T, U
    // and N.
    const CVector n(0, 0, 1), t(1, 0, 0), u(0, 1, 0);
    VRoughnessTexture rough;
    // Mode 0 bends by plain vector noise and any other value by vector turbulence, so 7 must act
    // like 1.
    for (std::int16_t mode : {0, 1, 7}) {
        rough.mode = mode;
        CVector out;
        ASSERT_TRUE(rough.BentNormal(noise, {0.33, 0.71, 0.12}, n, t, u, out));
        EXPECT_NEAR(std::sqrt(out.x * out.x + out.y * out.y + out.z * out.z), 1.0, 1e-15);
        // The noise components are not centred on zero, so both leanings are positive here instead
        // of varying in sign.
        EXPECT_GT(out.x, 0.0) << mode;
        EXPECT_GT(out.y, 0.0) << mode;
        // The surface point is multiplied by ten before sampling: 0.33 is read at 3.3.
        const CVector d = mode ? noise.VectorTurbulence(CVector(3.3, 7.1, 1.2))
                               : noise.VectorNoise(CVector(3.3, 7.1, 1.2));
        // Dividing by z cancels the scaling to unit length and leaves the bend itself, the default
        // roughness of 0.5 times one noise component.
        EXPECT_NEAR(out.x / out.z, 0.5 * d.y, 1e-12) << mode; // T carries D.y
        EXPECT_NEAR(out.y / out.z, 0.5 * d.x, 1e-12) << mode; // U carries D.x
    }
    // Zero roughness counts as no bend at all: the call returns false and leaves the output
    // untouched, not set to the plain normal.
    rough.roughness = 0.0;
    CVector out(9, 9, 9);
    EXPECT_FALSE(rough.BentNormal(noise, {0.33, 0.71, 0.12}, n, t, u, out));
    EXPECT_EQ(out, CVector(9, 9, 9));
}
