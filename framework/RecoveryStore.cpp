// Recovery files: a small header naming the document, then its snapshot's parts.
#include "framework/RecoveryStore.h"

#include "framework/FileError.h"
#include "framework/FileServices.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A file starts with these 8 bytes, then three strings (original path, title, extension), the save
// time in 8 bytes and the part count in 4. Each part follows as its name, its size in 8 bytes and
// its content. Write and Read must keep to the same order.
constexpr char kMagic[8] = {'V', 'L', 'T', 'X', 'R', 'E', 'C', '1'};
constexpr char kLockName[] = "lock";

// Numbers go out lowest byte first whatever the machine's own order: 0x01020304 is stored as 04 03
// 02 01.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}
void PutU64(std::vector<uint8_t>& out, uint64_t v) {
    for (int i = 0; i < 8; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}
void PutString(std::vector<uint8_t>& out, const std::string& s) {
    // The length goes ahead of the characters and there is no end mark, so a string may hold any
    // byte.
    PutU32(out, uint32_t(s.size()));
    out.insert(out.end(), s.begin(), s.end());
}

/// Reads the header and parts back, refusing any length the bytes cannot hold.
class Reader {
public:
    explicit Reader(const std::vector<uint8_t>& bytes) : bytes(bytes) {}
    bool Take(void* out, size_t n) {
        // The position never passes the end, so this subtraction cannot wrap, while adding n to
        // the position could with a huge length from a damaged file.
        if (n > bytes.size() - at) return false;
        std::memcpy(out, bytes.data() + at, n);
        at += n;
        return true;
    }
    bool U32(uint32_t& v) {
        uint8_t b[4];
        if (!Take(b, 4)) return false;
        v = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
        return true;
    }
    bool U64(uint64_t& v) {
        // The low half comes first, matching the byte order of PutU64.
        uint32_t lo, hi;
        if (!U32(lo) || !U32(hi)) return false;
        v = uint64_t(hi) << 32 | lo;
        return true;
    }
    bool Bytes(std::vector<uint8_t>& out, uint64_t n) {
        // Checking before the assignment keeps a false length from causing a huge allocation.
        if (n > bytes.size() - at) return false;
        out.assign(bytes.begin() + long(at), bytes.begin() + long(at + n));
        at += size_t(n);
        return true;
    }
    bool String(std::string& s) {
        uint32_t n;
        if (!U32(n) || n > bytes.size() - at) return false;
        s.assign(reinterpret_cast<const char*>(bytes.data() + at), n);
        at += n;
        return true;
    }
    bool AtEnd() const { return at == bytes.size(); }

private:
    // Only a reference, so the byte vector must outlive the reader.
    const std::vector<uint8_t>& bytes;
    size_t at = 0;
};

// A directory that already exists counts as success, but a plain file of that name does not. New
// directories are open to their owner only.
bool MakeDirectory(const std::string& path) {
    if (::mkdir(path.c_str(), 0700) == 0) return true;
    return errno == EEXIST && IsDirectory(path);
}

bool MakeDirectories(const std::string& path) {
    // The search starts at 1 to pass over the leading slash. For "/a/b/c" it makes "/a" and
    // "/a/b". Failures here are ignored because a missing parent makes the last call fail anyway.
    for (size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1))
        MakeDirectory(path.substr(0, slash));
    return MakeDirectory(path);
}

// Collects the names before returning, so callers can delete files without disturbing an open
// directory scan. A directory that cannot be opened gives an empty list.
std::vector<std::string> Entries(const std::string& directory) {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(directory.c_str())) {
        while (dirent* e = ::readdir(d))
            if (std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, ".."))
                names.push_back(e->d_name);
        ::closedir(d);
    }
    return names;
}

