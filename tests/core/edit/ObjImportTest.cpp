// OBJ import and export: forms, layers and materials made, splits, the round trip, failures.
#include "edit/ObjImport.h"
#include "edit/ObjCommands.h"
#include "edit/ObjExport.h"
#include "edit/ObjReader.h"
#include "framework/FileServices.h"
#include "framework/RecordingShell.h"
#include "material/BitmapTexture.h"
#include "material/MaterialDoc.h"
#include "model/AppDirectory.h"
#include "model/Layer.h"
#include "model/NewRootCounters.h"
#include "model/Object.h"
#include "model/Point.h"
#include "model/Polygon.h"
#include "model/WorkspaceDoc.h"
#include "model/WorkspaceEdit.h"
#include "tests/TempDir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>

namespace {

// Writes small OBJ, MTL and image files into a temporary directory, imports them into a new
// workspace and checks the forms returned and the material and texture files left in the
// installation tree. ImportObj returns forms that the caller still owns, so a test that needs them
// in the workspace adds them as roots itself. The menu command does the whole path, with undo,
// status text and error message. The round trip exports the workspace, imports the result into a
// second one and compares the two by geometry and material values.
class ObjImport : public testing::Test {
protected:
    ObjImport() : app(dir.path.string()), workspace(app, counters) {
        // Tests place files straight into these directories, and a stream opened in a missing
        // directory would fail without a word.
        app.CreateKindDirectories();
        workspace.OnNewDocument();
    }
    // Binary mode keeps the bytes and line ends as given on every platform. The temporary stream
    // closes at the end of the statement, so the file is complete when the import reads it.
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(dir.File(name), std::ios::binary) << text;
    }
    std::vector<std::string> Files(VFileKind kind) const {
        std::vector<std::string> names;
        for (auto& e : std::filesystem::directory_iterator(app.GetKindDirectory(kind)))
            names.push_back(e.path().filename().string());
        // A directory iterator gives no fixed order, so the names are sorted before they are
        // compared with a list.
        std::sort(names.begin(), names.end());
        return names;
    }
    std::unique_ptr<CMaterialDoc> Material(const std::string& name) {
        auto doc = std::make_unique<CMaterialDoc>();
        doc->LoadFromBytes(ReadFileBytes(app.GetKindDirectory(VFileKind::Material) + name));
        return doc;
    }

    // Members are built in this order and destroyed in reverse: the directory must exist before
    // app takes its path, and the workspace refers to both app and counters, so it comes last.
    VTempDir dir;
    VAppDirectory app;
    VNewRootCounters counters;
    CVeltraxDoc workspace;
};

// Vertices 1 to 5 make a pyramid with a red square base and four glass sides. In the second group
// vertex 9 is lifted to z = 1, which takes the quadrilateral 6 7 8 9 out of its plane, and the
// last face has just two vertices.
const char* kTwoGroups = "mtllib m.mtl\n"
                         "v -1 -1 -1\nv 1 -1 -1\nv 1 1 -1\nv -1 1 -1\nv 0 0 2\n"
                         "o Pyramid\nusemtl red\nf 4 3 2 1\n"
                         "usemtl glass\nf 1 2 5\nf 2 3 5\nf 3 4 5\nf 4 1 5\n"
                         "g Warped\nv 5 0 0\nv 6 0 0\nv 6 1 0\nv 5 1 1\nf 6 7 8 9\nf 6 7\n";
const char* kMaterials = "newmtl red\nKd 1 0 0\nKs 0.5 0.5 0.5\nNs 40\nmap_Kd red.jpg\n"
                         "newmtl glass\nKd 0.2 0.2 0.2\nNi 1.5\nd 0.25\n";

