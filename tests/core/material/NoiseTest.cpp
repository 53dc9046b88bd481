// Tests of the noise tables and the lattice noise.
#include "material/Noise.h"
#include "material/Random.h"
#include "material/StartupRandom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

/// One generator and its noise, built as the application builds them at start-up.
struct NoiseFixture : testing::Test {
    // The generator must be declared before the noise, because members are built in this order and
    // the noise draws from it in its constructor. Each test gets a new fixture, so each starts
    // from the same tables.
    VRandom random;
    VNoise noise{random};
};

} // namespace

TEST_F(NoiseFixture, ConstructionDrawsExactly8192ValuesAndBuildsValidTables) {
    // The 2048 entries take one draw each for the shuffle and three each for the gradients: 2048 +
    // 6144 = 8192. A changed count would shift everything drawn from this generator afterwards.
    EXPECT_EQ(random.GetDrawCount(), 8192u);
    std::set<int> seen;
    for (int i = 0; i < VNoise::tableSize; ++i)
        seen.insert(noise.GetPermutation(i));
    // 2048 different integers with 0 as the smallest and 2047 as the largest leave no gaps, so the
    // table is a true permutation.
    EXPECT_EQ(seen.size(), 2048u);
    EXPECT_EQ(*seen.begin(), 0);
    EXPECT_EQ(*seen.rbegin(), 2047);
    for (int i = 0; i < VNoise::tableSize; ++i) {
        const double* g = noise.GetGradient(i);
        double length = std::sqrt(g[0] * g[0] + g[1] * g[1] + g[2] * g[2]);
        // A gradient has unit length up to rounding, or is exactly zero, a vector that cannot be
        // scaled to length 1.
        EXPECT_TRUE(length == 0.0 || std::fabs(length - 1.0) < 1e-15) << i;
    }
    // The first shuffle swaps entry 0 with the first draw (41); the last gradient comes from
    // draws 8190..8192.
    EXPECT_EQ(noise.GetPermutation(0), 41);
    EXPECT_DOUBLE_EQ(noise.GetGradient(0)[0], -0.2699272489099147);
    EXPECT_DOUBLE_EQ(noise.GetGradient(2047)[2], 0.7044970734475804);
}

TEST_F(NoiseFixture, TwoGeneratorsFromTheStartOfTheSequenceAgree) {
    VRandom other;
    VNoise second(other);
    for (double x : {-3.7, 0.2, 5.5})
        EXPECT_EQ(noise.Noise(x, x * 0.5, -x), second.Noise(x, x * 0.5, -x));
}

TEST_F(NoiseFixture, LatticePointsGiveExactlyOneHalf) {
    for (int i = -3; i <= 3; ++i)
        for (int j : {-2048, -1, 0, 7, 2047, 2048})
            EXPECT_EQ(noise.Noise(i, j, i - j), 0.5) << i << "," << j;
}

TEST_F(NoiseFixture, NoiseIsContinuousAcrossIntegerPlanesIncludingNegativeOnes) {
    for (double plane : {-2048.0, -2.0, -1.0, 0.0, 1.0, 3.0}) {
        // Cells must be found by rounding down, not toward zero: -1.000001 belongs to the cell
        // starting at -2. Otherwise the noise would jump at the negative planes. Each axis is
        // crossed on its own.
        double below = plane - 1e-6, above = plane + 1e-6;
        EXPECT_NEAR(noise.Noise(below, 0.3, 0.6), noise.Noise(above, 0.3, 0.6), 1e-5) << plane;
        EXPECT_NEAR(noise.Noise(0.3, below, 0.6), noise.Noise(0.3, above, 0.6), 1e-5) << plane;
        EXPECT_NEAR(noise.Noise(0.3, 0.6, below), noise.Noise(0.3, 0.6, above), 1e-5) << plane;
    }
}

