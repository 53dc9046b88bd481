// Builds the demo workspace and the preview scenes from primitives, materials and settings.
#include "tools/DemoScenes.h"

#include "framework/WindowArrangement.h"

#include "edit/Primitives.h"
#include "framework/FileError.h"
#include "framework/FileServices.h"
#include "framework/RecordingShell.h"
#include "material/CheckTexture.h"
#include "material/MarbleTexture.h"
#include "material/MaterialDoc.h"
#include "material/WoodTexture.h"
#include "model/AppDirectory.h"
#include "model/Camera.h"
#include "model/Layer.h"
#include "model/Light.h"
#include "model/NewRootCounters.h"
#include "model/Object.h"
#include "model/WorkspaceDoc.h"
#include "render/image/DumpFile.h"
#include "render/image/JpegFile.h"
#include "render/settings/Environment.h"
#include "render/settings/RenderDoc.h"

#include <memory>
#include <string>

namespace {

// Assembles scenes in memory and saves them, with the materials, render settings and environments
// they name, into the kind directories. A SceneWriter holds one workspace: Form, Camera and Light
// add roots to it, Dress ties the layers made by the primitives to materials, Views adds the
// windows and Write saves the result. Camera has to run before Views, which hands the remembered
// camera to the Camera view. Files refer to each other by bare file name, so a name given to Dress
// or Write has to match the one the linked file is saved under.
void Save(VDocument& document, const std::string& path) {
    WriteFileAtomically(path, document.SaveToBytes());
}

/// A workspace being put together: forms from primitives, a camera, lights.
class SceneWriter {
public:
    explicit SceneWriter(const VAppDirectory& app) : app(app), workspace(app, counters) {}

    /// A new form at a position; its file is FORM/<file>.
    VObject& Form(const std::string& file, const std::string& name, CVector position,
                  CVector rotation = {}) {
        // The unique_ptr holds the form while it is being set up; release() then passes the raw
        // pointer to the workspace. The reference is taken beforehand because the unique_ptr is
        // null after the release. Callers use it to add geometry to the form already in the
        // workspace.
        auto form = std::make_unique<VObject>();
        form->SetFileName(file);
        form->SetName(name);
        form->Axis().SetPosition(position);
        form->Axis().SetRotation(rotation);
        // Runs after both position and rotation are set, so what is derived from the axis reflects
        // the final placement.
        form->RefreshDerived();
        VObject& f = *form;
        workspace.AddRoot(form.release());
        return f;
    }

    /// Links a layer to a material and sizes its texture space.
    static VLayer* Dress(VObject& form, VLayer* layer, const std::string& material,
                         double textureScale = 50.0) {
        layer->Material().SetFileName(material);
        layer->SetLocalScale({textureScale, textureScale, textureScale});
        // Composed last, since the layer's placement in the world depends on its own scale as well
        // as on the form's axis. A caller that changes the layer's local placement afterwards has
        // to compose again, as the wooden drum does.
        layer->ComposeWithParent(form.Axis());
        return layer;
    }

    // The up point lies 100 above the eye along z, which keeps the camera upright: an eye at {-60,
    // -440, 150} gets an up point at {-60, -440, 250}. An eye exactly above or below the look
    // point would put the up direction on the line of sight, so the two points must differ in x or
    // y.
    void Camera(const std::string& name, CVector eye, CVector look) {
        auto* camera = new VCamera();
        camera->SetName(name);
        camera->Eye().worldPosition = eye;
        camera->Look().worldPosition = look;
        camera->Up().worldPosition = eye + CVector(0, 0, 100);
        // Needs all three points, so it follows the last of them.
        camera->RecomputeBasis();
        workspace.AddRoot(camera);
        // The local variable hides the member, so this-> is required; without it Views would pass
        // on a null camera. A second call would leave both cameras in the workspace but only the
        // later one remembered.
        this->camera = camera;
    }

    void Light(const std::string& name, CVector position, CVector colour) {
        auto* light = new VLight();
        light->SetName(name);
        light->SetPosition(position);
        light->SetColor(colour);
        workspace.AddRoot(light);
    }