TEST_F(ObjImport, GroupsBecomeFormsAndMaterialRunsLayers) {
    Write("m.obj", kTwoGroups);
    Write("m.mtl", kMaterials);
    Write("red.jpg", "\xFF\xD8 not decoded at import");
    VObjImportResult r = ImportObj(dir.File("m.obj"), workspace, app);
    ASSERT_EQ(r.forms.size(), 2u);
    VObject& pyramid = *r.forms[0];
    EXPECT_EQ(pyramid.GetName(), "Pyramid");
    EXPECT_EQ(pyramid.Points().GetCount(), 5u);
    ASSERT_EQ(pyramid.Layers().GetCount(), 2u);
    auto* red = static_cast<VLayer*>(pyramid.Layers().GetHead());
    EXPECT_EQ(red->GetName(), "red");
    // The file name joins the model's name and the material's in upper case: m.obj and red give
    // M-RED.MAT.
    EXPECT_EQ(red->Material().GetFileName(), "M-RED.MAT");
    // The vertex order of the file is kept.
    auto* square = static_cast<VPolygon*>(red->Polygons().GetHead());
    EXPECT_EQ(static_cast<VPoint*>(square->Points().GetHead())->worldPosition, CVector(-1, 1, -1));
    // The warped quadrilateral is not planar: two triangles; the two-vertex face is skipped.
    VObject& warped = *r.forms[1];
    EXPECT_EQ(warped.PolygonCount(), 2u);
    EXPECT_EQ(r.fanSplitFaces, 1u);
    EXPECT_EQ(r.skippedFaces, 1u);
    // One base, four sides and the warped face; the skipped one is not counted. The split turns
    // the warped face into two, hence 7 polygons from 6 faces.
    EXPECT_EQ(r.faces, 6u);
    EXPECT_EQ(r.polygons, 7u);

    auto redPtr = Material("M-RED.MAT");
    CMaterialDoc& redDoc = *redPtr;
    EXPECT_EQ(redDoc.color, CVector(255, 0, 0));
    // Colours from 0 to 1 are scaled to 255, so Ks 0.5 becomes 127.5, while Ns is taken over as
    // hardness unchanged.
    EXPECT_EQ(redDoc.specular, CVector(127.5, 127.5, 127.5));
    EXPECT_EQ(redDoc.hardness, 40);
    ASSERT_EQ(redDoc.textures.size(), 1u);
    auto* bitmap = dynamic_cast<VBitmapTexture*>(redDoc.textures[0].get());
    ASSERT_TRUE(bitmap);
    // The image is copied under the material's name, not its own, so red.jpg arrives as M-RED.JPG.
    EXPECT_EQ(bitmap->imageFile.GetFileName(), "M-RED.JPG");
    auto glassPtr = Material("M-GLASS.MAT");
    CMaterialDoc& glass = *glassPtr;
    EXPECT_EQ(glass.indexOfRefraction, 1.5);
    // The filter is the transparent share scaled to 255: (1 - 0.25) * 255 = 191.25. The diffuse
    // colour of 0.2 does not enter into it.
    EXPECT_EQ(glass.filter, CVector(191.25, 191.25, 191.25));
    EXPECT_EQ(Files(VFileKind::Texture), std::vector<std::string>{"M-RED.JPG"});
}

TEST_F(ObjImport, NamesNeverReplaceExistingFiles) {
    // No red.jpg is written here, and the import must still make both materials.
    Write("m.obj", kTwoGroups);
    Write("m.mtl", kMaterials);
    std::ofstream(app.GetKindDirectory(VFileKind::Material) + "M-RED.MAT") << "mine";
    ImportObj(dir.File("m.obj"), workspace, app);
    // M-RED-2.MAT sorts before M-RED.MAT because a hyphen comes before a full stop in ASCII. The
    // size check below shows that the four bytes of the earlier file are untouched.
    EXPECT_EQ(Files(VFileKind::Material),
              (std::vector<std::string>{"M-GLASS.MAT", "M-RED-2.MAT", "M-RED.MAT"}));
    EXPECT_EQ(ReadFileBytes(app.GetKindDirectory(VFileKind::Material) + "M-RED.MAT").size(), 4u);
}

