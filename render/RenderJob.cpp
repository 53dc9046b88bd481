// The render job's five phases, its statistics and the picture's name and path.
#include "render/RenderJob.h"

#include "framework/FileError.h"
#include "framework/FileServices.h"
#include "framework/ParallelFor.h"
#include "framework/Shell.h"
#include "material/TextureContext.h"
#include "model/AppDirectory.h"
#include "model/Camera.h"
#include "model/WorkspaceDoc.h"
#include "render/ImagePlane.h"
#include "render/Octree.h"
#include "render/PixelPass.h"
#include "render/WorkspaceScene.h"
#include "render/image/DumpFile.h"
#include "render/image/JpegFile.h"
#include "render/image/PngFile.h"
#include "render/settings/Environment.h"
#include "render/settings/RenderDoc.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

/// The render values, each kept to the range its form view accepts: a damaged or
/// hand-made file can hold anything, and a size of 1 or a limit of 30000 would break
/// the image plane or run without end.
struct RenderValues {
    int width, height, depthLimit, octreeLimit, quality;
    double pixelRatio;
    bool autoDisplay;
    explicit RenderValues(const CRenderDoc& r) {
        width = std::clamp<int>(r.width, 2, 30000);
        height = std::clamp<int>(r.height, 2, 30000);
        depthLimit = std::clamp<int>(r.depthLimit, 1, 20);
        octreeLimit = std::clamp<int>(r.octreeLimit, 1, 20);
        quality = std::clamp<int>(r.jpegQuality, 25, 100);
        pixelRatio = std::isnan(r.pixelRatio) ? 1.0 : std::clamp(r.pixelRatio, 0.1, 10.0);
        autoDisplay = r.autoDisplayRender != 0;
    }
};

/// The job's side of the progress dialog: texts, steps and counters.
class Progress {
public:
    explicit Progress(VRenderObserver* observer) : observer(observer) {}
    void Phase(const char* text, const char* bottom, uint32_t steps) {
        p.phaseText = text;
        p.bottomLine = bottom;
        p.statistics.totalSteps = steps;
        Step(1);
    }
    void Step(uint32_t step) {
        p.statistics.currentStep = step;
        Full();
    }
    void Full() {
        if (observer) observer->Refresh(p, false);
    }
    void Size(uint64_t size) {
        p.statistics.octreeSize = size;
        if (observer) observer->Refresh(p, true);
    }
    void Rows(uint32_t rows, const VRayCounters& c) {
        VRenderStatistics& s = p.statistics;
        s.primaryRays = c.primaryRays;
        s.reflectedRays = c.reflectedRays;
        s.transmittedRays = c.transmittedRays;
        s.shadowRays = c.shadowRays;
        s.polygonTests = c.trace.polygonTests;
        s.polygonIntersections = c.trace.polygonIntersections;
        s.octreeIntersections = c.trace.octreeIntersections;
        s.currentStep = rows;
        Full();
    }
    bool CancelRequested() { return observer && observer->IsCancelRequested(); }
    VRenderProgress p;

private:
    VRenderObserver* observer;
};

class OctreeBridge : public VOctreeBuildObserver {
public:
    explicit OctreeBridge(Progress& progress) : progress(progress) {}
    void OnOctreeSize(uint64_t size) override { progress.Size(size); }
    bool IsCancelRequested() override { return progress.CancelRequested(); }

private:
    Progress& progress;
};

class PixelBridge : public VPixelPassObserver {
public:
    explicit PixelBridge(Progress& progress) : progress(progress) {}
    void OnRowDone(int rows, const VRayCounters& counters) override {
        progress.Rows(uint32_t(rows), counters);
    }
    bool IsCancelRequested() override { return progress.CancelRequested(); }

private:
    Progress& progress;
};

class DumpSink : public VPixelRowSink {
public:
    explicit DumpSink(VDumpWriter& writer) : writer(writer) {}
    void WriteRow(const uint8_t* rgb, int width) override {
        writer.WriteRow(std::span<const uint8_t>(rgb, size_t(width) * 3));
    }

private:
    VDumpWriter& writer;
};

/// Whatever phase 1 loaded is released however the job ends.
struct Resources {
    CVeltraxDoc& workspace;
    bool rootsLoaded = false;
    bool linksLoaded = false;
    void ReleaseRoots() {
        if (!rootsLoaded) return;
        rootsLoaded = false;
        for (VDrawable* root : workspace.Roots())
            root->ReleaseRenderResources();
    }
    void ReleaseLinks() {
        if (!linksLoaded) return;
        linksLoaded = false;
        workspace.RenderSettings().Release();
        workspace.Environment().Release();
    }
    ~Resources() {
        ReleaseRoots();
        ReleaseLinks();
    }
};

} // namespace

std::string PictureNameFromTitle(const std::string& title) {
    std::string name = title;
    size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos) name = name.substr(slash + 1);
    size_t dot = name.find_last_of('.');
    if (dot != std::string::npos) name = name.substr(0, dot);
    if (!name.empty() && name.back() == '*') name.pop_back();
    return name;
}

