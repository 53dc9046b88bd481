// A small populated installation for the fuzz targets that go through the file system:
// settings, materials (one with a bitmap texture), a texture picture and form files whose
// names differ in letter case from the names the seed workspace uses, one of them in a
// sub-directory, so the case-insensitive resolver and the tried-paths loop are reached.
#pragma once

#include "edit/Primitives.h"
#include "framework/FileServices.h"
#include "framework/RecordingShell.h"
#include "material/BitmapTexture.h"
#include "material/MaterialDoc.h"
#include "model/AppDirectory.h"
#include "model/Camera.h"
#include "model/Layer.h"
#include "model/Light.h"
#include "model/NewRootCounters.h"
#include "model/Object.h"
#include "model/WorkspaceDoc.h"
#include "render/RenderRegistration.h"
#include "render/image/DumpFile.h"
#include "render/image/JpegFile.h"
#include "render/settings/Environment.h"
#include "render/settings/RenderDoc.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace fuzztree {

/// A form body of a small sphere, for the form files of the tree.
inline std::vector<uint8_t> SphereBody(double radius) {
    VObject form;
    AddSphere(form, {.radius = radius, .horizontalDivisions = 6, .verticalDivisions = 4});
    return form.BodyBytes();
}

/// Lays out the tree below root (which must exist).
inline void Populate(const VAppDirectory& app) {
    app.CreateKindDirectories();
    auto kind = [&](VFileKind k, const std::string& name) { return app.GetKindDirectory(k) + name; };
    CRenderDoc render;
    render.width = 8;
    render.height = 6;
    WriteFileAtomically(kind(VFileKind::Render, "RENDER.RDR"), render.SaveToBytes());
    CEnvironment environment;
    environment.stars = 10;
    WriteFileAtomically(kind(VFileKind::Environment, "ENVIRONM.ENV"), environment.SaveToBytes());
    CMaterialDoc plain;
    WriteFileAtomically(kind(VFileKind::Material, "MATERIAL.MAT"), plain.SaveToBytes());
    CMaterialDoc wood;
    auto bitmap = std::make_unique<VBitmapTexture>();
    bitmap->imageFile.SetFileName("wall.jpg");
    wood.textures.push_back(std::move(bitmap));
    WriteFileAtomically(kind(VFileKind::Material, "Wood.Mat"), wood.SaveToBytes());
    {
        std::string dump = app.GetRoot() + "wall.dmp";
        VDumpWriter writer(dump, 8, 8);
        writer.FillRemainingRows(200, 120, 40);
        writer.Close();
        VRecordingShell quiet;
        WriteJpeg(kind(VFileKind::Texture, "WALL.JPG"), 80, dump, quiet);
        RemoveFile(dump);
    }
    WriteFileAtomically(kind(VFileKind::Form, "Cube.frm"), SphereBody(5));
    ::mkdir(kind(VFileKind::Form, "Sub").c_str(), 0755);
    WriteFileAtomically(kind(VFileKind::Form, "Sub/BALL.FRM"), SphereBody(3));
}

/// The tree, made once per process in a temporary directory.
inline const VAppDirectory& App() {
    static const VAppDirectory app = [] {
        RegisterRenderLayer();
        char pattern[] = "/tmp/veltrax-fuzz-tree-XXXXXX";
        const char* dir = ::mkdtemp(pattern);
        VAppDirectory made(dir ? dir : "/tmp/veltrax-fuzz-tree");
        Populate(made);
        return made;
    }();
    return app;
}

/// A workspace that uses every file of the tree under other letter cases and separators:
/// the seed the tree targets start from.
inline std::vector<uint8_t> SeedWorkspace() {
    VNewRootCounters counters;
    CVeltraxDoc doc(App(), counters);
    auto cube = std::make_unique<VObject>();
    cube->SetFileName("CUBE.FRM");
    VLayer* layer = AddSphere(*cube, {.radius = 5, .horizontalDivisions = 6, .verticalDivisions = 4});
    layer->Material().SetFileName("WOOD.MAT");
    doc.AddRoot(cube.release());
    auto ball = std::make_unique<VObject>();
    ball->SetFileName("sub\\ball.frm");
    ball->Axis().SetPosition({12, 0, 0});
    ball->RefreshDerived();
    AddSphere(*ball, {.radius = 3, .horizontalDivisions = 6, .verticalDivisions = 4});
    doc.AddRoot(ball.release());
    auto* camera = new VCamera();
    camera->SetName("Cam1");
    camera->Eye().worldPosition = {-40, -30, 20};
    camera->Look().worldPosition = {0, 0, 0};
    camera->Up().worldPosition = {-40, -30, 60};
    camera->RecomputeBasis();
    doc.AddRoot(camera);
    auto* light = new VLight();
    light->SetPosition({-20, 20, 60});
    doc.AddRoot(light);
    VViewRecord& view = doc.AddView();
    view.viewTran.SetKind(4);
    view.viewTran.SetCamera(camera);
    return doc.SaveToBytes();
}

/// Writes the seed into $VELTRAX_FUZZ_WRITE_SEED when that is set (how the committed
/// seed was made).
inline void WriteSeedWhenAsked() {
    if (const char* path = std::getenv("VELTRAX_FUZZ_WRITE_SEED")) {
        std::vector<uint8_t> bytes = SeedWorkspace();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
}

/// Writes bytes to a file of the tree (replacing it).
inline std::string PutFile(const std::string& path, const uint8_t* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    return path;
}

} // namespace fuzztree