TEST_F(ObjImport, AFaultImportsNothing) {
    // The bad face comes last, after everything valid, and names vertex 40 of 9. An import that
    // wrote materials while still reading would leave files behind.
    Write("m.obj", std::string(kTwoGroups) + "f 1 2 40\n");
    Write("m.mtl", kMaterials);
    EXPECT_THROW(ImportObj(dir.File("m.obj"), workspace, app), VObjError);
    EXPECT_TRUE(Files(VFileKind::Material).empty());
    EXPECT_TRUE(Files(VFileKind::Texture).empty());
}

TEST_F(ObjImport, AMissingLibraryIsAWarning) {
    Write("m.obj", kTwoGroups);
    // The model names m.mtl, which is not there; the geometry is still imported and the warning
    // names the library.
    VObjImportResult r = ImportObj(dir.File("m.obj"), workspace, app);
    EXPECT_EQ(r.forms.size(), 2u);
    ASSERT_FALSE(r.warnings.empty());
    EXPECT_NE(r.warnings[0].find("m.mtl"), std::string::npos);
}

TEST_F(ObjImport, LargeGroupsAreSplitUnderTheFormLimit) {
    // A strip of 40,000 triangles over 40,002 points: too much for one form file.
    std::string text;
    for (int i = 0; i < 20001; ++i)
        text += "v " + std::to_string(i) + " 0 0\nv " + std::to_string(i) + " 1 0\n";
    for (int i = 0; i < 20000; ++i) {
        // OBJ counts vertices from 1, so column i has its lower point at 2i + 1 and its upper one
        // at 2i + 2. For i = 0 the faces are 1 3 2 and 2 3 4.
        int a = 2 * i + 1;
        text += "f " + std::to_string(a) + " " + std::to_string(a + 2) + " " +
                std::to_string(a + 1) + "\nf " + std::to_string(a + 1) + " " +
                std::to_string(a + 2) + " " + std::to_string(a + 3) + "\n";
    }
    Write("strip.obj", text);
    VObjImportResult r = ImportObj(dir.File("strip.obj"), workspace, app);
    ASSERT_GE(r.forms.size(), 3u);
    size_t polygons = 0;
    for (auto& f : r.forms) {
        // Points, polygons and layers count together towards the limit, so the strip's 80,002
        // points and triangles cannot fit by counting either kind alone.
        EXPECT_LE(f->Points().GetCount() + f->PolygonCount() + f->Layers().GetCount(),
                  kImportFormEntryLimit);
        polygons += f->PolygonCount();
        // Every form saves and reads back whole.
        VObject copy;
        EXPECT_TRUE(copy.ReadBody(f->BodyBytes()));
    }
    // The sum shows that no triangle is lost or doubled where the group is cut.
    EXPECT_EQ(polygons, 40000u);
    // The file has no group line, so the forms take the file's base name, with a number on the
    // later pieces.
    EXPECT_EQ(r.forms[1]->GetName(), "strip 2");
}

/// Every polygon of the workspace as world positions, with its layer's material values.
std::multimap<std::string, std::vector<CVector>> Geometry(CVeltraxDoc& ws,
                                                          const VAppDirectory& app) {
    // The key is made of material values because a second import gives its material files other
    // names. Entries with equal keys stay in insertion order and are compared in order, so the
    // polygon order within a material matters too.
    std::multimap<std::string, std::vector<CVector>> out;
    for (VDrawable* d : ws.Roots()) {
        auto* form = dynamic_cast<VObject*>(d);
        if (!form) continue;
        for (VDrawable* l : form->Layers()) {
            auto* layer = static_cast<VLayer*>(l);
            CMaterialDoc m;
            m.LoadFromBytes(ReadFileBytes(layer->Material().GetFilePath(app)));
            // to_string keeps six decimals, so material values are compared to that precision; the
            // positions are compared as they are.
            std::string key = std::to_string(m.color.x) + "," + std::to_string(m.hardness) + "," +
                              std::to_string(m.filter.x) + "," +
                              std::to_string(m.indexOfRefraction);
            for (VDrawable* p : layer->Polygons()) {
                std::vector<CVector> ring;
                for (VDrawable* q : static_cast<VPolygon*>(p)->Points())
                    ring.push_back(static_cast<VPoint*>(q)->worldPosition);
                out.emplace(key, ring);
            }
        }
    }
    return out;
}

