// The render job's five phases, its statistics and the picture's name and path.
#include "render/RenderJob.h"

#include "framework/ByteSize.h"
#include "framework/FileError.h"
#include "framework/FileServices.h"
#include "framework/ParallelFor.h"
#include "framework/RecordingShell.h"
#include "framework/Shell.h"
#include "framework/Stopwatch.h"
#include "material/TextureContext.h"
#include "model/AppDirectory.h"
#include "model/Camera.h"
#include "model/LinkFileCache.h"
#include "model/WorkspaceDoc.h"
#include "render/ImagePlane.h"
#include "render/Octree.h"
#include "render/PixelPass.h"
#include "render/PolygonBounds.h"
#include "render/RenderDump.h"
#include "render/RenderForecast.h"
#include "render/RenderValues.h"
#include "render/WorkspaceScene.h"
#include "render/image/DumpFile.h"
#include "render/image/JpegFile.h"
#include "render/image/PngFile.h"
#include "render/settings/Environment.h"
#include "render/settings/RenderDoc.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>

namespace {

using Clock = std::chrono::steady_clock;

/// The threads every parallel phase uses: the caller's choice, else one per core.
int ThreadsOf(const VRenderJobOptions& options) {
    return options.threads > 0 ? options.threads : DefaultThreadCount();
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
        if (forecast)
            p.remainingSeconds =
                forecast->Remaining(int(rows), SecondsSince(rowsStarted)) + afterRowsSeconds;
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
    /// Reports go to another observer from now on; true when it is another one.
    bool SetObserver(VRenderObserver* o) {
        const bool changed = o != observer;
        observer = o;
        return changed;
    }
    /// From now on the row reports carry the forecast's remaining time.
    void UseForecast(const VRenderForecast& f) {
        forecast = &f;
        rowsStarted = Clock::now();
        p.remainingSeconds = f.TraceSeconds() + f.WriteSeconds();
    }
    VRenderProgress p;
    const VRenderForecast* forecast = nullptr;
    Clock::time_point rowsStarted;
    double afterRowsSeconds = 0.0;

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

/// The rows of a job that writes no picture: they went elsewhere.
class DropRows : public VPixelRowSink {
public:
    void WriteRow(const uint8_t*, int) override {}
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

std::string OctreeMemoryNotice(uint64_t limitBytes) {
    return "Octree memory limit of " + FormatByteSize(limitBytes) +
           " reached: raise OctreeMemory in VELTRAX.INI";
}

std::string PictureNameFromTitle(const std::string& title) {
    std::string name = title;
    size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos) name = name.substr(slash + 1);
    size_t dot = name.find_last_of('.');
    if (dot != std::string::npos) name = name.substr(0, dot);
    if (!name.empty() && name.back() == '*') name.pop_back();
    return name;
}

namespace {

/// What a run keeps from start to end: who renders what, the progress it reports, what it
/// loaded and what it found.
struct JobState {
    JobState(CVeltraxDoc& workspace, const VCamera& camera, const VRenderServices& services,
             const VRenderJobOptions& options, VRenderObserver* observer)
        : workspace(workspace), camera(camera), services(services), options(options),
          progress(observer) {}
    CVeltraxDoc& workspace;
    const VCamera& camera;
    const VRenderServices& services;
    const VRenderJobOptions& options;
    Progress progress;
    Resources resources{workspace};
    VRenderJobResult result;
};

/// What the initialization hands on: the values, the image plane, the tracer's scene and
/// the open dump.
struct PreparedRender {
    explicit PreparedRender(const VRenderValues& values) : values(values) {}
    VRenderValues values;
    VImagePlane plane;
    std::unique_ptr<VWorkspaceScene> scene;
    std::optional<VRenderDump> dumpFile; // private to this render; goes however it ends
    std::optional<VDumpWriter> dump;
    std::string dumpFailure; // why the dump could not be completed
};

/// Phase 1: settings, environment, materials, image plane, scene preparation and the dump
/// file. Null when the dump cannot be made: then there is nothing to trace into.
/// Where the picture goes: the caller's path, or IMAGE/<workspace name>.JPG.
std::string PicturePath(const JobState& job) {
    return job.options.picturePath.empty()
               ? job.services.app.GetKindDirectory(VFileKind::Image) +
                     PictureNameFromTitle(job.workspace.GetTitle()) + ".JPG"
               : job.options.picturePath;
}

/// The message for a dump that could not be created or written, naming what happened.
std::string DumpErrorMessage(const VFileError& e) {
    return "Can't write the dump file " + e.Path() + ": " +
           VFileError::Describe(e.GetCause(), e.Errno()) + ".  No picture was written.";
}

/// True when a picture can be written at path: its directory is there and nothing that is
/// not a regular file (a FIFO, a device, a directory) holds its name.
bool PictureTargetUsable(const std::string& path) {
    if (!IsDirectory(DirectoryOfPath(path))) return false;
    try {
        CheckReplaceable(path);
    } catch (const VFileError&) {
        return false;
    }
    return true;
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

/// Loads the materials of every root: side by side when nothing goes wrong, which is
/// nearly always. A root whose load has something to say (a missing or damaged file) makes
/// them all load again one after another with the real shell, so that the messages come
/// once each and in the order of the roots, exactly as a load on one thread gives them.
void LoadRootResources(CVeltraxDoc& workspace, const VAppDirectory& app,
                       const VRenderServices& services, int threads) {
    std::vector<VDrawable*> roots(workspace.Roots().begin(), workspace.Roots().end());
    // Each material file is read once however many layers use it, also when the roots load
    // again one after another (a file that could not be read meets the same error again).
    VLinkFileCache materialFiles;
    constexpr size_t kSideBySideRoots = 64; // fewer load faster than threads start
    if (threads > 1 && roots.size() >= kSideBySideRoots) {
        std::atomic<bool> quiet{true};
        ParallelFor(roots.size(), threads, [&](size_t i) {
            VRecordingShell shell;
            std::set<std::string> reportedDamage;
            roots[i]->LoadRenderResources(
                {app, shell, services.noise, &reportedDamage, &materialFiles});
            if (!shell.messages.empty()) quiet = false;
        });
        if (quiet) return;
        for (VDrawable* root : roots)
            root->ReleaseRenderResources();
    }
    std::set<std::string> reportedDamage; // each damaged picture is said once per render
    const VTextureContext textureContext{app, services.shell, services.noise, &reportedDamage,
                                         &materialFiles};
    for (VDrawable* root : roots)
        root->LoadRenderResources(textureContext);
}

std::unique_ptr<PreparedRender> Initialize(JobState& job) {
    VRenderJobResult& result = job.result;
    const VAppDirectory& app = job.services.app;
    CVeltraxDoc& workspace = job.workspace;
    auto started = Clock::now();
    job.progress.Phase(renderphase::kInitialization, "", 6);
    workspace.RenderSettings().Load(app, job.services.shell);
    job.resources.linksLoaded = true;
    const CRenderDoc* renderDoc = GetRenderDoc(workspace.RenderSettings());
    CRenderDoc defaultSettings;
    auto prepared = std::make_unique<PreparedRender>(
        VRenderValues::From(renderDoc ? *renderDoc : defaultSettings,
                            workspace.RenderSettings().GetFilePath(app), result.warnings));
    VRenderValues& values = prepared->values;
    if (job.options.width > 0 && job.options.height > 0) {
        values.width = std::clamp(job.options.width, kMinRenderSide, kMaxRenderSide);
        values.height = std::clamp(job.options.height, kMinRenderSide, kMaxRenderSide);
        if (values.width != job.options.width || values.height != job.options.height)
            result.warnings.push_back("The picture size " + std::to_string(job.options.width) +
                                      " x " + std::to_string(job.options.height) + " is outside " +
                                      std::to_string(kMinRenderSide) + " .. " +
                                      std::to_string(kMaxRenderSide) + "; the render uses " +
                                      std::to_string(values.width) + " x " +
                                      std::to_string(values.height) + ".");
    }
    result.width = values.width;
    result.height = values.height;
    result.openPicture = values.autoDisplay;

    job.progress.Step(2);
    workspace.Environment().Load(app, job.services.shell);
    const CEnvironment* environmentDoc = GetEnvironment(workspace.Environment());
    CEnvironment defaultEnvironment;
    const CEnvironment& environment = environmentDoc ? *environmentDoc : defaultEnvironment;

    job.progress.Step(3);
    job.resources.rootsLoaded = true;
    LoadRootResources(workspace, app, job.services, ThreadsOf(job.options));

    job.progress.Step(4);
    const VCamera& camera = job.camera;
    prepared->plane = VImagePlane::FromCamera(
        ToVec3(camera.GetPosition()), ToVec3(camera.U()), ToVec3(camera.V()), ToVec3(camera.W()),
        camera.LensDistance(), camera.FrameWidth(), values.width, values.height, values.pixelRatio);

    job.progress.Step(5);
    // Each root prepares only its own geometry, so the roots are prepared side by side.
    const int threads = ThreadsOf(job.options);
    std::vector<VDrawable*> roots(workspace.Roots().begin(), workspace.Roots().end());
    ParallelFor(roots.size(), threads, [&](size_t i) { roots[i]->PrepareForRender(); });
    CollectLights(workspace);
    prepared->scene =
        std::make_unique<VWorkspaceScene>(workspace, environment, values.depthLimit, threads,
                                          job.options.releaseFormMeshes, job.options.formCopies);
    result.polygons = prepared->scene->Geometry().PolygonCount();
    result.sceneBytes = prepared->scene->MemoryBytes();

    job.progress.Step(6);
    result.picturePath = PicturePath(job);
    if (job.options.estimateOnly || !job.options.writePicture) {
        result.prepareSeconds = SecondsSince(started);
        return prepared; // a forecast writes nothing
    }
    if (!PictureTargetUsable(result.picturePath)) {
        // Refused before the trace: a render must not run for a picture that cannot land.
        job.services.shell.MessageBox("Can't open " + result.picturePath + " to write image to.",
                                      VMessageButtons::Ok, VMessageIcon::Exclamation);
        return nullptr;
    }
    try {
        prepared->dumpFile.emplace(result.picturePath);
        result.dumpPath = prepared->dumpFile->GetPath();
        if (auto refusal = CheckRenderDiskSpace(result.dumpPath, result.picturePath, values.width,
                                                values.height)) {
            job.services.shell.MessageBox(*refusal, VMessageButtons::Ok, VMessageIcon::Exclamation);
            return nullptr;
        }
        prepared->dump.emplace(prepared->dumpFile->Descriptor(), result.dumpPath,
                               uint16_t(values.width), uint16_t(values.height));
    } catch (const VFileError& e) {
        // Without a dump there is nothing to trace into: report it and release.
        job.services.shell.MessageBox(DumpErrorMessage(e), VMessageButtons::Ok,
                                      VMessageIcon::Exclamation);
        return nullptr;
    }
    result.prepareSeconds = SecondsSince(started);
    return prepared;
}

/// Phase 2: the octree over the prepared scene (shortened by a cancel).
std::unique_ptr<VOctree> BuildOctree(JobState& job, const PreparedRender& prepared) {
    auto octreeStarted = Clock::now();
    job.progress.Phase(renderphase::kComputingOctree, renderphase::kEscapeCancelsOctree, 1);
    OctreeBridge octreeBridge(job.progress);
    VOctree::BuildOptions octreeOptions{.depthLimit = prepared.values.octreeLimit,
                                        .threads = ThreadsOf(job.options)};
    if (job.options.octreeMemoryLimit) octreeOptions.memoryLimit = job.options.octreeMemoryLimit;
    auto octree = std::make_unique<VOctree>(VOctree::Build(prepared.scene->Geometry(),
                                                           octreeOptions, &octreeBridge,
                                                           prepared.scene->TakeOctreeBounds()));
    job.result.cancelled = octree->WasCancelled();
    job.result.octreeBytes = octree->MemoryBytes();
    job.result.octreeMemoryLimit = octreeOptions.memoryLimit;
    job.result.octreeMemoryLimitReached = octree->MemoryLimitReached();
    job.result.octreeSeconds = SecondsSince(octreeStarted);
    if (octree->MemoryLimitReached()) {
        // The statistics differ from an unbounded build's: the user learns why and how
        // to raise the bound.
        job.progress.p.notice = OctreeMemoryNotice(octreeOptions.memoryLimit);
        job.progress.Full();
    }
    return octree;
}

/// Phase 3: the pixel rows into the dump (a cancel leaves the remaining rows white), on
/// `threads` threads; the pixels the forecast traced are taken as they are.
void TraceRows(JobState& job, PreparedRender& prepared, const VOctree& octree, int threads,
               const VTracedPixels* traced) {
    auto traceStarted = Clock::now();
    const VRenderValues& values = prepared.values;
    job.progress.Phase(renderphase::kRendering, renderphase::kEscapeCancelsRendering,
                       uint32_t(values.height));
    {
        VShader shader(prepared.scene->Geometry(), octree, prepared.scene->Shading());
        std::optional<DumpSink> dumpSink;
        if (prepared.dump) dumpSink.emplace(*prepared.dump);
        DropRows dropped;
        VPixelRowSink& sink = dumpSink ? static_cast<VPixelRowSink&>(*dumpSink) : dropped;
        PixelBridge pixelBridge(job.progress);
        try {
            VPixelPassResult pass =
                job.options.rowSource
                    ? job.options.rowSource->Rows(shader, prepared.plane, values.width,
                                                  values.height, threads, job.services.random, sink,
                                                  pixelBridge)
                    : RunPixelPass(shader, prepared.plane,
                                   {values.width, values.height, threads, traced},
                                   job.services.random, sink, &pixelBridge);
            job.result.rowsTraced = pass.rowsTraced;
            job.result.cancelled = job.result.cancelled || pass.cancelled;
        } catch (const VFileError& e) {
            // The disk filled up (or failed) under the dump: no picture from half a dump.
            prepared.dumpFailure = DumpErrorMessage(e);
        }
    }
    job.result.traceSeconds = SecondsSince(traceStarted);
}

/// The forecast of the rows and the picture from a sample of pixels (phase 3's first step).
VRenderForecast Forecast(JobState& job, const PreparedRender& prepared, const VOctree& octree) {
    const VShader shader(prepared.scene->Geometry(), octree, prepared.scene->Shading());
    // A thread count the caller chose is kept; one per core becomes what the rows are worth.
    VRenderForecast f = VRenderForecast::Sample(shader, prepared.plane, prepared.values.width,
                                                prepared.values.height, ThreadsOf(job.options),
                                                job.options.threads <= 0);
    job.result.forecastTraceSeconds = f.TraceSeconds();
    job.result.forecastWriteSeconds = f.WriteSeconds();
    job.result.sampleSeconds = f.SampleSeconds();
    job.result.sampledPixels = f.SampledPixels();
    return f;
}

/// Phase 4: closes the dump and releases the materials, the octree and the scene. False
/// when the dump could not be completed (then no picture is written from it).
bool CleanUp(JobState& job, PreparedRender& prepared, std::unique_ptr<VOctree> octree) {
    job.progress.Phase(renderphase::kCleaningUp, "", 3);
    if (prepared.dumpFailure.empty()) {
        try {
            prepared.dump->Close();
        } catch (const VFileError& e) {
            prepared.dumpFailure = DumpErrorMessage(e);
        } catch (const std::exception& e) {
            prepared.dumpFailure = e.what();
        }
    }
    prepared.dump.reset();
    const bool dumpComplete = prepared.dumpFailure.empty();
    if (!dumpComplete)
        job.services.shell.MessageBox(prepared.dumpFailure, VMessageButtons::Ok,
                                      VMessageIcon::Exclamation);
    job.progress.Step(2);
    job.resources.ReleaseRoots();
    job.progress.Step(3);
    octree.reset();
    prepared.scene.reset();
    return dumpComplete;
}

/// Phase 5: the picture from the complete dump; the dump goes unless it is to be kept.
void WritePicture(JobState& job, PreparedRender& prepared, bool dumpComplete) {
    VRenderJobResult& result = job.result;
    job.progress.Phase(renderphase::kWritingImage, "", 1);
    if (dumpComplete) {
        VRenderDump& dump = *prepared.dumpFile;
        result.pictureWritten =
            IsPngPath(result.picturePath)
                ? WritePng(result.picturePath, dump.OpenablePath(), job.services.shell,
                           dump.GetPath())
                : WriteJpegFromDump(result.picturePath, prepared.values.quality, dump.Descriptor(),
                                    dump.GetPath(), job.services.shell);
        if (job.options.keepDump) KeepDump(dump, result, job.options.dumpPath, job.services.shell);
    }
    prepared.dumpFile.reset();
}

/// The end of a run: the finished texts, the links released and the final counters.
void Finish(JobState& job) {
    job.progress.p.phaseText = renderphase::kFinished;
    job.progress.p.bottomLine = renderphase::kCloseWindow;
    job.progress.p.remainingSeconds = 0.0;
    job.progress.Full();
    job.resources.ReleaseLinks();
    job.result.statistics = job.progress.p.statistics;
}

} // namespace

/// A job between Prepare and Continue: its state, the prepared scene, the octree and the
/// forecast.
struct VRenderJob::Pending {
    Pending(CVeltraxDoc& workspace, const VCamera& camera, const VRenderServices& services,
            const VRenderJobOptions& o, VRenderObserver* observer)
        : options(o), job(workspace, camera, services, options, observer) {}
    VRenderJobOptions options;
    JobState job;
    std::unique_ptr<PreparedRender> prepared;
    std::unique_ptr<VOctree> octree;
    VRenderForecast forecast;
    /// The threads of the rows: the forecast's, when there is one.
    int RowThreads() const { return options.rowSource ? ThreadsOf(options) : forecast.Threads(); }
};

VRenderJob::VRenderJob(CVeltraxDoc& workspace, const VCamera& camera,
                       const VRenderServices& services)
    : workspace(workspace), camera(camera), services(services) {}

VRenderJob::~VRenderJob() = default;

bool VRenderJob::Prepare(VRenderObserver* observer, const VRenderJobOptions& options) {
    pending = std::make_unique<Pending>(workspace, camera, services, options, observer);
    Pending& p = *pending;
    p.prepared = Initialize(p.job);
    if (!p.prepared) return false;
    p.octree = BuildOctree(p.job, *p.prepared);
    // The forecast: a sample of the pixels through the real octree, before the rows (rows
    // made elsewhere have their own measure).
    if (!p.job.options.rowSource) p.forecast = Forecast(p.job, *p.prepared, *p.octree);
    return true;
}

double VRenderJob::ForecastSeconds() const {
    return pending ? pending->forecast.TraceSeconds() + pending->forecast.WriteSeconds() : 0.0;
}

VRenderJobResult VRenderJob::Continue(VRenderObserver* observer) {
    if (!pending) return {};
    std::unique_ptr<Pending> held = std::move(pending);
    JobState& job = held->job;
    const bool newObserver = job.progress.SetObserver(observer);
    if (!held->prepared) {
        // Refused during the initialization (the message is out): the window says so.
        if (newObserver) job.progress.Full();
        Finish(job);
        return job.result;
    }
    if (job.options.estimateOnly || !job.options.writePicture) {
        // Nothing to write here: a forecast, or a band whose rows go elsewhere.
        if (!job.options.estimateOnly)
            TraceRows(job, *held->prepared, *held->octree, held->RowThreads(),
                      &held->forecast.Traced());
        held->octree.reset();
        held->prepared->scene.reset();
        job.resources.ReleaseRoots();
        Finish(job);
        return job.result;
    }
    if (newObserver) job.progress.Full(); // it sees where the octree phase ended
    if (!job.options.rowSource) job.progress.UseForecast(held->forecast);
    TraceRows(job, *held->prepared, *held->octree, held->RowThreads(), &held->forecast.Traced());
    auto writeStarted = Clock::now();
    const bool dumpComplete = CleanUp(job, *held->prepared, std::move(held->octree));
    WritePicture(job, *held->prepared, dumpComplete);
    job.result.writeSeconds = SecondsSince(writeStarted);
    Finish(job);
    return job.result;
}

VRenderJobResult VRenderJob::Run(VRenderObserver* observer, const VRenderJobOptions& options) {
    Prepare(observer, options);
    return Continue(observer);
}