    /// Views: the Camera view first when asked (the previews render the first view),
    /// otherwise Top, Front, Right and Camera as a new workspace has them.
    void Views(bool cameraFirst) {
        // The order of this list is the order in which the views are added to the workspace.
        std::vector<int> kinds = {VViewTran::kTop, VViewTran::kFront, VViewTran::kRight};
        if (cameraFirst)
            kinds.insert(kinds.begin(), VViewTran::kCamera);
        else
            kinds.push_back(VViewTran::kCamera);
        for (int kind : kinds) {
            VViewRecord& view = workspace.AddView();
            view.viewTran.SetKind(kind);
            // Follows SetKind, and comes before the camera, width and grid are set, so the values
            // chosen below stand whatever Reset puts in the view.
            view.Reset();
            if (kind == VViewTran::kCamera) view.viewTran.SetCamera(camera);
            // The parallel views show the whole scene rather than its middle.
            if (kind != VViewTran::kCamera) {
                view.viewTran.SetViewWidth(kDemoViewWidth);
                view.gridSize = kDemoGridSize;
            }
            // The windows open as a quad view of a typical main window's client area.
            VRect rect = QuadRect(VViewKind(kind), kDemoClientArea);
            // The placement holds 16-bit coordinates. Rectangles within the 1272 by 880 client
            // area fit easily; a much larger area would have to stay below 32768.
            view.placement.normalLeft = int16_t(rect.left);
            view.placement.normalTop = int16_t(rect.top);
            view.placement.normalRight = int16_t(rect.right);
            view.placement.normalBottom = int16_t(rect.bottom);
        }
    }