TEST_F(NoiseFixture, MatchesIndependentlyComputedValues) {
    // Reference values from a separate, straightforward implementation of the same algorithm.
    struct Case {
        double x, y, z, noise, turbulence;
    };
    const Case cases[] = {
        {0.3, 0.7, 0.1, 0.7421416143598286, 1.1858115602407593},
        {-1.25, 2.5, -3.75, 0.46982977525276476, 0.8732839096522629},
        {12.345, -6.789, 0.001, 0.4804513310738073, 1.075343737348257},
        {-1000.2, -1000.5, -1000.8, 0.7523408482681758, 1.1442480950952927},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(noise.Noise(c.x, c.y, c.z), c.noise) << c.x;
        // Turbulence is a sum over octaves and may pass 1, as the first case does with 1.1858,
        // unlike a single noise value.
        EXPECT_DOUBLE_EQ(noise.Turbulence(CVector(c.x, c.y, c.z)), c.turbulence) << c.x;
    }
    const CVector v = noise.VectorTurbulence(CVector(0.3, 0.7, 0.1));
    EXPECT_DOUBLE_EQ(v.x, 0.8959052590669149);
    EXPECT_DOUBLE_EQ(v.y, 1.2398603512590716);
    EXPECT_DOUBLE_EQ(v.z, 0.6509122666505015);
}

TEST_F(NoiseFixture, VectorNoiseSamplesAtTheThreeOffsets) {
    const CVector v = noise.VectorNoise(CVector(0.0, 0.0, 0.0));
    // Y is the sample at the point itself, here a lattice point and so exactly 0.5. X and Z are
    // taken at opposite offsets, which keeps the three components from being equal.
    EXPECT_EQ(v.y, 0.5);
    EXPECT_DOUBLE_EQ(v.x, noise.Noise(-1000.2, -1000.5, -1000.8));
    EXPECT_DOUBLE_EQ(v.x, 0.7523408482681758);
    EXPECT_DOUBLE_EQ(v.z, noise.Noise(1000.2, 1000.5, 1000.8));
}

namespace {

/// Counts the noise samples the derived operations take.
class VCountingNoise : public VNoise {
public:
    using VNoise::VNoise;
    // The count works because the base class takes its octaves through these virtual functions, so
    // each sample passes here before the real noise is computed.
    double Noise(const CVector& p) const override {
        ++noiseCalls;
        return VNoise::Noise(p);
    }
    CVector VectorNoise(const CVector& p) const override {
        ++vectorCalls;
        return VNoise::VectorNoise(p);
    }
    // Mutable, since the overrides that count are const.
    mutable int noiseCalls = 0;
    mutable int vectorCalls = 0;
};

} // namespace

TEST(NoiseOctaves, TurbulenceTakesFourSamplesAndVectorTurbulenceSeven) {
    VRandom random;
    VCountingNoise noise(random);
    noise.Turbulence(CVector(0.1, 0.2, 0.3));
    EXPECT_EQ(noise.noiseCalls, 4);
    // Without this reset the four samples of the first call would make the later count 25.
    noise.noiseCalls = 0;
    noise.VectorTurbulence(CVector(0.1, 0.2, 0.3));
    EXPECT_EQ(noise.vectorCalls, 7);
    // Each vector sample is made of three plain ones: 7 * 3 = 21.
    EXPECT_EQ(noise.noiseCalls, 21);
}

TEST_F(NoiseFixture, ExtremeAndNonFiniteCoordinatesStayInRange) {
    const double inf = INFINITY, nan = NAN;
    // The two values near 2147483648 lie just outside the 32-bit integers, where a plain
    // conversion from double is undefined in C++.
    for (double v : {1e300, -1e300, 2147483647.5, -2147483648.5, inf, -inf, nan}) {
        double n = noise.Noise(v, 0.25, v);
        // A NaN result would fail both comparisons, so these lines also show that the answer is a
        // number.
        EXPECT_GE(n, 0.0) << v;
        EXPECT_LE(n, 1.0) << v;
    }
}

TEST(StartupRandomTest, NoiseTakesTheFirst8192ValuesBeforeAnythingElseDraws) {
    VStartupRandom startup;
    EXPECT_EQ(startup.random.GetDrawCount(), 8192u);
    VRandom expected;
    // Skipping must advance the generator exactly as drawing does, or the next values would not
    // match.
    expected.Skip(8192);
    EXPECT_EQ(startup.random.Draw(), expected.Draw()); // the first star draw is value 8193
    VRandom fresh;
    VNoise same(fresh);
    EXPECT_EQ(startup.noise.Noise(0.3, 0.7, 0.1), same.Noise(0.3, 0.7, 0.1));
}
