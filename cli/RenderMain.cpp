// veltrax-render: renders a workspace's camera to a JPEG picture from the command line.
#include "cli/BandRender.h"
#include "cli/CliShell.h"
#include "cli/DocumentInfo.h"
#include "cli/ObjCommands.h"
#include "cli/ProgressBar.h"
#include "cli/RenderOptions.h"
#include "cli/WorkspaceFiles.h"
#include "framework/ByteSize.h"
#include "framework/FileError.h"
#include "framework/FileServices.h"
#include "framework/HeapGrowth.h"
#include "framework/Stopwatch.h"
#include "material/Noise.h"
#include "material/Random.h"
#include "model/Camera.h"
#include "model/NewRootCounters.h"
#include "model/WorkspaceDoc.h"
#include "render/FormCopies.h"
#include "render/RenderJob.h"
#include "render/RenderRegistration.h"
#include "render/WorkspaceScene.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

/// When the process started (static initialisation): a forecast counts from here.
const std::chrono::steady_clock::time_point processStarted = std::chrono::steady_clock::now();

/// The rendered workspace, left to the operating system at exit: deleting a million
/// points and polygons one by one only costs time. Held here, it stays reachable, so a
/// leak checker does not count it.
CVeltraxDoc* workspaceKeptAtExit = nullptr;

// Summarises one document on standard output without rendering anything. When DescribeFile fails,
// it supplies both the message and the exit code.
int RunInfo(const VRenderOptions& options) {
    VInfo summary;
    std::string error;
    int code = DescribeFile(options.info, summary, error);
    if (code != kExitOk) {
        PrintError(error);
        return code;
    }
    std::string text = options.json ? summary.ToJson() : summary.ToText();
    // A summary that opens with a newline would print an empty first line, so that one character
    // goes; printf adds the closing newline itself.
    if (!text.empty() && text[0] == '\n') text.erase(0, 1);
    std::printf("%s\n", text.c_str());
    return kExitOk;
}

