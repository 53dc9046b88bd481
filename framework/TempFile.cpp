// Private temporary files with a lock held for their lifetime, and stale-file clean-up.
#include "framework/TempFile.h"

#include "framework/FileError.h"
#include "framework/FileServices.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr const char* kMarker = ".veltrax-";
constexpr size_t kMaxNamePart = 80; // keeps the whole name far below NAME_MAX
constexpr int kRandomLength = 6;

/// True for names of the form ".<anything>.veltrax-<purpose>-XXXXXX".
bool IsTempFileName(const char* name) {
    size_t length = std::strlen(name);
    if (length < 2 + std::strlen(kMarker) + kRandomLength || name[0] != '.') return false;
    const char* marker = std::strstr(name + 1, kMarker);
    if (!marker) return false;
    const char* purpose = marker + std::strlen(kMarker);
    const char* dash = std::strrchr(purpose, '-');
    return dash && dash > purpose && std::strlen(dash + 1) == kRandomLength;
}
} // namespace

std::string TempFilePrefix(const std::string& forName, const char* purpose) {
    std::string name = forName.substr(0, kMaxNamePart);
    for (char& c : name)
        if (c == '/') c = '_';
    return "." + name + kMarker + purpose + "-";
}

VTempFile::VTempFile(const std::string& directory, const std::string& forName, const char* purpose,
                     Naming naming)
    : directory(directory.empty() ? std::string("./") : directory),
      prefix(TempFilePrefix(forName, purpose)) {
    CleanStaleTempFiles(this->directory);
    if (this->directory.back() != '/') this->directory += '/';
    const std::string& base = this->directory;
    if (naming == Naming::UnnamedWherePossible) {
        int created = ::open(base.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (created >= 0) {
            // Locked as a named one is, so that the name MoveTo gives it is never stale.
            ::flock(created, LOCK_EX);
            fd = created;
            unnamed = true;
            path = base + prefix.substr(0, prefix.size() - 1);
            return;
        }
        // EOPNOTSUPP, EISDIR or EINVAL: this file system has no unnamed files. Anything
        // else (a missing directory, no permission) the named file meets as well.
    }
    for (int attempt = 0; attempt < 8; ++attempt) {
        std::string name = base + prefix + std::string(kRandomLength, 'X');
        // mkostemp creates exclusively (O_EXCL: an existing name or a link is never opened)
        // with mode 0600.
        int created = ::mkostemp(name.data(), O_CLOEXEC);
        if (created < 0) {
            int error = errno;
            throw VFileError::FromErrno(error, base + forName);
        }
        // The lock marks the file live. A clean-up that ran between the creation and the
        // lock may have removed it: then it has no name any more and we try again.
        struct stat st {};
        if (::flock(created, LOCK_EX) == 0 && ::fstat(created, &st) == 0 && st.st_nlink > 0) {
            fd = created;
            path = std::move(name);
            return;
        }
        ::close(created);
    }
    throw VFileError(VFileError::Cause::Io, base + forName);
}

std::string VTempFile::OpenablePath() const {
    return unnamed ? "/proc/self/fd/" + std::to_string(fd) : path;
}

bool VTempFile::GiveName() {
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device random;
    const std::string self = OpenablePath();
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::string name = directory + prefix;
        for (int i = 0; i < kRandomLength; ++i)
            name += kLetters[random() % (sizeof kLetters - 1)];
        // A link never replaces an existing name and never follows one. AT_EMPTY_PATH needs
        // a capability; the link through /proc works for every user.
        if (::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0 ||
            ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            path = std::move(name);
            unnamed = false;
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

VTempFile::~VTempFile() {
    Remove();
}

bool VTempFile::Write(const uint8_t* data, size_t size) noexcept {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

void VTempFile::MoveTo(const std::string& target, unsigned mode, bool refuseNonRegular) {
    auto fail = [&](const VFileError& error) {
        Remove();
        throw error;
    };
    if (fd < 0) fail(VFileError(VFileError::Cause::Io, target));
    if (unnamed && !GiveName()) fail(VFileError::FromErrno(errno, target));
    if (refuseNonRegular) {
        try {
            CheckReplaceable(target);
        } catch (const VFileError& e) {
            fail(e);
        }
    }
    if (::fsync(fd) != 0 && errno != EINVAL) fail(VFileError::FromErrno(errno, target));
    ::fchmod(fd, mode_t(mode));
    // Renamed while still open and locked, so a clean-up never takes it for stale.
    if (::rename(path.c_str(), target.c_str()) != 0) fail(VFileError::FromErrno(errno, target));
    path.clear();
    ::close(fd);
    fd = -1;
}

void VTempFile::Remove() noexcept {
    if (!path.empty() && !unnamed) ::unlink(path.c_str());
    path.clear();
    if (fd >= 0) ::close(fd);
    fd = -1;
}

int CleanStaleTempFiles(const std::string& directory) {
    DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
    if (!dir) return 0;
    int dirFd = ::dirfd(dir);
    int removed = 0;
    while (dirent* entry = ::readdir(dir)) {
        if (!IsTempFileName(entry->d_name)) continue;
        struct stat named {};
        if (::fstatat(dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(named.st_mode) || named.st_uid != ::geteuid()) continue;
        int fd = ::openat(dirFd, entry->d_name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) continue;
        struct stat opened {};
        // Only the file that was checked, and only when no process holds its lock.
        if (::fstat(fd, &opened) == 0 && opened.st_dev == named.st_dev &&
            opened.st_ino == named.st_ino && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            if (::unlinkat(dirFd, entry->d_name, 0) == 0) ++removed;
        }
        ::close(fd);
    }
    ::closedir(dir);
    return removed;
}
