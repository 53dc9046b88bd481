// The closed-formula textures: checkerboard, wood, radial wave, rolling bumps, and MapToUV.
#include "material/CheckTexture.h"
#include "material/RadialWaveTexture.h"
#include "material/RollingBumpsTexture.h"
#include "material/SurfaceMapping.h"
#include "material/WoodTexture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const CVector black(0, 0, 0), white(255, 255, 255);

CVector Checker(VCheckTexture& check, const CVector& q) {
    CVector colour(-1, -1, -1);
    EXPECT_TRUE(check.ColourAt(q, colour));
    return colour;
}

void ExpectNear(const CVector& actual, const CVector& expected, double tol, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, tol) << what;
    EXPECT_NEAR(actual.y, expected.y, tol) << what;
    EXPECT_NEAR(actual.z, expected.z, tol) << what;
}

double Length(const CVector& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

CVector Normalized(const CVector& v) {
    double l = Length(v);
    return CVector(v.x / l, v.y / l, v.z / l);
}

// A tangent frame for a surface facing +z: T along x, U along y.
const CVector frameN(0, 0, 1), frameT(1, 0, 0), frameU(0, 1, 0);

} // namespace

TEST(CheckTextureTest, PlaneMappingExamples) {
    VCheckTexture check;
    check.mapping = MappingPlane;
    EXPECT_EQ(Checker(check, {0, 0, 5}), white);     // u = v = 0.5, i = j = 3
    EXPECT_EQ(Checker(check, {0.5, 0.1, 0}), black); // becomes (-0.1, -0.5): i = 2, j = 1
    check.horizontalRepetitions = 2;
    check.verticalRepetitions = 4;
    EXPECT_EQ(Checker(check, {0.5, -0.6, 0}), black); // (0.6, -0.5): i = 3, j = 0
    check.horizontalRepetitions = 4;
    check.verticalRepetitions = 2;
    EXPECT_EQ(Checker(check, {0.5, -0.6, 0}), white); // i = 1, j = 1
}

TEST(CheckTextureTest, TwistTurnsThePatternWithDistanceFromTheAxis) {
    VCheckTexture check;
    check.mapping = MappingPlane;
    EXPECT_EQ(Checker(check, {0.2, 0.4, 0}), black); // (-0.4, -0.2): i = 1, j = 2
    check.twistPerRadialUnit = 180.0;                // 80.5 degrees more at r = 0.447
    EXPECT_EQ(Checker(check, {0.2, 0.4, 0}), white); // i = 3, j = 1
}

TEST(CheckTextureTest, EvaluateWritesAllThreeColourOutputsAndFlagsChooseChannels) {
    VCheckTexture check;
    EXPECT_EQ(check.GetName(), "Checkerboard");
    EXPECT_TRUE(check.ModifiesColor());
    EXPECT_FALSE(check.ModifiesFilter() || check.ModifiesReflect() || check.ModifiesNormal());
    check.colorFlag = 0;
    check.filterFlag = 1;
    EXPECT_FALSE(check.ModifiesColor());
    EXPECT_TRUE(check.ModifiesFilter());
    // Far-away points and unknown mappings are harmless.
    check.mapping = 9;
    CVector colour(1, 2, 3);
    EXPECT_FALSE(check.ColourAt(CVector(0.5, 0.5, 0.5), colour));
    EXPECT_EQ(colour, CVector(1, 2, 3));
    check.mapping = MappingPlane;
    check.verticalRepetitions = 30000;
    EXPECT_TRUE(check.ColourAt(CVector(1e300, -1e300, 0), colour));
    EXPECT_TRUE(check.ColourAt(CVector(NAN, 0, 0), colour));
}

TEST(WoodTextureTest, RingsOfBaseAndGrainAroundTheZAxis) {
    VWoodTexture wood;
    EXPECT_EQ(wood.GetName(), "Wood");
    EXPECT_EQ(wood.ColourAt({0, 0, 0}), wood.baseColor);
    // In the plane z = 0 the outer 30 % of every 0.2 band is grain.
    struct Case {
        double r;
        bool grain;
    };
    for (Case c : {Case{0.05, false}, Case{0.13, false}, Case{0.15, true}, Case{0.19, true},
                   Case{0.21, false}, Case{0.35, true}, Case{1.01, false}}) {
        EXPECT_EQ(wood.ColourAt({c.r * 0.6, c.r * 0.8, 0}),
                  c.grain ? wood.grainColor : wood.baseColor)
            << c.r;
    }
    // Away from z = 0 the rings move outward by 2 sin(z / Length per Twist): 0.05 becomes 0.15.
    EXPECT_EQ(wood.ColourAt({0.05, 0, std::asin(0.05)}), wood.grainColor);
}

