// A temporary installation with a small workspace, its settings and material files, for job tests.
#pragma once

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
#include "model/Object.h"
#include "model/WorkspaceDoc.h"
#include "render/RenderJob.h"
#include "render/settings/Environment.h"
#include "render/settings/RenderDoc.h"
#include "tests/TempDir.h"

#include <memory>

namespace rendertest {

/// Stores a document's bytes at a path.
inline void SaveDocument(VDocument& document, const std::string& path) {
    WriteFileAtomically(path, document.SaveToBytes());
}

/// Records every refresh of a render.
struct RecordingObserver : VRenderObserver {
    // The progress is copied into the list, so each entry keeps the state of its own moment even
    // if the caller goes on changing the object.
    void Refresh(const VRenderProgress& p, bool sizeOnly) override {
        refreshes.push_back({p, sizeOnly});
    }
    // The answer depends on the last recorded refresh alone. The phase text has to match because
    // currentStep counts other things in other phases. With cancelAfterRows = 5 it turns true at
    // the first "Rendering (3/5)" refresh whose step is 5 or more; with 0 it stays false.
    bool IsCancelRequested() override {
        // Cancel once the given number of rows is done (the row counter of phase 3).
        return cancelAfterRows > 0 && !refreshes.empty() &&
               refreshes.back().first.phaseText == "Rendering (3/5)" &&
               int(refreshes.back().first.statistics.currentStep) >= cancelAfterRows && rowsSeen();
    }
    // True from the second recorded refresh on, whatever its phase.
    bool rowsSeen() const { return refreshes.size() > 1; }
    // Notes the call and nothing else: cancelAfterRows stays set, so IsCancelRequested() goes on
    // answering from the last refresh.
    void ClearCancelRequest() override { cleared = true; }
    std::vector<std::pair<VRenderProgress, bool>> refreshes;
    int cancelAfterRows = 0;
    bool cleared = false;
};

/// An installation in a temporary directory: kind directories, RENDER.RDR, ENVIRONM.ENV,
/// two materials (matte and mirror), and a workspace with a floor, a sphere, a camera
/// looking at them and a light.
struct RenderRig {
    // The order of these members matters: they are built from top to bottom, and app needs dir,
    // noise needs random, and workspace needs app and counters. Destruction runs the other way, so
    // the directory outlives its users.
    VTempDir dir;
    VAppDirectory app{dir.path.string()};
    VRecordingShell shell;
    VRandom random;
    VNoise noise{random};
    VNewRootCounters counters;
    CVeltraxDoc workspace{app, counters};
    // Set by the constructor, which also hands the pointer to the workspace; the rig itself does
    // not delete it.
    VCamera* camera = nullptr;
    CRenderDoc settings;
    CEnvironment environment;

    explicit RenderRig(int width = 32, int height = 24) {
        // The kind directories come first, since the settings and material files below are saved
        // into them.
        app.CreateKindDirectories();
        settings.width = int16_t(width);
        settings.height = int16_t(height);
        settings.depthLimit = 4;
        settings.autoDisplayRender = 0;
        environment.horizon = {40, 60, 200};
        environment.ambientLight = {40, 40, 40};
        environment.shadows = 1;
        SaveSettings();
        CMaterialDoc matte;
        matte.color = {200, 120, 60};
        matte.specular = {120, 120, 120};
        SaveDocument(matte, Path(VFileKind::Material, "MATTE.MAT"));
        CMaterialDoc mirror;
        mirror.color = {10, 10, 10};
        mirror.reflect = {200, 200, 200};
        SaveDocument(mirror, Path(VFileKind::Material, "MIRROR.MAT"));

        auto floor = std::make_unique<VObject>();
        floor->SetFileName("FLOOR.FRM");
        VLayer* f = AddPlane(
            *floor,
            {.width = 200, .height = 200, .horizontalDivisions = 4, .verticalDivisions = 4});
        // The layer refers to its material by file name, so this must match the name the mirror
        // was saved under.
        f->Material().SetFileName("MIRROR.MAT");
        workspace.AddRoot(floor.release());
        auto ball = std::make_unique<VObject>();
        ball->SetFileName("BALL.FRM");
        // Raised by its radius of 20, the ball has its lowest point at height 0.
        ball->Axis().SetPosition({0, 0, 20});
        ball->RefreshDerived();
        VLayer* b =
            AddSphere(*ball, {.radius = 20, .horizontalDivisions = 16, .verticalDivisions = 10});
        b->Material().SetFileName("MATTE.MAT");
        workspace.AddRoot(ball.release());

        camera = new VCamera();
        camera->SetName("Cam1");
        camera->Eye().worldPosition = {-80, -60, 40};
        camera->Look().worldPosition = {0, 0, 15};
        // The up point lies 60 above the eye at the same x and y, so up is vertical. The basis is
        // recomputed after all three points are set.
        camera->Up().worldPosition = {-80, -60, 100};
        camera->RecomputeBasis();
        workspace.AddRoot(camera);
        auto* light = new VLight();
        light->SetName("Lht1");
        light->SetPosition({-50, 30, 120});
        workspace.AddRoot(light);
        VViewRecord& view = workspace.AddView();
        view.viewTran.SetKind(4);
        view.viewTran.SetCamera(camera);
    }

    // The name is appended without a separator, so the directory string has to end in one.
    std::string Path(VFileKind kind, const std::string& name) const {
        return app.GetKindDirectory(kind) + name;
    }
    // The constructor saves the settings once. A test that changes settings or environment
    // afterwards must call this again for the files to follow.
    void SaveSettings() {
        SaveDocument(settings, Path(VFileKind::Render, "RENDER.RDR"));
        SaveDocument(environment, Path(VFileKind::Environment, "ENVIRONM.ENV"));
    }
    // The job is given neither settings nor environment, so changes to those members that were not
    // saved are not passed on here.
    VRenderJobResult Render(VRenderObserver* observer = nullptr, VRenderJobOptions options = {}) {
        VRenderJob job(workspace, *camera, {app, shell, random, noise});
        return job.Run(observer, options);
    }
};

} // namespace rendertest