// Prints a job's figures to standard output, as one JSON object or as lines of text. The load time
// is a separate argument because the workspace is opened before the job exists, so the job's
// result cannot hold it.
void PrintStatistics(const VRenderJobResult& r, double loadSeconds, bool json) {
    const VRenderStatistics& s = r.statistics;
    double seconds =
        loadSeconds + r.prepareSeconds + r.octreeSeconds + r.traceSeconds + r.writeSeconds;
    // Only tracing time counts here, not loading or octree building: 3,000,000 rays traced in 1.5
    // s give 2,000,000 rays/s. A job that traced nothing reports 0 instead of dividing by zero.
    double raysPerSecond = r.traceSeconds > 0 ? double(s.TotalRays()) / r.traceSeconds : 0.0;
    if (json) {
        VInfo g = VInfo::Group();
        g.Add("picture", VInfo::Text(r.picturePath));
        g.Add("written", VInfo::Flag(r.pictureWritten));
        g.Add("cancelled", VInfo::Flag(r.cancelled));
        g.Add("width", VInfo::Number(r.width));
        g.Add("height", VInfo::Number(r.height));
        g.Add("current_step", VInfo::Number(s.currentStep));
        g.Add("total_steps", VInfo::Number(s.totalSteps));
        // The counters go through double, which holds whole numbers exactly up to 2^53; larger
        // counts would be rounded.
        g.Add("primary_rays", VInfo::Number(double(s.primaryRays)));
        g.Add("reflected_rays", VInfo::Number(double(s.reflectedRays)));
        g.Add("transmitted_rays", VInfo::Number(double(s.transmittedRays)));
        g.Add("shadow_rays", VInfo::Number(double(s.shadowRays)));
        g.Add("polygon_tests", VInfo::Number(double(s.polygonTests)));
        g.Add("polygon_intersections", VInfo::Number(double(s.polygonIntersections)));
        g.Add("octree_intersections", VInfo::Number(double(s.octreeIntersections)));
        g.Add("octree_size", VInfo::Number(double(s.octreeSize)));
        g.Add("polygons", VInfo::Number(double(r.polygons)));
        g.Add("scene_bytes", VInfo::Number(double(r.sceneBytes)));
        g.Add("octree_bytes", VInfo::Number(double(r.octreeBytes)));
        g.Add("octree_memory_limit", VInfo::Number(double(r.octreeMemoryLimit)));
        g.Add("octree_memory_limit_reached", VInfo::Flag(r.octreeMemoryLimitReached));
        g.Add("load_seconds", VInfo::Number(loadSeconds));
        g.Add("prepare_seconds", VInfo::Number(r.prepareSeconds));
        g.Add("octree_seconds", VInfo::Number(r.octreeSeconds));
        g.Add("trace_seconds", VInfo::Number(r.traceSeconds));
        g.Add("write_seconds", VInfo::Number(r.writeSeconds));
        g.Add("rays_per_second", VInfo::Number(raysPerSecond));
        // The forecast the render made of its rows and picture, and what its sample cost.
        g.Add("forecast_trace_seconds", VInfo::Number(r.forecastTraceSeconds));
        g.Add("forecast_write_seconds", VInfo::Number(r.forecastWriteSeconds));
        g.Add("sample_seconds", VInfo::Number(r.sampleSeconds));
        g.Add("sampled_pixels", VInfo::Number(double(r.sampledPixels)));
        std::printf("%s\n", g.ToJson().c_str());
        return;
    }
    std::printf("Complete: %u/%u\n", s.currentStep, s.totalSteps);
    std::printf("Primary Rays: %llu\n", (unsigned long long)s.primaryRays);
    std::printf("Reflected Rays: %llu\n", (unsigned long long)s.reflectedRays);
    std::printf("Transmited Rays: %llu\n", (unsigned long long)s.transmittedRays);
    std::printf("Shadow Rays: %llu\n", (unsigned long long)s.shadowRays);
    std::printf("Polygon I-sect Tests: %llu\n", (unsigned long long)s.polygonTests);
    std::printf("Polygon Intersections: %llu\n", (unsigned long long)s.polygonIntersections);
    std::printf("Octree Intersections: %llu\n", (unsigned long long)s.octreeIntersections);
    // A size of 0 means that no size was recorded, so the text says Unknown; the JSON form gives
    // the plain 0.
    if (s.octreeSize)
        std::printf("Octree Size: %llu\n", (unsigned long long)s.octreeSize);
    else
        std::printf("Octree Size: Unknown\n");
    std::printf("Octree Memory Limit: %s%s\n", FormatByteSize(r.octreeMemoryLimit).c_str(),
                r.octreeMemoryLimitReached ? " (reached: the octree is cut short)" : "");
    // Both memory figures are averages per polygon, so 96,000 scene bytes for 1,000 polygons print
    // as 96. An empty scene prints 0 rather than dividing by zero.
    std::printf("Polygons: %zu (%.0f bytes each for the tracer, %.0f for the octree)\n", r.polygons,
                r.polygons ? double(r.sceneBytes) / double(r.polygons) : 0.0,
                r.polygons ? double(r.octreeBytes) / double(r.polygons) : 0.0);
    std::printf("Time: %.3f s (load %.3f, prepare %.3f, octree %.3f, trace %.3f, write %.3f), "
                "%.0f rays/s\n",
                seconds, loadSeconds, r.prepareSeconds, r.octreeSeconds, r.traceSeconds,
                r.writeSeconds, raysPerSecond);
}

