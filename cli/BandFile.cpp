// Writing and reading the partial result of a band.
//
// Layout, little-endian: "VXBAND02"; the source (paths and digests as length-prefixed
// text and 64-bit words, size, band split, star flag, the sequence's position, every file
// read with its digest); the band number; the rows (width x 3 bytes each, then with stars
// the row's escape counts as LEB128 numbers after their byte count); the ten counters;
// the FNV-1a checksum of all bytes before it; "VXBANDOK".
#include "cli/BandFile.h"

#include "framework/AtomicFile.h"
#include "framework/FileError.h"
#include "framework/FileServices.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace {

// Eight bytes with no terminating zero, which is why both markers are compared with memcmp over a
// fixed length.
constexpr char kMagic[8] = {'V', 'X', 'B', 'A', 'N', 'D', '0', '2'};
constexpr char kEnd[8] = {'V', 'X', 'B', 'A', 'N', 'D', 'O', 'K'};
constexpr uint64_t kFnvOffset = 1469598103934665603ull, kFnvPrime = 1099511628211ull;
// Limits a reader applies before it trusts what a header says.
constexpr uint32_t kMaxText = 4096, kMaxBands = 100000, kMaxSide = 30000, kMaxFiles = 100000;

// The running value h is passed in and returned, so hashing data in pieces gives the same result
// as hashing it at once. The writer, the reader and FileDigest all rely on this.
uint64_t Fnv(uint64_t h, const uint8_t* data, size_t size) {
    for (size_t i = 0; i < size; ++i)
        h = (h ^ data[i]) * kFnvPrime;
    return h;
}

/// The header bytes of a source and band.
std::vector<uint8_t> EncodeHeader(const VBandSource& s, int band) {
    // The order of fields from here on is the file format: ReadHeader takes them back by position,
    // so a change here needs the same change there.
    std::vector<uint8_t> out(kMagic, kMagic + 8);
    const auto word = [&](uint64_t v, int bytes) {
        // Lowest byte first, whatever the machine's own order: 640 in four bytes becomes 80 02 00
        // 00 in hexadecimal.
        for (int i = 0; i < bytes; ++i)
            out.push_back(uint8_t(v >> (8 * i)));
    };
    const auto text = [&](const std::string& t) {
        word(t.size(), 4);
        out.insert(out.end(), t.begin(), t.end());
    };
    text(s.workspace);
    word(s.workspaceDigest, 8);
    text(s.settings);
    word(s.settingsDigest, 8);
    text(s.environment);
    word(s.environmentDigest, 8);
    text(s.camera);
    word(uint32_t(s.width), 4);
    word(uint32_t(s.height), 4);
    // firstRows holds one entry more than there are bands, so {0, 160, 320, 480} is stored as 3
    // followed by four row numbers. The vector must not be empty here.
    word(uint32_t(s.firstRows.size() - 1), 4);
    for (int row : s.firstRows)
        word(uint32_t(row), 4);
    word(s.stars ? 1 : 0, 1);
    word(s.randomDraws, 8);
    word(s.randomState, 4);
    word(uint32_t(s.files.size()), 4);
    for (const VSourceFile& f : s.files) {
        text(f.path);
        word(f.digest, 8);
    }
    word(uint32_t(band), 4);
    return out;
}

// Writes 80 bytes, eight for each counter. Check assigns them back by position, so the order here
// and in its initialiser must agree.
void PutCounters(std::vector<uint8_t>& out, const VRenderStatistics& c) {
    for (uint64_t v : {uint64_t(c.currentStep), uint64_t(c.totalSteps), c.primaryRays,
                       c.reflectedRays, c.transmittedRays, c.shadowRays, c.polygonTests,
                       c.polygonIntersections, c.octreeIntersections, c.octreeSize})
        for (int i = 0; i < 8; ++i)
            out.push_back(uint8_t(v >> (8 * i)));
}

} // namespace

uint64_t FileDigest(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // An empty file that opens yields the starting value kFnvOffset, so it stays distinct from
    // this 0.
    if (fd < 0) return 0;
    uint64_t h = kFnvOffset;
    std::vector<uint8_t> chunk(1 << 16);
    for (;;) {
        const ssize_t n = ::read(fd, chunk.data(), chunk.size());
        // A signal may interrupt the read before any byte arrives; that is not the end of the
        // file, so the read is repeated.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        h = Fnv(h, chunk.data(), size_t(n));
    }
    ::close(fd);
    return h;
}

