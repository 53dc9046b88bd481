// Octree construction: the scene box, node splitting with the octant rules and its limits,
// and the parallel build that gives the same tree as splitting one node after another.
#include "render/Octree.h"

#include "framework/HeapGrowth.h"
#include "framework/ParallelFor.h"
#include "render/PolygonBounds.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <new>
#include <stdexcept>
#include <thread>

namespace {
constexpr double kEmptyBox = 100000000000000.0; // 1e14
/// Below this many polygons one thread builds the tree: starting threads costs more.
constexpr size_t kParallelPolygons = 20000;
/// A node's reference list. Left unset when sized (its owner writes every element) and
/// in huge pages when long, as the top levels' lists are.
using RefList = VBulkVector<uint32_t>;
/// The root's list: every insertion goes to the head of the list, so the last polygon
/// comes first. Written on `threads` threads.
RefList RootList(size_t polygons, int threads) {
    RefList list(polygons);
    constexpr size_t kChunk = 65536;
    ParallelFor((polygons + kChunk - 1) / kChunk, threads, [&](size_t chunk) {
        for (size_t i = chunk * kChunk; i < std::min(polygons, (chunk + 1) * kChunk); ++i)
            list[i] = uint32_t(polygons - 1 - i);
    });
    return list;
}
/// References a thread sorts into octants at least when one split is shared out.
constexpr size_t kDistributePiece = 16384;
/// Node numbers (1 + 8 s + k) and split indices must stay within 32 bits.
constexpr size_t kMaxSplits = (size_t(std::numeric_limits<int32_t>::max()) - 8) / 8;

/// Frees an array and gives its pages back to the system at once: freed among blocks that
/// stay, they would be kept until the whole heap is trimmed, on top of what comes next.
template <class Array> void FreeWithItsPages(Array& array) {
    const VHeapBlock block = HeapBlockOf(array);
    ReturnPagesOf({&block, 1});
    Array().swap(array);
}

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

/// What a builder reports and polls while it splits: the observer itself when one thread
/// builds; shared counters (and the observer, from the calling thread only) when several do.
class VOctreeBuildReporter {
public:
    VOctreeBuildReporter(VOctreeBuildObserver* observer, bool shared)
        : observer(observer), shared(shared), caller(std::this_thread::get_id()) {}
    /// True when several builders report here.
    bool Shared() const { return shared; }
    /// The builder's tree grew or shrank by `delta` (its own count is `size`).
    void SizeChanged(uint64_t size, int64_t delta) {
        if (!shared) {
            if (observer) observer->OnOctreeSize(size);
            return;
        }
        const uint64_t total = uint64_t(int64_t(sharedSize.fetch_add(uint64_t(delta))) + delta);
        if (observer && std::this_thread::get_id() == caller) observer->OnOctreeSize(total);
    }
    /// Escape: polled once per split.
    bool CancelRequested() {
        if (!shared) return observer && observer->IsCancelRequested();
        if (observer && std::this_thread::get_id() == caller && observer->IsCancelRequested())
            cancel = true;
        return cancel.load(std::memory_order_relaxed);
    }

private:
    VOctreeBuildObserver* observer;
    bool shared;
    std::thread::id caller;
    // Apart, so that polling the flag on every split reads a line nobody writes.
    alignas(64) std::atomic<uint64_t> sharedSize{0};
    alignas(64) std::atomic<bool> cancel{false};
};

/// Splits nodes depth first. The lists of the eight children of the node being split at
/// each depth live in one scratch array per depth, so the build allocates nothing per
/// node; a child that stays a leaf moves its list into the octree's reference array.
class VOctreeBuilder {
public:
    VOctreeBuilder(const VPolygonBounds& bounds, const VOctree::BuildOptions& options,
                   VOctreeBuildReporter& reporter, VOctree& tree)
        : bounds(bounds), options(options), reporter(reporter), tree(tree),
          scratch(size_t(options.depthLimit) + 1), sides(size_t(options.depthLimit) + 1) {}

