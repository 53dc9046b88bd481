// The partial result of one band of a picture: what it was made from, its rows with each
// pixel's count of escaping rays, its counters, and a checksum that shows it is whole.
#pragma once

#include "render/BandPass.h"
#include "render/RenderProgress.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class VAtomicFile;

/// A file a render read, and the digest of its bytes.
struct VSourceFile {
    std::string path;
    uint64_t digest = 0;
    friend bool operator==(const VSourceFile&, const VSourceFile&) = default;
};

/// What a partial result was made from; every band of one picture carries the same.
struct VBandSource {
    std::string workspace; // absolute path of the workspace file
    uint64_t workspaceDigest = 0;
    std::string settings; // the render settings file the workspace links
    uint64_t settingsDigest = 0;
    std::string environment; // the environment file it links
    uint64_t environmentDigest = 0;
    std::string camera;
    int width = 0, height = 0;
    std::vector<int> firstRows; // each band's first row, then the height
    bool stars = false;         // the escaping rays draw star tests
    uint64_t randomDraws = 0;   // the shared sequence's position at the first row
    uint32_t randomState = 0;
    std::vector<VSourceFile> files; // every file the render read (forms, materials, textures)
    friend bool operator==(const VBandSource&, const VBandSource&) = default;
};

/// The digest of a file's bytes (FNV-1a); 0 for a file that cannot be read.
uint64_t FileDigest(const std::string& path);
/// The files named, each with the digest of its bytes now.
std::vector<VSourceFile> DigestFiles(const std::vector<std::string>& paths);

/// Where band `band` of `bands` (1-based) of a picture is written: beside the picture,
/// "<picture without extension>.band-I-of-N.part".
std::string BandPartPath(const std::string& picturePath, int band, int bands);

/// Writes one band's partial result into a temporary file beside it; Commit puts it in
/// place only once the counters are in, so a killed band leaves no partial result.
class VBandWriter : public VBandRowSink {
public:
    /// Creates the temporary file and writes the header; throws VFileError.
    VBandWriter(const std::string& path, const VBandSource& source, int band);
    ~VBandWriter() override;
    void WriteBandRow(const uint8_t* rgb, const uint32_t* escapes, int width) override;
    /// Writes the counters and the checksum and renames the file into place; throws VFileError.
    void Commit(const VRenderStatistics& counters);

private:
    void Put(const void* data, size_t size);
    void Flush();
    std::string path;
    std::unique_ptr<VAtomicFile> file;
    std::vector<uint8_t> buffer;
    uint64_t checksum;
};

/// Reads a partial result: the header at once, the rows in order, the counters at the end.
class VBandReader {
public:
    ~VBandReader();
    /// Opens and reads the header; null with the reason ("not a partial result", ...).
    /// A file that cannot be opened, or is no regular file (a FIFO is not waited on), also
    /// sets unreadable.
    static std::unique_ptr<VBandReader> Open(const std::string& path, std::string& error,
                                             bool* unreadable = nullptr);
    /// Reads the whole file once: false with the reason when it is truncated or damaged.
    /// The counters are then known and the rows can be read from the start.
    bool Check(std::string& error);
    /// The next row (width x 3 bytes, and the escape counts when the picture has stars).
    bool ReadRow(uint8_t* rgb, uint32_t* escapes);

    const std::string& Path() const { return path; }
    const VBandSource& Source() const { return source; }
    int Band() const { return band; }
    int FirstRow() const { return source.firstRows[size_t(band) - 1]; }
    int Rows() const { return source.firstRows[size_t(band)] - FirstRow(); }
    const VRenderStatistics& Counters() const { return counters; }

private:
    VBandReader() = default;
    bool Fill(void* data, size_t size);
    bool ReadHeader(std::string& error);
    std::string path;
    int fd = -1;
    std::vector<uint8_t> buffer;
    size_t at = 0, end = 0;
    uint64_t checksum = 0;
    uint64_t rowsStart = 0;
    VBandSource source;
    int band = 0;
    VRenderStatistics counters;
};