/// Renders the workspace of the options; with band, one band of it or the merge of bands.
int RunRender(const VRenderOptions& options, VBandRun* band = nullptr) {
    VAppDirectory app = AppDirectoryFor(options.workspace);
    VCliShell shell;
    VNewRootCounters counters;
    int code = kExitOk;
    const auto openStarted = std::chrono::steady_clock::now();
    std::string error;
    // Nothing after the render reads the forms' geometry (the workspace is left to the
    // system at exit), so each form is copied for the tracer and freed as soon as it is read.
    VFormCopies formCopies;
    // A null result is the sign of failure; the reason is then in error and the exit code in code,
    // which is why both are passed in.
    auto workspace = OpenWorkspace(options.workspace, app, counters, shell, code, error,
                                   options.threads, &formCopies);
    if (!workspace) {
        PrintError(error);
        return code;
    }
    const double loadSeconds = SecondsSince(openStarted);
    // Its destructor runs before that of the workspace pointer, because it is declared later, and
    // takes the document away from it. This holds for each return below and for an exception too,
    // so no path out of this function spends time on deleting the document.
    struct KeepAtExit {
        std::unique_ptr<CVeltraxDoc>& doc;
        ~KeepAtExit() { workspaceKeptAtExit = doc.release(); }
    } keep{workspace};
    // The camera is used as a plain pointer for the rest of the function, which works because the
    // document outlives the job. The message below tells a workspace without cameras from a camera
    // name that was not found.
    VCamera* camera = ChooseCamera(*workspace, options.camera);
    if (!camera) {
        PrintError(options.camera.empty()
                       ? options.workspace + ": the workspace has no camera"
                       : options.workspace + ": no camera named \"" + options.camera + "\"");
        return kExitNoCamera;
    }
    if (!HasLights(*workspace)) PrintError("warning: there are no lights in this workspace");

    // The one shared sequence: the noise tables take its first values, the stars the rest.
    VRandom random;
    VNoise noise(random);
    VRenderJobOptions jobOptions;
    // Zeros pass through as they are: no thread count means all cores, and no width or height
    // leaves the size to the render settings.
    jobOptions.threads = options.threads;
    jobOptions.width = options.width;
    jobOptions.height = options.height;
    jobOptions.picturePath = options.out.empty()
                                 ? app.GetKindDirectory(VFileKind::Image) +
                                       PictureNameFromTitle(workspace->GetTitle()) + ".JPG"
                                 : options.out;
    jobOptions.keepDump = options.keepDump;
    jobOptions.octreeMemoryLimit = size_t(options.octreeMemory);
    jobOptions.releaseFormMeshes = true;
    jobOptions.formCopies = &formCopies;
    // Refused before the render rather than after it: what the picture (or the kept dump)
    // would replace, and a directory that is not there.
    std::vector<std::string> targets = {jobOptions.picturePath};
    // The dump takes the picture's name with another extension, so IMAGE/ROOM.JPG is checked
    // together with IMAGE/ROOM.DMP.
    if (options.keepDump)
        targets.push_back(
            std::filesystem::path(jobOptions.picturePath).replace_extension(".DMP").string());
    if (options.estimate) targets.clear(); // a forecast writes nothing
    for (const std::string& target : targets) {
        // The directory is tested first so that a mistyped path gets its own clear message. One
        // bad target stops the run before any ray is traced, with the same exit code as a failed
        // write.
        if (!IsDirectory(DirectoryOfPath(target))) {
            PrintError("cannot write " + target + ": its directory does not exist");
            return kExitFailed;
        }
        try {
            CheckReplaceable(target);
        } catch (const VFileError& e) {
            PrintError("cannot write " + target + ": " +
                       VFileError::Describe(e.GetCause(), e.Errno()));
            return kExitFailed;
        }
    }

    jobOptions.estimateOnly = options.estimate;
    if (band) {
        std::string why;
        // Configure is given the job options, so it has to come after they are filled in and
        // before the job runs. A refusal ends the run with the damaged-file code.
        if (!band->Configure(*workspace, app, *camera, jobOptions, why)) {
            PrintError(why);
            PrintError("no picture written");
            return kExitDamagedFile;
        }
    }
    // Ctrl-C becomes a cancel request only from here on, since the bar installs the handler. That
    // happens even when stderr is not a terminal and nothing is drawn.
    VProgressBar bar(isatty(STDERR_FILENO) != 0, stderr);
    VRenderJob job(*workspace, *camera, {app, shell, random, noise});
    VRenderJobResult result = job.Run(&bar, jobOptions);
    // Ends the progress line before the warnings are printed. The destructor calls Finish again
    // later, which then does nothing because drawn is already false.
    bar.Finish();
    for (const std::string& warning : result.warnings)
        PrintError("warning: " + warning);
    if (band) {
        std::string why;
        const bool done = band->Finish(result, why);
        if (!why.empty()) PrintError(why);
        // A single band stops here, because its product is the partial file and not a picture. A
        // merge goes on below and reports its statistics and its picture as a plain render does.
        if (!band->IsMerge()) {
            if (options.stats) PrintStatistics(result, loadSeconds, options.json);
            if (!done) return kExitFailed;
            std::fprintf(stderr, "veltrax-render: wrote %s (band %d of %d)\n",
                         band->PartPath().c_str(), options.band, options.bands);
            return kExitOk;
        }
    }
    if (options.estimate) {
        // Everything since the process started was measured; the rows and the picture are
        // the forecast's, and so are starting the program and leaving it (the whole of
        // `veltrax-render --help` takes 2.5 ms), which small pictures notice.
        constexpr double kStartAndExitSeconds = 0.002;
        // Taken once and used in both lines below, so they agree. With 1.500 s measured, 10 s of
        // rows and 0.2 s for the picture, the last line reads 11.702 s.
        const double measured = SecondsSince(processStarted);
        std::printf("Forecast: %.3f s measured (load %.3f, prepare %.3f, octree %.3f, sample "
                    "%.3f of %zu pixels), rows %.3f s, picture %.3f s, start and exit %.3f s\n",
                    measured, loadSeconds, result.prepareSeconds, result.octreeSeconds,
                    result.sampleSeconds, result.sampledPixels, result.forecastTraceSeconds,
                    result.forecastWriteSeconds, kStartAndExitSeconds);
        std::printf("estimate: %.3f s\n", measured + result.forecastTraceSeconds +
                                              result.forecastWriteSeconds + kStartAndExitSeconds);
        return kExitOk;
    }
    // Cancelling is not a failure in itself: the exit code below depends only on whether the
    // picture was written.
    if (result.cancelled) PrintError("cancelled: the rest of the picture is white");
    if (result.octreeMemoryLimitReached)
        PrintError("warning: the octree build reached its memory limit of " +
                   FormatByteSize(result.octreeMemoryLimit) +
                   ", so the octree is shallower than its Octree Limit; raise it with "
                   "--octree-memory SIZE");
    if (options.stats) PrintStatistics(result, loadSeconds, options.json);
    if (!result.pictureWritten) return kExitFailed;
    // Text statistics replace this line, but JSON statistics do not. It goes to stderr, so
    // standard output holds nothing but the JSON object for a program that reads it.
    if (!options.stats || options.json)
        std::fprintf(stderr, "veltrax-render: wrote %s (%d x %d)\n", result.picturePath.c_str(),
                     result.width, result.height);
    return kExitOk;
}

