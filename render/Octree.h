// The octree over all prepared polygons: build with its octant and tie rules, and leaf lookup.
#pragma once

#include "framework/BulkAllocator.h"
#include "render/PreparedScene.h"
#include "render/Vec3.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <limits>
#include <memory>
#include <span>
#include <vector>

class VPolygonBounds;

/// An axis-aligned box given by its two corners.
struct VBox {
    VVec3 min, max;
};

/// The side of a box centre a coordinate lies on: low when less than or equal to it.
constexpr bool IsHighSide(double coordinate, double centre) {
    return coordinate > centre;
}

/// The octant 0..7 for the three sides (high = true) of a point or polygon.
constexpr int OctantOf(bool xHigh, bool yHigh, bool zHigh) {
    // 0 HHH, 1 HLH, 2 HLL, 3 HHL, 4 LHH, 5 LLH, 6 LLL, 7 LHL.
    int yz = yHigh ? (zHigh ? 0 : 3) : (zHigh ? 1 : 2);
    return (xHigh ? 0 : 4) + yz;
}

/// The sides of octant 0..7: x high, y high, z high.
constexpr bool OctantXHigh(int octant) {
    return octant < 4;
}
constexpr bool OctantYHigh(int octant) {
    return (octant & 3) == 0 || (octant & 3) == 3;
}
constexpr bool OctantZHigh(int octant) {
    return (octant & 3) <= 1;
}

/// The box of one octant: from the minimum to the centre on the low side of an axis,
/// from the centre to the maximum on the high side.
inline VBox ChildBox(const VBox& box, const VVec3& c, int octant) {
    bool xHigh = OctantXHigh(octant), yHigh = OctantYHigh(octant), zHigh = OctantZHigh(octant);
    VBox r;
    r.min.x = xHigh ? c.x : box.min.x;
    r.max.x = xHigh ? box.max.x : c.x;
    r.min.y = yHigh ? c.y : box.min.y;
    r.max.y = yHigh ? box.max.y : c.y;
    r.min.z = zHigh ? c.z : box.min.z;
    r.max.z = zHigh ? box.max.z : c.z;
    return r;
}

/// What the build reports and polls while it splits nodes.
class VOctreeBuildObserver {
public:
    virtual ~VOctreeBuildObserver() = default;
    /// The "Octree Size" counter changed (8 more nodes per split).
    virtual void OnOctreeSize(uint64_t size) { (void)size; }
    /// Polled once per split; true stops further splitting (Escape).
    virtual bool IsCancelRequested() { return false; }
};

/// The octree of one render. A node is 8 bytes: a leaf's range in one polygon-index array,
/// or the index of its split; a split holds its centre and its eight children in octant
/// order, so that one step down reads one record. Nodes are numbered: the root is 0, the
/// child in octant k of split s is 1 + 8 s + k. Boxes are not stored: they follow from the
/// scene box and the centres on the way down.
class VOctree {
public:
    static constexpr int kLeafCapacity = 4;
    /// The deepest Octree Limit a build uses (the settings' own range is 1..20).
    static constexpr int kMaxDepthLimit = 20;
    using NodeId = uint32_t;

    struct BuildOptions {
        int depthLimit = 6; // the Octree Limit: deepest level that may still be split
        /// Bound on the bytes the octree and its build hold; a split that would pass it
        /// ends that node as a leaf, as running out of memory does. With a high Octree
        /// Limit, polygons whose boxes overlap (many meeting at one point) make the tree
        /// grow without this bound: no clipping keeps them apart.
        size_t memoryLimit = kDefaultMemoryLimit;
        /// Threads that build it (0: one per core); any number gives the same tree.
        int threads = 1;
    };
    /// The build memory bound when the settings name none: 1 GiB.
    static constexpr size_t kDefaultMemoryLimit = size_t(1) << 30;

    /// Builds the octree over every polygon of the scene; the scene box holds the
    /// scene's box points. Always complete and correct, also when cancelled.
    static VOctree Build(const VPreparedScene& scene, const BuildOptions& options,
                         VOctreeBuildObserver* observer = nullptr);
    /// The same with the polygon bounds computed while the scene was written (freed during
    /// the build); bounds that do not cover the scene are computed again.
    static VOctree Build(const VPreparedScene& scene, const BuildOptions& options,
                         VOctreeBuildObserver* observer, std::unique_ptr<VPolygonBounds> bounds);

    /// The scene box (the root node's box); empty (min above max) for an empty scene.
    const VBox& Box() const { return box; }
    /// The "Octree Size" counter: 8 per split.
    uint64_t Size() const { return size; }
    /// True when the build stopped early because Escape was pressed.
    bool WasCancelled() const { return cancelled; }
    /// True when some node stayed a leaf because the build memory bound (or memory
    /// itself) ran out: the tree is correct but shallower than its Octree Limit allows.
    bool MemoryLimitReached() const { return memoryLimitReached; }

