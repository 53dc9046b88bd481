// The render job: the five phases that turn a workspace camera's view into a JPEG picture.
#pragma once

#include "render/RenderProgress.h"

#include <memory>
#include <string>
#include <vector>

class VFormCopies;
class CVeltraxDoc;
class VAppDirectory;
class VCamera;
struct VImagePlane;
class VNoise;
class VPixelPassObserver;
class VPixelRowSink;
class VRandom;
class VShader;
class VShell;
struct VPixelPassResult;

/// Makes the rows in place of the job's own pixel pass, once the octree is built: a band
/// of a picture rendered on several machines, or the merge of such bands.
class VRowSource {
public:
    virtual ~VRowSource() = default;
    /// Produces the picture's rows into sink in order (a job without a picture gives a
    /// sink that drops them), reporting each finished row to observer.
    virtual VPixelPassResult Rows(const VShader& shader, const VImagePlane& plane, int width,
                                  int height, int threads, VRandom& random, VPixelRowSink& sink,
                                  VPixelPassObserver& observer) = 0;
};

/// The application's services a render uses.
struct VRenderServices {
    const VAppDirectory& app;
    VShell& shell;       // messages of links and picture files
    VRandom& random;     // the one shared sequence (stars)
    const VNoise& noise; // the one noise generator (noise textures)
};

/// Choices the caller may make beyond the render settings.
struct VRenderJobOptions {
    int threads = 0; // rows traced on this many threads; 0: one per core
    int width = 0;   // with height: overrides the settings' picture size
    int height = 0;
    std::string picturePath;      // empty: IMAGE/<workspace name>.JPG in the application directory
    bool keepDump = false;        // keep the dump file after the picture is written ...
    std::string dumpPath;         // ... here (empty: the picture's path with the extension .DMP)
    size_t octreeMemoryLimit = 0; // bytes the octree build may hold; 0: the build's default
    bool estimateOnly = false;    // stop after the forecast: no dump, no rows, no picture
    VRowSource* rowSource = nullptr; // makes the rows instead of the pixel pass (no forecast)
    bool writePicture = true;        // false: no dump and no picture (the rows go elsewhere)
    /// The forms' points and polygons are freed as soon as the tracer has its copy: for a
    /// caller that reads the workspace's geometry no more (the command line).
    bool releaseFormMeshes = false;
    /// The tracer's copies of the forms, taken while the workspace loaded (their meshes
    /// freed then); forms without a copy are copied from the workspace.
    VFormCopies* formCopies = nullptr;
};

/// What a render did.
struct VRenderJobResult {
    std::string picturePath;
    std::string dumpPath;  // the kept dump, or the private dump the render removed
    bool dumpKept = false; // keepDump was asked for and the dump is at dumpPath
    bool pictureWritten = false;
    /// Values the render could not use as given (settings out of range), one text each.
    std::vector<std::string> warnings;
    bool cancelled = false;   // Escape during the octree build or the pixel loop
    bool openPicture = false; // the settings ask for the picture to be shown
    int width = 0, height = 0;
    int rowsTraced = 0;
    VRenderStatistics statistics;
    size_t polygons = 0;
    size_t sceneBytes = 0; // the tracer's copy of the scene
    size_t octreeBytes = 0;
    size_t octreeMemoryLimit = 0;          // the bound the octree build worked under
    bool octreeMemoryLimitReached = false; // some nodes stayed leaves because of it
    double prepareSeconds = 0, octreeSeconds = 0, traceSeconds = 0, writeSeconds = 0;
    /// The forecast made before the rows: seconds for the rows and the picture, the
    /// sample's own seconds and pixels.
    double forecastTraceSeconds = 0, forecastWriteSeconds = 0, sampleSeconds = 0;
    size_t sampledPixels = 0;
};

/// The picture name for a workspace title: its file name without directory and
/// extension, and without a trailing "*" (the modified marker).
std::string PictureNameFromTitle(const std::string& title);

/// Renders one camera of a workspace, in five phases with their texts and steps:
/// initialization (settings, environment, materials, image plane, scene preparation,
/// dump file), octree, pixel rows, cleaning up, writing the picture. A cancel shortens
/// the octree or leaves the remaining rows white; every later phase still runs, so a
/// complete picture is written and everything is released.
class VRenderJob {
public:
    VRenderJob(CVeltraxDoc& workspace, const VCamera& camera, const VRenderServices& services);
    ~VRenderJob();
    VRenderJob(const VRenderJob&) = delete;
    VRenderJob& operator=(const VRenderJob&) = delete;

    /// All five phases (with estimateOnly: up to the forecast).
    VRenderJobResult Run(VRenderObserver* observer, const VRenderJobOptions& options = {});

    /// Phases 1 and 2 and the forecast, ahead of the rows (the application asks whether to
    /// go on meanwhile). False when the job cannot go on; Continue then gives its result.
    bool Prepare(VRenderObserver* observer, const VRenderJobOptions& options = {});
    /// Seconds the rows and the picture are expected to take (0 before Prepare).
    double ForecastSeconds() const;
    /// Phases 3 to 5 of a prepared job, reported to `observer` (which first sees the state
    /// the octree phase ended in). Everything the job loaded is released.
    VRenderJobResult Continue(VRenderObserver* observer);

private:
    struct Pending;
    CVeltraxDoc& workspace;
    const VCamera& camera;
    VRenderServices services;
    std::unique_ptr<Pending> pending;
};
