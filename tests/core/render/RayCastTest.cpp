// Ray casting: box window, plane and fan tests, the leaf walk and the octree against brute force.
#include "render/RayCast.h"
#include "tests/core/render/SceneBuilders.h"

#include <cmath>
#include <gtest/gtest.h>
#include <random>

namespace {

using testscene::AddPolygon;

VPreparedScene UnitSquare() {
    VPreparedScene scene;
    AddPolygon(scene, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    return scene;
}

TEST(Preparation, SquareNormalPlaneAxisAndBounds) {
    VPreparedScene scene = UnitSquare();
    const VPreparedPolygon& p = scene.polygons[0];
    EXPECT_EQ(scene.polygons[0].plane.Normal(), VVec3(0, 0, -1));
    EXPECT_EQ(scene.polygons[0].plane.d, 0.0);
    EXPECT_EQ(p.dominantAxis, 3);
    EXPECT_EQ(p.minU, 0.0);
    EXPECT_EQ(p.maxU, 1.0);
    EXPECT_EQ(p.minV, 0.0);
    EXPECT_EQ(p.maxV, 1.0);
}

TEST(Preparation, DominantAxisTiesGoToTheEarlierAxis) {
    // Normal (1, 1, 0) normalised: x and y tie, x wins.
    VPreparedScene scene;
    AddPolygon(scene, {{0, 0, 0}, {0, 0, 1}, {1, -1, 0}});
    const VPreparedPolygon& p = scene.polygons[0];
    EXPECT_DOUBLE_EQ(std::fabs(scene.polygons[0].plane.nx), std::fabs(scene.polygons[0].plane.ny));
    EXPECT_EQ(p.dominantAxis, 1);
}

TEST(Preparation, PolygonsUnderThreeVerticesAreSkipped) {
    VPreparedScene scene;
    scene.BeginForm();
    uint32_t a = scene.AddVertex({0, 0, 0}), b = scene.AddVertex({1, 0, 0});
    std::vector<uint32_t> two = {a, b};
    EXPECT_FALSE(scene.AddPolygon(two, 0));
    EXPECT_FALSE(scene.AddPolygon(std::span<const uint32_t>(), 0));
    scene.EndForm();
    EXPECT_EQ(scene.PolygonCount(), 0u);
}

TEST(Preparation, CubeVertexNormalsPointAlongTheDiagonals) {
    VPreparedScene scene;
    scene.BeginForm();
    uint32_t v[8];
    for (int i = 0; i < 8; ++i)
        v[i] = scene.AddVertex({double(i & 1), double((i >> 1) & 1), double((i >> 2) & 1)});
    // Six faces, each wound the same way as seen from outside.
    const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                             {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    for (const auto& f : faces) {
        std::vector<uint32_t> idx = {v[f[0]], v[f[1]], v[f[2]], v[f[3]]};
        scene.AddPolygon(idx, 0);
    }
    scene.EndForm();
    const double k = 1.0 / std::sqrt(3.0);
    for (int i = 0; i < 8; ++i) {
        // The cross product of the second edge with the first gives outward face
        // normals for this winding, so every vertex normal points away from the centre.
        VVec3 expected(((i & 1) ? k : -k), (((i >> 1) & 1) ? k : -k), (((i >> 2) & 1) ? k : -k));
        VVec3 n = scene.vertexNormals[v[i]];
        EXPECT_NEAR(n.x, expected.x, 1e-12) << i;
        EXPECT_NEAR(n.y, expected.y, 1e-12) << i;
        EXPECT_NEAR(n.z, expected.z, 1e-12) << i;
    }
}

TEST(RayCast, BoxWindowReplacesTheEntryOfARayStartingInside) {
    VBox box{{-1, -1, -1}, {1, 1, 1}};
    double tIn = -1, tOut = -1;
    ASSERT_TRUE(IntersectBox(box, {{0, 0, 0}, {1, 0, 0}}, tIn, tOut));
    EXPECT_EQ(tIn, 1.0);
    EXPECT_EQ(tOut, 1.0);
    // From outside, heading in: both distances lie in the window and differ.
    ASSERT_TRUE(IntersectBox(box, {{-3, 0, 0}, {1, 0, 0}}, tIn, tOut));
    EXPECT_EQ(tIn, 2.0);
    EXPECT_EQ(tOut, 4.0);
    // Heading away, or parallel outside a slab.
    EXPECT_FALSE(IntersectBox(box, {{-3, 0, 0}, {-1, 0, 0}}, tIn, tOut));
    EXPECT_FALSE(IntersectBox(box, {{0, 2, 0}, {1, 0, 0}}, tIn, tOut));
}

TEST(RayCast, FanTestWeightsAndSharedEdges) {
    VPreparedScene scene = UnitSquare();
    VHit hit;
    // Hit at (0.75, 0.25, 0): first fan triangle, alpha 0.5, beta 0.25.
    VRay ray{{0.75, 0.25, 1}, {0, 0, -1}};
    double t = 0;
    ASSERT_TRUE(IntersectPlane(scene.polygons[0].plane, ray, t));
    EXPECT_EQ(t, 1.0);
    ASSERT_TRUE(InsidePolygon(scene, 0, ray, t, hit));
    EXPECT_EQ(hit.alpha, 0.5);
    EXPECT_EQ(hit.beta, 0.25);
    EXPECT_EQ(hit.vertex1, 1u);
    EXPECT_EQ(hit.vertex2, 2u);
    EXPECT_EQ(hit.point, VVec3(0.75, 0.25, 0));
    // On the diagonal shared by both fan triangles: reported with the first.
    ASSERT_TRUE(InsidePolygon(scene, 0, {{0.5, 0.5, 1}, {0, 0, -1}}, 1.0, hit));
    EXPECT_EQ(hit.vertex1, 1u);
    EXPECT_EQ(hit.alpha, 0.0);
    // Inside the second triangle only.
    ASSERT_TRUE(InsidePolygon(scene, 0, {{0.25, 0.75, 1}, {0, 0, -1}}, 1.0, hit));
    EXPECT_EQ(hit.vertex1, 2u);
    EXPECT_EQ(hit.vertex2, 3u);
    // The bounds count as inside; just outside them does not.
    EXPECT_TRUE(InsidePolygon(scene, 0, {{1, 1, 1}, {0, 0, -1}}, 1.0, hit));
    EXPECT_FALSE(InsidePolygon(scene, 0, {{1.0000001, 0.5, 1}, {0, 0, -1}}, 1.0, hit));
}

// Bounds no float holds are stored rounded outwards: points on the exact edges are still
// inside, and points a double step outside them (within the float bounds) are not.
TEST(RayCast, BoundsHeldAsFloatsKeepTheExactEdges) {
    VPreparedScene scene;
    AddPolygon(scene, {{0.1, 0.1, 0}, {0.3, 0.1, 0}, {0.3, 0.3, 0}, {0.1, 0.3, 0}});
    const VPreparedPolygon& p = scene.polygons[0];
    ASSERT_LT(double(p.minU), 0.1);
    ASSERT_GT(double(p.maxV), 0.3);
    const double below = std::nextafter(0.1, 0.0), above = std::nextafter(0.3, 1.0);
    struct Case {
        double x, y;
        bool inside;
    } cases[] = {{0.1, 0.2, true},    {0.3, 0.2, true},    {0.2, 0.1, true},
                 {0.2, 0.3, true},    {below, 0.2, false}, {above, 0.2, false},
                 {0.2, below, false}, {0.2, above, false}};
    for (const Case& c : cases) {
        VHit hit;
        EXPECT_EQ(InsidePolygon(scene, 0, {{c.x, c.y, 1}, {0, 0, -1}}, 1.0, hit), c.inside)
            << c.x << " " << c.y;
    }
}

// A ray nearly parallel to an axis (below the slab test's threshold) that drifts out of
// the scene box on that axis keeps landing in leaves whose slab its origin is outside of,
// so the leaf test gives no progress step after step. The walk still ends after a few
// dozen leaves, not one per 1e-5 of its length, and finds the polygon beyond.
TEST(RayCast, WalkStuckOnAFaceEndsInFewStepsAndStillHits) {
    VPreparedScene scene;
    scene.AddBoxPoint({0, -1, 0});
    scene.AddBoxPoint({100, 1, 2e-4});
    // Five small triangles away from the ray make the root split (centre z = 1e-4).
    for (double x : {5.0, 30.0, 60.0, 75.0, 95.0})
        AddPolygon(scene, {{x, -0.9, 0}, {x + 1, -0.9, 0}, {x, -0.8, 2e-4}});
    // The target: the plane x = 10, reaching past the box in z (the box is not grown by it,
    // as a form's box would not be by points outside it).
    scene.BeginForm();
    const uint32_t v0 = scene.AddVertex({10, 0, -1}), v1 = scene.AddVertex({10, 1, -1});
    const uint32_t v2 = scene.AddVertex({10, 0.5, 1});
    ASSERT_TRUE(scene.AddPolygon(std::vector<uint32_t>{v0, v1, v2}, 0));
    scene.EndForm();
    const uint32_t target = uint32_t(scene.PolygonCount() - 1);
    const VOctree tree = VOctree::Build(scene, {});
    ASSERT_FALSE(tree.IsLeaf(VOctree::Root()));
    const VRay ray{{90, 0.5, 0.5e-4}, Normalized(VVec3(-1, 0, 9e-6))};
    VHit hit;
    VTraceCounters c;
    ASSERT_TRUE(TraceRay(tree, scene, hit, ray, 1e14, c));
    EXPECT_EQ(hit.polygon, target);
    EXPECT_NEAR(hit.distance, 80.0, 1e-6);
    EXPECT_LT(c.octreeIntersections, 200u);
    // Without the target the ray runs to the end of the scene box as quickly.
    VTraceCounters miss;
    EXPECT_FALSE(TraceRay(tree, scene, hit, {{90, 0.5, 0.5e-4}, ray.direction}, 70.0, miss));
    EXPECT_LT(miss.octreeIntersections, 200u);
}

TEST(RayCast, GrazingRaysAndSelfHitsAreRefused) {
    VPreparedScene scene = UnitSquare();
    scene.AddBoxPoint({-1, -1, -1});
    scene.AddBoxPoint({2, 2, 2});
    VOctree tree = VOctree::Build(scene, {});
    VHit hit;
    VTraceCounters c;
    // |direction . normal| just below 1e-5.
    double dz = 0.99e-5;
    VVec3 d = Normalized(VVec3(1, 0, -dz));
    double t;
    EXPECT_FALSE(IntersectPlane(scene.polygons[0].plane, {{0.1, 0.5, 1e-6}, d}, t));
    EXPECT_FALSE(TraceRay(tree, scene, hit, {{0.1, 0.5, 1e-6}, d}, 1e14, c));
    // A ray leaving a point on the polygon does not find it again at t = 0.
    EXPECT_FALSE(TraceRay(tree, scene, hit, {{0.5, 0.5, 0}, Normalized(VVec3(1, 1, 1))}, 1e14, c));
    // A hit beyond the maximum distance is not reported.
    EXPECT_TRUE(TraceRay(tree, scene, hit, {{0.5, 0.5, 1}, {0, 0, -1}}, 1.5, c));
    EXPECT_FALSE(TraceRay(tree, scene, hit, {{0.5, 0.5, 1}, {0, 0, -1}}, 1.0, c));
}

TEST(RayCast, RaysFromOutsideTheSceneBoxSeeNothing) {
    VPreparedScene scene = UnitSquare();
    scene.AddBoxPoint({0, 0, -1});
    scene.AddBoxPoint({1, 1, 1});
    VOctree tree = VOctree::Build(scene, {});
    VHit hit;
    VTraceCounters c;
    EXPECT_FALSE(TraceRay(tree, scene, hit, {{0.5, 0.5, 5}, {0, 0, -1}}, 1e14, c));
    EXPECT_EQ(c.octreeIntersections, 1u);
    EXPECT_EQ(c.polygonTests, 0u);
}

TEST(RayCast, MissCountsOnePlusTheLeavesVisited) {
    VPreparedScene scene = testscene::RandomScene(7, 300, 1.0);
    VOctree tree = VOctree::Build(scene, {});
    // Count the distinct leaves along an empty corridor by walking it the same way.
    VRay ray{{-10.5, -10.5, -10.5}, Normalized(VVec3(1, 0.001, 0.002))};
    // Keep only polygons far from the corridor so the ray finds nothing.
    VPreparedScene sparse;
    for (uint32_t p = 0; p < scene.PolygonCount(); ++p) {
        const auto& poly = scene.polygons[p];
        VVec3 c0 = scene.positions[scene.cornerVertex[poly.firstCorner]];
        if (c0.y < -6 || c0.z < -6) continue;
        sparse.BeginForm();
        std::vector<uint32_t> idx;
        for (uint32_t i = 0; i < poly.cornerCount; ++i)
            idx.push_back(
                sparse.AddVertex(scene.positions[scene.cornerVertex[poly.firstCorner + i]]));
        sparse.AddPolygon(idx, 0);
        sparse.EndForm();
    }
    sparse.AddBoxPoint({-11, -11, -11});
    sparse.AddBoxPoint({11, 11, 11});
    VOctree sparseTree = VOctree::Build(sparse, {});
    VHit hit;
    VTraceCounters c;
    EXPECT_FALSE(TraceRay(sparseTree, sparse, hit, ray, 1e14, c));
    // Walk the leaves independently: every distinct leaf along the ray once.
    size_t leaves = 0;
    VOctree::NodeId last = VOctree::NodeId(-1);
    for (double t = 0; t < 30; t += 0.0005) {
        VVec3 p = ray.origin + ray.direction * t;
        if (p.x > 11 || p.y > 11 || p.z > 11) break;
        VBox b;
        VOctree::NodeId n = sparseTree.LocateLeaf(p, b);
        if (n != last) ++leaves;
        last = n;
    }
    EXPECT_EQ(c.octreeIntersections, 1 + leaves);
    (void)tree;
}

// The strongest check: the octree walk finds the same nearest polygon as testing
// every polygon, over thousands of seeded random rays, at several octree limits.
TEST(RayCast, OctreeAgreesWithBruteForce) {
    VPreparedScene scene = testscene::RandomScene(11, 1500, 1.5);
    scene.AddBoxPoint({-12, -12, -12});
    scene.AddBoxPoint({12, 12, 12});
    std::mt19937 rng(42);
    std::uniform_real_distribution<double> pos(-11.9, 11.9), dir(-1, 1), dist(0.5, 40);
    for (int limit : {1, 3, 6, 9}) {
        VOctree tree = VOctree::Build(scene, {.depthLimit = limit});
        VLeafCursor carried(tree); // where the last ray's walk ended
        int hits = 0;
        for (int i = 0; i < 4000; ++i) {
            VRay ray{{pos(rng), pos(rng), pos(rng)},
                     Normalized(VVec3(dir(rng), dir(rng), dir(rng)))};
            if (i % 7 == 0) ray.direction = Normalized(VVec3(dir(rng), 0, 0)); // axis-parallel
            double maxDistance = (i % 3 == 0) ? dist(rng) : 1e14;
            double tIn, tOut;
            ASSERT_TRUE(IntersectBox(tree.Box(), ray, tIn, tOut));
            double limitT = std::fmin(tOut, maxDistance);
            // Brute force: the nearest accepted plane distance inside the polygon.
            double best = INFINITY;
            for (uint32_t p = 0; p < scene.PolygonCount(); ++p) {
                double t;
                VHit h;
                if (IntersectPlane(scene.polygons[p].plane, ray, t) && t >= 1e-5 && t < limitT &&
                    t < best && InsidePolygon(scene, p, ray, t, h))
                    best = t;
            }
            VHit hit;
            VTraceCounters c;
            bool found = TraceRay(tree, scene, hit, ray, maxDistance, c);
            ASSERT_EQ(found, best < INFINITY) << "limit " << limit << " ray " << i;
            // Starting from the leaf another walk ended in changes neither hit nor counters.
            VHit resumedHit;
            VTraceCounters r;
            ASSERT_EQ(TraceRay(tree, scene, resumedHit, ray, maxDistance, r, carried), found);
            EXPECT_EQ(r.octreeIntersections, c.octreeIntersections) << i;
            EXPECT_EQ(r.polygonTests, c.polygonTests) << i;
            EXPECT_EQ(r.polygonIntersections, c.polygonIntersections) << i;
            if (found) {
                EXPECT_EQ(resumedHit.polygon, hit.polygon) << i;
            }
            if (found) {
                ++hits;
                EXPECT_NEAR(hit.distance, best, 1e-5) << "limit " << limit << " ray " << i;
                EXPECT_EQ(hit.point, ray.origin + ray.direction * hit.distance);
            }
        }
        EXPECT_GT(hits, 1000);
    }
}

TEST(RayCast, InterpolatedNormalWeightsTheTriangleCorners) {
    VPreparedScene scene = UnitSquare();
    scene.vertexNormals = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}};
    VHit hit;
    hit.vertex0 = 0;
    hit.vertex1 = 1;
    hit.vertex2 = 2;
    hit.alpha = 0.5;
    hit.beta = 0.25;
    EXPECT_EQ(InterpolateNormal(scene, hit), VVec3(0.25, 0.5, 0.25));
}

} // namespace

