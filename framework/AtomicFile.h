// A file written in pieces that replaces its target only when it is complete.
#pragma once

#include "framework/TempFile.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

/// Streams a new file into a temporary file beside the target (".<name>.veltrax-saving-
/// XXXXXX"); Commit moves it over the target, so a failed, abandoned or killed write leaves
/// the previous file (or no file) behind. Stale temporary files of ours in that directory
/// are cleaned up first.
class VAtomicFile {
public:
    /// Creates the temporary file. Throws VFileError when the target cannot be written:
    /// its directory is missing or not writable, it is a directory or not a regular file
    /// (a FIFO, a device), or it is read-only.
    explicit VAtomicFile(std::string path);
    /// Removes the temporary file unless it was committed.
    ~VAtomicFile();
    VAtomicFile(const VAtomicFile&) = delete;
    VAtomicFile& operator=(const VAtomicFile&) = delete;

    /// The descriptor of the temporary file, for writers that do their own error handling.
    int Descriptor() const;
    const std::string& GetPath() const { return path; }

    /// Writes all bytes; false with errno set when they could not be written.
    bool Write(const uint8_t* data, size_t size) noexcept;
    /// Flushes the data to disk, gives the file the target's permissions (or the usual ones
    /// for a new file) and renames it over the target. Throws VFileError on failure, after
    /// which the temporary file is gone and the target untouched.
    void Commit();
    /// Asks Commit to keep the file being replaced as `<target>.BAK` (one generation,
    /// replacing an older backup); a target that is not a regular file has none.
    void KeepBackup(bool flag) { keepBackup = flag; }
    /// The name the previous version of `target` is kept under.
    static std::string BackupPath(const std::string& target) { return target + ".BAK"; }
    /// Closes and removes the temporary file (the destructor does the same).
    void Abandon() noexcept;

private:
    std::string path;
    std::unique_ptr<VTempFile> temp;
    bool keepBackup = false;
};
