// Streamed atomic file writes through a private temporary file.
#include "framework/AtomicFile.h"

#include "framework/FileError.h"
#include "framework/FileServices.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

VAtomicFile::VAtomicFile(std::string target) : path(std::move(target)) {
    CheckReplaceable(path);
    // A read-only target stays read-only, although the rename could replace it.
    if (FileExists(path) && ::access(path.c_str(), W_OK) != 0)
        throw VFileError::FromErrno(errno, path);
    try {
        temp = std::make_unique<VTempFile>(DirectoryOf(path), FileNameOf(path), "saving");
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
    if (!temp) throw VFileError(VFileError::Cause::Io, path);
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
    temp->MoveTo(path, mode, true);
}

void VAtomicFile::Abandon() noexcept {
    if (temp) temp->Remove();
}
