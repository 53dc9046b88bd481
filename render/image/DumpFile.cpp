// Writing and reading the uncompressed dump file.
#include "render/image/DumpFile.h"

#include "framework/FileError.h"
#include "framework/FileServices.h"
#include "render/image/ImageError.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr size_t kBufferSize = 64 * 1024;

std::string Incomplete(const std::string& name) {
    return "Cant read " + name + ", the dump file is incomplete.";
}

std::string TooLarge(const std::string& name, uint16_t width, uint16_t height) {
    return "Cant read " + name + ", its picture of " + std::to_string(width) + " x " +
           std::to_string(height) + " pixels is too large.";
}

// pixelBytes needs 64 bits: the largest header, 65535 x 65535, promises 12,884,508,675 bytes.
struct DumpSize {
    uint16_t width;
    uint16_t height;
    uint64_t pixelBytes;
};

/// Decodes the header and checks the picture size against the limit.
DumpSize CheckHeader(const uint8_t* header, const std::string& name, size_t maxPixels) {
    DumpSize size;
    // The low byte comes first: header bytes 0x80 0x02 give 128 + 2 * 256 = 640.
    size.width = uint16_t(header[0] | header[1] << 8);
    size.height = uint16_t(header[2] | header[3] << 8);
    // Widened before multiplying, because two uint16_t operands would be multiplied as int and
    // 65535 * 65535 overflows that. A zero width or height passes the limit with pixelBytes 0.
    uint64_t pixels = uint64_t(size.width) * size.height;
    if (pixels > maxPixels) throw VImageError(TooLarge(name, size.width, size.height));
    size.pixelBytes = 3 * pixels;
    return size;
}
} // namespace

VDumpWriter::VDumpWriter(const std::string& path, uint16_t width, uint16_t height)
    : path(path), width(width), height(height) {
    // Never through a link, never into a FIFO or device (the open would block or the
    // bytes go elsewhere).
    CheckReplaceable(path);
    // The flags enforce the rule at the open itself, since the path may have changed after
    // CheckReplaceable looked at it. O_NONBLOCK serves only this open and is cleared again below.
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK,
                0666);
    if (fd < 0) throw VFileError::FromErrno(errno, path);
    struct stat st {};
    // The destructor does not run when a constructor throws, so the descriptor has to be closed
    // here.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        fd = -1;
        throw VFileError(VFileError::Cause::NotRegular, path);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    WriteHeader();
}

// Neither checks nor truncates the descriptor; the dump starts at its current offset.
VDumpWriter::VDumpWriter(int descriptor, const std::string& name, uint16_t width, uint16_t height)
    : path(name), fd(descriptor), ownsDescriptor(false), width(width), height(height) {
    WriteHeader();
}

// The header goes through Put like any row, so it waits in the buffer and reaches the file with
// the first Flush.
void VDumpWriter::WriteHeader() {
    buffer.reserve(kBufferSize);
    const uint8_t header[kDumpHeaderSize] = {uint8_t(width), uint8_t(width >> 8), uint8_t(height),
                                             uint8_t(height >> 8)};
    Put(header, sizeof header);
}

// Bytes still in the buffer are dropped, not written: only Close delivers the tail of the picture.
VDumpWriter::~VDumpWriter() {
    if (fd >= 0 && ownsDescriptor) ::close(fd);
}

// Keeps the buffer below kBufferSize between calls, so there is room on entry and each pass makes
// progress. With 65,000 bytes buffered, a row of 1,920 puts in 536, flushes, and leaves 1,384 for
// the next block.
void VDumpWriter::Put(const uint8_t* data, size_t size) {
    if (fd < 0) throw std::logic_error("dump file written after closing");
    while (size > 0) {
        size_t room = kBufferSize - buffer.size();
        size_t part = size < room ? size : room;
        buffer.insert(buffer.end(), data, data + part);
        data += part;
        size -= part;
        if (buffer.size() == kBufferSize) Flush();
    }
}

void VDumpWriter::Flush() {
    size_t done = 0;
    while (done < buffer.size()) {
        // write may accept fewer bytes than asked, so the loop resumes after the part already
        // taken.
        ssize_t n = ::write(fd, buffer.data() + done, buffer.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // Part of the block may already be in the file; keeping it would let a later Flush
            // write those bytes twice.
            buffer.clear();
            throw VFileError::FromErrno(errno, path);
        }
        done += size_t(n);
    }
    buffer.clear();
}

void VDumpWriter::WriteRow(std::span<const uint8_t> rgb) {
    if (rgb.size() != 3 * size_t(width)) throw std::logic_error("dump row of the wrong length");
    if (rowsWritten >= height) throw std::logic_error("dump row beyond the last row");
    Put(rgb.data(), rgb.size());
    // Counted only after Put returns, so a row whose write failed is not taken as written.
    ++rowsWritten;
}