    /// A node: a leaf's reference range or the index of its split.
    struct Node {
        int32_t link = -1;  // >= 0: index of its split; < 0: a leaf, refs from -1 - link
        uint32_t count = 0; // a leaf's number of references
    };

    static constexpr NodeId Root() { return 0; }
    size_t NodeCount() const { return 1 + 8 * splits.size(); }
    bool IsLeaf(NodeId n) const { return At(n).link < 0; }
    /// The centre of a split node.
    const VVec3& Centre(NodeId n) const { return splits[size_t(At(n).link)].centre; }
    /// Child of a split node in an octant.
    NodeId Child(NodeId n, int octant) const {
        return NodeId(1 + 8 * size_t(At(n).link) + size_t(octant));
    }
    /// The polygon indices of a leaf, in its list order.
    std::span<const uint32_t> References(NodeId leaf) const { return References(At(leaf)); }
    std::span<const uint32_t> References(const Node& leaf) const {
        return {refs.data() + (-1 - int64_t(leaf.link)), leaf.count};
    }

    /// Descends from the root to the leaf holding a point (ties go to the low side)
    /// and gives the leaf's box.
    NodeId LocateLeaf(const VVec3& point, VBox& leafBox) const {
        VBox b = box;
        NodeId n = Root();
        while (!IsLeaf(n)) {
            const VVec3& c = Centre(n);
            int octant = OctantOf(IsHighSide(point.x, c.x), IsHighSide(point.y, c.y),
                                  IsHighSide(point.z, c.z));
            b = ChildBox(b, c, octant);
            n = Child(n, octant);
        }
        leafBox = b;
        return n;
    }

    /// Bytes of the nodes and reference lists.
    size_t MemoryBytes() const {
        return splits.size() * sizeof(Split) + refs.size() * sizeof(uint32_t);
    }

private:
    friend class VOctreeBuilder;
    friend class VParallelOctreeBuild;
    friend class VLeafCursor;
    /// The slot of an octant's child in a split: by its sides (x high 4, y high 2, z
    /// high 1), so that a walk picks the child from its three comparisons directly.
    static constexpr int SlotOf(int octant) {
        return int(OctantXHigh(octant)) << 2 | int(OctantYHigh(octant)) << 1 |
               int(OctantZHigh(octant));
    }
    struct Split {
        VVec3 centre;
        Node child[8]; // by slot (SlotOf the octant)
    };
    const Node& At(NodeId n) const {
        return n == 0 ? root : splits[(n - 1) >> 3].child[SlotOf(int((n - 1) & 7))];
    }
    Node& At(NodeId n) {
        return n == 0 ? root : splits[(n - 1) >> 3].child[SlotOf(int((n - 1) & 7))];
    }
    VBox box;
    Node root;
    VBulkVector<Split> splits;
    VBulkVector<uint32_t> refs;
    uint64_t size = 0;
    bool cancelled = false;
    bool memoryLimitReached = false;
};

/// Finds leaf after leaf along a walk: the same leaf and box as VOctree::LocateLeaf, but
/// it keeps the path of the previous lookup and climbs only to the deepest node whose box
/// still holds the new point before it descends again. Lives on the stack of one trace;
/// a copy of it at a hit starts the rays that leave the hit point near their first leaf.
///
/// Climbing by boxes is safe: a point strictly above a node's minimum and at most its
/// maximum on every axis makes every choice on the way to that node as the path did (each
/// bound is the last centre passed on that side, and later centres lie between earlier
/// ones). A point outside every box but the root's (on or below the scene box's minimum)
/// just starts from the root again.
class VLeafCursor {
public:
    explicit VLeafCursor(const VOctree& tree) : splits(tree.splits.data()) {
        Level& root = path[0];
        root.node = tree.root;
        root.id = VOctree::Root();
        const VBox& b = tree.box;
        const double box[6] = {b.min.x, b.min.y, b.min.z, b.max.x, b.max.y, b.max.z};
        for (int i = 0; i < 6; ++i)
            root.box[i] = box[i];
    }

    /// Copies only the path down to the last leaf found.
    VLeafCursor(const VLeafCursor& other) { *this = other; }
    VLeafCursor& operator=(const VLeafCursor& other) {
        leaf = other.leaf;
        splits = other.splits;
        depth = other.depth;
        std::copy(other.path, other.path + depth + 1, path);
        return *this;
    }