TEST_F(ObjImport, ExportAndReimportGiveTheSameModel) {
    // Coordinates such as 1e-7 and 123456.789 would be lost or rounded if the exporter wrote too
    // few digits.
    Write("m.obj", "mtllib m.mtl\nv 0.1 0.2 0.3\nv 1e-7 2 3\nv 123456.789 -4 5\nv 1 1 1\n"
                   "usemtl red\nf 1 2 3\nusemtl glass\nf 1 3 4\nf 2 3 4\n");
    Write("m.mtl", kMaterials);
    VObjImportResult first = ImportObj(dir.File("m.obj"), workspace, app);
    // release() hands each form to the workspace and leaves a null pointer in first.forms; the
    // bounds used below are separate members of the result.
    for (auto& f : first.forms)
        workspace.AddRoot(f.release());
    FrameImportedModel(workspace, first.minimum, first.maximum);

    VObjExportResult exported = ExportObj(workspace, app, dir.File("out.obj"));
    EXPECT_EQ(exported.polygons, 3u);
    EXPECT_TRUE(FileExists(dir.File("out.mtl")));
    VNewRootCounters otherCounters;
    // The second workspace has its own counters but shares app, so both sets of material files lie
    // in one directory and Geometry can read either.
    CVeltraxDoc again(app, otherCounters);
    again.OnNewDocument();
    VObjImportResult second = ImportObj(dir.File("out.obj"), again, app);
    for (auto& f : second.forms)
        again.AddRoot(f.release());
    EXPECT_EQ(Geometry(workspace, app), Geometry(again, app));
}

} // namespace

namespace {

TEST_F(ObjImport, TheMenuCommandIsOneUndoableStep) {
    Write("m.obj", kTwoGroups);
    Write("m.mtl", kMaterials);
    {
        // The block ends this edit before the save, so the import that follows is a step of its
        // own.
        VWorkspaceEdit edit = workspace.BeginEdit("Add Form");
        workspace.AddRoot(workspace.MakeNewForm().release());
    }
    VRecordingShell shell;
    // Saving sets the point at which the document counts as unmodified, so undoing the import must
    // bring back both the bytes and that state.
    ASSERT_TRUE(
        workspace.OnSaveDocument(app.GetKindDirectory(VFileKind::Workspace) + "W.WSP", shell));
    const std::vector<uint8_t> before = workspace.SaveToBytes();
    shell.QueueFileName(dir.File("m.obj"));
    RunImportObjCommand(workspace, shell);
    EXPECT_EQ(workspace.Roots().GetCount(), 3u);
    EXPECT_TRUE(workspace.IsModified());
    EXPECT_EQ(shell.statusTexts.back(), "Imported 7 polygons in 2 forms");
    // A single Undo has to take out both forms and everything else the command changed; Redo then
    // restores the 1 + 2 roots.
    ASSERT_TRUE(workspace.Undo());
    EXPECT_EQ(workspace.SaveToBytes(), before);
    EXPECT_FALSE(workspace.IsModified());
    ASSERT_TRUE(workspace.Redo());
    EXPECT_EQ(workspace.Roots().GetCount(), 3u);

    // A damaged model: the message names the line, and the workspace is left alone.
    Write("bad.obj", "v 0 0 0\nv 1 0 0\nf 1 2 3\n");
    // Taken after the Redo, so the failed import is measured against a workspace that already
    // holds a model.
    const std::vector<uint8_t> now = workspace.SaveToBytes();
    shell.QueueFileName(dir.File("bad.obj"));
    RunImportObjCommand(workspace, shell);
    ASSERT_FALSE(shell.messages.empty());
    EXPECT_NE(shell.messages.back().text.find("bad.obj line 3"), std::string::npos);
    EXPECT_EQ(workspace.SaveToBytes(), now);
}

} // namespace
