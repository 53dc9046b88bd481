// A growing in-memory byte store.
#include "model/MemoryFile.h"

#include <algorithm>
#include <cstring>

// Copies bytes at one position that reads and writes share, so reading back what was written needs
// Rewind first; a short read returns what was left.
size_t VMemoryFile::Read(void* dst, size_t n) {
    size_t count = std::min(n, Remaining());
    if (count) std::memcpy(dst, bytes.data() + position, count);
    position += count;
    return count;
}

void VMemoryFile::Write(const void* src, size_t n) {
    if (!n) return;
    if (position + n > bytes.size()) bytes.resize(position + n);
    std::memcpy(bytes.data() + position, src, n);
    position += n;
}
