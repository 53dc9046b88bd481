// Octree construction: the scene box, node splitting with the octant rules and its limits.
#include "render/Octree.h"

#include <algorithm>
#include <array>
#include <bit>
#include <new>
#include <stdexcept>

namespace {
constexpr double kEmptyBox = 100000000000000.0; // 1e14

void GrowBox(VBox& box, const VVec3& p) {
    // Written as the comparisons of the design so that odd values behave the same.
    if (!(box.max.x >= p.x)) box.max.x = p.x;
    if (box.min.x > p.x) box.min.x = p.x;
    if (!(box.max.y >= p.y)) box.max.y = p.y;
    if (box.min.y > p.y) box.min.y = p.y;
    if (!(box.max.z >= p.z)) box.max.z = p.z;
    if (box.min.z > p.z) box.min.z = p.z;
}
} // namespace

/// Splits nodes depth first. The lists of the eight children of the node being split at
/// each depth live in one scratch array per depth, so the build allocates nothing per
/// node; a child that stays a leaf moves its list into the octree's reference array.
class VOctreeBuilder {
public:
    VOctreeBuilder(const VPreparedScene& scene, const VOctree::BuildOptions& options,
                   VOctreeBuildObserver* observer, VOctree& tree)
        : scene(scene), options(options), observer(observer), tree(tree),
          scratch(size_t(options.depthLimit) + 1), sides(size_t(options.depthLimit) + 1) {}

    void Run() {
        // Each polygon's bounds on the three axes, once: the octants it touches follow.
        bounds.resize(6 * scene.polygons.size());
        constexpr double inf = std::numeric_limits<double>::infinity();
        for (size_t p = 0; p < scene.polygons.size(); ++p) {
            const VPreparedPolygon& poly = scene.polygons[p];
            double lo[3] = {inf, inf, inf}, hi[3] = {-inf, -inf, -inf};
            for (uint32_t c = 0; c < poly.cornerCount; ++c) {
                const VVec3& v = scene.positions[scene.cornerVertex[poly.firstCorner + c]];
                const double xyz[3] = {v.x, v.y, v.z};
                for (int a = 0; a < 3; ++a) {
                    if (xyz[a] < lo[a]) lo[a] = xyz[a];
                    if (xyz[a] > hi[a]) hi[a] = xyz[a];
                }
            }
            double* b = bounds.data() + 6 * p;
            for (int a = 0; a < 3; ++a) {
                b[a] = lo[a];
                b[3 + a] = hi[a];
            }
        }
        tree.root = VOctree::Node();
        // Every insertion goes to the head of the root's list: the last polygon comes first.
        std::vector<uint32_t> rootList(scene.polygons.size());
        for (size_t i = 0; i < rootList.size(); ++i)
            rootList[i] = uint32_t(rootList.size() - 1 - i);
        held = rootList.size();
        if (!SplitNode(VOctree::Root(), tree.box, 1, rootList)) MakeLeaf(VOctree::Root(), rootList);
    }

private:
    /// Splits a node and recurses into its children. False, with nothing changed, when
    /// memory (or the reference bound) runs out: the caller keeps the node as a leaf.
    bool SplitNode(VOctree::NodeId id, const VBox& box, int depth, std::span<const uint32_t> list) {
        const VVec3 centre = (box.min + box.max) * 0.5;
        tree.size += 8;
        if (observer) observer->OnOctreeSize(tree.size);
        const size_t splitIndex = tree.splits.size();
        std::array<size_t, 9> begin{}; // child k's list is scratch[begin[k], begin[k + 1])
        std::vector<uint32_t>& lists = scratch[size_t(depth)];
        try {
            Distribute(centre, list, depth, begin);
            // Node numbers (1 + 8 s + k) and split indices must stay within 32 bits.
            if (splitIndex >= (size_t(std::numeric_limits<int32_t>::max()) - 8) / 8)
                throw std::bad_alloc();
            tree.splits.push_back({centre, {}});
        } catch (const std::bad_alloc&) {
            tree.splits.resize(splitIndex);
            tree.size -= 8;
            if (observer) observer->OnOctreeSize(tree.size);
            outOfMemory = true; // no later split is tried: the rest stay leaves
            return false;
        }
        tree.At(id).link = int32_t(splitIndex);
        const size_t childRefs = begin[8];
        held += childRefs;

        if (!tree.cancelled && observer && observer->IsCancelRequested()) tree.cancelled = true;
        // Tested once: a child entered after Escape is still distributed, but no deeper.
        const bool splitChildren = depth < options.depthLimit && !tree.cancelled;

        for (int k = 0; k < 8; ++k) {
            std::span<const uint32_t> childList(lists.data() + begin[size_t(k)],
                                                begin[size_t(k) + 1] - begin[size_t(k)]);
            VOctree::NodeId child = VOctree::NodeId(1 + 8 * splitIndex + size_t(k));
            if (splitChildren && !outOfMemory &&
                childList.size() > size_t(VOctree::kLeafCapacity) &&
                SplitNode(child, ChildBox(box, centre, k), depth + 1, childList))
                continue;
            MakeLeaf(child, childList);
        }
        held -= childRefs;
        return true;
    }

