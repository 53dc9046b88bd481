// A small parallel loop over item indices with in-order hand-out and exception transport.
#include "framework/ParallelFor.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

int DefaultThreadCount() {
    return int(std::max(1u, std::thread::hardware_concurrency()));
}

void ParallelFor(size_t count, int threads, const std::function<void(size_t)>& body) {
    if (count == 0) return;
    size_t workers = size_t(threads > 0 ? threads : DefaultThreadCount());
    workers = std::min(workers, count);
    if (workers <= 1) {
        for (size_t i = 0; i < count; ++i)
            body(i);
        return;
    }
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    std::mutex errorLock;
    std::exception_ptr error;
    size_t errorItem = count;
    auto work = [&] {
        for (;;) {
            if (failed.load(std::memory_order_relaxed)) return;
            const size_t i = next.fetch_add(1, std::memory_order_relaxed);
            if (i >= count) return;
            try {
                body(i);
            } catch (...) {
                std::lock_guard<std::mutex> lock(errorLock);
                if (i < errorItem) {
                    errorItem = i;
                    error = std::current_exception();
                }
                failed = true;
            }
        }
    };
    std::vector<std::thread> pool;
    pool.reserve(workers - 1);
    try {
        for (size_t t = 1; t < workers; ++t)
            pool.emplace_back(work);
    } catch (const std::system_error&) {
        // Fewer threads than asked for: the ones that started (and this one) do it all.
    }
    work();
    for (std::thread& t : pool)
        t.join();
    if (error) std::rethrow_exception(error);
}
