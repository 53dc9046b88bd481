// The system figures the About box and the splash window show: memory, co-processor, disk.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct VSystemInfo {
    /// Memory available to programs, in bytes.
    uint64_t freeMemory = 0;
    bool hasCoprocessor = false;
    /// Free space of the current directory's file system for this user, in
    /// bytes; empty when it cannot be queried.
    std::optional<uint64_t> freeDisk;

    /// Reads the figures of this machine now.
    static VSystemInfo Query();

    /// "%lu KB Free" of the free memory.
    std::string MemoryText() const;
    /// "Present" or "Not present".
    std::string CoprocessorText() const;
    /// "%lu KB Free" of the free disk space, or "Unavailable".
    std::string DiskText() const;
};

/// The title line of the About box and the splash window.
std::string ProductTitleLine();
