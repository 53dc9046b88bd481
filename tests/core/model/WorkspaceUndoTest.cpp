// Undo and redo of workspace edits: exact restoration of files after a long random run of
// edits, selection restored, elements kept alive, memory that follows what changed.
#include "framework/FileServices.h"
#include "framework/RecordingShell.h"
#include "model/AppDirectory.h"
#include "model/Camera.h"
#include "model/Layer.h"
#include "model/Light.h"
#include "model/Object.h"
#include "model/Point.h"
#include "model/Polygon.h"
#include "model/ViewTran.h"
#include "model/WorkspaceDoc.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <unistd.h>

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace {

// A view with fixed numbers, so that AddElement gets the same one in each round and no window is
// needed. The kind, client rectangle and width are set once here and not changed by the tests.
struct TopView : VViewTran {
    TopView() {
        SetKind(kTop);
        SetClientRect(0, 0, 400, 400);
        SetViewWidth(200);
    }
};

/// A copy of the bundled installation tree (the demo workspace and its files).
class WorkspaceUndo : public testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name are both part of the directory name, so tests run in
        // parallel by several processes do not share a tree.
        root = fs::path(testing::TempDir()) /
               ("veltrax-undo-" + std::to_string(::getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that died before TearDown may have left a tree under the same process id. Without
        // this removal the copies below would meet its files.
        fs::remove_all(root);
        fs::create_directories(root);
        // The tests save over these files and even fill them with junk, so they work on copies and
        // leave the build tree as it is.
        for (const char* kind : {"WORKSPCE", "FORM", "RENDER", "ENVIRONM", "MATERIAL"})
            fs::copy(fs::path(VELTRAX_BINARY_DIR) / kind, root / kind, fs::copy_options::recursive);
        app = std::make_unique<VAppDirectory>(root.string());
        // The document gets the installation directory and the counters from the fixture. Both are
        // declared before it and so outlive it.
        doc = std::make_unique<CVeltraxDoc>(*app, counters);
        ASSERT_TRUE(doc->OnOpenDocument(Wsp(), shell));
    }
    void TearDown() override {
        // The document goes before its files do, and while the app directory and the counters
        // still exist.
        doc.reset();
        fs::remove_all(root);
    }
    std::string Wsp() const { return (root / "WORKSPCE" / "DEMO.WSP").string(); }

    /// What saving would write: the workspace file and every form file, in root order.
    Bytes Fingerprint() {
        // The bytes are joined in root order without separators, so two fingerprints are equal
        // only if the whole sequence is. Comparing in memory lets a test check a state without
        // saving it, which would move the saved marker.
        Bytes all = doc->SaveToBytes();
        // This local hides the fixture's root path. Clones are passed over, as are roots that are
        // not forms, such as cameras; for those the workspace bytes alone count.
        for (VDrawable* root : doc->Roots())
            if (auto* form = dynamic_cast<VObject*>(root); form && !form->IsClone()) {
                Bytes body = form->BodyBytes();
                all.insert(all.end(), body.begin(), body.end());
            }
        return all;
    }
    /// The files of the demo as they are on disk now.
    std::map<std::string, Bytes> DemoFiles() const {
        // Keyed by file name, since a directory iterator promises no order. A position of 0 from
        // rfind means the name begins with DEMO; files with other names are left out of the
        // comparison.
        std::map<std::string, Bytes> files;
        files["DEMO.WSP"] = ReadFileBytes(Wsp());
        for (const auto& entry : fs::directory_iterator(root / "FORM"))
            if (entry.path().filename().string().rfind("DEMO", 0) == 0)
                files[entry.path().filename().string()] = ReadFileBytes(entry.path().string());
        return files;
    }

    // The vector is a snapshot in root order. Selecting a root moves it to the head, so front()
    // can name another form after a selection, and callers keep the pointer rather than ask again.
    std::vector<VObject*> Forms() {
        std::vector<VObject*> forms;
        for (VDrawable* root : doc->Roots())
            if (auto* form = dynamic_cast<VObject*>(root); form && !form->IsClone())
                forms.push_back(form);
        return forms;
    }

    fs::path root;
    std::unique_ptr<VAppDirectory> app;
    VNewRootCounters counters;
    VRecordingShell shell;
    // Declared last, so it is destroyed first, even without the reset in TearDown.
    std::unique_ptr<CVeltraxDoc> doc;
};

// Both bounds of the distribution are inclusive, hence size() - 1. For an empty vector that would
// wrap round to the largest size_t, so the empty case returns null first, without drawing a
// number.
template <class T> T* Pick(std::mt19937& random, const std::vector<T*>& from) {
    if (from.empty()) return nullptr;
    return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(random)];
}

