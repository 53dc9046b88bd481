// The workspace document and its file: the worked outline byte for byte, view records kept as
// they were, cameras shared between views and roots, form files, hostile files and new names.
#include "ModelTestUtil.h"
#include "framework/FileServices.h"
#include "framework/RecordingShell.h"
#include "model/AppDirectory.h"
#include "model/Camera.h"
#include "model/Layer.h"
#include "model/Light.h"
#include "model/Object.h"
#include "model/Point.h"
#include "model/Polygon.h"
#include "model/WorkspaceDoc.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace modeltest;
namespace fs = std::filesystem;

namespace {

// Runs whole documents through memory and disk and checks the bytes, the loaded objects and the
// messages shown. The fixture gives each test its own directory tree, an application directory
// over it and one set of name counters. Outline fills a document with a known small workspace, and
// OutlineBytes spells out the same workspace by hand, so the two must be changed together. Tests
// then save, open, patch or cut those bytes and look at the result through a recording shell.
class Workspace : public testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep test processes that run at the same time out of
        // each other's directories. What an earlier run left under the same name is removed first.
        root = fs::path(testing::TempDir()) /
               ("veltrax-wsp-" + std::to_string(::getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
        app = std::make_unique<VAppDirectory>(root.string());
        // FormPath and WspPath only join names, so the directories they point into must exist
        // before a test writes there.
        ASSERT_TRUE(app->CreateKindDirectories());
    }
    void TearDown() override { fs::remove_all(root); }

    // The documents of one test share the fixture's counters, so a name taken through one document
    // moves the numbering on for the next.
    std::unique_ptr<CVeltraxDoc> NewDoc() { return std::make_unique<CVeltraxDoc>(*app, counters); }
    std::string FormPath(const std::string& name) const { return (root / "FORM" / name).string(); }
    std::string WspPath(const std::string& name) const {
        return (root / "WORKSPCE" / name).string();
    }
    static Bytes ReadAll(const std::string& path) { return ReadFileBytes(path); }
    static void WriteAll(const std::string& path, const Bytes& bytes) {
        // Opening for output empties an existing file, so a test can write the same name again
        // without old bytes staying at the end. The directory itself must already exist.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
    }

    fs::path root;
    std::unique_ptr<VAppDirectory> app;
    VNewRootCounters counters;
};

// The small workspace of the worked outline: a Top view and a Camera view on Cam1;
// roots: the form FRM1.FRM (frm1) holding one triangle, Cam1 and the light Lht1.
struct Outline {
    // These are plain pointers without a destructor here. The constructor hands the objects to the
    // document as roots, so a test may use them only while that document lives and must not delete
    // them.
    VCamera* camera = new VCamera;
    VObject* form = new VObject;
    VLight* light = new VLight;