TEST(WoodTextureTest, ZeroSizesFromAFileGiveBaseColor) {
    VWoodTexture wood;
    wood.radialRingSize = 0.0;
    EXPECT_EQ(wood.ColourAt({0.17, 0.0, 0.0}), wood.baseColor);
    wood.radialRingSize = 0.2;
    wood.lengthPerTwist = 0.0;
    EXPECT_EQ(wood.ColourAt({0.17, 0.0, 0.0}), wood.baseColor); // 0 / 0
    EXPECT_EQ(wood.ColourAt({0.17, 0.0, 1.0}), wood.baseColor); // sin of infinity
}

TEST(RadialWaveTextureTest, TiltsTowardsUWhereTheCentredVIsZero) {
    VRadialWaveTexture wave;
    EXPECT_EQ(wave.GetName(), "Radial Wave");
    EXPECT_TRUE(wave.ModifiesNormal());
    EXPECT_FALSE(wave.ModifiesColor() || wave.ModifiesFilter() || wave.ModifiesReflect());
    wave.DeriveConstants();
    EXPECT_DOUBLE_EQ(wave.k, 6.28318530718 / 0.2);
    EXPECT_DOUBLE_EQ(wave.amplitude, 0.001);
    // Plane mapping, q = (0, 0.2): centred u = 0.1, v = 0; k r = pi, so s = -1 and the normal
    // leans from N towards -U by 0.1, with no T part.
    CVector n;
    ASSERT_TRUE(wave.BentNormal({0, 0.2, 0}, frameN, frameT, frameU, n));
    ExpectNear(n, Normalized(CVector(0, -0.1, 1)), 1e-9, "bent");
    EXPECT_NEAR(Length(n), 1.0, 1e-15);
}

TEST(RadialWaveTextureTest, CentreAndZeroWaveLengthKeepTheNormal) {
    VRadialWaveTexture wave;
    wave.DeriveConstants();
    CVector n(9, 9, 9);
    EXPECT_FALSE(wave.BentNormal({0, 0, 0}, frameN, frameT, frameU, n)); // the centre
    wave.phase = -0.2;
    wave.DeriveConstants();
    EXPECT_FALSE(wave.BentNormal({0.1, 0.3, 0}, frameN, frameT, frameU, n));
    wave.mapping = 5;
    EXPECT_FALSE(wave.BentNormal({0.1, 0.3, 0}, frameN, frameT, frameU, n));
    EXPECT_EQ(n, CVector(9, 9, 9));
}

TEST(RollingBumpsTextureTest, BumpsTiltAlongTAndUSeparately) {
    VRollingBumpsTexture bumps;
    EXPECT_EQ(bumps.GetName(), "Rolling Bumps");
    EXPECT_TRUE(bumps.ModifiesNormal());
    bumps.DeriveConstants();
    // v = 0.5 puts k v at 5 pi: the T term vanishes; u = 0.05 puts k u at pi / 2: the U term
    // is the full amplitude -(Height k).
    CVector n;
    ASSERT_TRUE(bumps.BentNormal({0, -0.9, 0}, frameN, frameT, frameU, n));
    ExpectNear(n, Normalized(CVector(0, -0.01 * 6.28318530718 / 0.2, 1)), 1e-9, "bent");
    EXPECT_NEAR(Length(n), 1.0, 1e-15);

    bumps.height = 0.0;
    bumps.DeriveConstants();
    ASSERT_TRUE(bumps.BentNormal({0.3, 0.1, 0}, frameN, frameT, frameU, n));
    EXPECT_EQ(n, frameN);
}

TEST(RollingBumpsTextureTest, ZeroWaveLengthKeepsTheNormal) {
    VRollingBumpsTexture bumps;
    bumps.waveLength = 0.0;
    bumps.DeriveConstants();
    CVector n(9, 9, 9);
    EXPECT_FALSE(bumps.BentNormal({0.3, 0.1, 0}, frameN, frameT, frameU, n));
    EXPECT_EQ(n, CVector(9, 9, 9));
}