// A copy, because selecting and editing reorder or change the list while the caller still walks
// its elements. A null list gives an empty vector, which Pick then turns into a null element.
std::vector<VDrawable*> Members(VObList* list) {
    return list ? std::vector<VDrawable*>(list->begin(), list->end()) : std::vector<VDrawable*>{};
}

} // namespace

// The big one: hundreds of random edits (with selections between them), a save
// half-way, undo of everything, save: the files are the originals byte for
// byte. Redo of everything gives the last state byte for byte.
TEST_F(WorkspaceUndo, RandomEditsUndoToTheOriginalFilesAndRedoToTheLastState) {
    // Read before the first edit, because the save half-way writes over these files.
    const std::map<std::string, Bytes> original = DemoFiles();
    // The fixed seed makes a failure repeatable with the same build. Adding or removing a draw
    // anywhere shifts all later ones and so changes the rest of the run.
    std::mt19937 random(20261222);
    // Draws 0 to 99, so chance(60) is true for 0 to 59, which is 60 values in 100.
    auto chance = [&](int percent) {
        return std::uniform_int_distribution<int>(0, 99)(random) < percent;
    };
    auto amount = [&] { return std::uniform_real_distribution<double>(-20, 20)(random); };
    // The order in which the three arguments are evaluated is left open by the language, so
    // another compiler may hand the same draws to other axes.
    auto vec = [&] { return CVector(amount(), amount(), amount()); };
    TopView view;
    size_t steps = 0;
    for (int round = 0; round < 400; ++round) {
        // Selections between the steps, at any level.
        if (chance(60)) {
            VObject* form = Pick(random, Forms());
            // Level 0 is the list of roots; 1 to 3 are lists inside the picked form, with points
            // at 1, layers at 2 and polygons at 3, as in the edits below.
            int level = std::uniform_int_distribution<int>(0, 3)(random);
            VObList* list = level == 0 ? &doc->Roots() : form->GetLevelList(level);
            VDrawable* element =
                level == 0 ? static_cast<VDrawable*>(form) : Pick(random, Members(list));
            // Turns the selection over: a selected element is deselected and the other way round.
            // An empty list gave a null element, and nothing is toggled.
            if (element) list->Select(element, !element->IsSelected());
            if (chance(10)) list->KeepFirstSelected();
        }
        if (round == 200) {
            ASSERT_TRUE(doc->OnSaveDocument(Wsp(), shell)); // re-saves the form files
            // Undo and redo never read a form file: from now on none could be read.
            for (const auto& entry : fs::directory_iterator(root / "FORM"))
                WriteFileAtomically(entry.path().string(), {'j', 'u', 'n', 'k'});
        }
        // Taken after the selections and the save, so that the difference at the end of the round
        // covers just the edit of this round.
        const size_t before = doc->History().UndoCount();
        VObject* form = Pick(random, Forms());
        std::vector<VDrawable*> points = Members(&form->Points());
        std::vector<VDrawable*> layers = Members(&form->Layers());
        switch (std::uniform_int_distribution<int>(0, 11)(random)) {
        case 0: {
            // The edit object lives until the closing brace of the case, so the whole change falls
            // within its lifetime. The other cases that use BeginEdit rely on the same scoping.
            auto edit = doc->BeginEdit("Move");
            // Level 0 with a null element means the form itself. The position is the new absolute
            // one, so the random offset is added to the current position.
            form->MoveAtDone(0, nullptr, form->GetPosition() + vec());
            break;
        }
        case 1: {
            auto edit = doc->BeginEdit("Rotate");
            form->RotateAtDone(0, nullptr, form->Axis().GetRotation() + vec());
            break;
        }
        case 2: {
            // A point drag: light steps, then the commit (which may split polygons).
            VDrawable* point = Pick(random, points);
            // Leaves before BeginEdit, so a form without points opens no edit at all.
            if (!point) break;
            // One edit spans the three light steps and the commit, so undo takes the drag back as
            // a whole and not move by move.
            auto edit = doc->BeginEdit("Move");
            for (int i = 0; i < 3; ++i)
                form->MoveAt(1, point, point->GetPosition() + vec());
            // Commits the position the last light step reached, so the commit itself adds no
            // further offset.
            form->MoveAtDone(1, point, point->GetPosition());
            break;
        }
        case 3: {
            // A transform mode: the long edit over several drags, committed at the mode change.
            std::vector<VDrawable*> some;
            // Each point is taken with a chance of 20 in 100. The result may be empty, and then
            // the long edit is opened and committed with nothing scaled.
            for (VDrawable* p : points)
                if (chance(20)) some.push_back(p);
            // Unlike BeginEdit, this edit is not tied to a scope here. It stays open across both
            // loops until CommitOpenEdit ends it.
            doc->OpenEdit("Scale");
            for (VDrawable* p : some)
                form->ScaleAt(1, p, p->GetScale() * 1.25);
            // A second loop, so that all chosen points are scaled before the first is committed.
            // Passing the current scale keeps the factor at 1.25 rather than applying it twice.
            for (VDrawable* p : some)
                form->ScaleAtDone(1, p, p->GetScale());
            doc->CommitOpenEdit();
            break;
        }
        case 4: {
            VDrawable* layer = Pick(random, layers);
            if (!layer) break;
            auto edit = doc->BeginEdit("Move");
            // Two finished operations on one layer inside a single edit, so one undo has to take
            // back both the move and the rotation.
            form->MoveAtDone(2, layer, layer->GetPosition() + vec());
            form->RotateAtDone(2, layer, layer->GetRotation() + vec());
            break;
        }
        case 5: {
            auto edit = doc->BeginEdit("Add Point");
            form->AddElement(vec(), 1, nullptr, view);
            break;
        }
        case 6: {
            auto edit = doc->BeginEdit("Add Layer");
            form->AddElement(vec(), 2, nullptr, view);
            break;
        }
        case 7: {
            // A triangle built vertex by vertex, kept since it is planar.
            VPolygon* pending = nullptr;
            // Each vertex has an edit of its own. The first call passes null and starts a polygon;
            // the later ones pass the polygon returned before, so the triangle grows over several
            // steps.
            for (int i = 0; i < 3; ++i) {
                auto edit = doc->BeginEdit("Add Polygon");
                // The factor 5 stretches the offsets from -20..20 to -100..100 on each axis, which
                // spreads the corners out.
                pending = static_cast<VPolygon*>(form->AddElement(vec() * 5, 3, pending, view));
                // Told to the document while the edit is still alive, and before the null check,
                // so a null result clears the pending polygon as well.
                doc->SetPendingPolygon(pending, form);
                if (!pending) break;
            }
            doc->SetPendingPolygon(nullptr);
            break;
        }
        case 8: {
            auto edit = doc->BeginEdit("Delete");
            VLayer* layer = static_cast<VLayer*>(Pick(random, layers));
            // A layer with polygons loses its head polygon. Otherwise, in half of the cases, the
            // whole form goes, but only with more than three roots, so at least three remain for
            // later rounds.
            if (layer && !layer->Polygons().IsEmpty()) {
                VDrawable* polygon = layer->Polygons().GetHead();
                // Taken out of its list first and destroyed second, so the list does not refer to
                // an element already handed over. The form below follows the same order.
                layer->Polygons().Remove(polygon);
                doc->DestroyElement(polygon); // the edit keeps it
            } else if (chance(50) && doc->Roots().GetCount() > 3) {
                doc->Roots().Remove(form);
                doc->DestroyElement(form);
            }
            break;
        }
        case 9: {
            auto edit = doc->BeginEdit("Add Form");
            if (chance(50)) {
                // The form is placed and given its first element while the unique_ptr owns it. The
                // release passes that ownership on, so the pointer must not be used after AddRoot.
                std::unique_ptr<VObject> made = doc->MakeNewForm();
                made->Place(vec(), 200);
                made->AddElement(vec(), 2, nullptr, view);
                doc->AddRoot(made.release());
            } else {
                auto* camera = new VCamera;
                camera->SetName(doc->NextCameraName());
                camera->Place(vec(), 200);
                doc->AddRoot(camera);
                // This selection is made while the edit is alive, unlike those at the start of a
                // round, so both kinds occur in the history.
                doc->Roots().Select(camera, true);
            }
            break;
        }
        case 10: {
            auto edit = doc->BeginEdit("Properties");
            // Touch comes before the setter, so the edit can still see the old name. The same
            // holds for TouchWorkspace and the description.
            edit.Touch(form);
            form->SetName(form->GetName() + "x");
            edit.TouchWorkspace();
            doc->SetDescription(doc->GetDescription() + "+");
            break;
        }
        case 11: {
            // Moves the look point of the first camera in root order and stops. The inner break
            // leaves the loop, the outer one the switch; without a camera no edit is opened.
            for (VDrawable* root : doc->Roots())
                if (auto* camera = dynamic_cast<VCamera*>(root)) {
                    auto edit = doc->BeginEdit("Move");
                    camera->MoveAtDone(0, &camera->Look(), camera->Look().worldPosition + vec());
                    break;
                }
            break;
        }
        }
        // Counted from the history, because a round need not give exactly one step: a pick can
        // come back empty, while the triangle opens up to three edits.
        steps += doc->History().UndoCount() - before;
    }
    // Guards the test itself: if most of the 400 rounds stopped making steps, the comparisons
    // below would pass while proving little.
    ASSERT_GT(steps, 250u);
    const Bytes last = Fingerprint();

    // Goes back beyond the save at round 200 to the state that was opened, so the elements of that
    // state must come from memory.
    while (doc->CanUndo())
        doc->Undo();
    EXPECT_TRUE(doc->IsModified()) << "the saved state is the one of the save half-way";
    // The form files still hold the four junk bytes from round 200. A form that this save left out
    // would keep them and fail the comparison below.
    ASSERT_TRUE(doc->OnSaveDocument(Wsp(), shell));
    const std::map<std::string, Bytes> saved = DemoFiles();
    ASSERT_EQ(saved.size(), original.size());
    // With the counts equal, finding each original name through at() shows that the sets of names
    // are the same. A missing name throws and fails the test.
    for (const auto& [name, bytes] : original) {
        const Bytes& now = saved.at(name);
        size_t at = 0;
        // Finds the first differing byte for the message. If one file is the beginning of the
        // other it stops at the shorter length: 90 equal bytes out of 100 give 90.
        while (at < bytes.size() && at < now.size() && bytes[at] == now[at])
            ++at;
        EXPECT_TRUE(now == bytes) << name << " differs after undoing everything, from byte " << at
                                  << " of " << bytes.size() << "/" << now.size();
        // With UNDO_DUMP set in the environment, both versions of a differing file are written out
        // for comparison by hand.
        if (now != bytes && getenv("UNDO_DUMP")) {
            WriteFileAtomically("/tmp/ec/orig-" + name, bytes);
            WriteFileAtomically("/tmp/ec/now-" + name, now);
        }
    }

    // The save above came between undo and redo, so this also shows that saving does not drop the
    // redo steps.
    while (doc->CanRedo())
        doc->Redo();
    EXPECT_TRUE(Fingerprint() == last) << "redoing everything gives the last state";
    // The last save was made at the oldest state, so the newest one counts as modified.
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(WorkspaceUndo, UndoRestoresTheSelectionAndTheModifiedMarker) {
    VObject* form = Forms().front();
    EXPECT_FALSE(doc->IsModified());
    doc->Roots().Select(form, true);
    const CVector start = form->GetPosition();
    {
        auto edit = doc->BeginEdit("Move");
        form->MoveAtDone(0, nullptr, start + CVector(10, 0, 0));
    }
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->UndoLabel(), "Move");
    // A selection after the step is reverted first, then the step.
    VDrawable* later = doc->Roots().GetTail();
    doc->Roots().Select(later, true);
    ASSERT_TRUE(doc->Undo());
    EXPECT_EQ(form->GetPosition(), start);
    // The form was selected before the edit began, yet nothing is expected to be selected: undo
    // goes back to the selection of the opened document, not to the one at BeginEdit.
    EXPECT_EQ(doc->Roots().GetSelectedCount(), 0);
    // Nothing was saved in between, so the state before the only step is the one on disk.
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->RedoLabel(), "Move");
    ASSERT_TRUE(doc->Redo());
    EXPECT_EQ(form->GetPosition(), start + CVector(10, 0, 0));
    EXPECT_TRUE(form->IsSelected());
    EXPECT_TRUE(later->IsSelected()) << "back at the newest step, its later selection too";
    // The order of the roots comes back with the selection: the root selected last stands at the
    // head again.
    EXPECT_EQ(doc->Roots().GetHead(), later);
    EXPECT_TRUE(doc->IsModified());
    // Undone twice and redone once, the step before the newest has its own selection only.
    {
        // A second step on top of the first. Two undos and one redo then stop after the first
        // step, with the second still waiting to be redone.
        auto edit = doc->BeginEdit("Move");
        form->MoveAtDone(0, nullptr, start);
    }
    ASSERT_TRUE(doc->Undo());
    ASSERT_TRUE(doc->Undo());
    ASSERT_TRUE(doc->Redo());
    EXPECT_TRUE(form->IsSelected());
    EXPECT_FALSE(later->IsSelected());
    EXPECT_EQ(doc->Roots().GetHead(), form);
}