    explicit Outline(CVeltraxDoc& doc) {
        VViewRecord& top = doc.AddView();
        top.viewTran.SetKind(VViewTran::kTop);
        top.Reset();
        // The values that OutlineBytes expects are set after Reset, so that they are what the
        // record holds when it is saved.
        top.viewTran.SetClientRect(0, 0, 320, 240);
        top.placement.normalRight = 330;
        top.placement.normalBottom = 270;
        VViewRecord& cameraView = doc.AddView();
        cameraView.viewTran.SetKind(VViewTran::kCamera);
        cameraView.Reset();
        // The view gets the camera before it becomes a root. Both hold the same pointer, and since
        // views are stored ahead of roots, the full camera record lands in the view.
        cameraView.viewTran.SetCamera(camera);
        cameraView.viewTran.SetCenter(5, -6);
        cameraView.gridSize = 2.5;

        form->SetFileName("FRM1.FRM");
        form->SetName("frm1");
        auto* layer = new VLayer;
        form->AddLayer(layer);
        auto* polygon = new VPolygon;
        for (CVector v : {CVector(0, 0, 0), CVector(10, 0, 0), CVector(0, 10, 0)}) {
            auto* p = new VPoint(v);
            // The form and the polygon list the same point object, so the triangle has three
            // points in total, not three for each list.
            form->AddPoint(p);
            polygon->AddPoint(p);
        }
        layer->AddPolygon(polygon);
        form->RefreshDerived();
        camera->SetName("Cam1");
        camera->Place({100, 0, 0}, 200);
        light->SetName("Lht1");
        light->SetPosition({0, 0, 50});
        doc.AddRoot(form);
        doc.AddRoot(camera);
        doc.AddRoot(light);
    }
};

// Writes the camera's content only. The caller must first write a class, either new or by
// reference, or the reader would take the version word for the class.
void CameraRecord(Bytes& b, const std::string& name, CVector eye, CVector look, CVector up) {
    Word(b, 1);
    Str(b, name);
    Word(b, 1);
    Word(b, 1);
    Vec(b, eye.x, eye.y, eye.z);
    Vec(b, look.x, look.y, look.z);
    Vec(b, up.x, up.y, up.z);
    Dbl(b, 10.0);
    Dbl(b, 10.0);
}

// Covers what follows the camera in a view record. Signed values go through uint16_t, so a centre
// of -6 is stored as 0xFFFA.
void ViewTail(Bytes& b, int16_t cx, int16_t cy, int16_t right, int16_t bottom, double grid,
              const VWindowPlacement& placement) {
    for (int16_t w : {cx, cy, int16_t(200), int16_t(1000)})
        Word(b, uint16_t(w));
    b.push_back(1);
    for (int16_t w : {int16_t(0), int16_t(0), right, bottom})
        Word(b, uint16_t(w));
    Dbl(b, grid);
    for (int16_t w : {placement.length, placement.flags, placement.showCommand, placement.minX,
                      placement.minY, placement.maxX, placement.maxY, placement.normalLeft,
                      placement.normalTop, placement.normalRight, placement.normalBottom})
        Word(b, uint16_t(w));
}

// Where the parts of the outline's bytes start.
struct OutlineOffsets {
    size_t firstView = 0, secondView = 0, roots = 0, links = 0;
};

// Classes and objects draw their numbers from one running count in the order they first appear, so
// an object put in earlier shifts the later numbers and each reference to them.
Bytes OutlineBytes(OutlineOffsets* offsets = nullptr) {
    OutlineOffsets at;
    Bytes b;
    Word(b, 1);
    b.push_back(0);
    b.push_back(0);
    // The view count sits at bytes 4 and 5, after the version word and two single bytes; the
    // hostile-file test patches it by that position.
    Word(b, 2);
    at.firstView = b.size();
    // The Top view with its placeholder camera (class 1, object 2).
    Word(b, 1);
    Word(b, 1);
    b.push_back(1);
    NewClass(b, "VCamera");
    CameraRecord(b, "No Camera", {}, {}, {});
    VWindowPlacement topPlacement;
    topPlacement.normalRight = 330;
    topPlacement.normalBottom = 270;
    ViewTail(b, 0, 0, 320, 240, 10.0, topPlacement);
    at.secondView = b.size();
    // The Camera view on Cam1 (object 3).
    Word(b, 1);
    Word(b, 1);
    b.push_back(4);
    // The high bit marks a known class, here class 1, VCamera. A new object's content must follow,
    // without the class name.
    Word(b, 0x8001);
    // These are the results of Place({100, 0, 0}, 200): the look point is at x = 50, and the up
    // point lies 200 / 12, about 16.67, above the eye.
    CameraRecord(b, "Cam1", {100, 0, 0}, {50, 0, 0}, {100, 0, 200.0 / 12});
    ViewTail(b, 5, -6, 0, 0, 2.5, VWindowPlacement());
    at.roots = b.size();
    // Roots: the form (class 4, object 5), Cam1 again, the light (class 6, object 7).
    Word(b, 3);
    // The form's record holds its names, placement vectors and clone data but no points. The
    // triangle goes to FRM1.FRM.
    NewClass(b, "VObject");
    Word(b, 1);
    Str(b, "FRM1.FRM");
    Word(b, 1);
    Word(b, 1);
    Vec(b, 0, 0, 0);
    Vec(b, 0, 0, 0);
    Vec(b, 1, 1, 1);
    Vec(b, 0, 0, 0);
    Vec(b, 0, 0, 0);
    Vec(b, 1, 1, 1);
    Word(b, 0); // no master
    Word(b, 0); // clone count
    b.push_back(0);
    Str(b, "frm1");
    // Without the high bit the word names an object already stored. 3 is Cam1 from the second
    // view, so no content follows.
    Word(b, 3);
    NewClass(b, "VLight");
    Word(b, 1);
    Str(b, "Lht1");
    Vec(b, 255, 255, 255);
    Word(b, 1);
    Word(b, 1);
    Vec(b, 0, 0, 50);
    at.links = b.size();
    Str(b, "RENDER.RDR");
    Str(b, "ENVIRONM.ENV");
    // Only tests that patch the bytes need the positions, so the argument may be left null.
    if (offsets) *offsets = at;
    return b;
}

} // namespace

