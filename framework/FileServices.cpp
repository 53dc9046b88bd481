// Whole-file reads and atomic writes on POSIX file descriptors.
#include "framework/FileServices.h"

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
[[noreturn]] void Fail(const std::string& path, int error) {
    throw VFileError(VFileError::CauseFromErrno(error), path);
}

std::string DirectoryOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}
} // namespace

std::vector<uint8_t> ReadFileBytes(const std::string& path, uint64_t maxSize) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) Fail(path, errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        int error = errno;
        ::close(fd);
        Fail(path, error);
    }
    if (S_ISDIR(st.st_mode)) {
        ::close(fd);
        throw VFileError(VFileError::Cause::BadPath, path);
    }
    if (uint64_t(st.st_size) > maxSize) {
        ::close(fd);
        throw VFileError(VFileError::Cause::TooLarge, path);
    }
    std::vector<uint8_t> bytes(size_t(st.st_size));
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            int error = errno;
            ::close(fd);
            Fail(path, error);
        }
        if (n == 0) break; // the file shrank meanwhile: take what is there
        done += size_t(n);
    }
    bytes.resize(done);
    ::close(fd);
    return bytes;
}

void WriteFileAtomically(const std::string& path, const uint8_t* data, size_t size) {
    if (IsDirectory(path)) throw VFileError(VFileError::Cause::BadPath, path);
    // A read-only target stays read-only, although the rename could replace it.
    if (FileExists(path) && ::access(path.c_str(), W_OK) != 0) Fail(path, errno);

    std::string temp = DirectoryOf(path) + "/.veltrax-save-XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0) Fail(path, errno);
    auto abandon = [&](int error) {
        ::close(fd);
        ::unlink(temp.c_str());
        Fail(path, error);
    };
    size_t done = 0;
    while (done < size) {
        ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) abandon(errno);
        done += size_t(n);
    }
    if (::fsync(fd) != 0 && errno != EINVAL) abandon(errno);
    // Keep the permissions of the file being replaced; a new file gets the usual ones.
    struct stat st {};
    mode_t mode = 0644;
    if (::stat(path.c_str(), &st) == 0)
        mode = st.st_mode & 07777;
    else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fd, mode);
    if (::close(fd) != 0) {
        int error = errno;
        ::unlink(temp.c_str());
        Fail(path, error);
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        int error = errno;
        ::unlink(temp.c_str());
        Fail(path, error);
    }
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