    /// The leaf holding the point; its box as min x, y, z, max x, y, z. A walk asks for
    /// the point past the last leaf's exit, which that leaf never holds (when rounding
    /// keeps it inside, its parent leads back to it); the first point of a ray may lie in
    /// the last leaf found (mayBeInLastLeaf).
    VOctree::NodeId Locate(const VVec3& p, const double*& leafBox, bool mayBeInLastLeaf = false) {
        const double point[3] = {p.x, p.y, p.z};
        int level = mayBeInLastLeaf ? depth : (depth > 0 ? depth - 1 : 0);
        while (level > 0 && !Holds(path[level].box, point))
            --level;
        Level* l = &path[level];
        const VOctree::Split* const all = splits;
        if (l->node.link >= 0) {
            size_t s = 0;
            int sides = 0;
            do {
                s = size_t(l->node.link);
                const VOctree::Split& split = all[s];
                Level* next = l + 1;
                sides = Narrow(point, split.centre, *l, *next);
                next->node = split.child[sides];
                l = next;
                ++level;
            } while (l->node.link >= 0);
            // Only a leaf's number is asked for: the levels passed on the way keep theirs.
            l->id = VOctree::NodeId(1 + 8 * s + size_t(kOctantOfSides[sides]));
        }
        depth = level;
        leafBox = l->box;
        leaf = l->node;
        return l->id;
    }

    /// The last leaf found: its references are refs[-1 - link, + count).
    VOctree::Node leaf;

private:
    /// A node on the path and its box. Trivial on purpose: filled as the walk goes down.
    struct Level {
        VOctree::Node node;
        VOctree::NodeId id; // a leaf's number (levels passed on the way keep an old one)
        double box[6];
    };

    /// The box of the child a point goes to; returns its sides (x high 4, y high 2, z high
    /// 1). The sides are as unpredictable as the rays, so they select without branches.
    static int Narrow(const double* p, const VVec3& c, const Level& from, Level& to) {
#if defined(__SSE2__)
        const __m128d c01 = _mm_loadu_pd(&c.x);
        const __m128d c2 = _mm_load_sd(&c.z);
        const __m128d high01 = _mm_cmpgt_pd(_mm_loadu_pd(p), c01);
        const __m128d high2 = _mm_cmpgt_sd(_mm_load_sd(p + 2), c2);
        _mm_storeu_pd(to.box, Select(high01, c01, _mm_loadu_pd(from.box)));
        _mm_store_sd(to.box + 2, Select(high2, c2, _mm_load_sd(from.box + 2)));
        _mm_storeu_pd(to.box + 3, Select(high01, _mm_loadu_pd(from.box + 3), c01));
        _mm_store_sd(to.box + 5, Select(high2, _mm_load_sd(from.box + 5), c2));
        const int xy = _mm_movemask_pd(high01);
        return (xy & 1) << 2 | (xy & 2) | (_mm_movemask_pd(high2) & 1);
#else
        const double centre[3] = {c.x, c.y, c.z};
        int sides = 0;
        for (int a = 0; a < 3; ++a) {
            const bool high = IsHighSide(p[a], centre[a]);
            to.box[a] = high ? centre[a] : from.box[a];
            to.box[3 + a] = high ? from.box[3 + a] : centre[a];
            sides |= int(high) << (2 - a);
        }
        return sides;
#endif
    }

#if defined(__SSE2__)
    /// The lanes of `ifSet` where the mask is set, of `ifClear` elsewhere.
    static __m128d Select(__m128d mask, __m128d ifSet, __m128d ifClear) {
        return _mm_or_pd(_mm_and_pd(mask, ifSet), _mm_andnot_pd(mask, ifClear));
    }
#endif

    static constexpr int kOctantOfSides[8] = {
        OctantOf(false, false, false), OctantOf(false, false, true), OctantOf(false, true, false),
        OctantOf(false, true, true),   OctantOf(true, false, false), OctantOf(true, false, true),
        OctantOf(true, true, false),   OctantOf(true, true, true)};

    /// True when the box holds the point: strictly above its minimum and not above its
    /// maximum on every axis (one branch, not six).
    static bool Holds(const double* b, const double* p) {
#if defined(__SSE2__)
        const __m128d p01 = _mm_loadu_pd(p), p2 = _mm_load_sd(p + 2);
        const int above = _mm_movemask_pd(_mm_cmpgt_pd(p01, _mm_loadu_pd(b))) |
                          (_mm_movemask_pd(_mm_cmpgt_sd(p2, _mm_load_sd(b + 2))) & 1) << 2;
        const int within = _mm_movemask_pd(_mm_cmpngt_pd(p01, _mm_loadu_pd(b + 3))) |
                           (_mm_movemask_pd(_mm_cmpngt_sd(p2, _mm_load_sd(b + 5))) & 1) << 2;
        return (above & within) == 7;
#else
        return IsHighSide(p[0], b[0]) && IsHighSide(p[1], b[1]) && IsHighSide(p[2], b[2]) &&
               !IsHighSide(p[0], b[3]) && !IsHighSide(p[1], b[4]) && !IsHighSide(p[2], b[5]);
#endif
    }

    const VOctree::Split* splits;
    Level path[VOctree::kMaxDepthLimit + 2];
    int depth = 0; // level of the last lookup's leaf
};
