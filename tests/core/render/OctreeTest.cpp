// The octree's scene box, splitting rules, limits, cancelling and list order.
#include "render/Octree.h"
#include "render/PolygonBounds.h"
#include "render/RayCast.h"
#include "tests/core/render/SceneBuilders.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <set>

namespace {

using testscene::AddPolygon;

/// Polls answer true from the n-th poll on (1 = the first).
struct CancelFrom : VOctreeBuildObserver {
    explicit CancelFrom(int n) : n(n) {}
    bool IsCancelRequested() override { return ++polls >= n; }
    void OnOctreeSize(uint64_t s) override { sizes.push_back(s); }
    int n, polls = 0;
    std::vector<uint64_t> sizes;
};

std::set<uint32_t> LeafSet(const VOctree& tree, VOctree::NodeId leaf) {
    auto r = tree.References(leaf);
    return {r.begin(), r.end()};
}

TEST(Octree, SplitsTheRootOnceForFourPolygons) {
    VPreparedScene scene = testscene::RandomScene(1, 4);
    VOctree tree = VOctree::Build(scene, {});
    EXPECT_EQ(tree.Size(), 8u);
    ASSERT_EQ(tree.NodeCount(), 9u);
    for (int k = 0; k < 8; ++k)
        EXPECT_TRUE(tree.IsLeaf(tree.Child(VOctree::Root(), k)));
}

TEST(Octree, RootIsSplitEvenWhenEmptyAndTheEmptyBoxMissesEveryRay) {
    VPreparedScene scene;
    VOctree tree = VOctree::Build(scene, {});
    EXPECT_EQ(tree.Size(), 8u);
    EXPECT_GT(tree.Box().min.x, tree.Box().max.x);
    VHit hit;
    VTraceCounters c;
    EXPECT_FALSE(TraceRay(tree, scene, hit, {{0, 0, 0}, {1, 0, 0}}, 1e14, c));
    EXPECT_EQ(c.octreeIntersections, 1u);
}

/// Every child of the root holds exactly the polygons with a vertex on its side of the
/// centre on each axis (above, or at or below).
void ExpectRootLeavesHoldTouchingPolygons(const VPreparedScene& scene, const VOctree& tree) {
    const VVec3 c = tree.Centre(VOctree::Root());
    for (int k = 0; k < 8; ++k) {
        VOctree::NodeId leaf = tree.Child(VOctree::Root(), k);
        std::set<uint32_t> expected;
        for (uint32_t p = 0; p < scene.PolygonCount(); ++p) {
            const VPreparedPolygon& poly = scene.polygons[p];
            bool hi[3] = {}, lo[3] = {};
            for (uint32_t i = 0; i < poly.cornerCount; ++i) {
                VVec3 v = scene.positions[scene.cornerVertex[poly.firstCorner + i]];
                for (int a = 0; a < 3; ++a)
                    (Axis(v, a) > Axis(c, a) ? hi[a] : lo[a]) = true;
            }
            bool xh = k < 4, yh = (k & 3) == 0 || (k & 3) == 3, zh = (k & 3) <= 1;
            if ((xh ? hi[0] : lo[0]) && (yh ? hi[1] : lo[1]) && (zh ? hi[2] : lo[2]))
                expected.insert(p);
        }
        EXPECT_EQ(LeafSet(tree, leaf), expected) << "octant " << k;
    }
}

TEST(Octree, LimitOneSplitsOnlyTheRootAndLeavesHoldEveryTouchingPolygon) {
    VPreparedScene scene = testscene::RandomScene(2, 1000);
    VOctree tree = VOctree::Build(scene, {.depthLimit = 1});
    EXPECT_EQ(tree.Size(), 8u);
    ExpectRootLeavesHoldTouchingPolygons(scene, tree);
}

// Vertices a double step either side of a centre that no float holds: the build's rounded
// bounds cannot tell their side, the vertices must.
TEST(Octree, VerticesNextToTheCentreGoToTheirOwnSide) {
    VPreparedScene scene;
    const double third = 1.0 / 3.0;
    AddPolygon(scene, {{third - 4, third - 4, third - 4},
                       {third - 3, third - 4, third - 4},
                       {third - 4, third - 3, third - 4}});
    AddPolygon(scene, {{third + 4, third + 4, third + 4},
                       {third + 3, third + 4, third + 4},
                       {third + 4, third + 3, third + 4}});
    const VVec3 c = VOctree::Build(scene, {.depthLimit = 1}).Centre(VOctree::Root());
    ASSERT_NE(double(float(c.x)), c.x);
    auto near = [](double v, int k) {
        const double inf = std::numeric_limits<double>::infinity();
        switch (k) {
        case 0:
            return std::nextafter(v, -inf);
        case 1:
            return v;
        case 2:
            return std::nextafter(v, inf);
        case 3:
            return v - 1;
        default:
            return v + 1;
        }
    };
    std::mt19937 random(7);
    auto corner = [&] {
        return VVec3(near(c.x, int(random() % 5)), near(c.y, int(random() % 5)),
                     near(c.z, int(random() % 5)));
    };
    for (int p = 0; p < 300; ++p) {
        const VVec3 a = corner(), b = corner(), d = corner();
        AddPolygon(scene, {a, b, d});
    }
    VOctree tree = VOctree::Build(scene, {.depthLimit = 1});
    ASSERT_EQ(tree.Centre(VOctree::Root()).x, c.x);
    ExpectRootLeavesHoldTouchingPolygons(scene, tree);
}

TEST(Octree, OctantNumberingAndCentrePlaneTies) {
    // Octant table: 0 HHH, 1 HLH, 2 HLL, 3 HHL, 4 LHH, 5 LLH, 6 LLL, 7 LHL.
    EXPECT_EQ(OctantOf(true, true, true), 0);
    EXPECT_EQ(OctantOf(true, false, true), 1);
    EXPECT_EQ(OctantOf(true, false, false), 2);
    EXPECT_EQ(OctantOf(true, true, false), 3);
    EXPECT_EQ(OctantOf(false, true, true), 4);
    EXPECT_EQ(OctantOf(false, false, true), 5);
    EXPECT_EQ(OctantOf(false, false, false), 6);
    EXPECT_EQ(OctantOf(false, true, false), 7);

    // A polygon lying in the centre's x plane goes to the low-x octants only, and a
    // point on that plane is located there too.
    VPreparedScene scene;
    AddPolygon(scene, {{-4, -4, -4}, {-3, -4, -4}, {-4, -3, -4}}); // box corners
    AddPolygon(scene, {{4, 4, 4}, {3, 4, 4}, {4, 3, 4}});
    AddPolygon(scene, {{0, -1, -1}, {0, 1, -1}, {0, 1, 1}, {0, -1, 1}});
    VOctree tree = VOctree::Build(scene, {});
    ASSERT_EQ(tree.Centre(VOctree::Root()).x, 0.0);
    for (int k = 0; k < 8; ++k) {
        bool has = LeafSet(tree, tree.Child(VOctree::Root(), k)).count(2) > 0;
        EXPECT_EQ(has, k >= 4) << "octant " << k;
    }
    VBox box;
    EXPECT_EQ(tree.LocateLeaf({0, 0.5, 0.5}, box), tree.Child(VOctree::Root(), 4));
    EXPECT_EQ(box.max.x, 0.0);
    EXPECT_EQ(box.min.y, 0.0);
}

TEST(Octree, EscapeStopsSplittingButLaterRootChildrenSplitOnce) {
    VPreparedScene scene = testscene::RandomScene(3, 4000, 0.2);
    {
        CancelFrom escapeHeld(1);
        VOctree tree = VOctree::Build(scene, {}, &escapeHeld);
        EXPECT_EQ(tree.Size(), 8u);
        EXPECT_TRUE(tree.WasCancelled());
    }
    {
        // Escape is seen at the second poll, while the root's first child is split:
        // that child splits no further; the seven others are each distributed once.
        CancelFrom escapeLater(2);
        VOctree tree = VOctree::Build(scene, {}, &escapeLater);
        EXPECT_EQ(tree.Size(), 8u * 9u);
        EXPECT_EQ(escapeLater.sizes.back(), 72u);
    }
    VOctree full = VOctree::Build(scene, {});
    EXPECT_GT(full.Size(), 72u);
    EXPECT_FALSE(full.WasCancelled());
}

TEST(Octree, DepthLimitBoundsLeafDepth) {
    // A tight cluster of tiny triangles keeps every node on its way over capacity.
    VPreparedScene scene;
    AddPolygon(scene, {{-8, -8, -8}, {-7, -8, -8}, {-8, -7, -8}});
    for (int i = 0; i < 100; ++i) {
        VVec3 o(1 + 1e-6 * i, 1, 1);
        AddPolygon(scene, {o, o + VVec3(1e-4, 0, 0), o + VVec3(0, 1e-4, 0)});
    }
    for (int limit : {1, 2, 6}) {
        VOctree tree = VOctree::Build(scene, {.depthLimit = limit});
        // Depth of every node: children of a node at depth d are at d + 1.
        std::vector<int> depth(tree.NodeCount(), 1);
        int deepest = 1;
        for (VOctree::NodeId n = 0; n < tree.NodeCount(); ++n) {
            if (tree.IsLeaf(n)) {
                deepest = std::max(deepest, depth[n]);
                continue;
            }
            for (int k = 0; k < 8; ++k)
                depth[tree.Child(n, k)] = depth[n] + 1;
        }
        EXPECT_EQ(deepest, limit + 1) << "limit " << limit;
    }
}

TEST(Octree, CameraOnlySceneHasAPointBox) {
    VPreparedScene scene;
    scene.AddBoxPoint({5, 6, 7});
    VOctree tree = VOctree::Build(scene, {});
    EXPECT_EQ(tree.Box().min, VVec3(5, 6, 7));
    EXPECT_EQ(tree.Box().max, VVec3(5, 6, 7));
}

TEST(Octree, ReferenceBoundEndsNodesAsLeavesAndTheTreeStaysCorrect) {
    VPreparedScene scene = testscene::RandomScene(5, 2000, 0.5);
    VOctree full = VOctree::Build(scene, {});
    VOctree bounded = VOctree::Build(scene, {.memoryLimit = full.MemoryBytes() * 3 / 4});
    EXPECT_LT(bounded.Size(), full.Size());
    EXPECT_GE(bounded.Size(), 8u);
    // The bound cuts some splits short; the partly split tree finds the same hits.
    std::mt19937 rng(9);
    std::uniform_real_distribution<double> pos(-9, 9), dir(-1, 1);
    for (int i = 0; i < 500; ++i) {
        VRay ray{{pos(rng), pos(rng), pos(rng)}, Normalized(VVec3(dir(rng), dir(rng), dir(rng)))};
        VHit a, b;
        VTraceCounters c;
        bool fa = TraceRay(full, scene, a, ray, 1e14, c);
        bool fb = TraceRay(bounded, scene, b, ray, 1e14, c);
        ASSERT_EQ(fa, fb) << i;
        if (fa) {
            EXPECT_NEAR(a.distance, b.distance, 1e-5) << i;
        }
    }
    // The root itself cannot be split under a tiny bound: it stays one leaf.
    VOctree tiny = VOctree::Build(scene, {.memoryLimit = 100});
    EXPECT_EQ(tiny.Size(), 0u);
    EXPECT_EQ(tiny.NodeCount(), 1u);
    EXPECT_EQ(tiny.References(VOctree::Root()).size(), scene.PolygonCount());
}

TEST(Octree, LeafListOrderDecidesBetweenCoincidentPolygons) {
    // Each split reverses a list (insertion at the head): the root's children hold
    // polygons in creation order, their children in reverse creation order.
    auto twin = [](VPreparedScene& s, VVec3 o) {
        for (int i = 0; i < 2; ++i)
            AddPolygon(s,
                       {o + VVec3(-0.1, -0.1, 0), o + VVec3(0.1, -0.1, 0), o + VVec3(0, 0.1, 0)});
    };
    VPreparedScene shallow;
    AddPolygon(shallow, {{-8, -8, -8}, {-7, -8, -8}, {-8, -7, -8}});
    AddPolygon(shallow, {{8, 8, 8}, {7, 8, 8}, {8, 7, 8}});
    twin(shallow, {4, 4, 4}); // polygons 2 and 3 in octant 0 at depth 2
    VOctree t1 = VOctree::Build(shallow, {});
    VHit hit;
    VTraceCounters c;
    ASSERT_TRUE(TraceRay(t1, shallow, hit, {{4, 4, 7}, {0, 0, -1}}, 1e14, c));
    EXPECT_EQ(hit.polygon, 2u);

    VPreparedScene deep = shallow;
    // Three more polygons in octant 0 push it past four references: split again.
    for (int i = 0; i < 3; ++i)
        AddPolygon(deep, {{6, 6, 6.0 + i * 0.1}, {6.2, 6, 6.0 + i * 0.1}, {6, 6.2, 6.0 + i * 0.1}});
    VOctree t2 = VOctree::Build(deep, {});
    EXPECT_GT(t2.Size(), 8u);
    c = {};
    ASSERT_TRUE(TraceRay(t2, deep, hit, {{4, 4, 7}, {0, 0, -1}}, 1e14, c));
    EXPECT_EQ(hit.polygon, 3u);
}

} // namespace