// Keeps the order of the paths. FilesDifference compares two such lists position by position, so
// the callers' order matters.
std::vector<VSourceFile> DigestFiles(const std::vector<std::string>& paths) {
    std::vector<VSourceFile> files;
    for (const std::string& path : paths)
        files.push_back({path, FileDigest(path)});
    return files;
}

std::string BandPartPath(const std::string& picturePath, int band, int bands) {
    std::filesystem::path p(picturePath);
    // Drops the last extension alone: out/PIC.JPG with band 2 of 4 becomes
    // out/PIC.band-2-of-4.part.
    p.replace_extension();
    return p.string() + ".band-" + std::to_string(band) + "-of-" + std::to_string(bands) + ".part";
}

// ---- writing

VBandWriter::VBandWriter(const std::string& path, const VBandSource& source, int band)
    : path(path), file(std::make_unique<VAtomicFile>(path)), checksum(kFnvOffset) {
    buffer.reserve(1 << 20);
    const std::vector<uint8_t> header = EncodeHeader(source, band);
    // The header passes through Put like the rows, so the checksum covers it as well.
    Put(header.data(), header.size());
}

VBandWriter::~VBandWriter() = default;

// Each byte enters the checksum once, in file order, before it is buffered; anything written
// around Put would make Check fail.
void VBandWriter::Put(const void* data, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    checksum = Fnv(checksum, bytes, size);
    buffer.insert(buffer.end(), bytes, bytes + size);
    if (buffer.size() >= (1u << 20)) Flush();
}

void VBandWriter::Flush() {
    if (buffer.empty()) return;
    // The buffer is cleared after a successful write; a failed one leaves through the exception.
    if (!file->Write(buffer.data(), buffer.size())) throw VFileError::FromErrno(errno, path);
    buffer.clear();
}

// A null escapes leaves out the packed counts and their length. The reader decides by the header's
// star flag, so the caller must pass null exactly when that flag is off.
void VBandWriter::WriteBandRow(const uint8_t* rgb, const uint32_t* escapes, int width) {
    Put(rgb, size_t(width) * 3);
    if (!escapes) return;
    std::vector<uint8_t> packed;
    packed.reserve(size_t(width));
    for (int j = 0; j < width; ++j) {
        uint32_t v = escapes[j];
        do {
            // Seven bits a byte, lowest first, the top bit set while more follow: 300 becomes AC
            // 02. The do loop gives a zero count its one byte, so a row packs to at least width
            // bytes.
            packed.push_back(uint8_t((v & 0x7F) | (v >= 0x80 ? 0x80 : 0)));
            v >>= 7;
        } while (v);
    }
    const uint32_t size = uint32_t(packed.size());
    uint8_t length[4] = {uint8_t(size), uint8_t(size >> 8), uint8_t(size >> 16),
                         uint8_t(size >> 24)};
    Put(length, 4);
    Put(packed.data(), packed.size());
}

void VBandWriter::Commit(const VRenderStatistics& counters) {
    std::vector<uint8_t> tail;
    PutCounters(tail, counters);
    Put(tail.data(), tail.size());
    // Taken before the trailer goes through Put, which would otherwise mix the stored sum into
    // itself.
    const uint64_t sum = checksum;
    uint8_t trailer[16];
    for (int i = 0; i < 8; ++i)
        trailer[i] = uint8_t(sum >> (8 * i));
    std::memcpy(trailer + 8, kEnd, 8);
    Put(trailer, sizeof trailer);
    // The last bytes may still be in the buffer, so they must reach the temporary file before it
    // is renamed.
    Flush();
    file->Commit();
}

// ---- reading

VBandReader::~VBandReader() {
    // fd is still -1 when the open itself failed, and then there is nothing to close.
    if (fd >= 0) ::close(fd);
}