    // Can be called again on the same scene: the name, description and both links are replaced
    // while the roots and views stay. The demo uses this to save a day and a night workspace from
    // one set of forms.
    void Write(const std::string& fileName, const std::string& name, const std::string& description,
               const std::string& renderFile, const std::string& environmentFile) {
        workspace.SetName(name);
        workspace.SetDescription(description);
        workspace.RenderSettings().SetFileName(renderFile);
        workspace.Environment().SetFileName(environmentFile);
        VRecordingShell shell;
        std::string path = app.GetKindDirectory(VFileKind::Workspace) + fileName;
        // Saving reports failure through its result. Turning it into a VFileError with the full
        // path lets the tool's main function print that path and exit with 1.
        if (!workspace.OnSaveDocument(path, shell)) throw VFileError(VFileError::Cause::Io, path);
    }

private:
    static constexpr VSize kDemoClientArea{1272, 880};
    static constexpr int kDemoViewWidth = 560;
    static constexpr double kDemoGridSize = 20.0;
    const VAppDirectory& app;
    // Declared ahead of workspace because members are constructed in declaration order and the
    // workspace's constructor receives the counters.
    VNewRootCounters counters;
    CVeltraxDoc workspace;
    // Points at the camera added last, which was handed to the workspace; this class never deletes
    // it. Null until Camera has run.
    VCamera* camera = nullptr;
};

// Sets just the three values that each material here chooses for itself; the other fields keep
// their constructed defaults unless the caller assigns them.
void Surface(CMaterialDoc& m, CVector color, CVector specular, double hardness) {
    m.color = color;
    m.specular = specular;
    m.hardness = hardness;
}

// Joins without a separator, so it relies on the kind directory's path ending in one.
std::string MaterialPath(const VAppDirectory& app, const std::string& name) {
    return app.GetKindDirectory(VFileKind::Material) + name;
}

// Each document is filled and saved on its own. The file names are what the forms' layers link to,
// so renaming one here means changing the matching Dress calls too.
void WriteDemoMaterials(const VAppDirectory& app) {
    // The floor: a large checkerboard, a little glossy.
    CMaterialDoc floor;
    Surface(floor, {200, 200, 200}, {60, 60, 60}, 40);
    floor.name = "Demo floor";
    floor.reflect = {38, 38, 38};
    floor.phong = 0;
    auto check = std::make_unique<VCheckTexture>();
    check->mapping = 2; // plane
    check->verticalRepetitions = 16;
    check->horizontalRepetitions = 16;
    check->firstColor = {235, 230, 215};
    check->secondColor = {45, 50, 70};
    // The texture moves into the document and check is null from here on, so its fields have to be
    // filled in first.
    floor.textures.push_back(std::move(check));
    Save(floor, MaterialPath(app, "DEMOFLR.MAT"));

    CMaterialDoc wood;
    Surface(wood, {200, 140, 80}, {70, 60, 50}, 25);
    wood.name = "Demo wood";
    auto rings = std::make_unique<VWoodTexture>();
    rings->baseColor = {205, 150, 90};
    rings->grainColor = {120, 70, 35};
    rings->radialRingSize = 0.16;
    rings->percentBase = 0.58;
    rings->lengthPerTwist = 30.0;
    wood.textures.push_back(std::move(rings));
    Save(wood, MaterialPath(app, "DEMOWOOD.MAT"));

    CMaterialDoc marble;
    Surface(marble, {230, 230, 230}, {200, 200, 200}, 80);
    marble.name = "Demo marble";
    marble.reflect = {25, 25, 25};
    auto veins = std::make_unique<VMarbleTexture>();
    veins->turbulence = 2.2;
    const std::pair<int, CVector> stops[] = {
        {0, {240, 238, 232}}, {11, {222, 218, 210}}, {16, {150, 150, 160}}, {20, {55, 60, 75}}};
    // Only segments 0, 11, 16 and 20 are replaced, going from near white to dark blue-grey; the
    // rest of the colour map stays as the texture constructs it.
    for (const auto& [segment, colour] : stops)
        veins->colorMap.Segment(segment) = ColorMapSegment(ColorMapSegment::Linear, colour);
    marble.textures.push_back(std::move(veins));
    Save(marble, MaterialPath(app, "DEMOMARB.MAT"));

    CMaterialDoc mirror;
    // The surface colour is almost black so that the look comes from the reflection, which the
    // reflect colour tints slightly blue.
    Surface(mirror, {14, 18, 24}, {255, 255, 255}, 200);
    mirror.name = "Demo mirror";
    mirror.reflect = {200, 212, 225};
    mirror.phong = 0;
    Save(mirror, MaterialPath(app, "DEMOMIRR.MAT"));

    CMaterialDoc glass;
    Surface(glass, {6, 8, 10}, {255, 255, 255}, 120);
    glass.name = "Demo glass";
    // As with the mirror, the material's own colour is nearly black; the filter colour and the
    // refraction make the look. An index of 1.5 is typical of ordinary glass.
    glass.filter = {225, 240, 250};
    glass.reflect = {30, 30, 30};
    glass.indexOfRefraction = 1.5;
    Save(glass, MaterialPath(app, "DEMOGLAS.MAT"));

    CMaterialDoc red;
    Surface(red, {190, 35, 30}, {220, 200, 200}, 40);
    red.name = "Demo red";
    Save(red, MaterialPath(app, "DEMORED.MAT"));

    CMaterialDoc frame;
    Surface(frame, {70, 60, 55}, {90, 90, 90}, 30);
    frame.name = "Demo frame";
    frame.phong = 0;
    Save(frame, MaterialPath(app, "DEMOFRAM.MAT"));
}

} // namespace

