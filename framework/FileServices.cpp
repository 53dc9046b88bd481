// Whole-file reads and atomic writes on POSIX file descriptors.
#include "framework/FileServices.h"

#include "framework/AtomicFile.h"
#include "framework/FileError.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

VFileError::Cause VFileError::CauseFromErrno(int error) {
    switch (error) {
    case ENOENT:
        return Cause::NotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case EISDIR:
        return Cause::BadPath;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
        return Cause::AccessDenied;
    case ENOSPC:
    case EDQUOT:
        return Cause::DiskFull;
    default:
        return Cause::Io;
    }
}

namespace {
/// Closes a descriptor when it goes out of scope.
struct DescriptorCloser {
    int fd;
    ~DescriptorCloser() { ::close(fd); }
};
} // namespace

std::vector<uint8_t> ReadFileBytes(const std::string& path, uint64_t maxSize) {
    // O_NONBLOCK keeps a FIFO named like a document from blocking the open; anything
    // but a regular file is then refused below.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) throw VFileError::FromErrno(errno, path);
    DescriptorCloser closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) throw VFileError::FromErrno(errno, path);
    if (!S_ISREG(st.st_mode)) throw VFileError(VFileError::Cause::BadPath, path);
    if (uint64_t(st.st_size) > maxSize) throw VFileError(VFileError::Cause::TooLarge, path);
    std::vector<uint8_t> bytes(size_t(st.st_size));
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw VFileError::FromErrno(errno, path);
        if (n == 0) break; // the file shrank meanwhile: take what is there
        done += size_t(n);
    }
    bytes.resize(done);
    return bytes;
}

void WriteFileAtomically(const std::string& path, const uint8_t* data, size_t size,
                         bool keepBackup) {
    VAtomicFile file(path);
    file.KeepBackup(keepBackup);
    if (!file.Write(data, size)) {
        VFileError error = VFileError::FromErrno(errno, path);
        file.Abandon();
        throw error;
    }
    file.Commit();
}

bool FileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool IsDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool RemoveFile(const std::string& path) {
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}
