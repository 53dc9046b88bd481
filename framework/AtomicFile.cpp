// Streamed atomic file writes on POSIX descriptors.
#include "framework/AtomicFile.h"

#include "framework/FileError.h"
#include "framework/FileServices.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
/// Keeps the file at `path` as its backup: a second link to it under a temporary name
/// renamed over the backup, so the backup is always a whole previous version. Where links
/// are not possible the bytes are copied through a temporary file the same way.
void MakeBackup(const std::string& path, const std::string& directory) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
    const std::string backup = VAtomicFile::BackupPath(path);
    std::string linkPath = directory + "/.veltrax-backup-XXXXXX";
    int fd = ::mkstemp(linkPath.data());
    if (fd < 0) throw VFileError::FromErrno(errno, backup);
    ::close(fd);
    ::unlink(linkPath.c_str());
    if (::link(path.c_str(), linkPath.c_str()) == 0) {
        if (::rename(linkPath.c_str(), backup.c_str()) != 0) {
            int error = errno;
            ::unlink(linkPath.c_str());
            throw VFileError::FromErrno(error, backup);
        }
        return;
    }
    WriteFileAtomically(backup, ReadFileBytes(path, uint64_t(-1)));
}

std::string DirectoryOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}
} // namespace

VAtomicFile::VAtomicFile(std::string target) : path(std::move(target)) {
    if (IsDirectory(path)) throw VFileError(VFileError::Cause::BadPath, path);
    // A read-only target stays read-only, although the rename could replace it.
    if (FileExists(path) && ::access(path.c_str(), W_OK) != 0)
        throw VFileError::FromErrno(errno, path);
    tempPath = DirectoryOf(path) + "/.veltrax-write-XXXXXX";
    fd = ::mkstemp(tempPath.data());
    if (fd < 0) throw VFileError::FromErrno(errno, path);
}

VAtomicFile::~VAtomicFile() {
    Abandon();
}

bool VAtomicFile::Write(const uint8_t* data, size_t size) noexcept {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

void VAtomicFile::Commit() {
    auto abandon = [&](int error) {
        Abandon();
        throw VFileError::FromErrno(error, path);
    };
    if (fd < 0) throw VFileError(VFileError::Cause::Io, path);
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
    int closing = ::close(fd);
    fd = -1;
    if (closing != 0) abandon(errno);
    if (keepBackup) {
        try {
            MakeBackup(path, DirectoryOf(path));
        } catch (const VFileError&) {
            Abandon();
            throw;
        }
    }
    if (::rename(tempPath.c_str(), path.c_str()) != 0) abandon(errno);
    tempPath.clear();
}

void VAtomicFile::Abandon() noexcept {
    if (fd >= 0) ::close(fd);
    fd = -1;
    if (!tempPath.empty()) ::unlink(tempPath.c_str());
    tempPath.clear();
}
