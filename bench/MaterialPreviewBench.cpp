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
#include <condition_variable>
#include <mutex>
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

/// The thumbnail renderer of the application, without its Preview command.
class ThumbnailHost : public VMaterialPreviewHost {
public:
    explicit ThumbnailHost(const VBuiltInstall& install) : install(install) {}
    bool Preview(const std::vector<uint8_t>&, VPreviewScene, uint8_t) override { return false; }
    VImage RenderThumbnail(const VThumbnailRequest& request,
                           const std::atomic<bool>& cancel) override {
        return RenderMaterialThumbnail(install.app, install.noise, request, cancel, 1);
    }

private:
    const VBuiltInstall& install;
};

/// From a change (a request to the live preview) to its picture arriving, as the window
/// waits for it: the worker's wake-up, the render and the hand-over.
void BM_LiveFirstPicture(benchmark::State& state, const char* material) {
    static const VBuiltInstall install;
    ThumbnailHost host(install);
    std::mutex mutex;
    std::condition_variable arrived;
    uint64_t delivered = 0;
    VLivePreview live(host, [&](VImage, uint64_t request) {
        std::lock_guard lock(mutex);
        delivered = request;
        arrived.notify_all();
    });
    VThumbnailRequest request;
    request.material = ReadFileBytes(install.app.GetKindDirectory(VFileKind::Material) + material);
    request.background = 1;
    request.width = 120;
    request.height = 90;
    for (auto _ : state) {
        const uint64_t number = live.Request(request);
        std::unique_lock lock(mutex);
        arrived.wait(lock, [&] { return delivered == number; });
    }
}

} // namespace

BENCHMARK_CAPTURE(BM_LiveFirstPicture, marble_120x90, "DEMOMARB.MAT")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_LiveFirstPicture, wood_120x90, "DEMOWOOD.MAT")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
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
