// Writing and reading the uncompressed dump file.
#include "render/image/DumpFile.h"

#include "framework/FileError.h"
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

struct DumpSize {
    uint16_t width;
    uint16_t height;
    uint64_t pixelBytes;
};

/// Decodes the header and checks the picture size against the limit.
DumpSize CheckHeader(const uint8_t* header, const std::string& name, size_t maxPixels) {
    DumpSize size;
    size.width = uint16_t(header[0] | header[1] << 8);
    size.height = uint16_t(header[2] | header[3] << 8);
    uint64_t pixels = uint64_t(size.width) * size.height;
    if (pixels > maxPixels) throw VImageError(TooLarge(name, size.width, size.height));
    size.pixelBytes = 3 * pixels;
    return size;
}
} // namespace

VDumpWriter::VDumpWriter(const std::string& path, uint16_t width, uint16_t height)
    : path(path), width(width), height(height) {
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) throw VFileError::FromErrno(errno, path);
    buffer.reserve(kBufferSize);
    const uint8_t header[kDumpHeaderSize] = {uint8_t(width), uint8_t(width >> 8), uint8_t(height),
                                             uint8_t(height >> 8)};
    Put(header, sizeof header);
}

VDumpWriter::~VDumpWriter() {
    if (fd >= 0) ::close(fd);
}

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
        ssize_t n = ::write(fd, buffer.data() + done, buffer.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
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
    if (fd < 0) return;
    int error = 0;
    try {
        Flush();
    } catch (const VFileError&) {
        ::close(fd);
        fd = -1;
        throw;
    }
    if (::close(fd) != 0) error = errno;
    fd = -1;
    if (error != 0) throw VFileError::FromErrno(error, path);
    if (rowsWritten != height) throw std::logic_error("dump file closed with rows missing");
}

void ReadDumpFile(VImage& image, const std::string& path, size_t maxPixels) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw VFileError::FromErrno(errno, path);
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};

    struct stat st {};
    if (::fstat(fd, &st) != 0) throw VFileError::FromErrno(errno, path);
    if (S_ISDIR(st.st_mode)) throw VFileError(VFileError::Cause::BadPath, path);

    // Reads up to size bytes; fewer only at the end of the file.
    auto readAll = [&](uint8_t* data, size_t size) {
        size_t done = 0;
        while (done < size) {
            ssize_t n = ::read(fd, data + done, size - done);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) throw VFileError::FromErrno(errno, path);
            if (n == 0) break;
            done += size_t(n);
        }
        return done;
    };

    uint8_t header[kDumpHeaderSize];
    if (readAll(header, sizeof header) != sizeof header) throw VImageError(Incomplete(path));
    DumpSize size = CheckHeader(header, path, maxPixels);
    // The file must hold every pixel its header promises before memory is taken for them.
    if (uint64_t(st.st_size) < kDumpHeaderSize + size.pixelBytes)
        throw VImageError(Incomplete(path));

    VImage loaded;
    loaded.Create(size.width, size.height);
    if (size.pixelBytes > 0 && readAll(loaded.Row(0), size_t(size.pixelBytes)) != size.pixelBytes)
        throw VImageError(Incomplete(path)); // the file shrank while being read
    image = std::move(loaded);
}

void ReadDump(VImage& image, std::span<const uint8_t> bytes, const std::string& name,
              size_t maxPixels) {
    if (bytes.size() < kDumpHeaderSize) throw VImageError(Incomplete(name));
    DumpSize size = CheckHeader(bytes.data(), name, maxPixels);
    if (bytes.size() - kDumpHeaderSize < size.pixelBytes) throw VImageError(Incomplete(name));
    VImage loaded;
    loaded.Create(size.width, size.height);
    if (size.pixelBytes > 0)
        std::memcpy(loaded.Row(0), bytes.data() + kDumpHeaderSize, size_t(size.pixelBytes));
    image = std::move(loaded);
}