    /// Splits a node and recurses into its children. False, with nothing changed, when
    /// memory (or the reference bound) runs out: the caller keeps the node as a leaf.
    bool SplitNode(VOctree::NodeId id, const VBox& box, int depth, std::span<const uint32_t> list) {
        const VVec3 centre = (box.min + box.max) * 0.5;
        tree.size += 8;
        SizeChanged(8);
        const size_t splitIndex = tree.splits.size();
        std::array<size_t, 9> begin{}; // child k's list is scratch[begin[k], begin[k + 1])
        RefList& lists = scratch[size_t(depth)];
        try {
            Distribute(centre, list, depth, begin);
            if (splitIndex >= kMaxSplits) throw std::bad_alloc();
            tree.splits.push_back({centre, {}});
        } catch (const std::bad_alloc&) {
            tree.splits.resize(splitIndex);
            tree.size -= 8;
            SizeChanged(-8);
            outOfMemory = true; // no later split is tried: the rest stay leaves
            return false;
        }
        tree.At(id).link = int32_t(splitIndex);
        const size_t childRefs = begin[8];
        held += childRefs;

        if (!tree.cancelled && reporter.CancelRequested()) tree.cancelled = true;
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
                    std::array<size_t, 9>& begin, int threads = 1) {
        VBulkVector<uint8_t>& octants = sides[size_t(depth)];
        octants.resize(list.size());
        // A long list (the top of a big tree) is shared out in pieces: each piece counts
        // its references per octant, and then writes them where one pass would have.
        const size_t pieces =
            std::clamp<size_t>(list.size() / kDistributePiece, 1, size_t(std::max(threads, 1)));
        std::vector<std::array<size_t, 8>> counts(pieces);
        auto range = [&](size_t piece) {
            return std::pair(list.size() * piece / pieces, list.size() * (piece + 1) / pieces);
        };
        // One piece runs here, without the parallel loop's call through std::function: this
        // is most splits, and the build makes a great many.
        auto forEachPiece = [&](const auto& body) {
            if (pieces == 1)
                body(0);
            else
                ParallelFor(pieces, threads, body);
        };
        const VPolygonBounds::Centre around(bounds, centre);
        auto count = [&](size_t piece) {
            std::array<size_t, 8>& c = counts[piece];
            c.fill(0);
            for (auto [r, end] = range(piece); r < end; ++r) {
                const uint8_t mask = bounds.Octants(list[r], around);
                for (unsigned m = mask; m; m &= m - 1)
                    ++c[size_t(std::countr_zero(m))];
                octants[r] = mask;
            }
        };
        forEachPiece(count);
        begin[0] = 0;
        for (int k = 0; k < 8; ++k) {
            size_t total = 0;
            for (const std::array<size_t, 8>& c : counts)
                total += c[size_t(k)];
            begin[size_t(k) + 1] = begin[size_t(k)] + total;
        }
        const size_t bytes = MemoryCheck(begin[8]);
        if (bytes > largestCheck) largestCheck = bytes;
        if (bytes > options.memoryLimit) throw std::bad_alloc();
        RefList& lists = scratch[size_t(depth)];
        lists.resize(begin[8]);
        // Insertion at the head of each child's list: piece by piece from each list's end.
        std::vector<std::array<size_t, 8>> ends(pieces);
        for (int k = 0; k < 8; ++k) {
            size_t end = begin[size_t(k) + 1];
            for (size_t piece = 0; piece < pieces; ++piece) {
                ends[piece][size_t(k)] = end;
                end -= counts[piece][size_t(k)];
            }
        }
        auto write = [&](size_t piece) {
            std::array<size_t, 8>& end = ends[piece];
            for (auto [r, last] = range(piece); r < last; ++r)
                for (unsigned m = octants[r]; m; m &= m - 1)
                    lists[--end[size_t(std::countr_zero(m))]] = list[r];
        };
        forEachPiece(write);
    }

    /// The bytes the limit is held against when a split adds `childRefs` references:
    /// the leaves so far, the lists along the path and the nodes with the new split.
    size_t MemoryCheck(size_t childRefs) const {
        return (tree.refs.size() + held + childRefs) * sizeof(uint32_t) +
               (tree.splits.size() + 1) * sizeof(VOctree::Split);
    }

    void MakeLeaf(VOctree::NodeId id, std::span<const uint32_t> list) {
        if (tree.refs.size() > size_t(std::numeric_limits<int32_t>::max()) - list.size())
            throw std::length_error("octree references exceed 2^31");
        VOctree::Node& node = tree.At(id);
        node.link = int32_t(-1 - int64_t(tree.refs.size()));
        node.count = uint32_t(list.size());
        tree.refs.insert(tree.refs.end(), list.begin(), list.end());
    }

