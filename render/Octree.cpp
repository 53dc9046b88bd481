// Octree construction: the scene box, node splitting with the octant rules and its limits.
#include "render/Octree.h"

#include <algorithm>
#include <cmath>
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
/// The region of an octant: on its high side of an axis the point must also lie above
/// the centre, on its low side it must not. A centre that is not a number sends every
/// point low, so its high children are unreachable and its low children unconstrained.
VBox ChildRegion(const VBox& parent, const VVec3& c, int octant) {
    bool high[3] = {octant < 4, (octant & 3) == 0 || (octant & 3) == 3, (octant & 3) <= 1};
    const double cc[3] = {c.x, c.y, c.z};
    double lo[3] = {parent.min.x, parent.min.y, parent.min.z};
    double hi[3] = {parent.max.x, parent.max.y, parent.max.z};
    for (int a = 0; a < 3; ++a) {
        if (std::isnan(cc[a])) {
            if (high[a]) lo[a] = cc[a];
        } else if (high[a]) {
            if (cc[a] > lo[a]) lo[a] = cc[a];
        } else if (cc[a] < hi[a]) {
            hi[a] = cc[a];
        }
    }
    return {{lo[0], lo[1], lo[2]}, {hi[0], hi[1], hi[2]}};
}
} // namespace

/// Splits nodes recursively, keeping each node's list while it is being built.
class VOctreeBuilder {
public:
    VOctreeBuilder(const VPreparedScene& scene, const VOctree::BuildOptions& options,
                   VOctreeBuildObserver* observer, VOctree& tree)
        : scene(scene), options(options), observer(observer), tree(tree) {}

    void Run() {
        tree.nodes.assign(1, VOctree::Node());
        tree.boxes.assign(1, tree.box);
        constexpr double inf = std::numeric_limits<double>::infinity();
        tree.regions.assign(1, VBox{{-inf, -inf, -inf}, {inf, inf, inf}});
        lists.assign(1, {});
        // Every insertion goes to the head of the root's list: the last polygon comes first.
        size_t n = scene.polygons.size();
        lists[0].reserve(n);
        for (size_t i = n; i-- > 0;)
            lists[0].push_back(uint32_t(i));
        liveRefs = n;
        SplitNode(tree.box, 1, 0);
        Flatten();
    }

private:
    void SplitNode(VBox box, int depth, size_t nodeIndex) { // by value: boxes grows
        VVec3 centre = (box.min + box.max) * 0.5;
        tree.size += 8;
        if (observer) observer->OnOctreeSize(tree.size);
        size_t firstChild = tree.nodes.size();
        std::vector<uint32_t> own;
        try {
            Distribute(centre, nodeIndex, firstChild);
            for (int k = 0; k < 8; ++k) {
                tree.boxes[firstChild + size_t(k)] = ChildBox(box, centre, k);
                tree.regions[firstChild + size_t(k)] =
                    ChildRegion(tree.regions[nodeIndex], centre, k);
            }
        } catch (const std::bad_alloc&) {
            // Out of memory (or over the reference bound): the node stays a leaf.
            for (size_t k = firstChild; k < lists.size(); ++k)
                liveRefs -= lists[k].size();
            tree.nodes.resize(firstChild);
            tree.boxes.resize(firstChild);
            tree.regions.resize(firstChild);
            lists.resize(firstChild);
            tree.size -= 8;
            if (observer) observer->OnOctreeSize(tree.size);
            return;
        }
        VOctree::Node& node = tree.nodes[nodeIndex];
        node.centre = centre;
        node.link = int32_t(firstChild);
        liveRefs -= lists[nodeIndex].size();
        std::vector<uint32_t>().swap(lists[nodeIndex]);

        if (!tree.cancelled && observer && observer->IsCancelRequested()) tree.cancelled = true;
        if (depth < options.depthLimit && !tree.cancelled) {
            for (int k = 0; k < 8; ++k) {
                size_t child = firstChild + size_t(k);
                if (lists[child].size() > size_t(VOctree::kLeafCapacity))
                    SplitNode(tree.boxes[child], depth + 1, child);
            }
        }
    }

    void Distribute(const VVec3& centre, size_t nodeIndex, size_t firstChild) {
        if (firstChild > size_t(std::numeric_limits<int32_t>::max()) - 8) throw std::bad_alloc();
        tree.nodes.resize(firstChild + 8);
        tree.boxes.resize(firstChild + 8);
        tree.regions.resize(firstChild + 8);
        lists.resize(firstChild + 8);
        const std::vector<uint32_t>& parent = lists[nodeIndex];
        for (uint32_t ref : parent) {
            const VPreparedPolygon& poly = scene.polygons[ref];
            bool high[3] = {false, false, false}, low[3] = {false, false, false};
            for (uint32_t c = 0; c < poly.cornerCount; ++c) {
                const VVec3& p = scene.positions[scene.cornerVertex[poly.firstCorner + c]];
                for (int a = 0; a < 3; ++a) {
                    double v = Axis(p, a), m = Axis(centre, a);
                    if (v > m) high[a] = true;
                    if (v <= m) low[a] = true;
                }
            }
            for (int k = 0; k < 8; ++k) {
                bool xHigh = k < 4;
                int yz = k & 3;
                bool yHigh = yz == 0 || yz == 3;
                bool zHigh = yz == 0 || yz == 1;
                if ((xHigh ? high[0] : low[0]) && (yHigh ? high[1] : low[1]) &&
                    (zHigh ? high[2] : low[2])) {
                    if (liveRefs >= options.maxReferences) throw std::bad_alloc();
                    lists[firstChild + size_t(k)].push_back(ref);
                    ++liveRefs;
                }
            }
        }
        // Insertion at the head of each child's list reverses the parent's order.
        for (int k = 0; k < 8; ++k) {
            std::vector<uint32_t>& l = lists[firstChild + size_t(k)];
            std::reverse(l.begin(), l.end());
        }
    }

    void Flatten() {
        size_t total = 0;
        for (const auto& l : lists)
            total += l.size();
        tree.refs.clear();
        tree.refs.reserve(total);
        for (size_t i = 0; i < tree.nodes.size(); ++i) {
            VOctree::Node& node = tree.nodes[i];
            if (!node.IsLeaf()) continue;
            if (tree.refs.size() > size_t(std::numeric_limits<int32_t>::max()))
                throw std::length_error("octree references exceed 2^31");
            node.link = int32_t(-1 - int64_t(tree.refs.size()));
            node.refCount = uint32_t(lists[i].size());
            tree.refs.insert(tree.refs.end(), lists[i].begin(), lists[i].end());
        }
        std::vector<std::vector<uint32_t>>().swap(lists);
    }

    const VPreparedScene& scene;
    const VOctree::BuildOptions& options;
    VOctreeBuildObserver* observer;
    VOctree& tree;
    std::vector<std::vector<uint32_t>> lists; // per node, while building
    size_t liveRefs = 0;
};

VOctree VOctree::Build(const VPreparedScene& scene, const BuildOptions& options,
                       VOctreeBuildObserver* observer) {
    VOctree tree;
    BuildOptions bounded = options;
    // Leaf ranges are 32-bit indices.
    bounded.maxReferences = std::min<size_t>(options.maxReferences, 0x7FFFFFF0u);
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