    /// The children's lists of one split: every reference goes to each octant its
    /// polygon's vertices touch (a coordinate equal to the centre counts as low), and
    /// insertion at the head of each child's list reverses the parent's order.
    void Distribute(const VVec3& centre, std::span<const uint32_t> list, int depth,
                    std::array<size_t, 9>& begin) {
        std::vector<uint8_t>& octants = sides[size_t(depth)];
        octants.resize(list.size());
        std::array<size_t, 8> count{};
        for (size_t r = 0; r < list.size(); ++r) {
            // "Some vertex above the centre" is the greatest coordinate above it, "some
            // vertex at or below" the least at or below it (values that are not numbers
            // take part in neither).
            const double* b = bounds.data() + 6 * size_t(list[r]);
            unsigned x = (b[3] > centre.x ? 0x0Fu : 0u) | (b[0] <= centre.x ? 0xF0u : 0u);
            unsigned y = (b[4] > centre.y ? 0x99u : 0u) | (b[1] <= centre.y ? 0x66u : 0u);
            unsigned z = (b[5] > centre.z ? 0x33u : 0u) | (b[2] <= centre.z ? 0xCCu : 0u);
            const uint8_t mask = uint8_t(x & y & z);
            for (unsigned m = mask; m; m &= m - 1)
                ++count[size_t(std::countr_zero(m))];
            octants[r] = mask;
        }
        begin[0] = 0;
        for (int k = 0; k < 8; ++k)
            begin[size_t(k) + 1] = begin[size_t(k)] + count[size_t(k)];
        const size_t bytes = (tree.refs.size() + held + begin[8]) * sizeof(uint32_t) +
                             (tree.splits.size() + 1) * sizeof(VOctree::Split);
        if (bytes > options.memoryLimit) throw std::bad_alloc();
        std::vector<uint32_t>& lists = scratch[size_t(depth)];
        lists.resize(begin[8]);
        std::array<size_t, 8> end;
        for (int k = 0; k < 8; ++k)
            end[size_t(k)] = begin[size_t(k) + 1];
        for (size_t r = 0; r < list.size(); ++r)
            for (unsigned m = octants[r]; m; m &= m - 1)
                lists[--end[size_t(std::countr_zero(m))]] = list[r];
    }

    void MakeLeaf(VOctree::NodeId id, std::span<const uint32_t> list) {
        if (tree.refs.size() > size_t(std::numeric_limits<int32_t>::max()) - list.size())
            throw std::length_error("octree references exceed 2^31");
        VOctree::Node& node = tree.At(id);
        node.link = int32_t(-1 - int64_t(tree.refs.size()));
        node.count = uint32_t(list.size());
        tree.refs.insert(tree.refs.end(), list.begin(), list.end());
    }

    const VPreparedScene& scene;
    const VOctree::BuildOptions& options;
    VOctreeBuildObserver* observer;
    VOctree& tree;
    std::vector<std::vector<uint32_t>> scratch; // per depth: the children's lists
    std::vector<std::vector<uint8_t>> sides;    // per depth: each reference's octants
    std::vector<double> bounds;                 // per polygon: min x, y, z, max x, y, z
    size_t held = 0;                            // references in lists along the current path
    bool outOfMemory = false;
};

VOctree VOctree::Build(const VPreparedScene& scene, const BuildOptions& options,
                       VOctreeBuildObserver* observer) {
    VOctree tree;
    BuildOptions bounded = options;
    // A limit beyond the settings' range (a damaged file) would recurse without bound
    // on coincident polygons.
    bounded.depthLimit = std::clamp(options.depthLimit, 1, kMaxDepthLimit);
    tree.box.min = VVec3(kEmptyBox, kEmptyBox, kEmptyBox);
    tree.box.max = VVec3(-kEmptyBox, -kEmptyBox, -kEmptyBox);
    for (const VVec3& p : scene.boxPoints)
        GrowBox(tree.box, p);
    VOctreeBuilder(scene, bounded, observer, tree).Run();
    return tree;
}