    RefList& Scratch(int depth) { return scratch[size_t(depth)]; }

    /// Adds what this builder has not yet reported to a shared count.
    void FlushSize() {
        if (unreported != 0) reporter.SizeChanged(tree.size, unreported);
        unreported = 0;
    }

    size_t held = 0; // references in lists along the current path
    bool outOfMemory = false;
    size_t largestCheck = 0; // the largest MemoryCheck value met

private:
    /// Splits counted into a shared count (several builders) go in batches: one counter
    /// changed by every split on every thread would pass its cache line from core to core
    /// tens of thousands of times a build, which costs more than the splits.
    static constexpr int64_t kReportBatch = 8 * 64;

    void SizeChanged(int64_t delta) {
        if (!reporter.Shared()) {
            reporter.SizeChanged(tree.size, delta);
            return;
        }
        unreported += delta;
        if (unreported >= kReportBatch || unreported <= -kReportBatch) FlushSize();
    }

    const VPolygonBounds& bounds;
    const VOctree::BuildOptions& options;
    VOctreeBuildReporter& reporter;
    VOctree& tree;
    int64_t unreported = 0;                  // size changes not yet added to a shared count
    std::vector<RefList> scratch;            // per depth: the children's lists
    std::vector<VBulkVector<uint8_t>> sides; // per depth: each reference's octants
};

/// The build on several threads. The top levels are split level by level as one build
/// would split them (the nodes of a level side by side), keeping their children's lists,
/// until a level has enough nodes to share out; each node of that level is a task, built
/// as a tree of its own on any thread. Joining copies
/// the nodes in the order one build makes them: a split, then its children in octant
/// order, each task's nodes and references where that child's subtree would have gone.
/// The memory bound is then checked against the values one build would have met at each
/// split; if any would have passed it (or memory ran out), the caller builds again on one
/// thread, so the tree is always the one a single build gives.
class VParallelOctreeBuild {
public:
    /// The polygon bounds are freed once every task is built: joining needs them no more,
    /// and the tree it copies into would otherwise come on top of them.
    VParallelOctreeBuild(VPolygonBounds& bounds, const VOctree::BuildOptions& options,
                         VOctreeBuildObserver* observer, int threads, VOctree& tree)
        : bounds(bounds), options(options), threads(threads), tree(tree), reporter(observer, true) {
        unbounded = options;
        unbounded.memoryLimit = std::numeric_limits<size_t>::max();
    }