// Selecting a layer moves it to the head of the form's list; a form move later in the same
// step saves the layers' frames in that order. Undo gives every layer its own frame back.
TEST_F(WorkspaceUndo, LayerFramesComeBackToTheirLayersWhateverTheListOrder) {
    VObject* form = Forms().front();
    {
        auto edit = doc->BeginEdit("Add Layer");
        // The two positions differ so that frames given back to the wrong layers would show in the
        // fingerprint.
        for (double x : {10.0, 20.0}) {
            auto* layer = new VLayer;
            form->AddLayer(layer);
            layer->SetPosition(CVector(x, 0, 0));
            layer->DecomposeFromParent(form->Axis());
        }
    }
    // Taken after the layers were added, so the single undo below has to reach exactly this state.
    const Bytes before = Fingerprint();
    {
        auto edit = doc->BeginEdit("Move");
        // Reorders the layers inside the edit and before the form moves, so the order at the time
        // of saving differs from the one at the start of the step.
        form->Layers().Select(form->Layers().GetTail(), true);
        form->MoveAtDone(0, nullptr, form->GetPosition() + CVector(5, 0, 0));
    }
    const Bytes after = Fingerprint();
    ASSERT_TRUE(doc->Undo());
    EXPECT_TRUE(Fingerprint() == before);
    ASSERT_TRUE(doc->Redo());
    EXPECT_TRUE(Fingerprint() == after);
}