// Delivers exactly size bytes, across buffer refills if need be, or returns false at the end of
// the file or on a read error; the output may then be partly filled.
bool VBandReader::Fill(void* data, size_t size) {
    auto* out = static_cast<uint8_t*>(data);
    while (size) {
        if (at == end) {
            ssize_t n;
            do
                n = ::read(fd, buffer.data(), buffer.size());
            while (n < 0 && errno == EINTR);
            if (n <= 0) return false;
            at = 0;
            end = size_t(n);
        }
        const size_t take = std::min(size, end - at);
        std::memcpy(out, buffer.data() + at, take);
        // Counts the bytes handed out, not those read ahead into the buffer, so the checksum
        // matches the caller's position in the file.
        checksum = Fnv(checksum, buffer.data() + at, take);
        at += take;
        out += take;
        size -= take;
    }
    return true;
}

std::unique_ptr<VBandReader> VBandReader::Open(const std::string& path, std::string& error,
                                               bool* unreadable) {
    std::unique_ptr<VBandReader> r(new VBandReader);
    r->path = path;
    try {
        // Release hands the descriptor to the reader, whose destructor closes it on every later
        // return.
        r->fd = OpenRegularFile(path, UINT64_MAX).handle.Release();
    } catch (const VFileError& e) {
        error = path + ": " + VFileError::Describe(e.GetCause(), e.Errno());
        // Set but never cleared, so one flag can be passed for several files and tells whether at
        // least one was unreadable.
        if (unreadable) *unreadable = true;
        return nullptr;
    }
    // Fill reads at most the buffer's size at a time, so the buffer must have its length before
    // the header is read.
    r->buffer.resize(1 << 20);
    if (!r->ReadHeader(error)) return nullptr;
    return r;
}

bool VBandReader::ReadHeader(std::string& error) {
    checksum = kFnvOffset;
    char magic[8];
    if (!Fill(magic, 8) || std::memcmp(magic, kMagic, 8) != 0) {
        error = path + ": not a partial result of a band";
        return false;
    }
    // Once false, ok stays false. The fields after a failure are parsed to no effect, the loops
    // and allocations that depend on them are held back, and the single test near the end reports
    // it.
    bool ok = true;
    const auto word = [&](int bytes) -> uint64_t {
        uint8_t b[8] = {};
        if (!Fill(b, size_t(bytes))) ok = false;
        uint64_t v = 0;
        for (int i = 0; i < bytes; ++i)
            v |= uint64_t(b[i]) << (8 * i);
        return v;
    };
    const auto text = [&]() -> std::string {
        const uint64_t size = word(4);
        // The length is tested before the string is allocated, so a damaged header cannot ask for
        // gigabytes.
        if (!ok || size > kMaxText) {
            ok = false;
            return {};
        }
        std::string t(size, '\0');
        if (!Fill(t.data(), size)) ok = false;
        return t;
    };
    VBandSource& s = source;
    s.workspace = text();
    s.workspaceDigest = word(8);
    s.settings = text();
    s.settingsDigest = word(8);
    s.environment = text();
    s.environmentDigest = word(8);
    s.camera = text();
    s.width = int(word(4));
    s.height = int(word(4));
    const uint64_t bands = word(4);
    // These limits come before firstRows is sized from bands. A picture cannot have more bands
    // than rows, as each band has at least one.
    if (ok && (s.width < 2 || s.width > int(kMaxSide) || s.height < 2 || s.height > int(kMaxSide) ||
               bands < 1 || bands > kMaxBands || bands > uint64_t(s.height)))
        ok = false;
    if (ok) {
        s.firstRows.resize(size_t(bands) + 1);
        for (int& row : s.firstRows)
            row = int(word(4));
        // The split must cover the picture with bands of at least one row.
        ok = ok && s.firstRows.front() == 0 && s.firstRows.back() == s.height;
        // Strictly rising from 0 to the height, the entries also all lie inside the picture. {0,
        // 160, 160, 480} is refused because its second band would be empty.
        for (size_t i = 1; ok && i < s.firstRows.size(); ++i)
            ok = s.firstRows[i] > s.firstRows[i - 1];
    }
    s.stars = ok && word(1) != 0;
    s.randomDraws = word(8);
    s.randomState = uint32_t(word(4));
    const uint64_t files = word(4);
    if (files > kMaxFiles) ok = false;
    for (uint64_t i = 0; ok && i < files; ++i) {
        VSourceFile f;
        f.path = text();
        f.digest = word(8);
        s.files.push_back(std::move(f));
    }
    band = int(word(4));
    // FirstRow and Rows index firstRows with band - 1 and band, so a number outside 1 to bands
    // must not get past this point.
    if (!ok || band < 1 || uint64_t(band) > bands) {
        error = path + ": damaged partial result (its header does not hold together)";
        return false;
    }
    // The descriptor is ahead of the parser by the unread bytes in the buffer: with 5000 bytes
    // read and 4700 of them unused, the rows start at 300.
    rowsStart = uint64_t(::lseek(fd, 0, SEEK_CUR)) - (end - at);
    return true;
}

