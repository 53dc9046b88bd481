// Opening files the user named, whole-file reads and atomic whole-file writes, reporting
// failures as VFileError.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/// Files larger than this are refused as too large before anything is read.
inline constexpr uint64_t kMaxDocumentFileSize = 512ull << 20;

/// A file descriptor, closed when the handle goes out of scope.
class VFileHandle {
public:
    VFileHandle() = default;
    explicit VFileHandle(int fd) : fd(fd) {}
    VFileHandle(VFileHandle&& other) noexcept : fd(other.Release()) {}
    VFileHandle& operator=(VFileHandle&& other) noexcept;
    VFileHandle(const VFileHandle&) = delete;
    VFileHandle& operator=(const VFileHandle&) = delete;
    ~VFileHandle();

    int Get() const { return fd; }
    explicit operator bool() const { return fd >= 0; }
    /// Gives up ownership: the caller closes the descriptor.
    int Release() noexcept;

private:
    int fd = -1;
};

/// An open file for reading and its size.
struct VOpenedFile {
    VFileHandle handle;
    uint64_t size = 0;
};

/// Opens a file the user named for reading. This is the one way every reader opens such a
/// file: it never blocks (a FIFO or a device is not waited on), it refuses anything but a
/// regular file (Cause::NotRegular) and files larger than maxSize (Cause::TooLarge).
/// Throws VFileError.
VOpenedFile OpenRegularFile(const std::string& path, uint64_t maxSize = kMaxDocumentFileSize);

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

/// What tells one version of a file from the next: its identity (a replacing
/// rename gives a new one), size and modification time.
struct VFileStamp {
    uint64_t device = 0, inode = 0, size = 0;
    int64_t modifiedNanoseconds = 0;
    friend bool operator==(const VFileStamp&, const VFileStamp&) = default;
};
/// The stamp of a file as it is now; a file that cannot be examined gives the empty stamp.
VFileStamp FileStampOf(const std::string& path);
/// Throws VFileError when a new file must not replace what path names: a directory
/// (Cause::BadPath) or anything else that is not a regular file, such as a FIFO, a device
/// or a link to one (Cause::NotRegular). Nothing at path is fine.
void CheckReplaceable(const std::string& path);

/// Bytes an ordinary user may still write on the file system that holds directory; empty
/// when that cannot be found out.
std::optional<uint64_t> FreeBytesAt(const std::string& directory);

/// The directory part of a path ("." when it has none).
std::string DirectoryOfPath(const std::string& path);
/// The name after the last slash.
std::string FileNameOfPath(const std::string& path);

bool FileExists(const std::string& path);
bool IsDirectory(const std::string& path);
/// Deletes a file; true when it is gone afterwards.
bool RemoveFile(const std::string& path);
