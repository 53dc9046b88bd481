// The list node pool: no block handed out twice while live, on any number of threads, and
// blocks freed anywhere reused before new memory is taken.
#include "framework/ListNodePool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

namespace {

std::vector<void*> AllocateBlocks(size_t count) {
    std::vector<void*> blocks(count);
    for (void*& b : blocks)
        b = VListNodePool::Allocate();
    return blocks;
}

} // namespace

TEST(ListNodePool, LiveBlocksNeverOverlapOnManyThreads) {
    if (!VListNodePool::kPooled) GTEST_SKIP() << "blocks come from the general allocator";
    constexpr int kThreads = 4;
    constexpr size_t kBlocks = 30000;
    std::vector<std::vector<void*>> held(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&held, t] {
            // Churn first (freed blocks are handed out again), then keep a set alive, each
            // block filled with its thread's byte.
            for (int round = 0; round < 3; ++round)
                for (void* b : AllocateBlocks(kBlocks / 2))
                    VListNodePool::Free(b);
            held[size_t(t)] = AllocateBlocks(kBlocks);
            for (void* b : held[size_t(t)])
                std::memset(b, 0x40 + t, VListNodePool::kBlockBytes);
        });
    for (std::thread& t : threads)
        t.join();
    std::set<uintptr_t> seen;
    for (int t = 0; t < kThreads; ++t)
        for (void* b : held[size_t(t)]) {
            EXPECT_EQ(uintptr_t(b) % alignof(void*), 0u);
            const auto* bytes = static_cast<const unsigned char*>(b);
            EXPECT_TRUE(std::all_of(bytes, bytes + VListNodePool::kBlockBytes,
                                    [t](unsigned char c) { return c == 0x40 + t; }));
            seen.insert(uintptr_t(b));
        }
    EXPECT_EQ(seen.size(), size_t(kThreads) * kBlocks);
    for (auto& blocks : held)
        for (void* b : blocks)
            VListNodePool::Free(b);
}

// Blocks made on helper threads and freed on a thread that goes on running (a workspace
// loaded side by side and closed on the main thread) are mostly passed on to the thread
// that allocates next, not kept idle where they were freed.
TEST(ListNodePool, BlocksFreedOnALongLivedThreadAreReusedElsewhere) {
    if (!VListNodePool::kPooled) GTEST_SKIP() << "blocks come from the general allocator";
    constexpr size_t kBlocks = 40000;
    std::vector<void*> made;
    std::thread([&] { made = AllocateBlocks(kBlocks); }).join();
    for (void* b : made)
        VListNodePool::Free(b);
    std::vector<void*> again;
    std::thread([&] { again = AllocateBlocks(kBlocks); }).join();
    const std::set<void*> before(made.begin(), made.end());
    const size_t reused = size_t(
        std::count_if(again.begin(), again.end(), [&](void* b) { return before.count(b) != 0; }));
    EXPECT_GT(reused, kBlocks / 2);
    for (void* b : again)
        VListNodePool::Free(b);
}