TEST_F(Workspace, WorkedOutlineIsByteExactAndWritesTheFormFile) {
    auto doc = NewDoc();
    Outline outline(*doc);
    Bytes bytes = doc->SaveToBytes();
    EXPECT_EQ(bytes, OutlineBytes()) << Hex(bytes);

    VRecordingShell shell;
    ASSERT_TRUE(doc->OnSaveDocument(WspPath("OUTLINE.WSP"), shell));
    EXPECT_TRUE(shell.messages.empty());
    EXPECT_EQ(ReadAll(WspPath("OUTLINE.WSP")), bytes);
    // The form file holds the form's body bytes and nothing else.
    EXPECT_EQ(ReadAll(FormPath("FRM1.FRM")), outline.form->BodyBytes());
    EXPECT_EQ(doc->GetTitle(), "OUTLINE.WSP");
}

TEST_F(Workspace, OpenedAndSavedAgainKeepsEveryByte) {
    {
        auto doc = NewDoc();
        Outline outline(*doc);
        VWindowPlacement& odd = doc->Views()[1]->placement;
        // Odd numbers, some of them negative, show that the placement is carried through as stored
        // and not corrected on load or save.
        odd = {22, 2, 3, -32000, -32000, 7, 8, 100, 120, 740, 560};
        VRecordingShell shell;
        ASSERT_TRUE(doc->OnSaveDocument(WspPath("A.WSP"), shell));
    }
    // The first document is gone by now, so all that follows can only come from the files.
    auto doc = NewDoc();
    VRecordingShell shell;
    ASSERT_TRUE(doc->OnOpenDocument(WspPath("A.WSP"), shell));
    EXPECT_TRUE(shell.messages.empty());
    EXPECT_FALSE(doc->IsModified());
    ASSERT_EQ(doc->Views().size(), 2u);
    EXPECT_EQ(doc->Views()[1]->placement.minX, -32000);
    EXPECT_EQ(doc->Views()[1]->gridSize, 2.5);
    ASSERT_TRUE(doc->OnSaveDocument(WspPath("B.WSP"), shell));
    EXPECT_EQ(ReadAll(WspPath("B.WSP")), ReadAll(WspPath("A.WSP")));

    // The camera of the Camera view is the root Cam1: one object.
    VDrawable* cam1 = *std::next(doc->Roots().begin());
    EXPECT_EQ(doc->Views()[1]->viewTran.GetCamera(), cam1);
    EXPECT_FALSE(doc->Views()[1]->viewTran.ShowsOwnCamera());
    // The Top view's placeholder is its own and no root.
    VViewTran& top = doc->Views()[0]->viewTran;
    EXPECT_TRUE(top.ShowsOwnCamera());
    EXPECT_EQ(top.GetCamera()->GetName(), "No Camera");
    EXPECT_FALSE(doc->Roots().Contains(top.GetCamera()));
    // The form has its triangle back from FRM1.FRM, nothing selected.
    auto* form = static_cast<VObject*>(doc->Roots().GetHead());
    EXPECT_EQ(form->Points().GetCount(), 3u);
    EXPECT_EQ(form->PolygonCount(), 1u);
    for (VDrawable* r : doc->Roots())
        EXPECT_FALSE(r->IsSelected());
}