TEST_F(WorkspaceUndo, OnePointMoveInABigFormHoldsLittleMemory) {
    VObject* form = Forms().front();
    {
        auto edit = doc->BeginEdit("Add");
        for (int i = 0; i < 20000; ++i)
            form->AddPoint(new VPoint(CVector(i, 0, 0)));
        // Called once after the loop, not per point, and still inside the edit that added the
        // points.
        form->RefreshDerived();
    }
    VDrawable* point = form->Points().GetHead();
    // Selected before the baseline is read, so that the difference below measures the move.
    form->Points().Select(point, true);
    size_t start = doc->History().MemoryBytes();
    {
        auto edit = doc->BeginEdit("Move");
        form->MoveAtDone(1, point, point->GetPosition() + CVector(1, 1, 1));
    }
    // With 20000 points, even one byte for each would come to 20000, so a step that copied the
    // point list could not stay below 1024.
    EXPECT_LT(doc->History().MemoryBytes() - start, 1024u);
    start = doc->History().MemoryBytes();
    {
        auto edit = doc->BeginEdit("Move");
        form->MoveAtDone(0, nullptr, form->GetPosition() + CVector(1, 1, 1));
    }
    EXPECT_LT(doc->History().MemoryBytes() - start, 2048u) << "a whole-form move records the frame";
}

