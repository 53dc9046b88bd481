// Whole renders of sphere scenes from one sphere to a million triangles: load, trace, write;
// rays per second, thread speed-up and the cost of progress reports, measured in one run.
#include "bench/spheres/SphereScene.h"
#include "framework/FileServices.h"
#include "framework/ParallelFor.h"
#include "framework/RecordingShell.h"
#include "framework/Stopwatch.h"
#include "material/Noise.h"
#include "material/Random.h"
#include "model/AppDirectory.h"
#include "model/Camera.h"
#include "model/NewRootCounters.h"
#include "model/WorkspaceDoc.h"
#include "render/PixelPass.h"
#include "render/RenderJob.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

/// The middle value of a sorted list.
double Median(const std::vector<double>& sorted) {
    return sorted[sorted.size() / 2];
}

/// The k x k scene in a temporary installation, written once per run.
VSphereScene& Scene(int k) {
    static std::map<int, std::unique_ptr<VSphereScene>> scenes;
    auto& s = scenes[k];
    if (!s) {
        std::string root = (std::filesystem::temp_directory_path() /
                            ("veltrax-bench-" + std::to_string(getpid()) + "-" + std::to_string(k)))
                               .string();
        s = std::make_unique<VSphereScene>(root, k, SphereSceneOctreeLimit(k));
        s->removeOnExit = !std::getenv("VELTRAX_BENCH_KEEP");
    }
    return *s;
}

/// Counts refreshes; optionally does some work in each, like a dialog repainting.
struct CountingObserver : VRenderObserver {
    explicit CountingObserver(int workPerRefresh) : work(workPerRefresh) {}
    void Refresh(const VRenderProgress& p, bool) override {
        ++refreshes;
        volatile double sink = 0;
        for (int i = 0; i < work; ++i)
            sink = sink + std::sqrt(double(i) + double(p.statistics.currentStep));
    }
    int work;
    long refreshes = 0;
};

struct Timed {
    VRenderJobResult result;
    double loadSeconds = 0, totalSeconds = 0;
};

/// Opens the workspace file and renders its camera: the whole job of veltrax-render.
Timed RenderOnce(VSphereScene& scene, int threads, VRenderObserver* observer = nullptr,
                 const std::string& picture = "out.jpg", VRowSource* rowSource = nullptr) {
    auto start = Clock::now();
    VAppDirectory app(scene.root);
    VRecordingShell shell;
    VNewRootCounters counters;
    CVeltraxDoc doc(app, counters);
    doc.OnOpenDocument(scene.workspace, shell);
    Timed t;
    t.loadSeconds = SecondsSince(start);
    VCamera* camera = nullptr;
    for (VDrawable* r : doc.Roots())
        if (r->IsKindOf(VCamera::classInfo)) camera = static_cast<VCamera*>(r);
    VRandom random;
    VNoise noise(random);
    VRenderJobOptions options;
    options.threads = threads;
    options.picturePath = scene.root + "/" + picture;
    options.dumpPath = scene.root + "/out.dmp";
    options.rowSource = rowSource;
    VRenderJob job(doc, *camera, {app, shell, random, noise});
    t.result = job.Run(observer, options);
    t.totalSeconds = SecondsSince(start);
    return t;
}

void Report(benchmark::State& state, const VSphereScene& scene, const Timed& t) {
    const VRenderJobResult& r = t.result;
    state.counters["triangles"] = double(scene.triangles);
    state.counters["rays"] = double(r.statistics.TotalRays());
    state.counters["Mrays_per_s"] = double(r.statistics.TotalRays()) / r.traceSeconds / 1e6;
    state.counters["load_s"] = t.loadSeconds;
    state.counters["octree_s"] = r.octreeSeconds;
    state.counters["trace_s"] = r.traceSeconds;
    state.counters["write_s"] = r.writeSeconds;
    state.counters["total_s"] = t.totalSeconds;
    double rays = double(r.statistics.TotalRays());
    state.counters["tests_per_ray"] = double(r.statistics.polygonTests) / rays;
    state.counters["leaves_per_ray"] = double(r.statistics.octreeIntersections) / rays;
    state.counters["octree_size"] = double(r.statistics.octreeSize);
    state.counters["bytes_per_triangle"] =
        double(r.sceneBytes + r.octreeBytes) / double(scene.triangles);
}

