// Whole-file reads and atomic whole-file writes, reporting failures as VFileError.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// Files larger than this are refused as too large before anything is read.
inline constexpr uint64_t kMaxDocumentFileSize = 512ull << 20;

/// Reads a whole file; throws VFileError when it cannot.
std::vector<uint8_t> ReadFileBytes(const std::string& path,
                                   uint64_t maxSize = kMaxDocumentFileSize);

/// Writes a whole file atomically: the bytes go to a temporary file beside the
/// target, which replaces the target only when everything was written. On any
/// failure the previous file is untouched and VFileError is thrown. With `keepBackup`
/// the previous file stays beside it as `<path>.BAK`.
void WriteFileAtomically(const std::string& path, const uint8_t* data, size_t size,
                         bool keepBackup = false);
inline void WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes,
                                bool keepBackup = false) {
    WriteFileAtomically(path, bytes.data(), bytes.size(), keepBackup);
}

bool FileExists(const std::string& path);
bool IsDirectory(const std::string& path);
/// Deletes a file; true when it is gone afterwards.
bool RemoveFile(const std::string& path);