// Builds the scene once and saves it twice. The two workspaces share forms, materials and render
// settings and differ in name, description and environment link.
void WriteDemoWorkspace(const VAppDirectory& app) {
    WriteDemoMaterials(app);

    CRenderDoc settings;
    settings.name = "Demo";
    settings.width = 640;
    settings.height = 480;
    settings.depthLimit = 5;
    settings.octreeLimit = 8;
    settings.jpegQuality = 90;
    Save(settings, app.GetKindDirectory(VFileKind::Render) + "DEMO.RDR");

    CEnvironment sky;
    sky.name = "Demo sky";
    sky.enablePoles = 1;
    sky.positivePole = {25, 55, 140};
    sky.horizon = {185, 205, 235};
    sky.negativePole = {70, 60, 50};
    sky.poleTension = 0.7;
    sky.ambientLight = {45, 45, 50};
    sky.shadows = 1;
    Save(sky, app.GetKindDirectory(VFileKind::Environment) + "DEMO.ENV");

    SceneWriter w(app);
    VObject& floor = w.Form("DEMOFLR.FRM", "floor", {0, 0, 0});
    // The texture scale of 400 is half the plane's side of 800, against the default of 50 that
    // suits the small objects.
    SceneWriter::Dress(
        floor,
        AddPlane(floor,
                 {.width = 800, .height = 800, .horizontalDivisions = 1, .verticalDivisions = 1}),
        "DEMOFLR.MAT", 400);

    // A mirror standing behind the objects, in a dark frame, turned up to face them.
    VObject& mirror = w.Form("DEMOMIRR.FRM", "mirror", {-20, 170, 95}, {90, 0, 0});
    // Centred on its form, the 300 by 170 plane spans x from -170 to 130 and z from 10 to 180. The
    // posts and the bar below are placed to meet these edges, so moving or resizing the mirror
    // means recomputing them.
    SceneWriter::Dress(
        mirror,
        AddPlane(mirror,
                 {.width = 300, .height = 170, .horizontalDivisions = 1, .verticalDivisions = 1}),
        "DEMOMIRR.MAT");
    // Two posts and a bar around it.
    const double postX[] = {-176, 136};
    const char* postFiles[] = {"DEMOPST1.FRM", "DEMOPST2.FRM"};
    for (int i = 0; i < 2; ++i) {
        VObject& post = w.Form(postFiles[i], "mirror post", {postX[i], 172, 0});
        SceneWriter::Dress(
            post,
            AddCylinder(post, {.topRadius = 6, .bottomRadius = 6, .height = 190, .divisions = 12}),
            "DEMOFRAM.MAT");
    }
    // Laid along x, the bar runs from -182 to -182 + 324 = 142, the outer sides of the two posts.
    // Its centre at z 186 is one radius above the mirror's top edge at 180.
    VObject& bar = w.Form("DEMOBAR.FRM", "mirror bar", {-182, 172, 186}, {0, 90, 0});
    SceneWriter::Dress(
        bar, AddCylinder(bar, {.topRadius = 6, .bottomRadius = 6, .height = 324, .divisions = 12}),
        "DEMOFRAM.MAT");

    // The centre is as high as the radius, 45, so the ball rests on the floor at z 0. The glass
    // ball does the same with 38; cylinders and cones grow upwards from their origin and stand at
    // z 0.
    VObject& marble = w.Form("DEMOMARB.FRM", "marble ball", {95, 20, 45});
    SceneWriter::Dress(
        marble,
        AddSphere(marble, {.radius = 45, .horizontalDivisions = 36, .verticalDivisions = 24}),
        "DEMOMARB.MAT", 30);

    VObject& glass = w.Form("DEMOGLAS.FRM", "glass ball", {-75, -60, 38});
    SceneWriter::Dress(
        glass, AddSphere(glass, {.radius = 38, .horizontalDivisions = 36, .verticalDivisions = 24}),
        "DEMOGLAS.MAT");

    VObject& wood = w.Form("DEMOWOOD.FRM", "wooden drum", {-10, 60, 0});
    // The layer is kept because its texture space is moved after dressing.
    VLayer* grain = SceneWriter::Dress(
        wood,
        AddCylinder(wood, {.topRadius = 38, .bottomRadius = 38, .height = 75, .divisions = 32}),
        "DEMOWOOD.MAT");
    // The rings run around a line below the drum, as in a plank cut from a log.
    grain->SetLocalRotation({90, 0, 0});
    grain->SetLocalPosition({25, 0, -60});
    // Dress composed the layer before the rotation and position above were set; without this
    // second pass they would not reach its world placement.
    grain->ComposeWithParent(wood.Axis());

    VObject& cone = w.Form("DEMOCONE.FRM", "red cone", {150, -90, 0});
    SceneWriter::Dress(cone, AddCone(cone, {.radius = 30, .height = 80, .divisions = 32}),
                       "DEMORED.MAT");

    w.Camera("Cam1", {-60, -440, 150}, {20, 20, 45});
    w.Light("Lht1", {-260, -320, 420}, {255, 248, 235});
    w.Light("Lht2", {320, -180, 260}, {105, 110, 130});
    w.Views(false);
    w.Write("DEMO.WSP", "Demo",
            "Primitives on a checkerboard floor: wood, marble, a mirror and a glass ball",
            "DEMO.RDR", "DEMO.ENV");
    // The same scene under a night sky with stars (seen in the mirror and the glass too).
    CEnvironment night;
    night.name = "Night sky";
    // Taken over from the day sky so that a change there carries into the night scene; only the
    // colours and the stars are its own.
    night.enablePoles = sky.enablePoles;
    night.poleTension = sky.poleTension;
    night.ambientLight = sky.ambientLight;
    night.shadows = sky.shadows;
    night.positivePole = {5, 8, 30};
    night.horizon = {25, 30, 60};
    night.negativePole = {20, 18, 15};
    night.stars = 6.0;
    Save(night, app.GetKindDirectory(VFileKind::Environment) + "NIGHT.ENV");
    w.Write("NIGHT.WSP", "Night", "The demo scene under a starry night sky", "DEMO.RDR",
            "NIGHT.ENV");
}