void VDumpWriter::FillRemainingRows(uint8_t red, uint8_t green, uint8_t blue) {
    std::vector<uint8_t> row(3 * size_t(width));
    for (size_t i = 0; i < row.size(); i += 3) {
        row[i] = red;
        row[i + 1] = green;
        row[i + 2] = blue;
    }
    while (rowsWritten < height)
        WriteRow(row);
}

void VDumpWriter::Close() {
    // A repeated Close does nothing, even after one that threw.
    if (fd < 0) return;
    int error = 0;
    try {
        Flush();
    } catch (const VFileError&) {
        // Flush failed, but the descriptor must still be released; fd becomes -1 so that the
        // destructor does not close it a second time.
        if (ownsDescriptor) ::close(fd);
        fd = -1;
        throw;
    }
    // close can report a write error that was delayed until now. errno is saved at once, and fd is
    // cleared even on failure, because closing the same number again could hit a descriptor opened
    // since.
    if (ownsDescriptor && ::close(fd) != 0) error = errno;
    fd = -1;
    // A file error takes precedence over missing rows.
    if (error != 0) throw VFileError::FromErrno(error, path);
    if (rowsWritten != height) throw std::logic_error("dump file closed with rows missing");
}

namespace {
/// An opened dump whose header was read and checked against the file's size.
struct OpenedDump {
    VOpenedFile file;
    DumpSize size;
};

/// Reads up to size bytes; fewer only at the end of the file.
size_t ReadAll(int fd, uint8_t* data, size_t size, const std::string& path) {
    size_t done = 0;
    while (done < size) {
        ssize_t n = ::read(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw VFileError::FromErrno(errno, path);
        // End of file: the short count tells the caller that data is missing.
        if (n == 0) break;
        done += size_t(n);
    }
    return done;
}

// path is opened and named in file errors, while name appears in messages about the dump's
// content.
OpenedDump OpenDump(const std::string& path, size_t maxPixels, const std::string& name) {
    // Dumps of big renders are far larger than documents; the header decides.
    OpenedDump dump{OpenRegularFile(path, UINT64_MAX), {}};
    uint8_t header[kDumpHeaderSize];
    if (ReadAll(dump.file.handle.Get(), header, sizeof header, path) != sizeof header)
        throw VImageError(Incomplete(name));
    dump.size = CheckHeader(header, name, maxPixels);
    // The file must hold every pixel its header promises before memory is taken for them.
    if (dump.file.size < kDumpHeaderSize + dump.size.pixelBytes)
        throw VImageError(Incomplete(name));
    // The descriptor now stands just past the header, where ReadDumpFile goes on with the pixels.
    return dump;
}
} // namespace

VImageSize ReadDumpFileSize(const std::string& path, size_t maxPixels) {
    OpenedDump dump = OpenDump(path, maxPixels, path);
    return {dump.size.width, dump.size.height};
}

void ReadDumpFile(VImage& image, const std::string& path, size_t maxPixels,
                  const std::string& name) {
    OpenedDump dump = OpenDump(path, maxPixels, name.empty() ? path : name);
    VImage loaded;
    // A single read starting at Row(0) fills the whole picture, which relies on the rows lying
    // next to each other without padding. An empty picture skips it.
    loaded.Create(dump.size.width, dump.size.height);
    if (dump.size.pixelBytes > 0 &&
        ReadAll(dump.file.handle.Get(), loaded.Row(0), size_t(dump.size.pixelBytes), path) !=
            dump.size.pixelBytes)
        throw VImageError(Incomplete(name.empty() ? path : name)); // it shrank meanwhile
    image = std::move(loaded);
}

void ReadDump(VImage& image, std::span<const uint8_t> bytes, const std::string& name,
              size_t maxPixels) {
    // Must come before the subtraction below, which would wrap to a huge value for fewer than 4
    // bytes. A 2 x 2 picture needs 4 + 12 = 16 bytes.
    if (bytes.size() < kDumpHeaderSize) throw VImageError(Incomplete(name));
    DumpSize size = CheckHeader(bytes.data(), name, maxPixels);
    if (bytes.size() - kDumpHeaderSize < size.pixelBytes) throw VImageError(Incomplete(name));
    VImage loaded;
    loaded.Create(size.width, size.height);
    if (size.pixelBytes > 0)
        std::memcpy(loaded.Row(0), bytes.data() + kDumpHeaderSize, size_t(size.pixelBytes));
    image = std::move(loaded);
}
