// Writes the sphere-grid installations the benchmarks and the whole-process script render.
#include "bench/spheres/SphereScene.h"

#include "edit/Primitives.h"
#include "framework/FileServices.h"
#include "framework/RecordingShell.h"
#include "material/MaterialDoc.h"
#include "model/AppDirectory.h"
#include "model/Camera.h"
#include "model/Layer.h"
#include "model/Light.h"
#include "model/NewRootCounters.h"
#include "model/Object.h"
#include "model/ViewRecord.h"
#include "model/WorkspaceDoc.h"
#include "render/settings/Environment.h"
#include "render/settings/RenderDoc.h"

#include <filesystem>

namespace {
// The bytes are built before the write starts, so a document that fails to serialise leaves the
// target file as it was.
void Save(VDocument& d, const std::string& path) {
    WriteFileAtomically(path, d.SaveToBytes());
}
} // namespace

// The limit does not rise steadily with the grid: k = 1 gives 6, 2 to 4 give 8, 5 to 10 give 9,
// and from 11 on it is 8 again.
int SphereSceneOctreeLimit(int k) {
    return k == 1 ? 6 : (k <= 4 ? 8 : (k <= 10 ? 9 : 8));
}

VSphereScene::VSphereScene(const std::string& rootDirectory, int k, int octreeLimit)
    : root(rootDirectory) {
    // The whole tree goes first, so forms left by a larger grid cannot stay beside the new ones.
    // Pass a directory whose contents may be lost.
    std::filesystem::remove_all(root);
    VAppDirectory app(root);
    // The saves below write into these directories, so this call has to come before them.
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
    // Centres the grid on the origin: k = 3 gives half = 30 and sphere positions -30, 0 and 30 on
    // both axes.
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
            // a * k + b numbers the spheres without repeats, S0 to S8 for k = 3, so no two forms
            // share a file name.
            s->SetFileName("S" + std::to_string(a * k + b) + ".FRM");
            s->Axis().SetPosition({a * spacing - half, b * spacing - half, 12});
            s->RefreshDerived();
            VLayer* l =
                AddSphere(*s, {.radius = 12, .horizontalDivisions = 32, .verticalDivisions = 32});
            l->Material().SetFileName("BALL.MAT");
            // Has to follow the divisions passed to AddSphere. For k = 3 the total ends at 1 + 9 *
            // 1024 = 9217.
            triangles += 32 * 32;
            doc.AddRoot(s);
        }
    auto* camera = new VCamera();
    camera->SetName("Cam1");
    // The camera and lights back away as the grid grows: k = 3 gives d = 70 and puts the eye at
    // (-21, -114, 67).
    double d = half + 40;
    camera->Eye().worldPosition = {-d * 0.3, -d * 1.2 - 30, d * 0.6 + 25};
    camera->Look().worldPosition = {0, 0, 0};
    // Up is a point 50 above the eye, not a direction, so the eye must be set first. The basis is
    // recomputed once all three points are in place.
    camera->Up().worldPosition = camera->Eye().worldPosition + CVector(0, 0, 50);
    camera->RecomputeBasis();
    doc.AddRoot(camera);
    for (CVector p : {CVector(-d, -d, 2 * d + 50), CVector(d, -d / 2, d + 40)}) {
        auto* light = new VLight();
        light->SetPosition(p);
        doc.AddRoot(light);
    }
    // Top, Front, Right and the camera in a quad view of a 1024 x 768 frame, the parallel
    // views showing the whole grid: what the application opens and draws first.
    const int16_t quad[4][4] = {
        {0, 0, 512, 384}, {512, 0, 1024, 384}, {0, 384, 512, 768}, {512, 384, 1024, 768}};
    // Matched to quad by index, so reordering one array means reordering the other.
    const int kinds[4] = {VViewTran::kTop, VViewTran::kFront, VViewTran::kRight,
                          VViewTran::kCamera};
    for (int i = 0; i < 4; ++i) {
        VViewRecord& view = doc.AddView();
        view.Reset();
        view.viewTran.SetKind(kinds[i]);
        if (kinds[i] == VViewTran::kCamera)
            view.viewTran.SetCamera(camera);
        else {
            // Both widths scale with the grid: k = 3 gives 160 and 320, while the spheres span 84.
            view.viewTran.SetViewWidth(int(2 * half + 100));
            view.viewTran.SetWorldWidth(int(4 * half + 200));
        }
        VWindowPlacement& p = view.placement;
        p.normalLeft = quad[i][0];
        p.normalTop = quad[i][1];
        p.normalRight = quad[i][2];
        p.normalBottom = quad[i][3];
    }
    workspace = app.GetKindDirectory(VFileKind::Workspace) + "SPHERES.WSP";
    VRecordingShell shell;
    doc.OnSaveDocument(workspace, shell);
}

VSphereScene::~VSphereScene() {
    // A caller that clears removeOnExit keeps the installation on disk after the scene object is
    // gone.
    if (removeOnExit) std::filesystem::remove_all(root);
}
