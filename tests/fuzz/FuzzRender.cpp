// Renders an arbitrary workspace at 8 x 6 inside a populated installation: hostile but
// readable input (NaN and huge coordinates, degenerate cameras, settings at their limits)
// goes through scene preparation, the octree, the tracer and the picture writers.
#include "cli/WorkspaceFiles.h"
#include "material/Noise.h"
#include "material/Random.h"
#include "render/FormCopies.h"
#include "render/RenderJob.h"
#include "tests/fuzz/FuzzTree.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzztree::App();
    fuzztree::WriteSeedWhenAsked();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const VAppDirectory& app = fuzztree::App();
    VNewRootCounters counters;
    CVeltraxDoc doc(app, counters);
    VRecordingShell shell;
    // Half the inputs take the command line's way: each form copied for the tracer and
    // freed as soon as it is read.
    const bool asCommandLine = size % 2 == 0;
    VFormCopies copies;
    if (asCommandLine) doc.SetFormLoadObserver(&copies);
    try {
        doc.LoadFromBytes(std::vector<uint8_t>(data, data + size));
    } catch (const std::exception&) {
        return 0;
    }
    doc.SetTitle("F.WSP");
    VCamera placeholder; // a workspace without cameras is seen from the default camera
    VCamera* camera = ChooseCamera(doc, "");
    static VRandom startRandom;
    VRandom random = startRandom;
    VNoise noise(random);
    VRenderJob job(doc, camera ? *camera : placeholder, {app, shell, random, noise});
    VRenderJobOptions options;
    options.threads = 1;
    options.width = 8;
    options.height = 6;
    options.octreeMemoryLimit = 4 << 20;
    options.picturePath = app.GetKindDirectory(VFileKind::Image) + "F.JPG";
    options.releaseFormMeshes = asCommandLine;
    options.formCopies = asCommandLine ? &copies : nullptr;
    VRenderJobResult result = job.Run(nullptr, options);
    if (result.pictureWritten) {
        VJpegCheck check = CheckJpegFile(result.picturePath);
        if (!check.decoded || !check.damage.empty() || check.size.width != 8 ||
            check.size.height != 6)
            __builtin_trap(); // what the render wrote is a whole picture of its size
    }
    return 0;
}