/// One thread: the rays-per-second figure of the targets.
void BM_RenderOneThread(benchmark::State& state) {
    VSphereScene& scene = Scene(int(state.range(0)));
    Timed t;
    for (auto _ : state)
        t = RenderOnce(scene, 1);
    Report(state, scene, t);
}
BENCHMARK(BM_RenderOneThread)
    ->Arg(1)
    ->Arg(3)
    ->Arg(10)
    ->Arg(31)
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

/// A row sink that keeps nothing: the passes after the first, whose rows are the same.
struct DropRows : VPixelRowSink {
    void WriteRow(const uint8_t*, int) override {}
};

/// Makes the rows with the job's own pixel pass several times over, from the same point
/// of the random sequence: the trace alone, without loading and the octree build around it.
class RepeatedPass : public VRowSource {
public:
    explicit RepeatedPass(int passes) : passes(passes) {}
    VPixelPassResult Rows(const VShader& shader, const VImagePlane& plane, int width, int height,
                          int threads, VRandom& random, VPixelRowSink& sink,
                          VPixelPassObserver& observer) override {
        DropRows drop;
        const VRandom start = random;
        VPixelPassResult result;
        for (int i = 0; i < passes; ++i) {
            VRandom r = start;
            auto begin = Clock::now();
            result = RunPixelPass(shader, plane, {width, height, threads}, r, i == 0 ? sink : drop,
                                  i == 0 ? &observer : nullptr);
            seconds.push_back(SecondsSince(begin));
            if (i == passes - 1) random = r;
        }
        return result;
    }
    int passes;
    std::vector<double> seconds;
};

/// One thread, the trace alone: the best and the median of several passes over the
/// same octree, so that a shared machine disturbs the figure less than a whole render.
void BM_TraceOneThread(benchmark::State& state) {
    VSphereScene& scene = Scene(int(state.range(0)));
    RepeatedPass passes(5);
    Timed t;
    for (auto _ : state)
        t = RenderOnce(scene, 1, nullptr, "out.jpg", &passes);
    std::vector<double> s = passes.seconds;
    std::sort(s.begin(), s.end());
    const double rays = double(t.result.statistics.TotalRays());
    state.counters["triangles"] = double(scene.triangles);
    state.counters["rays"] = rays;
    state.counters["best_Mrays_per_s"] = rays / s.front() / 1e6;
    state.counters["median_Mrays_per_s"] = rays / Median(s) / 1e6;
}
BENCHMARK(BM_TraceOneThread)->Arg(1)->Arg(10)->Arg(31)->Unit(benchmark::kSecond)->Iterations(1);

/// All cores against one, the trace alone: the best and the median of several passes of
/// each over the same octree, one thread's and all cores' alternating, so that a change in
/// the machine's load hits both alike.
void BM_TraceSpeedup(benchmark::State& state) {
    VSphereScene& scene = Scene(int(state.range(0)));
    const int cores = DefaultThreadCount();
    std::vector<double> one, all;
    for (auto _ : state) {
        for (int round = 0; round < 3; ++round) {
            RepeatedPass onePass(1), allPasses(4);
            RenderOnce(scene, 1, nullptr, "out.jpg", &onePass);
            RenderOnce(scene, cores, nullptr, "out.jpg", &allPasses);
            one.insert(one.end(), onePass.seconds.begin(), onePass.seconds.end());
            all.insert(all.end(), allPasses.seconds.begin(), allPasses.seconds.end());
        }
    }
    std::sort(one.begin(), one.end());
    std::sort(all.begin(), all.end());
    state.counters["cores"] = cores;
    state.counters["best_speedup_per_core"] = one.front() / all.front() / cores;
    state.counters["median_speedup_per_core"] = Median(one) / Median(all) / cores;
    state.counters["one_median_s"] = Median(one);
    state.counters["all_median_s"] = Median(all);
}
BENCHMARK(BM_TraceSpeedup)->Arg(10)->Unit(benchmark::kSecond)->Iterations(1);