bool EndsWith(const std::string& s, const char* tail) {
    size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

/// True when no running instance holds the folder's lock.
bool IsOrphan(const std::string& folder) {
    int fd = ::open((folder + "/" + kLockName).c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return true; // a folder without a lock file was never finished or is stale
    // The lock is tried without waiting. If it is obtained, no one else holds it, and closing the
    // descriptor gives it up again.
    bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

} // namespace

// The pointer leads into the given vector and is valid only while that vector is unchanged. With
// equal names the first part is found.
const VSnapshotPart* FindSnapshotPart(const std::vector<VSnapshotPart>& parts,
                                      const std::string& name) {
    for (const VSnapshotPart& p : parts)
        if (p.name == name) return &p;
    return nullptr;
}

std::string VRecoveryStore::DefaultBase() {
    std::string home;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        home = xdg;
    else if (const char* h = std::getenv("HOME"); h && h[0] == '/')
        home = std::string(h) + "/.local/share";
    else
        home = "/tmp";
    return home + "/veltrax/recovery";
}

// Each instance gets a folder of its own, such as "1234-567890" from process id and random number,
// and holds a lock on a file in it for its lifetime. Any failure leaves lockFd unset and the
// constructor simply returns.
VRecoveryStore::VRecoveryStore(std::string baseFolder) : base(std::move(baseFolder)) {
    if (!MakeDirectories(base)) return;
    std::random_device random;
    folder = base + "/" + std::to_string(::getpid()) + "-" + std::to_string(random());
    if (!MakeDirectory(folder)) return;
    int fd = ::open((folder + "/" + kLockName).c_str(),
                    O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return;
    }
    // Set last, so a valid descriptor means that both the folder and the held lock exist.
    lockFd = fd;
}

// A normal end leaves nothing to recover. The lock is released only after the files and the folder
// are removed, so another instance does not take the folder for an orphan in the meantime.
VRecoveryStore::~VRecoveryStore() {
    if (lockFd < 0) return;
    for (const std::string& name : Entries(folder))
        ::unlink((folder + "/" + name).c_str());
    ::rmdir(folder.c_str());
    ::close(lockFd);
}

void VRecoveryStore::Write(const std::string& id, const VRecoveryInfo& info,
                           const std::vector<VSnapshotPart>& parts) {
    if (!IsUsable()) return;
    std::vector<uint8_t> out(kMagic, kMagic + sizeof kMagic);
    PutString(out, info.originalPath);
    PutString(out, info.title);
    PutString(out, info.extension);
    PutU64(out, uint64_t(info.savedAt));
    PutU32(out, uint32_t(parts.size()));
    // Adds up the final size so the buffer grows once. The 12 is the 4-byte name length plus the
    // 8-byte content size: a part "document" of 100 bytes takes 12 + 8 + 100 = 120.
    size_t total = out.size();
    for (const VSnapshotPart& p : parts)
        total += 12 + p.name.size() + p.bytes.size();
    out.reserve(total);
    for (const VSnapshotPart& p : parts) {
        PutString(out, p.name);
        PutU64(out, p.bytes.size());
        out.insert(out.end(), p.bytes.begin(), p.bytes.end());
    }
    // The atomic write replaces an earlier snapshot with the same id as a whole. Nothing is caught
    // here, so a VFileError from it reaches the caller.
    WriteFileAtomically(folder + "/" + id + ".rec", out);
}

void VRecoveryStore::Remove(const std::string& id) {
    if (IsUsable()) ::unlink((folder + "/" + id + ".rec").c_str());
}

// With parts null the whole file is still checked but only info is handed out. On failure parts
// stays as it was, while info may already hold some of the fields.
bool VRecoveryStore::Read(const std::string& path, VRecoveryInfo& info,
                          std::vector<VSnapshotPart>* parts) {
    std::vector<uint8_t> bytes;
    try {
        // The cast comes before the shift because 4 << 30 does not fit in an int.
        bytes = ReadFileBytes(path, uint64_t(4) << 30);
    } catch (const VFileError&) {
        return false;
    }
    Reader r(bytes);
    char magic[sizeof kMagic];
    uint64_t savedAt = 0;
    uint32_t count = 0;
    if (!r.Take(magic, sizeof magic) || std::memcmp(magic, kMagic, sizeof magic) ||
        !r.String(info.originalPath) || !r.String(info.title) || !r.String(info.extension) ||
        !r.U64(savedAt) || !r.U32(count))
        return false;
    info.savedAt = int64_t(savedAt);
    std::vector<VSnapshotPart> read;
    for (uint32_t i = 0; i < count; ++i) {
        VSnapshotPart part;
        uint64_t size;
        if (!r.String(part.name) || !r.U64(size) || !r.Bytes(part.bytes, size)) return false;
        if (parts) read.push_back(std::move(part));
    }
    // Bytes left over mean the file does not match its own counts, so it is refused. The
    // "document" part is required only when the parts are asked for.
    if (!r.AtEnd() || (parts && !FindSnapshotPart(read, "document"))) return false;
    if (parts) *parts = std::move(read);
    return true;
}

void VRecoveryStore::Discard(const std::string& path) {
    ::unlink(path.c_str());
    // The folder goes too once only the lock file, or nothing, is left in it. Other recovery files
    // in it keep both the folder and its lock file.
    std::string folder = path.substr(0, path.rfind('/'));
    std::vector<std::string> left = Entries(folder);
    if (std::all_of(left.begin(), left.end(),
                    [](const std::string& n) { return n == kLockName; })) {
        ::unlink((folder + "/" + kLockName).c_str());
        ::rmdir(folder.c_str());
    }
}

// Searching also cleans up: orphaned files that are unreadable or out of date are deleted on the
// way, as are folders left empty. The files returned stay on disk until Discard is called for
// them.
std::vector<VRecoveryEntry> VRecoveryStore::FindOrphans() const {
    std::vector<VRecoveryEntry> found;
    for (const std::string& name : Entries(base)) {
        std::string instance = base + "/" + name;
        // The own folder is skipped first, as its snapshots belong to the running instance.
        // Folders whose lock is held are left alone.
        if (instance == folder || !IsDirectory(instance) || !IsOrphan(instance)) continue;
        for (const std::string& file : Entries(instance)) {
            if (file == kLockName) continue;
            std::string path = instance + "/" + file;
            VRecoveryEntry entry{path, {}};
            if (!EndsWith(file, ".rec") || !Read(path, entry.info, nullptr)) {
                Discard(path); // a damaged or unfinished file recovers nothing
                continue;
            }
            struct stat own {};
            // An untitled document or one whose original is gone keeps its entry. Times are in
            // whole seconds and only a later one counts, so a file saved in the same second as the
            // snapshot does not discard it.
            if (!entry.info.originalPath.empty() &&
                ::stat(entry.info.originalPath.c_str(), &own) == 0 &&
                own.st_mtime > entry.info.savedAt) {
                Discard(path); // saved after the last autosave
                continue;
            }
            found.push_back(std::move(entry));
        }
        Discard(instance + "/.none"); // removes the folder once nothing is left in it
    }
    // Newest snapshot first.
    std::sort(found.begin(), found.end(), [](const VRecoveryEntry& a, const VRecoveryEntry& b) {
        return a.info.savedAt > b.info.savedAt;
    });
    return found;
}