TEST_F(Workspace, NewWorkspaceHasFourViewsAndIsModified) {
    auto doc = NewDoc();
    doc->SetTitle("Workspace1");
    ASSERT_TRUE(doc->OnNewDocument());
    ASSERT_EQ(doc->Views().size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(doc->Views()[size_t(i)]->viewTran.GetKind(), i + 1);
        EXPECT_EQ(doc->Views()[size_t(i)]->viewTran.GetStoredViewWidth(), 200);
    }
    EXPECT_TRUE(doc->Roots().IsEmpty());
    EXPECT_EQ(doc->RenderSettings().GetFileName(), "RENDER.RDR");
    EXPECT_EQ(doc->Environment().GetFileName(), "ENVIRONM.ENV");
    // The star marks a modified document, so a new workspace counts as unsaved from the start.
    EXPECT_EQ(doc->GetTitle(), "Workspace1*");
    EXPECT_EQ(doc->EditState().editMode, 1);
}

TEST_F(Workspace, OtherVersionWordOpensEmptyWithoutMessage) {
    Bytes bytes = OutlineBytes();
    // Only the low byte changes, which turns the version word from 1 into 2. Opening still
    // succeeds and gives an empty document, unlike a file whose content is broken.
    bytes[0] = 2;
    WriteAll(WspPath("V2.WSP"), bytes);
    auto doc = NewDoc();
    VRecordingShell shell;
    ASSERT_TRUE(doc->OnOpenDocument(WspPath("V2.WSP"), shell));
    EXPECT_TRUE(shell.messages.empty());
    EXPECT_TRUE(doc->Roots().IsEmpty());
    EXPECT_TRUE(doc->Views().empty());
}

TEST_F(Workspace, HostileFilesAreBadFormat) {
    OutlineOffsets at;
    Bytes good = OutlineBytes(&at);
    const size_t rootsAt = at.roots;
    // Makes sure the offset really points at the root count before the cases below patch bytes
    // relative to it.
    ASSERT_EQ(good[rootsAt], 3); // the root count
    struct Case {
        const char* what;
        Bytes bytes;
    };
    std::vector<Case> cases;
    {
        // Cam1 listed twice among the roots.
        Bytes b = good;
        b[rootsAt] = 4;
        // The extra reference goes in after the light, where the roots end. The count is raised to
        // 4 to match, so the repeated root is the only thing wrong with the file.
        b.insert(b.begin() + long(at.links), {0x03, 0x00}); // Cam1 once more
        cases.push_back({"root twice", b});
    }
    {
        // A root count far beyond what the file holds.
        Bytes b = good;
        // The two bytes make 0x7FFF, a count of 32767 roots where three follow.
        b[rootsAt] = 0xFF;
        b[rootsAt + 1] = 0x7F;
        cases.push_back({"huge count", b});
    }
    {
        // A view count far beyond what the file holds.
        Bytes b = good;
        // Bytes 4 and 5 become 0xFFFF, a count of 65535 views where two follow.
        b[4] = 0xFF;
        b[5] = 0xFF;
        cases.push_back({"huge views", b});
    }
    {
        // The Camera view names the Top view's placeholder (object 2), which is no root.
        Bytes b;
        Word(b, 1);
        b.push_back(0);
        b.push_back(0);
        Word(b, 2);
        // The first view is copied unchanged at the same position, so its placeholder is again
        // object 2, the number the second view then refers to.
        b.insert(b.end(), good.begin() + long(at.firstView), good.begin() + long(at.secondView));
        Word(b, 1);
        Word(b, 1);
        b.push_back(4);
        Word(b, 2);
        ViewTail(b, 0, 0, 0, 0, 10.0, VWindowPlacement());
        Word(b, 0);
        Str(b, "RENDER.RDR");
        Str(b, "ENVIRONM.ENV");
        cases.push_back({"shared placeholder", b});
    }
    for (const Case& c : cases) {
        WriteAll(WspPath("BAD.WSP"), c.bytes);
        auto doc = NewDoc();
        VRecordingShell shell;
        EXPECT_FALSE(doc->OnOpenDocument(WspPath("BAD.WSP"), shell)) << c.what;
        // A refused file gives exactly one message, and the document ends up without roots or
        // views, not half filled.
        ASSERT_EQ(shell.messages.size(), 1u) << c.what;
        EXPECT_EQ(shell.messages[0].text, "Unexpected file format.") << c.what;
        EXPECT_TRUE(doc->Roots().IsEmpty());
        EXPECT_TRUE(doc->Views().empty());
    }
    // Every truncation fails cleanly (the sanitizers check that nothing leaks).
    for (size_t n = 0; n < good.size(); n += 7) {
        auto doc = NewDoc();
        EXPECT_THROW(doc->LoadFromBytes(Bytes(good.begin(), good.begin() + long(n))), VStreamError)
            << n;
        // LoadFromBytes may stop in the middle of its work, so clearing the document must also
        // work after a failed load.
        doc->DeleteContents();
    }
}