/// One-thread passes of the whole picture on every core at once, in one process over the
/// same octree, against a lone one: what sharing the scene's memory costs, apart from how
/// the all-core pass shares out its work.
class ConcurrentPasses : public VRowSource {
public:
    VPixelPassResult Rows(const VShader& shader, const VImagePlane& plane, int width, int height,
                          int threads, VRandom& random, VPixelRowSink& sink,
                          VPixelPassObserver& observer) override {
        // The lone pass before the others makes the job's rows.
        VRandom after = random;
        auto begin = Clock::now();
        const VPixelPassResult result =
            RunPixelPass(shader, plane, {width, height, 1}, after, sink, &observer);
        lone.push_back(SecondsSince(begin));
        DropRows drop;
        auto pass = [&] {
            VRandom r = random;
            auto started = Clock::now();
            RunPixelPass(shader, plane, {width, height, 1}, r, drop, nullptr);
            return SecondsSince(started);
        };
        for (int round = 0; round < 2; ++round) {
            std::vector<double> times(static_cast<size_t>(threads));
            std::vector<std::thread> all;
            for (int t = 0; t < threads; ++t)
                all.emplace_back([&, t] { times[size_t(t)] = pass(); });
            for (std::thread& t : all)
                t.join();
            atOnce.insert(atOnce.end(), times.begin(), times.end());
            lone.push_back(pass());
        }
        random = after;
        return result;
    }
    std::vector<double> lone, atOnce;
};

void BM_ConcurrentPasses(benchmark::State& state) {
    VSphereScene& scene = Scene(int(state.range(0)));
    const int cores = DefaultThreadCount();
    ConcurrentPasses passes;
    for (auto _ : state)
        RenderOnce(scene, cores, nullptr, "out.jpg", &passes);
    std::sort(passes.lone.begin(), passes.lone.end());
    const double lone = Median(passes.lone);
    double rate = 0;
    for (double t : passes.atOnce)
        rate += lone / t;
    state.counters["lone_median_s"] = lone;
    state.counters["at_once_per_core"] = rate / double(passes.atOnce.size());
}
BENCHMARK(BM_ConcurrentPasses)->Arg(10)->Unit(benchmark::kSecond)->Iterations(1);

/// All cores against one, in the same run.
void BM_RenderSpeedup(benchmark::State& state) {
    VSphereScene& scene = Scene(int(state.range(0)));
    const int cores = DefaultThreadCount();
    Timed one, all;
    for (auto _ : state) {
        one = RenderOnce(scene, 1);
        all = RenderOnce(scene, cores);
    }
    Report(state, scene, all);
    state.counters["cores"] = cores;
    state.counters["speedup"] = one.result.traceSeconds / all.result.traceSeconds;
    state.counters["speedup_per_core"] = one.result.traceSeconds / all.result.traceSeconds / cores;
    state.counters["whole_speedup"] = one.totalSeconds / all.totalSeconds;
}
BENCHMARK(BM_RenderSpeedup)->Arg(1)->Arg(10)->Arg(31)->Unit(benchmark::kSecond)->Iterations(1);

/// One thread and all cores give the same picture and counters, here at a million
/// triangles (too slow for the test suite, which checks it on small scenes).
void BM_ThreadIdentity(benchmark::State& state) {
    VSphereScene& scene = Scene(int(state.range(0)));
    const int cores = DefaultThreadCount();
    Timed one, all;
    for (auto _ : state) {
        one = RenderOnce(scene, 1, nullptr, "one.jpg");
        all = RenderOnce(scene, cores, nullptr, "all.jpg");
    }
    const bool samePicture =
        ReadFileBytes(scene.root + "/one.jpg") == ReadFileBytes(scene.root + "/all.jpg");
    const bool sameCounters = one.result.statistics == all.result.statistics;
    if (!samePicture || !sameCounters)
        state.SkipWithError(samePicture ? "the counters differ" : "the pictures differ");
    Report(state, scene, all);
    state.counters["same_picture"] = samePicture;
    state.counters["same_counters"] = sameCounters;
}
BENCHMARK(BM_ThreadIdentity)->Arg(31)->Unit(benchmark::kSecond)->Iterations(1);

/// A busy progress display against a silent one, in the same run.
void BM_RenderProgressCost(benchmark::State& state) {
    VSphereScene& scene = Scene(3);
    Timed silent, busy;
    CountingObserver quiet(0), heavy(20000);
    for (auto _ : state) {
        silent = RenderOnce(scene, 1, &quiet);
        busy = RenderOnce(scene, 1, &heavy);
    }
    state.counters["refreshes"] = double(heavy.refreshes);
    state.counters["busy_over_silent"] = busy.result.traceSeconds / silent.result.traceSeconds;
}
BENCHMARK(BM_RenderProgressCost)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