TEST_F(WorkspaceUndo, ElementsKeptForUndoCountAgainstTheBudget) {
    VObject* form = Forms().front();
    {
        auto edit = doc->BeginEdit("Add");
        for (int i = 0; i < 20000; ++i)
            form->AddPoint(new VPoint(CVector(i, 0, 0)));
        form->RefreshDerived();
    }
    const size_t formBytes = form->HeldBytes();
    // A lower bound from the points alone. It makes sure that the size used as the yardstick below
    // really includes them.
    EXPECT_GT(formBytes, 20000 * sizeof(VPoint));
    size_t before = doc->History().MemoryBytes();
    {
        auto edit = doc->BeginEdit("Delete");
        doc->Roots().Remove(form);
        doc->DestroyElement(form);
    }
    EXPECT_GE(doc->History().MemoryBytes() - before, formBytes);
    // A budget below what the deletion keeps drops the oldest steps at the next one.
    doc->History().SetBudget(formBytes / 2);
    {
        auto edit = doc->BeginEdit("Move");
        // Asked for again after the deletion, so the front is a form that is still among the
        // roots.
        VObject* other = Forms().front();
        other->MoveAtDone(0, nullptr, other->GetPosition() + CVector(1, 0, 0));
    }
    // The deletion alone holds at least formBytes, twice the budget, so it must go, and the older
    // Add step with it. Just the new move is left.
    EXPECT_EQ(doc->History().UndoCount(), 1u);
    EXPECT_LE(doc->History().MemoryBytes(), formBytes / 2);
    EXPECT_EQ(doc->UndoLabel(), "Move");
}