VRenderJobResult VRenderJob::Run(VRenderObserver* observer, const VRenderJobOptions& options) {
    VRenderJobResult result;
    Progress progress(observer);
    Resources resources{workspace};
    const VAppDirectory& app = services.app;
    auto started = Clock::now();

    // Phase 1: initialization.
    progress.Phase(renderphase::kInitialization, "", 6);
    workspace.RenderSettings().Load(app, services.shell);
    resources.linksLoaded = true;
    const CRenderDoc* renderDoc = GetRenderDoc(workspace.RenderSettings());
    CRenderDoc defaultSettings;
    RenderValues values(renderDoc ? *renderDoc : defaultSettings);
    if (options.width > 0 && options.height > 0) {
        values.width = std::clamp(options.width, 2, 30000);
        values.height = std::clamp(options.height, 2, 30000);
    }
    result.width = values.width;
    result.height = values.height;
    result.openPicture = values.autoDisplay;

    progress.Step(2);
    workspace.Environment().Load(app, services.shell);
    const CEnvironment* environmentDoc = GetEnvironment(workspace.Environment());
    CEnvironment defaultEnvironment;
    const CEnvironment& environment = environmentDoc ? *environmentDoc : defaultEnvironment;

    progress.Step(3);
    resources.rootsLoaded = true;
    const VTextureContext textureContext{app, services.shell, services.noise};
    for (VDrawable* root : workspace.Roots())
        root->LoadRenderResources(textureContext);

    progress.Step(4);
    VImagePlane plane = VImagePlane::FromCamera(
        ToVec3(camera.GetPosition()), ToVec3(camera.U()), ToVec3(camera.V()), ToVec3(camera.W()),
        camera.LensDistance(), camera.FrameWidth(), values.width, values.height, values.pixelRatio);

    progress.Step(5);
    // Each root prepares only its own geometry, so the roots are prepared side by side.
    const int threads = options.threads > 0 ? options.threads : DefaultThreadCount();
    std::vector<VDrawable*> roots(workspace.Roots().begin(), workspace.Roots().end());
    ParallelFor(roots.size(), threads, [&](size_t i) { roots[i]->PrepareForRender(); });
    CollectLights(workspace); // the command gathered them already; the same list again
    auto scene =
        std::make_unique<VWorkspaceScene>(workspace, environment, values.depthLimit, threads);
    result.polygons = scene->Geometry().PolygonCount();
    result.sceneBytes = scene->MemoryBytes();

    progress.Step(6);
    result.dumpPath = options.dumpPath.empty() ? app.GetRoot() + "DUREVI.DMP" : options.dumpPath;
    std::optional<VDumpWriter> dump;
    try {
        dump.emplace(result.dumpPath, uint16_t(values.width), uint16_t(values.height));
    } catch (const VFileError& e) {
        // Without a dump there is nothing to trace into: report it and release.
        services.shell.MessageBox(e.what(), VMessageButtons::Ok, VMessageIcon::Exclamation);
        return result;
    }
    result.prepareSeconds = Seconds(started);

    // Phase 2: the octree.
    auto octreeStarted = Clock::now();
    progress.Phase(renderphase::kComputingOctree, renderphase::kEscapeCancelsOctree, 1);
    OctreeBridge octreeBridge(progress);
    VOctree::BuildOptions octreeOptions{.depthLimit = values.octreeLimit, .threads = threads};
    if (options.octreeMemoryLimit) octreeOptions.memoryLimit = options.octreeMemoryLimit;
    auto octree =
        std::make_unique<VOctree>(VOctree::Build(scene->Geometry(), octreeOptions, &octreeBridge));
    result.cancelled = octree->WasCancelled();
    result.octreeBytes = octree->MemoryBytes();
    result.octreeSeconds = Seconds(octreeStarted);

    // Phase 3: the pixel rows.
    auto traceStarted = Clock::now();
    progress.Phase(renderphase::kRendering, renderphase::kEscapeCancelsRendering,
                   uint32_t(values.height));
    {
        VShader shader(scene->Geometry(), *octree, scene->Shading());
        DumpSink sink(*dump);
        PixelBridge pixelBridge(progress);
        VPixelPassResult pass = RunPixelPass(shader, plane, {values.width, values.height, threads},
                                             services.random, sink, &pixelBridge);
        result.rowsTraced = pass.rowsTraced;
        result.cancelled = result.cancelled || pass.cancelled;
    }
    result.traceSeconds = Seconds(traceStarted);

    // Phase 4: cleaning up.
    auto writeStarted = Clock::now();
    progress.Phase(renderphase::kCleaningUp, "", 3);
    bool dumpComplete = true;
    try {
        dump->Close();
    } catch (const std::exception& e) {
        dumpComplete = false;
        services.shell.MessageBox(e.what(), VMessageButtons::Ok, VMessageIcon::Exclamation);
    }
    dump.reset();
    progress.Step(2);
    resources.ReleaseRoots();
    progress.Step(3);
    octree.reset();
    scene.reset();

    // Phase 5: the picture.
    progress.Phase(renderphase::kWritingImage, "", 1);
    result.picturePath = options.picturePath.empty()
                             ? app.GetKindDirectory(VFileKind::Image) +
                                   PictureNameFromTitle(workspace.GetTitle()) + ".JPG"
                             : options.picturePath;
    if (dumpComplete)
        result.pictureWritten =
            IsPngPath(result.picturePath)
                ? WritePng(result.picturePath, result.dumpPath, services.shell)
                : WriteJpeg(result.picturePath, values.quality, result.dumpPath, services.shell);
    if (!options.keepDump) RemoveFile(result.dumpPath);
    result.writeSeconds = Seconds(writeStarted);

    progress.p.phaseText = renderphase::kFinished;
    progress.p.bottomLine = renderphase::kCloseWindow;
    progress.Full();
    resources.ReleaseLinks();
    result.statistics = progress.p.statistics;
    return result;
}