TEST_F(Workspace, MissingFormFileIsReportedOnceAndNeverCreatedOnSave) {
    WriteAll(WspPath("M.WSP"), OutlineBytes()); // FRM1.FRM does not exist
    auto doc = NewDoc();
    VRecordingShell shell;
    ASSERT_TRUE(doc->OnOpenDocument(WspPath("M.WSP"), shell));
    ASSERT_EQ(shell.messages.size(), 1u);
    EXPECT_EQ(shell.messages[0].text,
              "Unable to load the external form object " + FormPath("FRM1.FRM") + ".");
    // The form stays among the roots without points, so the other roots load and the workspace
    // keeps its entry for the form.
    EXPECT_EQ(static_cast<VObject*>(doc->Roots().GetHead())->Points().GetCount(), 0u);
    EXPECT_EQ(doc->Roots().GetCount(), 3u);

    // Cleared so that the count below covers the save alone.
    shell.messages.clear();
    ASSERT_TRUE(doc->OnSaveDocument(WspPath("M2.WSP"), shell));
    // Saving must not put an empty form file where the real one was missing, as a file that turns
    // up later could then not be told from it. The user gets a message instead.
    EXPECT_FALSE(FileExists(FormPath("FRM1.FRM")));
    ASSERT_EQ(shell.messages.size(), 1u);
    EXPECT_NE(shell.messages[0].text.find("could not be read"), std::string::npos);
    EXPECT_NE(shell.messages[0].text.find(FormPath("FRM1.FRM")), std::string::npos);
    // The workspace still names FRM1.FRM, so its bytes match those that were opened.
    EXPECT_EQ(ReadAll(WspPath("M2.WSP")), OutlineBytes());
}

TEST_F(Workspace, DamagedFormFileIsLeftAsItWas) {
    Bytes damaged = {0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x05, 0x00, 0xFF};
    WriteAll(FormPath("FRM1.FRM"), damaged);
    WriteAll(WspPath("D.WSP"), OutlineBytes());
    auto doc = NewDoc();
    VRecordingShell shell;
    ASSERT_TRUE(doc->OnOpenDocument(WspPath("D.WSP"), shell));
    ASSERT_EQ(shell.messages.size(), 1u);
    shell.messages.clear();
    ASSERT_TRUE(doc->OnSaveDocument(WspPath("D.WSP"), shell));
    // The form in memory lacks what could not be read, so writing it out would replace the user's
    // file with less than it held.
    EXPECT_EQ(ReadAll(FormPath("FRM1.FRM")), damaged);
    EXPECT_EQ(shell.messages.size(), 1u);
    // Naming another file gives the form a file of its own to write again.
    auto* form = static_cast<VObject*>(doc->Roots().GetHead());
    form->SetFileName("FRESH.FRM");
    shell.messages.clear();
    ASSERT_TRUE(doc->OnSaveDocument(WspPath("D.WSP"), shell));
    EXPECT_TRUE(shell.messages.empty());
    EXPECT_TRUE(FileExists(FormPath("FRESH.FRM")));
    EXPECT_EQ(ReadAll(FormPath("FRM1.FRM")), damaged);
}