TEST_F(WorkspaceUndo, DeletedElementsComeBackAsTheSameObjects) {
    VObject* form = Forms().front();
    VLayer* layer = form->CurrentLayer();
    ASSERT_NE(layer, nullptr);
    VDrawable* polygon = layer->Polygons().GetHead();
    {
        auto edit = doc->BeginEdit("Delete");
        // The polygon leaves its layer before the form that owns the layer goes, so undo must
        // bring back both levels of one step.
        layer->Polygons().Remove(polygon);
        doc->DestroyElement(polygon);
        doc->Roots().Remove(form);
        doc->DestroyElement(form);
    }
    EXPECT_FALSE(doc->Roots().Contains(form));
    doc->Undo();
    // Compares the pointers taken before the deletion, so an equal copy would not pass. They can
    // be used here because the history keeps the destroyed elements alive.
    EXPECT_TRUE(doc->Roots().Contains(form));
    EXPECT_TRUE(layer->Polygons().Contains(polygon));
    doc->Redo();
    EXPECT_FALSE(doc->Roots().Contains(form));
    // A new step drops the redo steps; closing frees what the history kept.
    doc->Undo();
    {
        auto edit = doc->BeginEdit("Add Point");
        // Made after the deletion was undone, so there is a redo step to drop and the form is in
        // the document again.
        form->AddElement(CVector(1, 2, 3), 1, nullptr, TopView());
    }
    EXPECT_FALSE(doc->CanRedo());
}
