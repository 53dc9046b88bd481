// The render job's five phases, its statistics and the picture's name and path.
#include "render/RenderJob.h"

#include "framework/FileError.h"
#include "framework/FileServices.h"
#include "framework/Shell.h"
#include "material/TextureContext.h"
#include "model/AppDirectory.h"
#include "model/Camera.h"
#include "model/WorkspaceDoc.h"
#include "render/ImagePlane.h"
#include "render/Octree.h"
#include "render/PixelPass.h"
#include "render/RenderDump.h"
#include "render/RenderValues.h"
#include "render/WorkspaceScene.h"
#include "render/image/DumpFile.h"
#include "render/image/JpegFile.h"
#include "render/settings/Environment.h"
#include "render/settings/RenderDoc.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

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

/// The message for a dump that could not be created or written, naming what happened.
std::string DumpErrorMessage(const VFileError& e) {
    return "Can't write the dump file " + e.Path() + ": " +
           VFileError::Describe(e.GetCause(), e.Errno()) + ".  No picture was written.";
}

/// Moves the dump to where it is kept: target, or the picture's name with ".DMP".
void KeepDump(VRenderDump& dump, VRenderJobResult& result, const std::string& target,
              VShell& shell) {
    std::string kept =
        target.empty()
            ? std::filesystem::path(result.picturePath).replace_extension(".DMP").string()
            : target;
    try {
        if (kept == result.picturePath)
            throw VFileError(VFileError::Cause::NotRegular, kept); // never over the picture
        dump.Keep(kept);
        result.dumpPath = kept;
        result.dumpKept = true;
    } catch (const VFileError& e) {
        shell.MessageBox("The dump was not kept as " + kept + ": " +
                             VFileError::Describe(e.GetCause(), e.Errno()) + ".",
                         VMessageButtons::Ok, VMessageIcon::Exclamation);
    }
}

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
    const CRenderDoc* renderDoc = workspace.RenderSettings().GetRenderDoc();
    CRenderDoc defaultSettings;
    VRenderValues values =
        VRenderValues::From(renderDoc ? *renderDoc : defaultSettings,
                            workspace.RenderSettings().GetFilePath(app), result.warnings);
    if (options.width > 0 && options.height > 0) {
        values.width = std::clamp(options.width, kMinRenderSide, kMaxRenderSide);
        values.height = std::clamp(options.height, kMinRenderSide, kMaxRenderSide);
        if (values.width != options.width || values.height != options.height)
            result.warnings.push_back("The picture size " + std::to_string(options.width) + " x " +
                                      std::to_string(options.height) + " is outside 2 .. 30000; " +
                                      "the render uses " + std::to_string(values.width) + " x " +
                                      std::to_string(values.height) + ".");
    }
    result.width = values.width;
    result.height = values.height;
    result.openPicture = values.autoDisplay;

    progress.Step(2);
    workspace.Environment().Load(app, services.shell);
    const CEnvironment* environmentDoc = workspace.Environment().GetEnvironment();
    CEnvironment defaultEnvironment;
    const CEnvironment& environment = environmentDoc ? *environmentDoc : defaultEnvironment;

    progress.Step(3);
    resources.rootsLoaded = true;
    std::set<std::string> reportedDamage;
    const VTextureContext textureContext{app, services.shell, services.noise, &reportedDamage};
    for (VDrawable* root : workspace.Roots())
        root->LoadRenderResources(textureContext);

    progress.Step(4);
    VImagePlane plane = VImagePlane::FromCamera(
        ToVec3(camera.GetPosition()), ToVec3(camera.U()), ToVec3(camera.V()), ToVec3(camera.W()),
        camera.LensDistance(), camera.FrameWidth(), values.width, values.height, values.pixelRatio);

    progress.Step(5);
    for (VDrawable* root : workspace.Roots())
        root->PrepareForRender();
    CollectLights(workspace); // the command gathered them already; the same list again
    auto scene = std::make_unique<VWorkspaceScene>(workspace, environment, values.depthLimit);
    result.polygons = scene->Geometry().PolygonCount();
    result.sceneBytes = scene->MemoryBytes();

    progress.Step(6);
    result.picturePath = options.picturePath.empty()
                             ? app.GetKindDirectory(VFileKind::Image) +
                                   PictureNameFromTitle(workspace.GetTitle()) + ".JPG"
                             : options.picturePath;
    // The dump is private to this render and goes however the render ends.
    std::optional<VRenderDump> dumpFile;
    std::optional<VDumpWriter> dump;
    try {
        dumpFile.emplace(result.picturePath);
        result.dumpPath = dumpFile->GetPath();
        if (auto refusal = CheckRenderDiskSpace(result.dumpPath, result.picturePath, values.width,
                                                values.height)) {
            services.shell.MessageBox(*refusal, VMessageButtons::Ok, VMessageIcon::Exclamation);
            return result;
        }
        dump.emplace(dumpFile->Descriptor(), result.dumpPath, uint16_t(values.width),
                     uint16_t(values.height));
    } catch (const VFileError& e) {
        // Without a dump there is nothing to trace into: report it and release.
        services.shell.MessageBox(DumpErrorMessage(e), VMessageButtons::Ok,
                                  VMessageIcon::Exclamation);
        return result;
    }
    result.prepareSeconds = Seconds(started);

    // Phase 2: the octree.
    auto octreeStarted = Clock::now();
    progress.Phase(renderphase::kComputingOctree, renderphase::kEscapeCancelsOctree, 1);
    OctreeBridge octreeBridge(progress);
    VOctree::BuildOptions octreeOptions{.depthLimit = values.octreeLimit};
    if (options.octreeMemoryLimit) octreeOptions.memoryLimit = options.octreeMemoryLimit;
    auto octree =
        std::make_unique<VOctree>(VOctree::Build(scene->Geometry(), octreeOptions, &octreeBridge));
    result.cancelled = octree->WasCancelled();
    result.octreeBytes = octree->MemoryBytes();
    result.octreeSeconds = Seconds(octreeStarted);

    // Phase 3: the pixel rows.
    auto traceStarted = Clock::now();
    std::string dumpFailure;
    progress.Phase(renderphase::kRendering, renderphase::kEscapeCancelsRendering,
                   uint32_t(values.height));
    {
        VShader shader(scene->Geometry(), *octree, scene->Shading());
        int threads = options.threads > 0 ? options.threads
                                          : int(std::max(1u, std::thread::hardware_concurrency()));
        DumpSink sink(*dump);
        PixelBridge pixelBridge(progress);
        try {
            VPixelPassResult pass =
                RunPixelPass(shader, plane, {values.width, values.height, threads}, services.random,
                             sink, &pixelBridge);
            result.rowsTraced = pass.rowsTraced;
            result.cancelled = result.cancelled || pass.cancelled;
        } catch (const VFileError& e) {
            // The disk filled up (or failed) under the dump: no picture from half a dump.
            dumpFailure = DumpErrorMessage(e);
        }
    }
    result.traceSeconds = Seconds(traceStarted);

    // Phase 4: cleaning up.
    auto writeStarted = Clock::now();
    progress.Phase(renderphase::kCleaningUp, "", 3);
    if (dumpFailure.empty()) {
        try {
            dump->Close();
        } catch (const VFileError& e) {
            dumpFailure = DumpErrorMessage(e);
        } catch (const std::exception& e) {
            dumpFailure = e.what();
        }
    }
    dump.reset();
    if (!dumpFailure.empty())
        services.shell.MessageBox(dumpFailure, VMessageButtons::Ok, VMessageIcon::Exclamation);
    progress.Step(2);
    resources.ReleaseRoots();
    progress.Step(3);
    octree.reset();
    scene.reset();

    // Phase 5: the picture.
    progress.Phase(renderphase::kWritingImage, "", 1);
    if (dumpFailure.empty()) {
        result.pictureWritten =
            WriteJpegFromDump(result.picturePath, values.quality, dumpFile->Descriptor(),
                              result.dumpPath, services.shell);
        if (options.keepDump) KeepDump(*dumpFile, result, options.dumpPath, services.shell);
    }
    dumpFile.reset();
    result.writeSeconds = Seconds(writeStarted);

    progress.p.phaseText = renderphase::kFinished;
    progress.p.bottomLine = renderphase::kCloseWindow;
    progress.Full();
    resources.ReleaseLinks();
    result.statistics = progress.p.statistics;
    return result;
}