// Writes the tile's pixels to a temporary dump in the root directory, converts that to a JPEG of
// quality 90 in the texture directory and removes the dump.
static void WritePlainTexture(const VAppDirectory& app) {
    // A new bitmap texture names PLAIN.JPG: a soft stone-coloured tile with a faint grid, so
    // its mapping and repetitions can be seen.
    const std::string dump = app.GetRoot() + "PLAIN.DMP";
    {
        constexpr int kSize = 64;
        VDumpWriter writer(dump, kSize, kSize);
        std::vector<uint8_t> row(3 * kSize);
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                // Lines fall on 0, 16, 32 and 48 in both directions. As 64 is a multiple of 16,
                // the grid continues evenly where the tile repeats.
                const bool line = x % 16 == 0 || y % 16 == 0;
                // Off the lines the shade varies from 200 to 224 in steps of 4: x 5 and y 6 give
                // 11 % 7 = 4, hence 216. The lowest byte written is 120 - 30 = 90, so the casts
                // below never wrap.
                const int shade = line ? 120 : 200 + (x + y) % 7 * 4;
                row[3 * x] = uint8_t(shade);
                row[3 * x + 1] = uint8_t(shade - 12);
                row[3 * x + 2] = uint8_t(shade - 30);
            }
            writer.WriteRow(row);
        }
        // The dump has to be complete and closed before WriteJpeg reads it.
        writer.Close();
    }
    VRecordingShell shell;
    const bool written =
        WriteJpeg(app.GetKindDirectory(VFileKind::Texture) + "PLAIN.JPG", 90, dump, shell);
    // Comes before the check, so the dump is also removed when the conversion reports failure.
    RemoveFile(dump);
    if (!written) throw VFileError(VFileError::Cause::Io, "PLAIN.JPG");
}

