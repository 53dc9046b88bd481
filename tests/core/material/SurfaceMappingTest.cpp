// The surface mappings and the tangent frame the textures share.
#include "material/SurfaceMapping.h"

#include "model/Axis.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Checks how object-space points become texture coordinates and how a surface normal becomes a
// tangent frame. Both tests walk a table of inputs and expected results. The mapping test also
// covers numbers that name no mapping, and the frame test builds a placed axis for each row first.
void ExpectNear(const CVector& actual, const CVector& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-12) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-12) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-12) << what;
}

} // namespace

TEST(MapToUVTest, MapsTheUnitShapesIntoTheUnitSquare) {
    struct Case {
        int mapping;
        CVector q;
        double u, v;
    };
    // Plane takes u from y and v from x, and ignores z: (0.5, -0.6, 7) gives u = (-0.6 + 1) / 2 =
    // 0.2 and v = (0.5 + 1) / 2 = 0.75. Sphere and cylinder share u = 0.5 + atan2(y, x) / 2 pi;
    // the cylinder's v is (1 - z) / 2, so z = 0.5 gives 0.25.
    const Case cases[] = {
        {MappingPlane, {-1, -1, 0}, 0.0, 0.0},
        {MappingPlane, {1, 0, 0}, 0.5, 1.0},
        {MappingPlane, {0.5, -0.6, 7}, 0.2, 0.75},
        {MappingSphere, {0, 0, 1}, 0.5, 0.0},   // top: v = 0
        {MappingSphere, {0, 0, -2}, 0.5, 1.0},  // bottom: v = 1
        {MappingSphere, {0, 0, 0}, 0.5, 0.5},   // the origin has phi 0
        {MappingSphere, {-1, 0, 0}, 1.0, 0.5},  // atan2(0, -1) = pi
        {MappingSphere, {0, -1, 0}, 0.25, 0.5}, // atan2(-1, 0) = -pi/2
        {MappingCylinder, {1, 0, 0.5}, 0.5, 0.25},
        {MappingCylinder, {0, 1, -1}, 0.75, 1.0},
    };
    for (const Case& c : cases) {
        VSurfacePoint uv;
        ASSERT_TRUE(MapToUV(c.mapping, c.q, uv));
        EXPECT_NEAR(uv.u, c.u, 1e-12) << c.mapping << " " << c.q.x << "," << c.q.y << "," << c.q.z;
        EXPECT_NEAR(uv.v, c.v, 1e-12) << c.mapping << " " << c.q.x << "," << c.q.y << "," << c.q.z;
    }
    VSurfacePoint untouched{7, 8};
    // Valid mappings are 0 to 2, so -1 and 3 lie just outside either end. A refused mapping must
    // leave the output as the caller set it.
    for (int bad : {-1, 3, 32767}) {
        EXPECT_FALSE(MapToUV(bad, CVector(0.1, 0.2, 0.3), untouched));
        EXPECT_EQ(untouched.u, 7);
    }
}

TEST(TangentFrameTest, TAcrossTheLayerZAxisAndUCompletingTheFrame) {
    struct Case {
        CVector rotation, scale, position, normal, t, u;
        const char* what;
    };
    // T is the layer's z axis crossed with the normal, and U is T crossed with the normal: z x x =
    // y, then y x x = -z in the first row. In the last row the turn about x carries the layer's z
    // onto -y, so the normal is parallel to it and T falls back to the layer's y, now world z.
    const Case cases[] = {
        {{0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}, "plain frame"},
        {{0, 0, 0}, {50, 50, 50}, {10, 20, 30}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}, "scaled, moved"},
        // A normal along the layer's z axis takes the layer's y axis for T.
        {{0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}, "normal along z"},
        {{90, 0, 0}, {2, 3, 4}, {0, 0, 0}, {0, -1, 0}, {0, 0, 1}, {1, 0, 0}, "turned about x"},
    };
    for (const Case& c : cases) {
        VAxis axis;
        axis.SetScale(c.scale);
        axis.SetRotation(c.rotation);
        axis.SetPosition(c.position);
        CVector t, u;
        TangentFrame(axis, c.normal, t, u);
        ExpectNear(t, c.t, c.what);
        ExpectNear(u, c.u, c.what);
        EXPECT_NEAR(CVector::Length(t), 1.0, 1e-15) << c.what;
        EXPECT_NEAR(CVector::Length(u), 1.0, 1e-15) << c.what;
    }
}