bool VBandReader::ReadRow(uint8_t* rgb, uint32_t* escapes) {
    if (!Fill(rgb, size_t(source.width) * 3)) return false;
    if (!source.stars) return true;
    uint8_t length[4];
    if (!Fill(length, 4)) return false;
    const uint32_t size = uint32_t(length[0]) | uint32_t(length[1]) << 8 |
                          uint32_t(length[2]) << 16 | uint32_t(length[3]) << 24;
    // A 32-bit count packs into one to five bytes, so a row 640 wide needs 640 to 3200. The test
    // also bounds the allocation that follows.
    if (size < uint32_t(source.width) || size > uint32_t(source.width) * 5) return false;
    std::vector<uint8_t> packed(size);
    if (!Fill(packed.data(), size)) return false;
    size_t k = 0;
    for (int j = 0; j < source.width; ++j) {
        uint32_t v = 0;
        for (int shift = 0;; shift += 7) {
            // The fifth byte has shift 28. A sixth would have 35, more than a 32-bit value can be
            // shifted by, so a longer number is refused.
            if (k >= packed.size() || shift > 28) return false;
            const uint8_t b = packed[k++];
            v |= uint32_t(b & 0x7F) << shift;
            if (!(b & 0x80)) break;
        }
        escapes[j] = v;
    }
    // Bytes left over after the last pixel mean that the length and the counts disagree.
    return k == packed.size();
}

// Call it right after Open, while the position is at the first row. It reads through ReadRow, so
// the packed counts are decoded and tested too.
bool VBandReader::Check(std::string& error) {
    std::vector<uint8_t> rgb(size_t(source.width) * 3);
    std::vector<uint32_t> escapes(size_t(source.width));
    for (int r = 0; r < Rows(); ++r)
        if (!ReadRow(rgb.data(), escapes.data())) {
            error = path + ": truncated or damaged partial result (row " +
                    std::to_string(FirstRow() + r) + " of " + std::to_string(source.height) +
                    " is incomplete)";
            return false;
        }
    uint64_t v[10];
    for (uint64_t& x : v) {
        uint8_t b[8];
        if (!Fill(b, 8)) {
            error = path + ": truncated partial result (its counters are missing)";
            return false;
        }
        x = 0;
        for (int i = 0; i < 8; ++i)
            x |= uint64_t(b[i]) << (8 * i);
    }
    // The sum so far covers all that precedes the trailer; reading the trailer through Fill
    // changes checksum, so the value is kept first.
    const uint64_t expected = checksum;
    uint8_t trailer[16];
    if (!Fill(trailer, 16)) {
        error = path + ": truncated partial result (its checksum is missing)";
        return false;
    }
    uint64_t sum = 0;
    for (int i = 0; i < 8; ++i)
        sum |= uint64_t(trailer[i]) << (8 * i);
    uint8_t extra;
    // The last test expects Fill to fail: one more byte after the end marker means the file is
    // longer than was written.
    if (sum != expected || std::memcmp(trailer + 8, kEnd, 8) != 0 || Fill(&extra, 1)) {
        error = path + ": damaged partial result (its checksum does not match)";
        return false;
    }
    // Same order as PutCounters; the first two are narrowed back to the 32 bits they had before
    // writing.
    counters = {uint32_t(v[0]), uint32_t(v[1]), v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]};
    // Back to the first row for the merge.
    if (::lseek(fd, off_t(rowsStart), SEEK_SET) < 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    // Moving the descriptor is not enough: without emptying the buffer, the next ReadRow would
    // take stale bytes from the end of the file.
    at = end = 0;
    return true;
}
