// Linked files read once for a whole render.
#include "model/LinkFileCache.h"

#include "framework/FileServices.h"

// Reads a missing file while holding the lock, so no two threads read one path at once, and keeps
// bytes or error in a map node whose address outlives the lock.
const std::vector<uint8_t>& VLinkFileCache::Bytes(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex);
    auto found = entries.find(path);
    if (found == entries.end()) {
        Entry entry;
        try {
            entry.bytes = ReadFileBytes(path);
        } catch (const VFileError& e) {
            entry.error = e;
        }
        found = entries.emplace(path, std::move(entry)).first;
    }
    if (found->second.error) throw *found->second.error;
    return found->second.bytes;
}