    /// True when the tree is built; false when one build must do it instead.
    /// The root's list is freed once the root is split (a fallback to one build makes it
    /// again); the top levels keep only their leaves' lists once the level below is split.
    bool Run(RefList& rootList) {
        const size_t enoughTasks = size_t(kTasksPerThread) * size_t(threads);
        // Level by level from the root: the nodes one build would split at a depth are
        // split side by side while there are too few of them to share out, and become
        // the tasks once there are enough (or the top is deep enough).
        std::vector<Pending> level{{kNone, 0, tree.box, 1, rootList, rootList.size()}};
        size_t levelAboveFirst = 0; // the splits of the level above the one being split
        try {
            while (!level.empty()) {
                const int depth = level.front().depth;
                if (depth > 1 && (level.size() >= enoughTasks || depth > kMaxTopDepth)) {
                    for (const Pending& p : level)
                        AddTask(p);
                    break;
                }
                const size_t first = tops.size();
                tops.resize(first + level.size());
                // Fewer nodes than threads: each node's references are shared out too.
                const int shareThreads = int((size_t(threads) + level.size() - 1) / level.size());
                ParallelFor(level.size(), threads,
                            [&](size_t i) { SplitTop(level[i], tops[first + i], shareThreads); });
                for (size_t i = 0; i < level.size(); ++i) {
                    if (level[i].parent != kNone) Link(level[i], 1, first + i);
                    if (!cancelled && reporter.CancelRequested()) cancelled = true;
                }
                // The level above was read for the last time: its splits keep their leaves.
                if (depth == 1) FreeWithItsPages(rootList);
                for (size_t t = levelAboveFirst; t < first; ++t)
                    tops[t].KeepLeafListsOnly();
                levelAboveFirst = first;
                // Tested once per level: children met after Escape are distributed, no deeper.
                std::vector<Pending> next;
                if (depth < options.depthLimit && !cancelled)
                    for (size_t i = 0; i < level.size(); ++i) {
                        const TopSplit& s = tops[first + i];
                        for (int k = 0; k < 8; ++k) {
                            std::span<const uint32_t> list = s.List(k);
                            if (list.size() > size_t(VOctree::kLeafCapacity))
                                next.push_back({first + i, k, ChildBox(level[i].box, s.centre, k),
                                                depth + 1, list, s.heldBefore + s.childRefs});
                        }
                    }
                level = std::move(next);
            }
        } catch (const std::bad_alloc&) {
            return false;
        }
        // The longest lists first, so that no long task starts last while the others idle.
        std::vector<size_t> order(tasks.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            return tasks[a].list.size() > tasks[b].list.size();
        });
        std::atomic<bool> failed{false};
        ParallelFor(tasks.size(), threads, [&](size_t i) {
            Task& t = tasks[order[i]];
            VOctreeBuilder b(bounds, unbounded, reporter, t.tree);
            t.tree.root = VOctree::Node();
            if (!b.SplitNode(VOctree::Root(), t.box, t.depth, t.list) || b.outOfMemory)
                failed = true;
            b.FlushSize();
            t.largestCheck = b.largestCheck;
        });
        if (failed) return false;
        bounds.Release();
        return Join();
    }

private:
    static constexpr size_t kNone = ~size_t(0);
    /// Tasks wanted per thread, so that uneven subtrees still balance.
    static constexpr int kTasksPerThread = 8;
    /// The deepest level the calling side splits before the rest are tasks.
    static constexpr int kMaxTopDepth = 5;

    /// A node one build would split: child k of a top split (none for the root).
    struct Pending {
        size_t parent;
        int k;
        VBox box;
        int depth;
        std::span<const uint32_t> list;
        size_t heldBefore; // references on the path when one build splits it
    };
    /// A node split on the calling side, with its children: leaves, top splits or tasks.
    struct TopSplit {
        VVec3 centre;
        size_t childRefs = 0;
        size_t heldBefore = 0;
        RefList lists;
        std::array<size_t, 9> begin{}; // child k holds begin[k + 1] - begin[k] references
        std::array<size_t, 8> at{};    // where child k's list is in `lists`
        std::array<int, 8> kind{};     // 0 leaf, 1 top split, 2 task
        std::array<size_t, 8> index{}; // its TopSplit or Task
        std::span<const uint32_t> List(int k) const {
            return {lists.data() + at[size_t(k)], begin[size_t(k) + 1] - begin[size_t(k)]};
        }
        /// Once the children below have their own lists, only the leaves' lists are kept.
        void KeepLeafListsOnly() {
            RefList kept;
            std::array<size_t, 8> keptAt{};
            for (int k = 0; k < 8; ++k) {
                if (kind[size_t(k)] != 0) continue;
                const std::span<const uint32_t> list = List(k);
                keptAt[size_t(k)] = kept.size();
                kept.insert(kept.end(), list.begin(), list.end());
            }
            FreeWithItsPages(lists);
            lists = std::move(kept);
            at = keptAt;
        }
    };
    struct Task {
        VBox box;
        int depth = 0;
        std::span<const uint32_t> list;
        size_t heldBefore = 0; // references on the path above its root
        VOctree tree;
        size_t largestCheck = 0;
        size_t splitBase = 0, refBase = 0; // where its nodes go in the whole tree
    };

    /// Splits one node of the top levels, its references sorted on `shareThreads` threads.
    void SplitTop(const Pending& p, TopSplit& s, int shareThreads) {
        VOctree none;
        VOctreeBuilder b(bounds, unbounded, reporter, none);
        s.centre = (p.box.min + p.box.max) * 0.5;
        s.heldBefore = p.heldBefore;
        b.Distribute(s.centre, p.list, p.depth, s.begin, shareThreads);
        s.lists = std::move(b.Scratch(p.depth));
        std::copy_n(s.begin.begin(), 8, s.at.begin());
        s.childRefs = s.begin[8];
        reporter.SizeChanged(0, 8);
    }

