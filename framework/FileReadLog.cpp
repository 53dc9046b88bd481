// The process-wide record of the files opened for reading.
#include "framework/FileReadLog.h"

#include <atomic>
#include <filesystem>
#include <mutex>
#include <set>

namespace {
// Collects opened paths in one sorted set under a mutex; the atomic flag lets NoteFileRead return
// without locking until StartFileReadLog has run.
std::atomic<bool> logging{false};
std::mutex guard;
std::set<std::string>& Paths() {
    static std::set<std::string> paths;
    return paths;
}
} // namespace

void StartFileReadLog() {
    std::lock_guard lock(guard);
    Paths().clear();
    logging = true;
}

std::vector<std::string> FileReadLogPaths() {
    std::lock_guard lock(guard);
    return {Paths().begin(), Paths().end()};
}

void NoteFileRead(const std::string& path) {
    if (!logging) return;
    std::error_code ec;
    std::string full = std::filesystem::absolute(path, ec).lexically_normal().string();
    std::lock_guard lock(guard);
    // If the absolute form cannot be found, the path is kept as given. The set absorbs repeated
    // opens.
    Paths().insert(ec ? path : std::move(full));
}
