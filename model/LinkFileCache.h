// Linked files read once for a whole render.
#pragma once

#include "framework/FileError.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

/// The contents of the files that links load during one render, each read on its first
/// use: a workspace's layers mostly share a few material files, and reading one again for
/// every layer costs more than reading its contents. Every later use of a file that could
/// not be read meets the same error the first read met. Links may load on several threads.
class VLinkFileCache {
public:
    /// The file's bytes; throws the VFileError its first read threw.
    const std::vector<uint8_t>& Bytes(const std::string& path);

private:
    struct Entry {
        std::vector<uint8_t> bytes;
        std::optional<VFileError> error;
    };
    std::mutex mutex; // guards the map; entries stay where they are
    std::map<std::string, Entry> entries;
};
