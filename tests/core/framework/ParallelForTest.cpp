// The parallel loop: every item once, loops inside loops, the lowest item's exception, and
// a forked child's own helpers.
#include "framework/ParallelFor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(ParallelFor, RunsEveryItemOnceAtAnyThreadCountAlsoInsideAnotherLoop) {
    for (int threads : {0, 1, 2, 15, 64}) {
        SCOPED_TRACE(threads);
        std::vector<std::atomic<int>> runs(1000);
        ParallelFor(runs.size(), threads, [&](size_t i) { ++runs[i]; });
        for (const std::atomic<int>& r : runs)
            ASSERT_EQ(r.load(), 1);
        // Every thread busy with the outer loop: each inner loop still finishes.
        std::vector<std::atomic<int>> inner(40 * 50);
        ParallelFor(40, threads, [&](size_t i) {
            ParallelFor(50, threads, [&](size_t j) { ++inner[i * 50 + j]; });
        });
        for (const std::atomic<int>& r : inner)
            ASSERT_EQ(r.load(), 1);
    }
}

TEST(ParallelFor, RethrowsTheLowestFailedItemAfterTheStartedOnesFinish) {
    std::atomic<int> running{0};
    try {
        ParallelFor(200, 8, [&](size_t i) {
            ++running;
            struct Leave {
                std::atomic<int>& running;
                ~Leave() { --running; }
            } leave{running};
            // Items go out in order: 3 has started whenever 5 has.
            if (i == 3 || i == 5) throw std::runtime_error(std::to_string(i));
        });
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(running.load(), 0); // nothing still runs when the caller gets it
        EXPECT_EQ(std::string(e.what()), "3");
    }
}

TEST(ParallelFor, AForkedChildRunsLoopsWithHelpersOfItsOwn) {
    ParallelFor(100, 8, [](size_t) {}); // the parent's helpers exist
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::atomic<int> sum{0};
        ParallelFor(100, 8, [&](size_t i) { sum += int(i); });
        _exit(sum == 4950 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

} // namespace
