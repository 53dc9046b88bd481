// Whole renders of sphere scenes from one sphere to a million triangles: load, trace, write;
// rays per second, thread speed-up and the cost of progress reports, measured in one run.
#include "edit/Primitives.h"
#include "framework/FileServices.h"
#include "framework/RecordingShell.h"
#include "material/MaterialDoc.h"
#include "material/Noise.h"
#include "material/Random.h"
#include "model/AppDirectory.h"
#include "model/Camera.h"
#include "model/Layer.h"
#include "model/Light.h"
#include "model/NewRootCounters.h"
#include "model/Object.h"
#include "model/WorkspaceDoc.h"
#include "render/RenderJob.h"
#include "render/settings/Environment.h"
#include "render/settings/RenderDoc.h"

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

void Save(VDocument& d, const std::string& path) {
    WriteFileAtomically(path, d.SaveToBytes());
}

/// A k x k grid of 1024-triangle spheres on a floor, written once into a temporary
/// installation: WORKSPCE/SPHERES.WSP, one form file per sphere (a form file holds fewer
/// than 0x7FFE numbered entries, so a large mesh is many forms).
struct SphereScene {
    std::string root;
    std::string workspace;
    size_t triangles = 0;

    SphereScene(int k, int octreeLimit) {
        root = (std::filesystem::temp_directory_path() /
                ("veltrax-bench-" + std::to_string(getpid()) + "-" + std::to_string(k)))
                   .string();
        std::filesystem::remove_all(root);
        VAppDirectory app(root);
        app.CreateKindDirectories();
        CRenderDoc settings;
        settings.width = 640;
        settings.height = 480;
        settings.depthLimit = 5;
        settings.octreeLimit = int16_t(octreeLimit);
        Save(settings, app.GetKindDirectory(VFileKind::Render) + "RENDER.RDR");
        CEnvironment environment;
        environment.shadows = 1;
        environment.horizon = {120, 150, 210};
        environment.ambientLight = {40, 40, 40};
        Save(environment, app.GetKindDirectory(VFileKind::Environment) + "ENVIRONM.ENV");
        CMaterialDoc ball;
        ball.color = {200, 60, 50};
        ball.specular = {200, 200, 200};
        ball.reflect = {60, 60, 60};
        Save(ball, app.GetKindDirectory(VFileKind::Material) + "BALL.MAT");
        CMaterialDoc floor;
        floor.color = {150, 150, 150};
        floor.reflect = {40, 40, 40};
        floor.phong = 0;
        Save(floor, app.GetKindDirectory(VFileKind::Material) + "FLOOR.MAT");

        VNewRootCounters counters;
        CVeltraxDoc doc(app, counters);
        const double spacing = 30.0, half = (k - 1) * spacing / 2;
        auto* plane = new VObject();
        plane->SetFileName("FLOOR.FRM");
        VLayer* f = AddPlane(*plane, {.width = k * spacing + 60,
                                      .height = k * spacing + 60,
                                      .horizontalDivisions = 1,
                                      .verticalDivisions = 1});
        f->Material().SetFileName("FLOOR.MAT");
        doc.AddRoot(plane);
        triangles = 1;
        for (int a = 0; a < k; ++a)
            for (int b = 0; b < k; ++b) {
                auto* s = new VObject();
                s->SetFileName("S" + std::to_string(a * k + b) + ".FRM");
                s->Axis().SetPosition({a * spacing - half, b * spacing - half, 12});
                s->RefreshDerived();
                VLayer* l = AddSphere(
                    *s, {.radius = 12, .horizontalDivisions = 32, .verticalDivisions = 32});
                l->Material().SetFileName("BALL.MAT");
                triangles += 32 * 32;
                doc.AddRoot(s);
            }
        auto* camera = new VCamera();
        camera->SetName("Cam1");
        double d = half + 40;
        camera->Eye().worldPosition = {-d * 0.3, -d * 1.2 - 30, d * 0.6 + 25};
        camera->Look().worldPosition = {0, 0, 0};
        camera->Up().worldPosition = camera->Eye().worldPosition + CVector(0, 0, 50);
        camera->RecomputeBasis();
        doc.AddRoot(camera);
        for (CVector p : {CVector(-d, -d, 2 * d + 50), CVector(d, -d / 2, d + 40)}) {
            auto* light = new VLight();
            light->SetPosition(p);
            doc.AddRoot(light);
        }
        VViewRecord& view = doc.AddView();
        view.viewTran.SetKind(VViewTran::kCamera);
        view.viewTran.SetCamera(camera);
        workspace = app.GetKindDirectory(VFileKind::Workspace) + "SPHERES.WSP";
        VRecordingShell shell;
        doc.OnSaveDocument(workspace, shell);
    }
    ~SphereScene() {
        if (!std::getenv("VELTRAX_BENCH_KEEP")) std::filesystem::remove_all(root);
    }
};

SphereScene& Scene(int k) {
    static std::map<int, std::unique_ptr<SphereScene>> scenes;
    auto& s = scenes[k];
    const int limit = k == 1 ? 6 : (k <= 4 ? 8 : (k <= 10 ? 9 : 8));
    if (!s) s = std::make_unique<SphereScene>(k, limit);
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
Timed RenderOnce(SphereScene& scene, int threads, VRenderObserver* observer = nullptr) {
    auto start = Clock::now();
    VAppDirectory app(scene.root);
    VRecordingShell shell;
    VNewRootCounters counters;
    CVeltraxDoc doc(app, counters);
    doc.OnOpenDocument(scene.workspace, shell);
    Timed t;
    t.loadSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    VCamera* camera = nullptr;
    for (VDrawable* r : doc.Roots())
        if (r->IsKindOf(VCamera::classInfo)) camera = static_cast<VCamera*>(r);
    VRandom random;
    VNoise noise(random);
    VRenderJobOptions options;
    options.threads = threads;
    options.picturePath = scene.root + "/out.jpg";
    options.dumpPath = scene.root + "/out.dmp";
    VRenderJob job(doc, *camera, {app, shell, random, noise});
    t.result = job.Run(observer, options);
    t.totalSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    return t;
}

void Report(benchmark::State& state, const SphereScene& scene, const Timed& t) {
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
    SphereScene& scene = Scene(int(state.range(0)));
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

/// All cores against one, in the same run.
void BM_RenderSpeedup(benchmark::State& state) {
    SphereScene& scene = Scene(int(state.range(0)));
    int cores = int(std::max(1u, std::thread::hardware_concurrency()));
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

/// A busy progress display against a silent one, in the same run.
void BM_RenderProgressCost(benchmark::State& state) {
    SphereScene& scene = Scene(3);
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