void WritePreviewScenes(const VAppDirectory& app) {
    WritePlainTexture(app);
    CMaterialDoc preview;
    Surface(preview, {180, 180, 190}, {200, 200, 200}, 30);
    preview.name = "Preview";
    Save(preview, MaterialPath(app, "PREVIEW.MAT"));

    CRenderDoc settings;
    settings.name = "Preview";
    settings.width = 200;
    settings.height = 150;
    settings.depthLimit = 4;
    Save(settings, app.GetKindDirectory(VFileKind::Render) + "PREVIEW.RDR");

    // The pole colours are stored in each file but matter only with poles enabled; the black and
    // white backgrounds are a plain horizon colour.
    auto environment = [&](const char* file, const char* name, CVector horizon, bool poles) {
        CEnvironment e;
        e.name = name;
        e.horizon = horizon;
        e.enablePoles = poles ? 1 : 0;
        e.positivePole = {30, 60, 170};
        e.negativePole = {170, 90, 40};
        e.ambientLight = {50, 50, 50};
        e.shadows = 1;
        Save(e, app.GetKindDirectory(VFileKind::Environment) + file);
    };
    environment("PREVBLK.ENV", "Preview black", {0, 0, 0}, false);
    environment("PREVWHT.ENV", "Preview white", {255, 255, 255}, false);
    environment("PREVCLR.ENV", "Preview colour gradient", {210, 210, 220}, true);

    // The scenes share one pair of lights, a white one and a dim bluish one from the other side,
    // so a material is lit alike in all of them.
    auto lights = [](SceneWriter& w) {
        w.Light("Lht1", {-150, -200, 250}, {255, 255, 255});
        w.Light("Lht2", {180, -60, 80}, {90, 90, 110});
    };
    {
        // Each scene has its own block and writer, so no roots, views or camera carry over into
        // the next workspace.
        SceneWriter w(app);
        VObject& ball = w.Form("PREVSPH.FRM", "sphere", {0, 0, 0});
        SceneWriter::Dress(
            ball,
            AddSphere(ball, {.radius = 40, .horizontalDivisions = 32, .verticalDivisions = 20}),
            "PREVIEW.MAT");
        w.Camera("Cam1", {0, -150, 30}, {0, 0, 0});
        lights(w);
        w.Views(true);
        w.Write("PREVSPH.WSP", "Preview sphere", "", "PREVIEW.RDR", "PREV.ENV");
    }
    {
        SceneWriter w(app);
        // Four divisions make a square prism; turned by 45 degrees its faces are axis-aligned.
        VObject& box = w.Form("PREVBOX.FRM", "box", {0, 0, -30}, {0, 0, 45});
        // The radius reaches to the corners, so a side is 42 * 1.414, about 59.4, which with the
        // height of 60 makes nearly a cube. Starting at z -30 centres it on the origin, where the
        // camera looks.
        SceneWriter::Dress(
            box,
            AddCylinder(box, {.topRadius = 42, .bottomRadius = 42, .height = 60, .divisions = 4}),
            "PREVIEW.MAT");
        w.Camera("Cam1", {-90, -120, 70}, {0, 0, 0});
        lights(w);
        w.Views(true);
        w.Write("PREVBOX.WSP", "Preview box", "", "PREVIEW.RDR", "PREV.ENV");
    }
    {
        SceneWriter w(app);
        VObject& floor = w.Form("PREVCFLR.FRM", "floor", {0, 0, 0});
        SceneWriter::Dress(
            floor,
            AddPlane(
                floor,
                {.width = 700, .height = 700, .horizontalDivisions = 1, .verticalDivisions = 1}),
            "PREVIEW.MAT");
        // The forms of all workspaces share one directory, so this sphere needs a file name other
        // than PREVSPH.FRM, or it would overwrite the first scene's ball.
        VObject& ball = w.Form("PREVCSPH.FRM", "sphere", {-25, 10, 25});
        SceneWriter::Dress(
            ball,
            AddSphere(ball, {.radius = 25, .horizontalDivisions = 24, .verticalDivisions = 16}),
            "PREVIEW.MAT");
        VObject& cone = w.Form("PREVCCON.FRM", "cone", {35, 25, 0});
        SceneWriter::Dress(cone, AddCone(cone, {.radius = 18, .height = 50, .divisions = 24}),
                           "PREVIEW.MAT");
        VObject& drum = w.Form("PREVCCYL.FRM", "cylinder", {20, -35, 0});
        SceneWriter::Dress(
            drum,
            AddCylinder(drum, {.topRadius = 15, .bottomRadius = 15, .height = 30, .divisions = 24}),
            "PREVIEW.MAT");
        w.Camera("Cam1", {-40, -150, 80}, {5, 0, 15});
        lights(w);
        w.Views(true);
        w.Write("PREVCPX.WSP", "Preview complex scene", "", "PREVIEW.RDR", "PREV.ENV");
    }
}