    void Link(const Pending& p, int kind, size_t index) {
        tops[p.parent].kind[size_t(p.k)] = kind;
        tops[p.parent].index[size_t(p.k)] = index;
    }

    void AddTask(const Pending& p) {
        Task t;
        t.box = p.box;
        t.depth = p.depth;
        t.list = p.list;
        t.heldBefore = p.heldBefore;
        Link(p, 2, tasks.size());
        tasks.push_back(std::move(t));
    }

    /// Places the nodes in the order of one build and checks the memory bound as it would;
    /// then the tasks' nodes are copied into their places side by side.
    bool Join() {
        size_t splits = tops.size(), refs = 0;
        for (const TopSplit& s : tops)
            for (int k = 0; k < 8; ++k)
                if (s.kind[size_t(k)] == 0) refs += s.begin[size_t(k) + 1] - s.begin[size_t(k)];
        for (const Task& t : tasks) {
            splits += t.tree.splits.size();
            refs += t.tree.refs.size();
        }
        if (splits >= kMaxSplits || refs > size_t(std::numeric_limits<int32_t>::max()))
            return false;
        tree.splits.resize(splits);
        tree.refs.resize(refs);
        splitCursor = refCursor = 0;
        if (!Place(0, tree.root)) return false;
        // The tasks are copied in the order of their places and each is freed once copied,
        // so the tree's pages are written from its start as the tasks' go: the two mostly
        // do not take memory at once. The top levels, spread over the whole tree, come last.
        std::vector<size_t> order(tasks.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::sort(order.begin(), order.end(),
                  [&](size_t a, size_t b) { return tasks[a].splitBase < tasks[b].splitBase; });
        constexpr size_t kRun = 8; // tasks whose pages go back together
        ParallelFor((order.size() + kRun - 1) / kRun, threads, [&](size_t run) {
            const size_t first = run * kRun, end = std::min(order.size(), first + kRun);
            std::vector<VHeapBlock> copied;
            for (size_t i = first; i < end; ++i)
                CopyTask(tasks[order[i]], copied);
            ReturnPagesOf(copied);
            for (size_t i = first; i < end; ++i)
                tasks[order[i]].tree = VOctree();
        });
        for (const PlacedSplit& p : placedSplits)
            tree.splits[p.index] = p.split;
        for (const PlacedLeaf& p : placedLeaves)
            std::copy(p.list.begin(), p.list.end(), tree.refs.begin() + ptrdiff_t(p.at));
        tree.size = 8 * uint64_t(tree.splits.size());
        tree.cancelled = cancelled || std::any_of(tasks.begin(), tasks.end(),
                                                  [](const Task& t) { return t.tree.cancelled; });
        return true;
    }

    /// Places a top split and its leaves at the cursors (written once the tasks are in)
    /// and gives each task its place.
    bool Place(size_t top, VOctree::Node& node) {
        const TopSplit& s = tops[top];
        const size_t check = (refCursor + s.heldBefore + s.childRefs) * sizeof(uint32_t) +
                             (splitCursor + 1) * sizeof(VOctree::Split);
        if (check > options.memoryLimit) return false;
        const size_t self = splitCursor++;
        node.link = int32_t(self);
        VOctree::Split split{s.centre, {}};
        for (int k = 0; k < 8; ++k) {
            const size_t i = s.index[size_t(k)];
            VOctree::Node child;
            if (s.kind[size_t(k)] == 0) {
                const std::span<const uint32_t> list = s.List(k);
                child.link = int32_t(-1 - int64_t(refCursor));
                child.count = uint32_t(list.size());
                placedLeaves.push_back({refCursor, list});
                refCursor += list.size();
            } else if (s.kind[size_t(k)] == 1) {
                if (!Place(i, child)) return false;
            } else {
                Task& t = tasks[i];
                // One build would have met each of the task's checks with the leaves and
                // nodes made before it and the lists on the path above it added.
                const size_t before = (refCursor + t.heldBefore) * sizeof(uint32_t) +
                                      splitCursor * sizeof(VOctree::Split);
                if (before + t.largestCheck > options.memoryLimit) return false;
                t.splitBase = splitCursor;
                t.refBase = refCursor;
                child = Moved(t, t.tree.root);
                splitCursor += t.tree.splits.size();
                refCursor += t.tree.refs.size();
            }
            split.child[VOctree::SlotOf(k)] = child;
        }
        placedSplits.push_back({self, split});
        return true;
    }

    static VOctree::Node Moved(const Task& t, VOctree::Node n) {
        n.link = n.link >= 0 ? int32_t(int64_t(n.link) + int64_t(t.splitBase))
                             : int32_t(int64_t(n.link) - int64_t(t.refBase));
        return n;
    }

    /// Copies a task's nodes and references into their places; adds its arrays to `copied`.
    void CopyTask(const Task& t, std::vector<VHeapBlock>& copied) {
        VOctree::Split* out = tree.splits.data() + t.splitBase;
        for (const VOctree::Split& s : t.tree.splits) {
            out->centre = s.centre;
            for (int k = 0; k < 8; ++k)
                out->child[size_t(k)] = Moved(t, s.child[size_t(k)]);
            ++out;
        }
        std::copy(t.tree.refs.begin(), t.tree.refs.end(), tree.refs.begin() + ptrdiff_t(t.refBase));
        // Its memory goes back as soon as it is copied, so the whole tree mostly takes the
        // tasks' place rather than adding to it.
        copied.push_back(HeapBlockOf(t.tree.splits));
        copied.push_back(HeapBlockOf(t.tree.refs));
    }

    VPolygonBounds& bounds;
    const VOctree::BuildOptions& options;
    VOctree::BuildOptions unbounded;
    int threads;
    VOctree& tree;
    VOctreeBuildReporter reporter;
    std::vector<TopSplit> tops;
    std::vector<Task> tasks;
    size_t splitCursor = 0, refCursor = 0; // nodes and references placed so far
    /// The top levels' splits and leaves, by their places in the tree.
    struct PlacedSplit {
        size_t index;
        VOctree::Split split;
    };
    struct PlacedLeaf {
        size_t at;
        std::span<const uint32_t> list;
    };
    std::vector<PlacedSplit> placedSplits;
    std::vector<PlacedLeaf> placedLeaves;
    bool cancelled = false;
};

VOctree VOctree::Build(const VPreparedScene& scene, const BuildOptions& options,
                       VOctreeBuildObserver* observer) {
    return Build(scene, options, observer, nullptr);
}

VOctree VOctree::Build(const VPreparedScene& scene, const BuildOptions& options,
                       VOctreeBuildObserver* observer, std::unique_ptr<VPolygonBounds> given) {
    VOctree tree;
    BuildOptions bounded = options;
    // A limit beyond the settings' range (a damaged file) would recurse without bound
    // on coincident polygons.
    bounded.depthLimit = std::clamp(options.depthLimit, 1, kMaxDepthLimit);
    tree.box.min = VVec3(kEmptyBox, kEmptyBox, kEmptyBox);
    tree.box.max = VVec3(-kEmptyBox, -kEmptyBox, -kEmptyBox);
    for (const VVec3& p : scene.boxPoints)
        GrowBox(tree.box, p);
    const int threads = options.threads > 0 ? options.threads : DefaultThreadCount();
    auto computeBounds = [&] {
        return std::make_unique<VPolygonBounds>(scene, tree.box.min, tree.box.max, threads);
    };
    std::unique_ptr<VPolygonBounds> bounds =
        given && given->Covers(scene) ? std::move(given) : computeBounds();

    RefList rootList = RootList(scene.polygons.size(), threads);

    if (threads > 1 && rootList.size() >= kParallelPolygons && bounded.depthLimit > 2) {
        VOctree parallel;
        parallel.box = tree.box;
        if (VParallelOctreeBuild(*bounds, bounded, observer, threads, parallel).Run(rootList)) {
            // The running count came from every thread; the last word is the whole tree's.
            if (observer) observer->OnOctreeSize(parallel.Size());
            return parallel;
        }
        if (bounds->Released()) bounds = computeBounds(); // freed for the join
        if (rootList.empty()) rootList = RootList(scene.polygons.size(), threads);
    }
    VOctreeBuildReporter reporter(observer, false);
    VOctreeBuilder builder(*bounds, bounded, reporter, tree);
    builder.held = rootList.size();
    if (!builder.SplitNode(VOctree::Root(), tree.box, 1, rootList))
        builder.MakeLeaf(VOctree::Root(), rootList);
    tree.memoryLimitReached = builder.outOfMemory;
    return tree;
}
