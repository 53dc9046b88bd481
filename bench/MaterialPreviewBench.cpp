// Time from a change to the live preview's first picture: the sphere scene at thumbnail size, one
// core.
#include "framework/FileServices.h"
#include "material/LivePreview.h"
#include "material/Noise.h"
#include "material/Random.h"
#include "model/AppDirectory.h"
#include "render/MaterialPreview.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <string>

namespace {

/// The installation tree the build lays out, and the noise tables as the application has them.
struct VBuiltInstall {
    VAppDirectory app{VELTRAX_BINARY_DIR};
    VRandom random;
    VNoise noise{random};
};

/// One thumbnail of a demo material (every step a change makes: store, open, render, read).
void BM_LiveThumbnail(benchmark::State& state, const char* material, int width, int height) {
    static const VBuiltInstall install;
    VThumbnailRequest request;
    request.material = ReadFileBytes(install.app.GetKindDirectory(VFileKind::Material) + material);
    request.background = 1;
    request.width = width;
    request.height = height;
    const std::atomic<bool> cancel{false};
    for (auto _ : state) {
        VImage picture = RenderMaterialThumbnail(install.app, install.noise, request, cancel, 1);
        if (picture.IsEmpty()) state.SkipWithError("no picture");
        benchmark::DoNotOptimize(picture);
    }
}

} // namespace

BENCHMARK_CAPTURE(BM_LiveThumbnail, marble_120x90, "DEMOMARB.MAT", 120, 90)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LiveThumbnail, wood_120x90, "DEMOWOOD.MAT", 120, 90)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LiveThumbnail, floor_120x90, "DEMOFLR.MAT", 120, 90)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LiveThumbnail, glass_120x90, "DEMOGLAS.MAT", 120, 90)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LiveThumbnail, mirror_120x90, "DEMOMIRR.MAT", 120, 90)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LiveThumbnail, marble_200x150, "DEMOMARB.MAT", 200, 150)
    ->Unit(benchmark::kMillisecond);
