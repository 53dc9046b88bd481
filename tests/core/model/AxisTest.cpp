// VAxis placement maths: rotation order, the inverse, parent composition and the stream record.
#include "model/Axis.h"
#include "ModelTestUtil.h"
#include "model/Point.h"

#include <gtest/gtest.h>

using namespace modeltest;

namespace {
// Checks that an axis turns local points into world points by scaling, rotating and then
// translating, and that its inverse undoes this. The parent tests combine a layer's local values
// with a form's placement and take them apart again. The stream test compares exact bytes and then
// transforms a point with the loaded axis. Results that pass through a rotation are compared with
// a tolerance, because the degree factor leaves small residues.
void ExpectNear(const CVector& a, const CVector& b, double tol = 1e-9) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}
} // namespace

TEST(Axis, RotationsApplyXThenYThenZ) {
    struct Case {
        CVector rotation, in, out;
    };
    // The last row fixes the order: turning about x takes y to z, and turning about y then takes z
    // to x. With y first, the point would stay on y and end at z.
    for (const Case& c :
         {Case{{90, 0, 0}, {0, 1, 0}, {0, 0, 1}}, Case{{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},
          Case{{0, 90, 0}, {0, 0, 1}, {1, 0, 0}}, Case{{90, 90, 0}, {0, 1, 0}, {1, 0, 0}}}) {
        VAxis axis;
        axis.SetRotation(c.rotation);
        SCOPED_TRACE(testing::Message()
                     << c.rotation.x << "," << c.rotation.y << "," << c.rotation.z);
        // The factor uses pi to 12 digits, so 90 degrees leaves a residue near 1e-12.
        ExpectNear(axis.ToWorld(c.in), c.out, 1e-11);
        ExpectNear(axis.ToLocal(c.out), c.in, 1e-11);
    }
}

TEST(Axis, ScalesBeforeRotatingAndTranslatesLast) {
    VAxis axis;
    axis.SetScale({2, 3, 4});
    axis.SetRotation({0, 0, 90});
    axis.SetPosition({10, 0, 0});
    ExpectNear(axis.ToWorld({1, 0, 0}), {10, 2, 0}, 1e-11); // x scaled by 2, turned onto y
    ExpectNear(axis.ToWorld({0, 1, 0}), {7, 0, 0}, 1e-11);  // y scaled by 3, turned onto -x
    ExpectNear(axis.ToLocal(axis.ToWorld({0.5, -7, 3})), {0.5, -7, 3});
}

TEST(Axis, LayerComposesWithItsFormAndDecomposesBack) {
    VAxis form;
    form.SetPosition({5, 5, 0});
    form.SetRotation({0, 0, 90});
    form.SetScale({2, 2, 2});
    VAxis layer;
    layer.SetLocalPosition({1, 0, 0});
    layer.SetLocalRotation({10, 0, 0});
    layer.SetLocalScale({50, 50, 50});
    layer.ComposeWithParent(form);
    // The form places the layer's local position like any other point: (1, 0, 0) doubles to (2, 0,
    // 0), turns onto (0, 2, 0) and moves by (5, 5, 0) to (5, 7, 0). Scales multiply, 50 * 2 = 100,
    // and the angles here add up per component.
    ExpectNear(layer.GetPosition(), {5, 7, 0}, 1e-11);
    ExpectNear(layer.GetScale(), {100, 100, 100});
    ExpectNear(layer.GetRotation(), {10, 0, 90});

    // Clearing the local values makes sure that the following results are computed from the world
    // values and the form, not left over from the setters.
    layer.SetLocalPosition({});
    layer.SetLocalScale({});
    layer.SetLocalRotation({});
    layer.DecomposeFromParent(form);
    ExpectNear(layer.GetLocalPosition(), {1, 0, 0}, 1e-11);
    ExpectNear(layer.GetLocalScale(), {50, 50, 50});
    ExpectNear(layer.GetLocalRotation(), {10, 0, 0});
}

TEST(Axis, UpdatesPointPositionsBothWays) {
    VAxis axis;
    axis.SetPosition({1, 2, 3});
    VPoint p({1, 1, 1});
    axis.UpdateWorldPosition(p);
    // With no rotation and unit scale the sums are exact, so plain equality works: (1, 1, 1) + (1,
    // 2, 3). The way back subtracts the position from the origin.
    EXPECT_EQ(p.worldPosition, CVector(2, 3, 4));
    p.worldPosition = {0, 0, 0};
    axis.UpdateLocalPosition(p);
    EXPECT_EQ(p.localPosition, CVector(-1, -2, -3));
}

TEST(Axis, StreamRecordAndMatricesAfterLoading) {
    VAxis axis;
    axis.SetPosition({1, 2, 3});
    axis.SetRotation({0, 0, 90});
    axis.SetLocalScale({4, 5, 6});
    Bytes expected;
    Word(expected, 1);
    Word(expected, 1);
    // Six vectors follow the two words: position, rotation and scale, then the same three in local
    // form. That makes 2 * 2 + 6 * 24 = 148 bytes.
    Vec(expected, 1, 2, 3);
    Vec(expected, 0, 0, 90);
    Vec(expected, 1, 1, 1);
    Vec(expected, 0, 0, 0);
    Vec(expected, 0, 0, 0);
    Vec(expected, 4, 5, 6);
    Bytes bytes = Store([&](VArchiveStream& ar) { axis.Serialize(ar); });
    EXPECT_EQ(bytes, expected) << Hex(bytes);

    VAxis back;
    EXPECT_EQ(Load(bytes, [&](VArchiveStream& ar) { back.Serialize(ar); }), 0u);
    // The record holds no matrices, so loading must rebuild them: (1, 0, 0) turns onto y and moves
    // to (1, 3, 3). The local scale of 4, 5, 6 has no effect until a parent is composed.
    ExpectNear(back.ToWorld({1, 0, 0}), {1, 3, 3}, 1e-11);
    EXPECT_EQ(back.GetLocalScale(), CVector(4, 5, 6));

    // Another version word: nothing more is read and the axis keeps its defaults.
    Bytes v2 = {0x02, 0x00, 0xAA};
    VAxis other;
    // The single unread byte is the 0xAA behind the version word.
    EXPECT_EQ(Load(v2, [&](VArchiveStream& ar) { other.Serialize(ar); }), 1u);
    EXPECT_EQ(other.GetPosition(), CVector());
}

TEST(Point, RotationTurnsTheLocalPositionAboutTheOrigin) {
    VPoint p({1, 0, 0});
    p.SetRotation({0, 0, 90});
    // Setting a rotation rewrites the point's local position straight away, so code that needs the
    // original position has to keep its own copy.
    ExpectNear(p.localPosition, {0, 1, 0}, 1e-11);
    p.SetScale({3, 3, 3});
    EXPECT_EQ(p.GetScale(), CVector(3, 3, 3));
}
