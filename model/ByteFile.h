// The byte store an archive stream reads from or writes to.
#pragma once

#include <cstddef>
#include <cstdint>

/// A sequential byte store with a known size (a memory block or a file image).
class VByteFile {
public:
    virtual ~VByteFile() = default;
    /// Copies up to n bytes to dst from the current position; returns how many were copied.
    virtual size_t Read(void* dst, size_t n) = 0;
    /// Appends or overwrites n bytes at the current position.
    virtual void Write(const void* src, size_t n) = 0;
    /// Bytes left between the current position and the end.
    virtual size_t Remaining() const = 0;
};