/// Merges partial results into the picture; nothing is written unless they are one
/// complete set of one picture made from the files as they are now.
int RunMerge(VRenderOptions options) {
    std::vector<std::string> errors;
    int code = kExitOk;
    // A null result means the parts were refused; each reason is printed, and the exit code is the
    // one Merge has set.
    std::unique_ptr<VBandRun> merge = VBandRun::Merge(options.merge, errors, code);
    if (!merge) {
        for (const std::string& e : errors)
            PrintError(e);
        PrintError("no picture written");
        return code;
    }
    // Changes this function's own copy of the options, which is why they are taken by value. It
    // must come before RunRender, which reads the workspace and the picture settings from them.
    merge->ApplyTo(options);
    try {
        return RunRender(options, merge.get());
    } catch (const VBandRefused& e) {
        // A refusal can also be thrown while the render is under way. Catching it here gives it
        // the damaged-file exit code instead of the general failure code that main returns for
        // exceptions.
        PrintError(e.what());
        PrintError("no picture written");
        return kExitDamagedFile;
    }
}

} // namespace

// Runs exactly one command per call and returns its exit code. Parsing comes before any file is
// opened, so a wrong command line costs nothing but the message.
int main(int argc, char** argv) {
    GrowHeapInLargeSteps();
    RegisterRenderLayer();
    VRenderOptions options;
    std::string error;
    // A wrong call prints the reason and the usage to stderr, while a requested --help prints to
    // stdout and succeeds.
    if (!ParseRenderOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "veltrax-render: %s\n%s", error.c_str(), RenderUsage().c_str());
        return kExitUsage;
    }
    if (options.help) {
        std::fputs(RenderUsage().c_str(), stdout);
        return kExitOk;
    }
    try {
        // The first match wins, so --info takes precedence over a workspace or a band named in the
        // same call. These tests stand inside the try block so that an exception from whichever
        // command runs still ends in an exit code.
        if (!options.info.empty()) return RunInfo(options);
        if (!options.importObj.empty()) return RunImportObj(options);
        if (!options.exportObj.empty()) return RunExportObj(options);
        if (!options.merge.empty()) return RunMerge(options);
        if (options.band) {
            // The band object is owned here and only lent to RunRender, so it lives until the
            // render has returned.
            std::unique_ptr<VBandRun> band = VBandRun::Band(options.band, options.bands);
            return RunRender(options, band.get());
        }
        return RunRender(options);
    } catch (const std::bad_alloc&) {
        // std::bad_alloc is itself a std::exception, so its handler must stand first to give the
        // plain message. By now the progress bar has been destroyed and its line ended.
        PrintError("out of memory");
    } catch (const std::exception& e) {
        PrintError(e.what());
    }
    return kExitFailed;
}
