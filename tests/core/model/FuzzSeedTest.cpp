// The seed files of the workspace fuzz target: small valid workspaces and form files made by
// the model itself. VELTRAX_UPDATE_CORPUS=1 rewrites them; otherwise they must still load.
#include "framework/FileServices.h"
#include "model/AppDirectory.h"
#include "model/Camera.h"
#include "model/Layer.h"
#include "model/Light.h"
#include "model/Object.h"
#include "model/Point.h"
#include "model/Polygon.h"
#include "model/WorkspaceDoc.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>

namespace {
// Builds two small workspaces and one form body in memory, writes them to the corpus on request,
// then checks that each stored seed loads and saves back to the same bytes. MakeTriangleForm
// supplies the form, MakeSeeds puts it into a document and collects the bytes by file name, and
// the test walks that map. The map decides what is checked, so a corpus file whose name is not in
// it is passed over.
VObject* MakeTriangleForm(const std::string& fileName) {
    auto* form = new VObject;
    form->SetFileName(fileName);
    form->SetName("frm1");
    auto* layer = new VLayer;
    form->AddLayer(layer);
    auto* polygon = new VPolygon;
    for (CVector v : {CVector(0, 0, 0), CVector(10, 0, 0), CVector(0, 10, 0)}) {
        auto* p = new VPoint(v);
        form->AddPoint(p);
        polygon->AddPoint(p);
    }
    // This point belongs to the form but to no polygon, so the form seed holds 4 points and one
    // polygon of 3.
    form->AddPoint(new VPoint({5, 5, 5}));
    layer->AddPolygon(polygon);
    form->RefreshDerived();
    return form;
}

std::map<std::string, std::vector<uint8_t>> MakeSeeds(const VAppDirectory& app) {
    std::map<std::string, std::vector<uint8_t>> seeds;
    VNewRootCounters counters;
    {
        CVeltraxDoc doc(app, counters);
        doc.OnNewDocument();
        seeds["new.wsp"] = doc.SaveToBytes();
    }
    {
        CVeltraxDoc doc(app, counters);
        VViewRecord& top = doc.AddView();
        top.viewTran.SetKind(VViewTran::kTop);
        VViewRecord& cameraView = doc.AddView();
        cameraView.viewTran.SetKind(VViewTran::kCamera);
        auto* camera = new VCamera;
        camera->SetName("Cam1");
        camera->Place({100, 0, 0}, 200);
        // The view and the root list get the same camera pointer, so the seed covers a camera
        // shared between them.
        cameraView.viewTran.SetCamera(camera);
        VObject* master = MakeTriangleForm("FRM1.FRM");
        auto* clone = new VObject;
        clone->SetFileName("FRM1.FRM");
        clone->SetName("frm1");
        // The master's file name and name are copied in first, because the clone's own naming
        // starts from them.
        clone->MakeCloneFileName(0);
        clone->SetMaster(master);
        master->AddClone();
        auto* light = new VLight;
        light->SetName("Lht1");
        doc.AddRoot(master);
        doc.AddRoot(camera);
        doc.AddRoot(light);
        doc.AddRoot(clone);
        seeds["outline-with-clone.wsp"] = doc.SaveToBytes();
        // Taken while the document still lives, because master is a raw pointer to a root handed
        // over to it.
        seeds["triangle.frm"] = master->BodyBytes();
    }
    return seeds;
}
} // namespace

TEST(FuzzSeeds, WorkspaceCorpusLoads) {
    namespace fs = std::filesystem;
    const fs::path corpus = fs::path(VELTRAX_SOURCE_DIR) / "tests/fuzz/corpus/workspace";
    const fs::path scratch = fs::path(testing::TempDir()) / "veltrax-seeds";
    fs::create_directories(scratch);
    VAppDirectory app(scratch.string());
    app.CreateKindDirectories();
    auto seeds = MakeSeeds(app);
    const char* update = std::getenv("VELTRAX_UPDATE_CORPUS");
    if (update && std::string(update) == "1") {
        fs::create_directories(corpus);
        for (const auto& [name, bytes] : seeds)
            WriteFileAtomically((corpus / name).string(), bytes);
    }
    for (const auto& [name, bytes] : seeds) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(FileExists((corpus / name).string())) << "run with VELTRAX_UPDATE_CORPUS=1";
        std::vector<uint8_t> stored = ReadFileBytes((corpus / name).string());
        if (name.ends_with(".wsp")) {
            VNewRootCounters counters;
            CVeltraxDoc doc(app, counters);
            doc.LoadFromBytes(stored);
            // The comparison is with the stored bytes, not with those MakeSeeds has just made, so
            // a stored seed may differ from today's output and still pass if it survives the round
            // trip.
            EXPECT_EQ(doc.SaveToBytes(), stored);
        } else {
            VObject form;
            EXPECT_TRUE(form.ReadBody(stored));
            EXPECT_EQ(form.BodyBytes(), stored);
        }
    }
    fs::remove_all(scratch);
}