namespace {
TEST(Octree, WalkingCursorFindsTheSameLeavesAndBoxesAsTheDescent) {
    VPreparedScene scene = testscene::RandomScene(21, 3000, 0.3);
    VOctree tree = VOctree::Build(scene, {.depthLimit = 8});
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> pos(-12, 12);
    VLeafCursor cursor(tree);
    for (int i = 0; i < 20000; ++i) {
        // Small steps and jumps, and points exactly on split planes.
        VVec3 p(pos(rng), pos(rng), pos(rng));
        if (i % 5 == 0) p.x = tree.Centre(VOctree::Root()).x;
        VOctree::NodeId child = tree.Child(VOctree::Root(), i % 8);
        if (i % 7 == 0 && !tree.IsLeaf(child)) p.y = tree.Centre(child).y;
        if (i % 11 == 0) p = p + VVec3(1e-9, 0, 0); // a tiny step
        if (i % 97 == 0) p.z = NAN;
        if (i % 89 == 0) p.y = 1e300;
        VBox box;
        VOctree::NodeId expected = tree.LocateLeaf(p, box);
        const double* found = nullptr;
        VLeafCursor resumed(cursor); // a new ray from where the last lookup ended
        ASSERT_EQ(cursor.Locate(p, found), expected) << i;
        EXPECT_EQ(VVec3(found[0], found[1], found[2]), box.min);
        EXPECT_EQ(VVec3(found[3], found[4], found[5]), box.max);
        ASSERT_EQ(resumed.Locate(p, found, true), expected) << i;
        EXPECT_EQ(VVec3(found[0], found[1], found[2]), box.min);
        // The same point again lies in the leaf just found.
        ASSERT_EQ(resumed.Locate(p, found, true), expected) << i;
    }
}
} // namespace

