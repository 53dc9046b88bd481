// The uncompressed dump file: a 4-byte size header and rows of 3-byte pixels.
#pragma once

#include "render/image/Image.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

/// Bytes before the pixels: width and height, 16-bit little-endian each.
inline constexpr size_t kDumpHeaderSize = 4;

/// Writes a dump file row by row, in order from the top row. A render hands it each row as
/// soon as the row and all rows above it are done, whichever thread traced them; the writer
/// itself is used from one thread at a time.
/// Failures are VFileError (the file) or std::logic_error (a caller's mistake).
class VDumpWriter {
public:
    /// Creates or truncates the file and writes the header; throws VFileError, also when
    /// path names a link or anything but a regular file.
    VDumpWriter(const std::string& path, uint16_t width, uint16_t height);
    /// Writes into an open descriptor that stays the caller's (a render's private temporary
    /// file); name is used in messages. Close then flushes without closing it.
    VDumpWriter(int descriptor, const std::string& name, uint16_t width, uint16_t height);
    /// Closes the file if Close was not called; errors are then ignored.
    ~VDumpWriter();
    VDumpWriter(const VDumpWriter&) = delete;
    VDumpWriter& operator=(const VDumpWriter&) = delete;

    /// Appends the next row: exactly 3 x width bytes of red, green, blue. Throws
    /// std::logic_error for a row of another length or a row beyond the last, VFileError when
    /// the bytes cannot be written.
    void WriteRow(std::span<const uint8_t> rgb);
    /// Appends every row still missing, each pixel the given colour (a cancelled render
    /// fills the rest of its picture with white this way).
    void FillRemainingRows(uint8_t red, uint8_t green, uint8_t blue);

    uint16_t GetWidth() const { return width; }
    uint16_t GetHeight() const { return height; }
    int GetRowsWritten() const { return rowsWritten; }

    /// Writes what is buffered and closes the file. Throws std::logic_error when rows are
    /// missing (the file is closed anyway) and VFileError when the data did not reach it.
    void Close();

private:
    void WriteHeader();
    void Put(const uint8_t* data, size_t size);
    void Flush();

    std::string path;
    int fd = -1;
    bool ownsDescriptor = true;
    uint16_t width;
    uint16_t height;
    int rowsWritten = 0;
    std::vector<uint8_t> buffer;
};

/// Reads a dump file into image, replacing its content only when the whole dump was read.
/// Throws VFileError when the file cannot be opened or read, VImageError when it is shorter
/// than its header promises or its picture is larger than maxPixels. Bytes after the last
/// pixel are ignored. The messages name the file name (when given) rather than path.
void ReadDumpFile(VImage& image, const std::string& path, size_t maxPixels = kMaxImagePixels,
                  const std::string& name = {});

/// The size a dump file's header gives, checked like ReadDumpFile checks it (the file
/// must hold every pixel) without reading a pixel. Throws VFileError or VImageError.
VImageSize ReadDumpFileSize(const std::string& path, size_t maxPixels = kMaxImagePixels);

/// Reads a dump held in memory, with the same checks; name is used in messages.
void ReadDump(VImage& image, std::span<const uint8_t> bytes, const std::string& name,
              size_t maxPixels = kMaxImagePixels);
