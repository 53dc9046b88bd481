// CVector arithmetic edge cases, the rounding rule, and VMatrix addressing and products.
#include "ModelTestUtil.h"
#include "model/Matrix.h"
#include "model/Vector.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace modeltest;

// Checks vector and matrix arithmetic at its edges: a zero vector, halves and huge values in
// rounding, box limits, an axis number out of range, and matrix indexes or sizes that do not fit.
// The stream test builds the expected bytes of a vector by hand, compares them with a stored one
// and reads them back.
TEST(Vector, ZeroVectorNormalisesToItselfAndHasNoAngle) {
    CVector zero;
    zero.Normalize();
    EXPECT_EQ(zero, CVector());
    EXPECT_EQ(CVector::CosAngle(zero, CVector(1, 0, 0)), 0.0);
    CVector v(3, 0, 4);
    v.Normalize();
    EXPECT_EQ(v, CVector(0.6, 0, 0.8));
    EXPECT_DOUBLE_EQ(CVector::CosAngle({1, 0, 0}, {1, 1, 0}), std::sqrt(0.5));
    EXPECT_EQ(CVector::Cross({1, 0, 0}, {0, 1, 0}), CVector(0, 0, 1));
}

// A half drops to the integer nearer zero, so 2.5 gives 2 while 2.51 gives 3. Values beyond 32
// bits stop at the limits instead of wrapping.
TEST(Vector, RoundToLongSendsHalvesTowardZero) {
    struct Case {
        double in;
        int32_t out;
    };
    for (Case c : {Case{2.5, 2},
                   {2.51, 3},
                   {-2.5, -2},
                   {-2.6, -3},
                   {0.49, 0},
                   {-0.51, -1},
                   {7.0, 7},
                   {1e300, INT32_MAX},
                   {-1e300, INT32_MIN}})
        EXPECT_EQ(CVector::RoundToLong(c.in), c.out) << c.in;
}

// The tolerance holds for each axis by itself, and a difference equal to it still counts as
// within.
TEST(Vector, IsWithinIsAnInclusiveBox) {
    EXPECT_TRUE(CVector::IsWithin({0, 0, 0}, {1e-5, 0, 0}, 1e-5));
    EXPECT_FALSE(CVector::IsWithin({0, 0, 0}, {2e-5, 0, 0}, 1e-5));
    EXPECT_FALSE(CVector::IsWithin({0, 0, 0}, {0, 0, -2e-5}, 1e-5));
}

TEST(Vector, DropAxisKeepsTheOtherTwo) {
    CVector v(1, 2, 3);
    double u = -1, w = -1;
    CVector::DropAxis(v, 1, u, w);
    EXPECT_EQ(std::make_pair(u, w), std::make_pair(2.0, 3.0));
    CVector::DropAxis(v, 2, u, w);
    EXPECT_EQ(std::make_pair(u, w), std::make_pair(1.0, 3.0));
    CVector::DropAxis(v, 3, u, w);
    EXPECT_EQ(std::make_pair(u, w), std::make_pair(1.0, 2.0));
    // Axes count from 1, so 4 names none and both outputs must keep the -1 set here.
    u = w = -1;
    CVector::DropAxis(v, 4, u, w);
    EXPECT_EQ(std::make_pair(u, w), std::make_pair(-1.0, -1.0));
}

TEST(Vector, StreamIsThreeDoublesWithoutVersion) {
    CVector v(1.5, -2, 1e10);
    Bytes expected;
    Vec(expected, 1.5, -2, 1e10);
    EXPECT_EQ(Store([&](VArchiveStream& ar) { v.Serialize(ar); }), expected);
    CVector back;
    Load(expected, [&](VArchiveStream& ar) { back.Serialize(ar); });
    EXPECT_EQ(back, v);
}

TEST(Matrix, AddressingProductsAndMismatches) {
    VMatrix a(3, 3);
    a.SetIdentity();
    a.At(0, 1) = 2.0;
    EXPECT_EQ(a.At(0, 1), 2.0);
    EXPECT_EQ(a.At(1, 0), 0.0);
    a.At(5, 0) = 9.0; // outside: lands on element (0, 0)
    EXPECT_EQ(a.At(0, 0), 9.0);
    EXPECT_EQ(a.At(-1, 2), 9.0);

    VMatrix b(3, 3);
    b.SetIdentity();
    b.At(1, 2) = 3.0;
    VMatrix p = VMatrix::Multiply(a, b); // row 0 of a: (9, 2, 0)
    EXPECT_EQ(p.At(0, 0), 9.0);
    // Row 0 of a is (9, 2, 0) and column 2 of b is (0, 3, 1), which gives 2 * 3 = 6.
    EXPECT_EQ(p.At(0, 2), 6.0);
    EXPECT_EQ(p.At(1, 2), 3.0);

    VMatrix odd(2, 2);
    // A 3 x 3 by 2 x 2 product has no result, which shows as a matrix with zero rows.
    EXPECT_EQ(VMatrix::Multiply(a, odd).Rows(), 0);
    VMatrix copy(2, 2);
    copy.At(0, 0) = 4.0;
    copy.CopyFrom(a); // dimensions differ: nothing happens
    EXPECT_EQ(copy.At(0, 0), 4.0);
}
