// Streamed atomic file writes through a private temporary file, with an optional backup.
#include "framework/AtomicFile.h"

#include "framework/FileError.h"
#include "framework/FileServices.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {
/// Keeps the file at `path` as its backup: a second link to it under a temporary name
/// renamed over the backup, so the backup is always a whole previous version. Where links
/// are not possible the bytes are copied through a temporary file the same way.
void MakeBackup(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
    const std::string backup = VAtomicFile::BackupPath(path);
    std::string linkPath =
        DirectoryOfPath(path) + "/" + TempFilePrefix(FileNameOfPath(path), "backup") + "XXXXXX";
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
} // namespace

VAtomicFile::VAtomicFile(std::string target) : path(std::move(target)) {
    CheckReplaceable(path);
    // A read-only target stays read-only, although the rename could replace it.
    if (FileExists(path) && ::access(path.c_str(), W_OK) != 0)
        throw VFileError::FromErrno(errno, path);
    try {
        temp = std::make_unique<VTempFile>(DirectoryOfPath(path), FileNameOfPath(path), "saving");
    } catch (const VFileError& e) {
        throw VFileError(e.GetCause(), path, e.Errno());
    }
}

VAtomicFile::~VAtomicFile() = default;

int VAtomicFile::Descriptor() const {
    return temp ? temp->Descriptor() : -1;
}

bool VAtomicFile::Write(const uint8_t* data, size_t size) noexcept {
    if (!temp || !temp->IsOpen()) {
        errno = EBADF;
        return false;
    }
    return temp->Write(data, size);
}

void VAtomicFile::Commit() {
    if (!temp || !temp->IsOpen()) throw VFileError(VFileError::Cause::Io, path);
    // Keep the permissions of the file being replaced; a new file gets the usual ones.
    struct stat st {};
    mode_t mode;
    if (::stat(path.c_str(), &st) == 0)
        mode = st.st_mode & 07777;
    else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (keepBackup) {
        try {
            MakeBackup(path);
        } catch (const VFileError&) {
            Abandon();
            throw;
        }
    }
    temp->MoveTo(path, mode, true);
}

void VAtomicFile::Abandon() noexcept {
    if (temp) temp->Remove();
}
