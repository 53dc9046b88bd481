// The cost of the picture pipeline: writing the dump, compressing it, reading the JPEG back
// and reducing its colours.
#include "framework/RecordingShell.h"
#include "render/image/ColorReduction.h"
#include "render/image/DumpFile.h"
#include "render/image/JpegFile.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

/// A render-like picture: smooth gradients with a soft pattern.
VImage Picture(int width, int height) {
    VImage image;
    // Both sizes are narrowed to 16 bits, so neither may exceed 65535.
    image.Create(uint16_t(width), uint16_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = image.Pixel(x, y);
            // The product of sine and cosine stays within -1 and 1, so the value stays between 28
            // and 228 and fits a byte without wrapping.
            p[0] = uint8_t(128 + 100 * std::sin(x / 9.0) * std::cos(y / 7.0));
            // Dividing by width - 1 makes the ramp end at exactly 255 in the last column; a width
            // of 1 would divide by zero, as would a height of 1 below.
            p[1] = uint8_t(255 * x / (width - 1));
            p[2] = uint8_t(255 * y / (height - 1));
        }
    return image;
}

// The process id keeps runs at the same time apart, and each benchmark passes its own name so that
// none touches another's files.
std::string TempPath(const std::string& name) {
    return (std::filesystem::temp_directory_path() /
            ("veltrax-bench-" + std::to_string(::getpid()) + "-" + name))
        .string();
}

void WriteDump(const std::string& path, const VImage& image) {
    VDumpWriter writer(path, image.GetWidth(), image.GetHeight());
    for (int y = 0; y < image.GetHeight(); ++y)
        writer.WriteRow({image.Row(y), image.RowBytes()});
    writer.Close();
}

void BM_WriteDump(benchmark::State& state) {
    // The argument is the width and the height follows at 4:3, so 640 gives 640 x 480.
    VImage image = Picture(int(state.range(0)), int(state.range(0)) * 3 / 4);
    std::string dump = TempPath("w.dmp");
    for (auto _ : state)
        WriteDump(dump, image);
    std::filesystem::remove(dump);
    // Items are pixels: 640 x 480 counts 307,200 per iteration.
    state.SetItemsProcessed(state.iterations() * image.GetWidth() * image.GetHeight());
}

void BM_WriteJpeg(benchmark::State& state) {
    VImage image = Picture(int(state.range(0)), int(state.range(0)) * 3 / 4);
    std::string dump = TempPath("j.dmp"), jpeg = TempPath("j.jpg");
    // Written once ahead of the loop, so that the timing covers the JPEG step alone; every
    // iteration uses this same dump.
    WriteDump(dump, image);
    VRecordingShell shell;
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteJpeg(jpeg, 75, dump, shell));
    std::filesystem::remove(dump);
    std::filesystem::remove(jpeg);
    state.SetItemsProcessed(state.iterations() * image.GetWidth() * image.GetHeight());
}

void BM_ReadJpeg(benchmark::State& state) {
    VImage image = Picture(int(state.range(0)), int(state.range(0)) * 3 / 4);
    std::string dump = TempPath("r.dmp"), jpeg = TempPath("r.jpg");
    WriteDump(dump, image);
    VRecordingShell shell;
    WriteJpeg(jpeg, 75, dump, shell);
    // Declared outside the loop, so each iteration reads into the same image object.
    VImage read;
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadJpeg(read, jpeg, shell));
    std::filesystem::remove(dump);
    std::filesystem::remove(jpeg);
    state.SetItemsProcessed(state.iterations() * image.GetWidth() * image.GetHeight());
}

void BM_ReduceColors(benchmark::State& state) {
    VImage original = Picture(int(state.range(0)), int(state.range(0)) * 3 / 4);
    for (auto _ : state) {
        // The reduction works on the image it is given, so each iteration needs a fresh copy of
        // the original; the copying is kept out of the timing.
        state.PauseTiming();
        VImage image = original;
        state.ResumeTiming();
        ReduceColors(image);
        benchmark::DoNotOptimize(image.GetPalette());
    }
    state.SetItemsProcessed(state.iterations() * original.GetWidth() * original.GetHeight());
}

} // namespace

BENCHMARK(BM_WriteDump)->Arg(640)->Arg(1920)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteJpeg)->Arg(640)->Arg(1920)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadJpeg)->Arg(640)->Arg(1920)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReduceColors)->Arg(160)->Arg(640)->Arg(1920)->Unit(benchmark::kMillisecond);