namespace {
// A ray that counts as parallel to x (|d.x| <= 1e-5) but drifts across the centre's x
// plane: the next leaf's slab test refuses it (its origin lies outside that leaf's x
// slab), which alone would visit the same leaf forever; the walk steps on instead.
TEST(RayCast, LeafWalkAdvancesWhenTheSlabTestRefusesADriftingRay) {
    VPreparedScene scene;
    AddPolygon(scene, {{-1, 5, 0}, {1, 5, 0}, {1, 5, 1}, {-1, 5, 1}});
    scene.AddBoxPoint({-10, -10, -10});
    scene.AddBoxPoint({10, 10, 10});
    VOctree tree = VOctree::Build(scene, {});
    ASSERT_EQ(tree.Centre(VOctree::Root()).x, 0.0);
    VRay ray{{-1e-9, -5, 0.5}, Normalized(VVec3(9e-6, 1, 0))};
    ASSERT_LE(ray.direction.x, 1e-5);
    VHit hit;
    VTraceCounters c;
    ASSERT_TRUE(TraceRay(tree, scene, hit, ray, 1e14, c));
    EXPECT_NEAR(hit.distance, 10.0, 1e-6);
    EXPECT_GT(hit.point.x, 0.0);
    EXPECT_LT(c.octreeIntersections, 20u);
}
} // namespace