TEST_F(Workspace, FormFilesNamedOutsideTheFormDirectoryAreWrittenInsideIt) {
    const fs::path outside = root / "outside";
    fs::create_directories(outside);
    // GOLD.FRM is to be written into this subdirectory, so it has to be there first.
    fs::create_directories(root / "FORM" / "SUB");
    struct Case {
        std::string fileName;
        std::string writtenAs; // relative to the form directory
        bool moved;
    };
    // Both slashes separate directories. A name that leads out of the form directory, by an
    // absolute path, by ".." or by a drive, is cut to its last part: "SUB/../../outside/DEEP.FRM"
    // becomes "DEEP.FRM". A name that stays inside keeps its subdirectory.
    const std::vector<Case> cases = {
        {(outside / "abs.frm").string(), "abs.frm", true},
        {"..\\outside\\UP.FRM", "UP.FRM", true},
        {"SUB/../../outside/DEEP.FRM", "DEEP.FRM", true},
        {"C:\\APP\\FORM\\DRIVE.FRM", "DRIVE.FRM", true},
        {"SUB\\GOLD.FRM", "SUB/GOLD.FRM", false},
        {(root / "FORM" / "IN.FRM").string(), "IN.FRM", false},
    };
    for (const Case& c : cases) {
        // A fresh document for each case means the message count belongs to this one form.
        auto doc = NewDoc();
        auto* form = new VObject;
        form->SetFileName(c.fileName);
        doc->AddRoot(form);
        VRecordingShell shell;
        ASSERT_TRUE(doc->OnSaveDocument(WspPath("OUT.WSP"), shell)) << c.fileName;
        EXPECT_TRUE(FileExists(FormPath(c.writtenAs))) << c.fileName;
        EXPECT_EQ(shell.messages.size(), c.moved ? 1u : 0u) << c.fileName;
        // A moved form takes over its new short name, so the next save finds the same file. The
        // others keep the name exactly as given, even an absolute one.
        EXPECT_EQ(form->GetFileName(), c.moved ? c.writtenAs : c.fileName);
    }
    EXPECT_TRUE(fs::is_empty(outside));
}

TEST_F(Workspace, MasterAndCloneWriteOneFileAndReopenAsClones) {
    {
        auto doc = NewDoc();
        Outline outline(*doc);
        auto* clone = new VObject;
        clone->SetMaster(outline.form);
        // The master keeps its own count of clones, so SetMaster on the clone and AddClone on the
        // master go together.
        outline.form->AddClone();
        clone->SetFileName(outline.form->GetFileName());
        clone->SetName(outline.form->GetName());
        // Index 0 gives the first clone the number 1, which shows up as "frm1 C1" after loading.
        clone->MakeCloneFileName(0);
        clone->RefreshFromMaster();
        doc->AddRoot(clone);
        VRecordingShell shell;
        ASSERT_TRUE(doc->OnSaveDocument(WspPath("C.WSP"), shell));
    }
    EXPECT_TRUE(FileExists(FormPath("FRM1.FRM")));
    EXPECT_FALSE(FileExists(FormPath("FRM1C1.FRM")));
    // The form directory holds one entry, the master's file; the clone gets none of its own.
    EXPECT_EQ(std::distance(fs::directory_iterator(root / "FORM"), fs::directory_iterator()), 1);

    auto doc = NewDoc();
    VRecordingShell shell;
    ASSERT_TRUE(doc->OnOpenDocument(WspPath("C.WSP"), shell));
    auto* master = static_cast<VObject*>(doc->Roots().GetHead());
    auto* clone = static_cast<VObject*>(doc->Roots().GetTail());
    EXPECT_EQ(clone->GetMaster(), master);
    EXPECT_EQ(clone->GetName(), "frm1 C1");
    EXPECT_TRUE(master->IsMaster());
    EXPECT_EQ(clone->Points().GetCount(), 3u);
    // The clone has as many points as its master, but they are objects of its own, so the two
    // forms do not share them.
    EXPECT_NE(clone->Points().GetHead(), master->Points().GetHead());

    // Without the master's file both forms report it.
    fs::remove(FormPath("FRM1.FRM"));
    auto again = NewDoc();
    VRecordingShell shell2;
    ASSERT_TRUE(again->OnOpenDocument(WspPath("C.WSP"), shell2));
    EXPECT_EQ(shell2.messages.size(), 2u);
}

