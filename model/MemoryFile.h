// A growing in-memory byte store: clone refresh, clipboard data and file images.
#pragma once

#include "model/ByteFile.h"

#include <cstring>
#include <vector>

class VMemoryFile final : public VByteFile {
public:
    VMemoryFile() = default;
    explicit VMemoryFile(std::vector<uint8_t> contents) : bytes(std::move(contents)) {}

    size_t Read(void* dst, size_t n) override;
    /// Copies exactly n bytes when that many are left; otherwise does what Read does and
    /// returns false. Inline, so that a fixed-size read is a load, not two calls.
    bool ReadExact(void* dst, size_t n) {
        if (n > bytes.size() - position) return Read(dst, n) == n;
        // An empty destination (a record of no bytes) may be null, which memcpy forbids.
        if (n != 0) std::memcpy(dst, bytes.data() + position, n);
        position += n;
        return true;
    }
    void Write(const void* src, size_t n) override;
    size_t Remaining() const override { return bytes.size() - position; }

    /// Moves the position back to the start, for reading what was written.
    void Rewind() { position = 0; }
    const std::vector<uint8_t>& Bytes() const { return bytes; }
    std::vector<uint8_t> TakeBytes() {
        position = 0;
        return std::move(bytes);
    }

private:
    std::vector<uint8_t> bytes;
    size_t position = 0;
};
