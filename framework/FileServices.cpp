// Opening, reading and atomically writing files on POSIX file descriptors.
#include "framework/FileServices.h"

#include "framework/AtomicFile.h"
#include "framework/FileError.h"
#include "framework/FileReadLog.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

// Wraps POSIX file calls so that failures while opening, reading or writing surface as VFileError,
// with the cause derived from errno. ReadFileBytes gets its descriptor from OpenRegularFile, which
// checks the file before handing it over in an owning handle; writing goes through VAtomicFile and
// ends in a commit or an abandon. The small queries at the end do not throw: they report failure
// as false or an empty value.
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

std::string VFileError::Describe(Cause cause, int error) {
    switch (cause) {
    case Cause::NotFound:
        return "no such file";
    case Cause::BadPath:
        // An error of 0 means no system call failed, so there is no strerror text to show.
        return error == EISDIR || error == 0 ? "it is a directory or an unusable path"
                                             : std::strerror(error);
    case Cause::AccessDenied:
        return "permission denied";
    case Cause::DiskFull:
        return "the disk is full";
    case Cause::TooLarge:
        return "the file is larger than " + std::to_string(kMaxDocumentFileSize >> 20) + " MiB";
    case Cause::NotRegular:
        return "it is not a regular file";
    case Cause::Io:
        break;
    }
    return error ? std::string(std::strerror(error)) : "input/output error";
}

VFileHandle& VFileHandle::operator=(VFileHandle&& other) noexcept {
    // Without this test, self-assignment would close the descriptor and then keep its dead number.
    if (this != &other) {
        if (fd >= 0) ::close(fd);
        fd = other.Release();
    }
    return *this;
}

VFileHandle::~VFileHandle() {
    if (fd >= 0) ::close(fd);
}

// Leaves -1 behind, so the destructor of a moved-from handle closes nothing.
int VFileHandle::Release() noexcept {
    int released = fd;
    fd = -1;
    return released;
}

VOpenedFile OpenRegularFile(const std::string& path, uint64_t maxSize) {
    // O_NONBLOCK keeps a FIFO or a device named like a document from blocking the open;
    // anything but a regular file is then refused before a byte is read.
    VOpenedFile file;
    // The handle owns the descriptor at once, so each throw below closes it. O_CLOEXEC keeps it
    // out of programs started later, and O_NOCTTY stops a terminal from becoming the controlling
    // one.
    file.handle = VFileHandle(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!file.handle) throw VFileError::FromErrno(errno, path);
    int fd = file.handle.Get();
    struct stat st {};
    // Examines the descriptor rather than the path, so the checks apply to the very file that was
    // opened even if the name is replaced meanwhile.
    if (::fstat(fd, &st) != 0) throw VFileError::FromErrno(errno, path);
    if (S_ISDIR(st.st_mode)) throw VFileError(VFileError::Cause::BadPath, path, EISDIR);
    if (!S_ISREG(st.st_mode)) throw VFileError(VFileError::Cause::NotRegular, path);
    // A file of exactly maxSize bytes still passes.
    if (uint64_t(st.st_size) > maxSize) throw VFileError(VFileError::Cause::TooLarge, path);
    // Reads of a regular file block as usual from here on.
    int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    file.size = uint64_t(st.st_size);
    // Reached only after every check, so refused files never enter the log.
    NoteFileRead(path);
    return file;
}

std::vector<uint8_t> ReadFileBytes(const std::string& path, uint64_t maxSize) {
    VOpenedFile file = OpenRegularFile(path, maxSize);
    std::vector<uint8_t> bytes(size_t(file.size));
    size_t done = 0;
    // One read may return fewer bytes than asked, so the loop continues from done. The size was
    // fixed at opening: bytes appended later are not read.
    while (done < bytes.size()) {
        ssize_t n = ::read(file.handle.Get(), bytes.data() + done, bytes.size() - done);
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
        // The error is built before Abandon, because system calls made during the cleanup could
        // overwrite errno.
        VFileError error = VFileError::FromErrno(errno, path);
        file.Abandon();
        throw error;
    }
    file.Commit();
}

// Two files that cannot be examined give equal stamps, so equality alone does not show that a file
// exists.
VFileStamp FileStampOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {};
    return {uint64_t(st.st_dev), uint64_t(st.st_ino), uint64_t(st.st_size),
            int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

void CheckReplaceable(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return; // nothing there (or the save will say why)
    if (S_ISREG(st.st_mode)) return;
    // For a link, stat overwrites st with the target's data, so the tests below judge the target.
    // A link to a regular file therefore passes.
    if (S_ISLNK(st.st_mode) && ::stat(path.c_str(), &st) != 0) return; // a dangling link
    if (S_ISREG(st.st_mode)) return;
    if (S_ISDIR(st.st_mode)) throw VFileError(VFileError::Cause::BadPath, path, EISDIR);
    throw VFileError(VFileError::Cause::NotRegular, path);
}

std::optional<uint64_t> FreeBytesAt(const std::string& directory) {
    struct statvfs vfs {};
    if (::statvfs(directory.c_str(), &vfs) != 0) return std::nullopt;
    // f_bavail leaves out blocks reserved for the superuser and counts in units of f_frsize: 1000
    // blocks of 4096 bytes give 4096000. Widening first keeps the product from overflowing
    // narrower types.
    return uint64_t(vfs.f_bavail) * uint64_t(vfs.f_frsize);
}

std::string DirectoryOfPath(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    // "/a.wsp" gives "/" rather than an empty string, and "/x/a.wsp" gives "/x".
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string FileNameOfPath(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Follows links, so a dangling one counts as missing. Anything but a directory counts as a file
// here, devices and FIFOs included.
bool FileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool IsDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool RemoveFile(const std::string& path) {
    // A file that was already missing counts as removed.
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}