TEST_F(Workspace, NewRootNamesAreUnique) {
    auto doc = NewDoc();
    EXPECT_EQ(doc->NextCameraName(), "Cam1");
    auto* taken = new VCamera;
    taken->SetName("Cam3");
    doc->AddRoot(taken);
    // The counter goes on from the last name given out and skips names that a root carries: after
    // Cam1 comes Cam2, then Cam3 is taken and Cam4 follows. Asking for a name uses it up even if
    // no camera is made.
    EXPECT_EQ(doc->NextCameraName(), "Cam2");
    EXPECT_EQ(doc->NextCameraName(), "Cam4");
    EXPECT_EQ(doc->NextLightName(), "Lht1");

    WriteAll(FormPath("FRM1.FRM"), {});
    WriteAll(FormPath("frm2.frm"), {}); // found whatever its letter case
    auto* form = new VObject;
    form->SetFileName("FRM3.FRM");
    doc->AddRoot(form);
    // Files on disk count as taken as well as roots: FRM1 and frm2 exist as files, FRM3 is a
    // root's file name, so the first free number is 4.
    auto made = doc->MakeNewForm();
    EXPECT_EQ(made->GetFileName(), "FRM4.FRM");
    EXPECT_EQ(made->GetName(), "frm4");
    EXPECT_EQ(made->GetExternalName(), "frm4");

    counters.light = 99999; // wraps to 1, which is taken by nobody here
    EXPECT_EQ(doc->NextLightName(), "Lht1");
    // The counters belong to the application: another workspace goes on counting.
    auto other = NewDoc();
    // This document has no cameras at all, yet it continues after Cam4.
    EXPECT_EQ(other->NextCameraName(), "Cam5");
}

TEST_F(Workspace, CameraOfTwoViewsAndTheRootsIsStoredOnceAndLoadedAsOne) {
    auto doc = NewDoc();
    auto* camera = new VCamera;
    camera->SetName("Cam1");
    for (int i = 0; i < 2; ++i) {
        VViewRecord& view = doc->AddView();
        view.viewTran.SetKind(VViewTran::kCamera);
        // Both views and the root list get the same pointer, and the file has to keep that
        // identity, not just equal values.
        view.viewTran.SetCamera(camera);
    }
    doc->AddRoot(camera);
    Bytes bytes = doc->SaveToBytes();
    // One full camera record (the second view and the roots refer back to object 2).
    size_t records = 0;
    // Looks for the camera's name at each byte position. Writing the bound as i + 4 <= size avoids
    // an unsigned subtraction that would wrap for fewer than 4 bytes.
    for (size_t i = 0; i + 4 <= bytes.size(); ++i)
        records += std::equal(bytes.begin() + long(i), bytes.begin() + long(i) + 4, "Cam1");
    EXPECT_EQ(records, 1u);

    auto back = NewDoc();
    back->LoadFromBytes(bytes);
    ASSERT_EQ(back->Views().size(), 2u);
    VDrawable* root = back->Roots().GetHead();
    EXPECT_EQ(back->Views()[0]->viewTran.GetCamera(), root);
    EXPECT_EQ(back->Views()[1]->viewTran.GetCamera(), root);
    EXPECT_EQ(back->SaveToBytes(), bytes);
}