namespace {
/// True when two trees have the same box, counters, nodes and reference lists.
::testing::AssertionResult SameTree(const VOctree& a, const VOctree& b) {
    if (a.Size() != b.Size() || a.NodeCount() != b.NodeCount() || !(a.Box().min == b.Box().min) ||
        !(a.Box().max == b.Box().max) || a.MemoryLimitReached() != b.MemoryLimitReached())
        return ::testing::AssertionFailure()
               << "size " << a.Size() << " vs " << b.Size() << ", nodes " << a.NodeCount() << " vs "
               << b.NodeCount();
    for (VOctree::NodeId n = 0; n < a.NodeCount(); ++n) {
        if (a.IsLeaf(n) != b.IsLeaf(n)) return ::testing::AssertionFailure() << "node " << n;
        if (!a.IsLeaf(n)) {
            if (!(a.Centre(n) == b.Centre(n)))
                return ::testing::AssertionFailure() << "centre " << n;
            continue;
        }
        auto ra = a.References(n), rb = b.References(n);
        if (!std::equal(ra.begin(), ra.end(), rb.begin(), rb.end()))
            return ::testing::AssertionFailure() << "references of leaf " << n;
    }
    return ::testing::AssertionSuccess();
}

TEST(Octree, AnyThreadCountBuildsTheSameTree) {
    // Random triangles and quads (many overlapping, so lists are copied into several
    // octants), at several limits; also under memory bounds that one build reaches at
    // different points, where the build falls back to splitting one node after another.
    VPreparedScene scene = testscene::RandomScene(33, 40000, 0.6);
    for (int limit : {3, 6, 9}) {
        VOctree one = VOctree::Build(scene, {.depthLimit = limit, .threads = 1});
        for (int threads : {2, 7}) {
            VOctree many = VOctree::Build(scene, {.depthLimit = limit, .threads = threads});
            EXPECT_TRUE(SameTree(one, many)) << "limit " << limit << ", threads " << threads;
        }
        for (size_t bound : {one.MemoryBytes() / 2, one.MemoryBytes() + (one.MemoryBytes() >> 3)}) {
            VOctree a = VOctree::Build(scene, {.depthLimit = limit, .memoryLimit = bound});
            VOctree b =
                VOctree::Build(scene, {.depthLimit = limit, .memoryLimit = bound, .threads = 6});
            EXPECT_TRUE(SameTree(a, b)) << "limit " << limit << ", bound " << bound;
        }
    }
    VOctree cut = VOctree::Build(scene, {.depthLimit = 9, .memoryLimit = 1 << 20, .threads = 4});
    EXPECT_TRUE(cut.MemoryLimitReached());

    // Bounds computed ahead, piece by piece over a grid of their own, give the same tree,
    // also when a bound makes the build fall back to one thread; bounds of another scene
    // are computed again.
    const VOctree::BuildOptions six{.depthLimit = 6, .threads = 6};
    const VOctree::BuildOptions bounded{
        .depthLimit = 6, .memoryLimit = VOctree::Build(scene, six).MemoryBytes() / 2, .threads = 6};
    const VPreparedScene other = testscene::RandomScene(4, 100);
    for (const VOctree::BuildOptions& options : {six, bounded}) {
        auto ahead = std::make_unique<VPolygonBounds>(VPolygonBounds::OverBoxPoints(scene));
        for (size_t first = 0; first < scene.PolygonCount(); first += 999)
            ahead->Compute(first, std::min(scene.PolygonCount(), first + 999));
        VOctree plain = VOctree::Build(scene, options);
        EXPECT_TRUE(SameTree(plain, VOctree::Build(scene, options, nullptr, std::move(ahead))));
        auto foreign = std::make_unique<VPolygonBounds>(other, VVec3(), VVec3(1, 1, 1), 1);
        EXPECT_TRUE(SameTree(plain, VOctree::Build(scene, options, nullptr, std::move(foreign))));
    }
}

TEST(Octree, ParallelBuildReportsItsSizeAndStopsOnEscape) {
    VPreparedScene scene = testscene::RandomScene(34, 30000, 0.4);
    CancelFrom never(1 << 30);
    VOctree full = VOctree::Build(scene, {.depthLimit = 8, .threads = 5}, &never);
    ASSERT_FALSE(never.sizes.empty());
    EXPECT_EQ(never.sizes.back(), full.Size());
    EXPECT_FALSE(full.WasCancelled());
    CancelFrom escape(3);
    VOctree cut = VOctree::Build(scene, {.depthLimit = 8, .threads = 5}, &escape);
    EXPECT_TRUE(cut.WasCancelled());
    EXPECT_LT(cut.Size(), full.Size());
    // Cut short, the tree still finds every hit the full one finds.
    std::mt19937 rng(4);
    std::uniform_real_distribution<double> pos(-9, 9), dir(-1, 1);
    for (int i = 0; i < 300; ++i) {
        VRay ray{{pos(rng), pos(rng), pos(rng)}, Normalized(VVec3(dir(rng), dir(rng), dir(rng)))};
        VHit a, b;
        VTraceCounters c;
        ASSERT_EQ(TraceRay(full, scene, a, ray, 1e14, c), TraceRay(cut, scene, b, ray, 1e14, c));
    }
}
} // namespace
