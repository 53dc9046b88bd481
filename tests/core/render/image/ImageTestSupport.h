// Shared helpers of the picture tests: a temporary directory, pictures made from a function,
// dumps, JPEG fixtures encoded directly with libjpeg, and the djpeg decoder.
#pragma once

#include "render/image/DumpFile.h"
#include "render/image/Image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <jpeglib.h>

namespace imagetest {

/// A fresh directory per test, removed afterwards.
class TempDirTest : public testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::path(testing::TempDir()) /
              ("veltrax-image-" + std::to_string(::getpid()) + "-" +
               testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string Path(const std::string& name) const { return (dir / name).string(); }
    /// The names of the files in the directory, sorted.
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::filesystem::path dir;
};

/// A picture whose pixel (x, y) is colour(x, y).
inline VImage MakeImage(int width, int height, const std::function<VRgb(int, int)>& colour) {
    VImage image;
    image.Create(uint16_t(width), uint16_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            VRgb c = colour(x, y);
            uint8_t* p = image.Pixel(x, y);
            p[0] = c.red;
            p[1] = c.green;
            p[2] = c.blue;
        }
    return image;
}

/// A smooth picture with some detail: the kind of content a render produces.
inline VImage SmoothPicture(int width, int height) {
    return MakeImage(width, height, [=](int x, int y) {
        double wave = std::sin(x / 9.0) * std::cos(y / 7.0);
        return VRgb{uint8_t(128 + 100 * wave), uint8_t(255 * x / (width - 1)),
                    uint8_t(255 * y / (height - 1))};
    });
}

/// Writes the picture as a dump file row by row.
inline void WriteDump(const std::string& path, const VImage& image) {
    VDumpWriter writer(path, image.GetWidth(), image.GetHeight());
    for (int y = 0; y < image.GetHeight(); ++y)
        writer.WriteRow({image.Row(y), image.RowBytes()});
    writer.Close();
}

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

/// Encodes samples (components per pixel, rows top to bottom) as a JPEG file with libjpeg
/// directly: fixtures the application itself never writes (greyscale, CMYK, progressive);
/// configure may change the parameters after the defaults.
inline void EncodeJpegFixture(const std::string& path, int width, int height, int components,
                              J_COLOR_SPACE space, const std::vector<uint8_t>& samples,
                              const std::function<void(jpeg_compress_struct&)>& configure = {}) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    jpeg_stdio_dest(&cinfo, file);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = components;
    cinfo.in_color_space = space;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    if (configure) configure(cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(samples.data()) +
                       size_t(cinfo.next_scanline) * size_t(width) * size_t(components);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::fclose(file);
}

/// A decoded PNM picture: width, height, components (1 or 3) and samples.
struct Pnm {
    int width = 0;
    int height = 0;
    int components = 0;
    std::vector<uint8_t> samples;
};

/// True when the program is on the PATH.
inline bool HaveProgram(const std::string& name) {
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

/// Decodes a JPEG file with djpeg into a binary PGM or PPM; nothing when that fails.
inline std::optional<Pnm> DecodeWithDjpeg(const std::string& jpegPath, const std::string& pnmPath) {
    std::string command = "djpeg -pnm -outfile '" + pnmPath + "' '" + jpegPath + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0) return std::nullopt;
    std::vector<uint8_t> bytes = ReadBytes(pnmPath);
    // Header: magic, width, height, maxval, one whitespace byte, then the samples.
    std::string header(bytes.begin(), bytes.begin() + std::min<size_t>(bytes.size(), 64));
    char magic[3] = {};
    int width = 0, height = 0, maxval = 0, consumed = 0;
    if (std::sscanf(header.c_str(), "%2s %d %d %d%n", magic, &width, &height, &maxval, &consumed) !=
            4 ||
        maxval != 255)
        return std::nullopt;
    Pnm pnm;
    pnm.width = width;
    pnm.height = height;
    pnm.components = std::string(magic) == "P5" ? 1 : 3;
    size_t start = size_t(consumed) + 1;
    size_t count = size_t(width) * height * pnm.components;
    if (bytes.size() < start + count) return std::nullopt;
    pnm.samples.assign(bytes.begin() + long(start), bytes.begin() + long(start + count));
    return pnm;
}

/// The three bytes of every pixel, rows top to bottom.
inline std::vector<uint8_t> PixelBytes(const VImage& image) {
    std::vector<uint8_t> bytes;
    for (int y = 0; y < image.GetHeight(); ++y)
        bytes.insert(bytes.end(), image.Row(y), image.Row(y) + image.RowBytes());
    return bytes;
}

/// What a child process did: its exit code (-1 when it did not exit), its peak memory and
/// the parent's resident memory when it forked (where the child's peak starts).
struct ChildRun {
    int exitCode = -1;
    long peakKiB = 0;
    long startKiB = 0;
    /// What the child took beyond what it inherited.
    long GrowthKiB() const { return peakKiB > startKiB ? peakKiB - startKiB : 0; }
};

/// This process's resident memory now, in KiB (0 when it cannot be read).
inline long ResidentKiB() {
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

/// Runs body in a forked child, whose exit code is body's result, and measures its peak
/// resident memory (which starts at the parent's size when it forks: a sanitizer build's
/// test process alone is near 100 MiB).
inline ChildRun RunInChild(const std::function<int()>& body) {
    std::fflush(nullptr);
    const long startKiB = ResidentKiB();
    pid_t child = ::fork();
    if (child == 0) ::_exit(body());
    int status = 0;
    rusage usage{};
    ChildRun run;
    if (::wait4(child, &status, 0, &usage) != child) return run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.peakKiB = usage.ru_maxrss;
    run.startKiB = startKiB;
    return run;
}

/// veltrax-render --info path in a child process (stderr dropped): exit code and peak memory.
inline ChildRun RunInfoInChild(const std::string& path) {
    const std::string command = std::string("exec '") + VELTRAX_BINARY_DIR +
                                "/veltrax-render' --info '" + path + "' 2>/dev/null";
    return RunInChild([&] {
        ::execl("/bin/sh", "sh", "-c", command.c_str(), nullptr);
        return 127;
    });
}

/// Expects the child to have ended with exitCode, its peak memory far (8 times) below the
/// bytes a picture claim would have cost.
inline void ExpectEndedFarBelow(const ChildRun& run, int exitCode, uint64_t claimedBytes) {
    EXPECT_EQ(run.exitCode, exitCode);
    EXPECT_LT(uint64_t(run.GrowthKiB()), claimedBytes / 1024 / 8)
        << run.peakKiB << " KiB at the peak, " << run.startKiB << " KiB inherited";
}

} // namespace imagetest