namespace {
/// Every form's points (local positions) and polygon sizes, in root order: what a load made.
std::vector<std::vector<double>> FormGeometry(CVeltraxDoc& doc) {
    // Gives one list of numbers for each form, so two documents can be compared with a single
    // EXPECT_EQ.
    std::vector<std::vector<double>> forms;
    for (VDrawable* root : doc.Roots()) {
        // Cameras and lights are roots too, and the cast below is only valid for a VObject.
        if (!root->IsKindOf(VObject::classInfo)) continue;
        auto* form = static_cast<VObject*>(root);
        std::vector<double> g;
        for (VDrawable* p : form->Points()) {
            // The coordinates come first and each polygon adds its negated point count after them,
            // so a triangle adds -3.
            const CVector& v = static_cast<VPoint*>(p)->localPosition;
            g.insert(g.end(), {v.x, v.y, v.z});
        }
        for (VDrawable* l : form->Layers())
            for (VDrawable* polygon : static_cast<VLayer*>(l)->Polygons())
                g.push_back(-double(static_cast<VPolygon*>(polygon)->Points().GetCount()));
        forms.push_back(std::move(g));
    }
    return forms;
}
} // namespace

TEST_F(Workspace, FormFilesReadSideBySideGiveTheSameFormsAndMessages) {
    // Twelve forms of different sizes; then some files go missing or are cut short.
    {
        auto doc = NewDoc();
        for (int f = 0; f < 12; ++f) {
            auto* form = new VObject();
            form->SetFileName("F" + std::to_string(f) + ".FRM");
            auto* layer = new VLayer();
            form->AddLayer(layer);
            std::vector<VPoint*> points;
            // The forms grow from 10 points to 340, so reading them takes unequal time and threads
            // may finish out of order.
            for (int i = 0; i < 10 + 30 * f; ++i) {
                points.push_back(new VPoint(CVector(f, i, i * 0.5)));
                form->AddPoint(points.back());
            }
            // Stepping by 2 makes neighbouring triangles share a point. Form 0 with its 10 points
            // gets four triangles, starting at 0, 2, 4 and 6.
            for (size_t i = 0; i + 2 < points.size(); i += 2) {
                auto* polygon = new VPolygon();
                for (size_t j = 0; j < 3; ++j)
                    polygon->AddPoint(points[i + j]);
                layer->AddPolygon(polygon);
            }
            doc->AddRoot(form);
        }
        VRecordingShell shell;
        ASSERT_TRUE(doc->OnSaveDocument(WspPath("P.WSP"), shell));
    }
    fs::remove(FormPath("F3.FRM"));
    fs::remove(FormPath("F10.FRM"));
    for (int f : {5, 7}) {
        Bytes b = ReadAll(FormPath("F" + std::to_string(f) + ".FRM"));
        // Keeps the first two thirds, so the file opens but ends too early, unlike the two files
        // that were removed.
        b.resize(b.size() * 2 / 3);
        WriteAll(FormPath("F" + std::to_string(f) + ".FRM"), b);
    }
    auto open = [&](int threads, std::vector<std::string>& messages) {
        auto doc = NewDoc();
        // The number of threads must be set before opening, since opening is what reads the form
        // files.
        doc->SetLoadThreads(threads);
        VRecordingShell shell;
        EXPECT_TRUE(doc->OnOpenDocument(WspPath("P.WSP"), shell));
        for (const auto& m : shell.messages)
            messages.push_back(m.text);
        return doc;
    };
    std::vector<std::string> oneMessages, manyMessages;
    auto one = open(1, oneMessages);
    auto many = open(6, manyMessages);
    // Two missing and two shortened files make four messages. They come in root order, F3 first
    // and F10 last.
    ASSERT_EQ(oneMessages.size(), 4u);
    EXPECT_NE(oneMessages[0].find("F3.FRM"), std::string::npos);
    EXPECT_NE(oneMessages[3].find("F10.FRM"), std::string::npos);
    // With six threads the texts and their order must match the run with one, whichever file is
    // finished first.
    EXPECT_EQ(manyMessages, oneMessages);
    // The damaged forms are compared too, so what is left of a failed read must not depend on the
    // number of threads.
    EXPECT_EQ(FormGeometry(*many), FormGeometry(*one));
}
