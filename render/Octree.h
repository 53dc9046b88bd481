// The octree over all prepared polygons: build with its octant and tie rules, and leaf lookup.
#pragma once

#include "render/PreparedScene.h"
#include "render/Vec3.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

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

/// The box of one octant: from the minimum to the centre on the low side of an axis,
/// from the centre to the maximum on the high side.
VBox ChildBox(const VBox& box, const VVec3& centre, int octant);

/// What the build reports and polls while it splits nodes.
class VOctreeBuildObserver {
public:
    virtual ~VOctreeBuildObserver() = default;
    /// The "Octree Size" counter changed (8 more nodes per split).
    virtual void OnOctreeSize(uint64_t size) { (void)size; }
    /// Polled once per split; true stops further splitting (Escape).
    virtual bool IsCancelRequested() { return false; }
};

/// The octree of one render. Nodes live in one array; a split node's eight children
/// are consecutive, in octant order. Leaves refer to ranges of one polygon-index array.
class VOctree {
public:
    static constexpr int kLeafCapacity = 4;
    /// The deepest Octree Limit a build uses (the settings' own range is 1..20).
    static constexpr int kMaxDepthLimit = 20;

    /// 32 bytes: a split node's centre and first child, or a leaf's reference range.
    struct Node {
        VVec3 centre;          // the split's centre (split nodes only)
        int32_t link = -1;     // split: index of octant 0's node; leaf: -1 - first reference
        uint32_t refCount = 0; // leaf: number of references

        bool IsLeaf() const { return link < 0; }
        /// Index of the node of octant 0 (split nodes only); octant k follows at + k.
        size_t FirstChild() const { return size_t(link); }
        /// Index of the leaf's first reference.
        size_t RefBegin() const { return size_t(-1 - int64_t(link)); }
    };

    struct BuildOptions {
        int depthLimit = 6; // the Octree Limit: deepest level that may still be split
        /// Bound on polygon references held at once; a split that would pass it ends that
        /// node as a leaf, as running out of memory does.
        size_t maxReferences = std::numeric_limits<size_t>::max();
    };

    /// Builds the octree over every polygon of the scene; the scene box holds the
    /// scene's box points. Always complete and correct, also when cancelled.
    static VOctree Build(const VPreparedScene& scene, const BuildOptions& options,
                         VOctreeBuildObserver* observer = nullptr);

    /// The scene box (the root node's box); empty (min above max) for an empty scene.
    const VBox& Box() const { return box; }
    /// The "Octree Size" counter: 8 per split.
    uint64_t Size() const { return size; }
    /// True when the build stopped early because Escape was pressed.
    bool WasCancelled() const { return cancelled; }

    /// Descends from the root to the leaf holding a point (ties go to the low side)
    /// and gives the leaf's box.
    const Node& LocateLeaf(const VVec3& point, VBox& leafBox) const {
        VBox b = box;
        const Node* node = nodes.data();
        while (!node->IsLeaf()) {
            const VVec3& c = node->centre;
            int octant = OctantOf(IsHighSide(point.x, c.x), IsHighSide(point.y, c.y),
                                  IsHighSide(point.z, c.z));
            b = ChildBox(b, c, octant);
            node = &nodes[node->FirstChild() + size_t(octant)];
        }
        leafBox = b;
        return *node;
    }
    /// The polygon indices of a leaf, in its list order.
    std::span<const uint32_t> References(const Node& leaf) const {
        return {refs.data() + leaf.RefBegin(), leaf.refCount};
    }

    const std::vector<Node>& Nodes() const { return nodes; }
    /// Every node's box, by node index: the boxes the descent computes, kept from the build.
    const VBox* Boxes() const { return boxes.data(); }
    /// Every node's region: a point reaches the node from the root exactly when it is
    /// above min (the greatest centre where the path went to the high side, or minus
    /// infinity) and not above max (the least centre where it went low, or infinity).
    const VBox* Regions() const { return regions.data(); }
    const Node& Root() const { return nodes[0]; }
    /// Bytes held by the nodes and reference lists.
    size_t MemoryBytes() const {
        return nodes.capacity() * sizeof(Node) + boxes.capacity() * sizeof(VBox) * 2 +
               refs.capacity() * sizeof(uint32_t);
    }

private:
    friend class VOctreeBuilder;
    VBox box;
    std::vector<Node> nodes;
    std::vector<VBox> boxes;
    std::vector<VBox> regions;
    std::vector<uint32_t> refs;
    uint64_t size = 0;
    bool cancelled = false;
};

inline VBox ChildBox(const VBox& box, const VVec3& c, int octant) {
    bool xHigh = octant < 4;
    int yz = octant & 3; // 0 HH, 1 LH, 2 LL, 3 HL
    bool yHigh = yz == 0 || yz == 3;
    bool zHigh = yz == 0 || yz == 1;
    VBox r;
    r.min.x = xHigh ? c.x : box.min.x;
    r.max.x = xHigh ? box.max.x : c.x;
    r.min.y = yHigh ? c.y : box.min.y;
    r.max.y = yHigh ? box.max.y : c.y;
    r.min.z = zHigh ? c.z : box.min.z;
    r.max.z = zHigh ? box.max.z : c.z;
    return r;
}

/// Finds leaf after leaf along a walk: the same leaf and box as VOctree::LocateLeaf,
/// but it keeps the path of the previous lookup and descends again only below the
/// deepest node whose choices the new point repeats. Lives on the stack of one trace.
class VLeafCursor {
public:
    explicit VLeafCursor(const VOctree& tree)
        : nodes(tree.Nodes().data()), regions(tree.Regions()), boxes(tree.Boxes()) {
        path[0] = 0;
    }

    /// The leaf holding the point and its box.
    const VOctree::Node& Locate(const VVec3& p, const VBox*& leafBox) {
        // Climb to the deepest node of the previous path whose region holds the point
        // (a point that is not a number fails every region and starts at the root).
        int level = depth;
        while (level > 0 && !Holds(regions[path[level]], p))
            --level;
        uint32_t index = path[level];
        while (!nodes[index].IsLeaf()) {
            const VOctree::Node& node = nodes[index];
            const VVec3& c = node.centre;
            int sides = (int(IsHighSide(p.x, c.x)) << 2) | (int(IsHighSide(p.y, c.y)) << 1) |
                        int(IsHighSide(p.z, c.z));
            index = uint32_t(node.FirstChild()) + uint32_t(kOctantOfSides[sides]);
            path[++level] = index;
        }
        depth = level;
        leafBox = &boxes[index];
        return nodes[index];
    }

private:
    /// Whether every choice on the way to a node's region is the one the point makes.
    static bool Holds(const VBox& r, const VVec3& p) {
        return IsHighSide(p.x, r.min.x) && IsHighSide(p.y, r.min.y) && IsHighSide(p.z, r.min.z) &&
               !IsHighSide(p.x, r.max.x) && !IsHighSide(p.y, r.max.y) &&
               !IsHighSide(p.z, r.max.z);
    }
    static constexpr int kOctantOfSides[8] = {
        OctantOf(false, false, false), OctantOf(false, false, true), OctantOf(false, true, false),
        OctantOf(false, true, true),   OctantOf(true, false, false), OctantOf(true, false, true),
        OctantOf(true, true, false),   OctantOf(true, true, true)};

    const VOctree::Node* nodes;
    const VBox* regions;
    const VBox* boxes;
    uint32_t path[VOctree::kMaxDepthLimit + 2]; // node of each level; filled as it goes down
    int depth = 0; // level of the last lookup's leaf
};
