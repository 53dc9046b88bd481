// Workspace editing commands: level and mode changes with their commits, reductions, texts
// and menu states; Select All and Select All Components; Undo and Redo with their labels.
#include "edit/LevelContext.h"
#include "edit/LevelsAndModes.h"
#include "edit/Selection.h"
#include "edit/UndoCommands.h"
#include "framework/CommandTarget.h"
#include "framework/RecordingShell.h"
#include "model/AppDirectory.h"
#include "model/Camera.h"
#include "model/Layer.h"
#include "model/Object.h"
#include "model/Point.h"
#include "model/Polygon.h"
#include "model/UpdateHintCode.h"
#include "model/WorkspaceDoc.h"
#include "model/WorkspaceViews.h"

#include <gtest/gtest.h>

namespace {

struct RecordingHost : VLevelHost {
    void SyncRootList() override { ++syncs; }
    void RebuildRootList() override { ++rebuilds; }
    void InvalidateCameraViews(const VCamera*) override { ++cameraInvalidations; }
    void InvalidateAllViews() override { ++invalidations; }
    int syncs = 0, rebuilds = 0, cameraInvalidations = 0, invalidations = 0;
};

/// A workspace of two forms (a square of four points in two layers each) and a camera.
class EditCommands : public testing::Test {
protected:
    EditCommands() : app("/nonexistent"), doc(app, counters) {
        doc.OnNewDocument();
        for (int f = 0; f < 2; ++f) {
            auto* form = new VObject;
            form->SetName("F" + std::to_string(f));
            for (int i = 0; i < 4; ++i)
                form->AddPoint(new VPoint(CVector(i % 2, i / 2, 0)));
            for (int l = 0; l < 2; ++l) {
                auto* layer = new VLayer;
                auto* polygon = new VPolygon;
                for (int i : {0, 1, 3, 2})
                    polygon->AddPoint(PointOf(*form, i));
                layer->AddPolygon(polygon);
                form->AddLayer(layer);
            }
            form->RefreshDerived();
            doc.AddRoot(form);
            forms.push_back(form);
        }
        camera = new VCamera;
        camera->SetName("Cam1");
        doc.AddRoot(camera);
        // Setting up is no edit of the user's.
        doc.History().Clear();
        doc.Journal().Forget();
        doc.SetModifiedFlag(false);
    }
    static VPoint* PointOf(VObject& form, int i) {
        auto it = form.Points().begin();
        std::advance(it, i);
        return static_cast<VPoint*>(*it);
    }
    VCmdUI Level(int level) {
        VCmdUI ui(VCommandId::ModeRoot);
        UpdateLevelCommand(doc, level, ui);
        return ui;
    }
    VCmdUI Mode(int mode) {
        VCmdUI ui(VCommandId::ModeMove);
        UpdateModeCommand(doc, mode, ui);
        return ui;
    }
    void SelectRoot(VRoot* root) { doc.Roots().Select(root, true); }

    VAppDirectory app;
    VNewRootCounters counters;
    CVeltraxDoc doc;
    VRecordingShell shell;
    RecordingHost host;
    VLevelContext context{doc, shell, host};
    std::vector<VObject*> forms;
    VCamera* camera = nullptr;
};

} // namespace

TEST_F(EditCommands, LevelMenuStatesFollowTheFirstSelectedRoot) {
    EXPECT_TRUE(Level(kLevelRoot).IsChecked());
    EXPECT_TRUE(Level(kLevelRoot).IsEnabled());
    EXPECT_FALSE(Level(kLevelPoint).IsEnabled()) << "nothing selected";
    SelectRoot(forms[0]);
    EXPECT_TRUE(Level(kLevelPoint).IsEnabled());
    EXPECT_TRUE(Level(kLevelLayer).IsEnabled());
    EXPECT_FALSE(Level(kLevelPolygon).IsEnabled());
    ChangeLevel(context, kLevelLayer);
    EXPECT_FALSE(Level(kLevelPolygon).IsEnabled());
    forms[0]->Layers().Select(forms[0]->Layers().GetTail(), true);
    EXPECT_TRUE(Level(kLevelPolygon).IsEnabled());
    EXPECT_TRUE(Level(kLevelLayer).IsChecked());
    // A camera can be edited at the Root level only.
    ChangeLevel(context, kLevelRoot);
    doc.Roots().Select(forms[0], false);
    SelectRoot(camera);
    EXPECT_FALSE(Level(kLevelPoint).IsEnabled());
}

TEST_F(EditCommands, ChangeLevelReducesSelectionsAndReports) {
    SelectRoot(forms[1]);
    SelectRoot(forms[0]);
    ChangeLevel(context, kLevelLayer);
    EXPECT_EQ(shell.statusTexts.back(), "Changed to Layer level");
    EXPECT_EQ(doc.Roots().GetSelectedCount(), 1) << "leaving Root keeps the latest root only";
    EXPECT_TRUE(forms[0]->IsSelected());
    EXPECT_GE(host.syncs, 1);
    // Three layers selected: leaving the level keeps the one selected last.
    auto* third = new VLayer;
    forms[0]->AddLayer(third);
    for (VDrawable* layer :
         std::vector<VDrawable*>(forms[0]->Layers().begin(), forms[0]->Layers().end()))
        forms[0]->Layers().Select(layer, true);
    VDrawable* last = forms[0]->Layers().GetHead();
    ChangeLevel(context, kLevelPoint);
    EXPECT_EQ(shell.statusTexts.back(), "Changed to Point level");
    EXPECT_EQ(forms[0]->Layers().GetSelectedCount(), 1);
    EXPECT_TRUE(last->IsSelected());
    // The same level again only marks the workspace modified.
    doc.SetModifiedFlag(false);
    const size_t texts = shell.statusTexts.size();
    ChangeLevel(context, kLevelPoint);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(shell.statusTexts.size(), texts);
    // With the camera first in the root list, Root is the "Camera" level.
    doc.Roots().MoveToHead(camera);
    ChangeLevel(context, kLevelRoot);
    EXPECT_EQ(shell.statusTexts.back(), "Changed to Camera level");
    EXPECT_FALSE(doc.History().CanUndo()) << "level changes are no undo steps";
}

TEST_F(EditCommands, ModeChangesCommitTransformsAsOneStep) {
    SelectRoot(forms[0]);
    SelectRoot(forms[1]);
    EXPECT_TRUE(Mode(kModeMove).IsEnabled());
    EXPECT_TRUE(Mode(kModeScale).IsEnabled());
    ChangeMode(context, kModeMove);
    EXPECT_EQ(shell.statusTexts.back(), "Entered move mode");
    // The drag's light steps, as the mouse makes them.
    forms[0]->MoveAt(0, &forms[0]->Axis(), CVector(10, 0, 0));
    EXPECT_EQ(PointOf(*forms[0], 1)->worldPosition, CVector(1, 0, 0)) << "not committed yet";
    ChangeMode(context, kModeRotate);
    EXPECT_EQ(PointOf(*forms[0], 1)->worldPosition, CVector(11, 0, 0)) << "committed";
    EXPECT_EQ(doc.UndoLabel(), "Move");
    ChangeMode(context, kModeSelect);
    EXPECT_EQ(shell.statusTexts.back(), "Entered select mode");
    EXPECT_EQ(doc.History().UndoCount(), 1u) << "a mode left without changes makes no step";
    ChangeMode(context, kModeSelect);
    EXPECT_EQ(doc.History().UndoCount(), 1u);
    doc.Undo();
    EXPECT_EQ(forms[0]->GetPosition(), CVector());
    EXPECT_EQ(PointOf(*forms[0], 1)->worldPosition, CVector(1, 0, 0));
    // Only a camera selected: it can move but not turn or scale.
    doc.Roots().Select(forms[0], false);
    doc.Roots().Select(forms[1], false);
    SelectRoot(camera);
    EXPECT_TRUE(Mode(kModeMove).IsEnabled());
    EXPECT_FALSE(Mode(kModeScale).IsEnabled());
    EXPECT_FALSE(Mode(kModeRotate).IsEnabled());
    // Leaving a transform mode invalidates the Camera views of every camera in scope.
    const int before = host.cameraInvalidations;
    ChangeMode(context, kModeMove);
    ChangeMode(context, kModeSelect);
    EXPECT_EQ(host.cameraInvalidations, before + 1);
}

// The mouse keeps a transform mode's drags in one open edit that the mode change commits.
// An Undo in the mode makes the drags so far a step; redone, that step takes the commit too,
// so that one Undo never leaves a form's axis moved without its points.
TEST_F(EditCommands, TheCommitOfATransformModeJoinsTheStepOfItsDrags) {
    SelectRoot(forms[0]);
    const size_t before = doc.History().UndoCount();
    auto drag = [&](double x) {
        doc.OpenEdit("Move");
        forms[0]->MoveAtDrag(0, &forms[0]->Axis(), CVector(x, 0, 0));
    };
    ChangeMode(context, kModeMove);
    drag(10);
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(forms[0]->GetPosition(), CVector());
    ASSERT_TRUE(doc.Redo());
    EXPECT_EQ(forms[0]->GetPosition(), CVector(10, 0, 0));
    doc.History().MarkSaved(); // saved before the commit
    drag(30);
    ChangeMode(context, kModeSelect);
    EXPECT_EQ(doc.History().UndoCount(), before + 1) << "the commit joined the redone drag";
    EXPECT_EQ(PointOf(*forms[0], 1)->worldPosition, CVector(31, 0, 0));
    EXPECT_FALSE(doc.History().IsAtSavedState()) << "the commit changed the saved state";
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(forms[0]->GetPosition(), CVector());
    EXPECT_EQ(PointOf(*forms[0], 1)->worldPosition, CVector(1, 0, 0));
    ASSERT_TRUE(doc.Redo());
    EXPECT_EQ(PointOf(*forms[0], 1)->worldPosition, CVector(31, 0, 0));

    // Drags undone for good before the mode changes: the commit joins no older step.
    ChangeMode(context, kModeMove);
    drag(50);
    doc.Undo();
    const size_t count = doc.History().UndoCount();
    ChangeMode(context, kModeSelect);
    EXPECT_EQ(doc.History().UndoCount(), count);
    EXPECT_EQ(PointOf(*forms[0], 1)->worldPosition, CVector(31, 0, 0));
}

// Leaving a transform mode for Select takes the rubber drawing away and draws again what the
// mode erased, then the markers; between two transform modes nothing is redrawn.
TEST_F(EditCommands, LeavingATransformModeDrawsTheErasedFormsAgain) {
    struct Hints : VWorkspaceViews {
        void SendUpdate(uint32_t hint, VDrawable* object) override {
            sent.emplace_back(hint, object);
        }
        std::vector<std::pair<uint32_t, VDrawable*>> sent;
    } hints;
    doc.SetViewList(&hints);
    SelectRoot(forms[0]);
    ChangeMode(context, kModeMove);
    ChangeMode(context, kModeRotate);
    for (const auto& [hint, object] : hints.sent)
        EXPECT_NE(hint, uint32_t(kHintDrawLevel)) << "entering a mode erases, never draws";
    hints.sent.clear();
    ChangeMode(context, kModeRotate);
    EXPECT_TRUE(hints.sent.empty());
    ChangeMode(context, kModeSelect);
    using Hint = std::pair<uint32_t, VDrawable*>;
    const std::vector<Hint> expected = {{kHintRubberLevel, forms[0]},
                                        {kHintRubberHandle, &forms[0]->Axis()},
                                        {kHintDrawLevel, forms[0]},
                                        {kHintDrawHandle, &forms[0]->Axis()}};
    EXPECT_EQ(hints.sent, expected);
    doc.SetViewList(nullptr);
}

TEST_F(EditCommands, ScaleModeAtThePointLevelScalesAboutTheFormOrigin) {
    SelectRoot(forms[0]);
    ChangeLevel(context, kLevelPoint);
    VPoint* corner = PointOf(*forms[0], 3); // (1, 1, 0)
    forms[0]->Points().Select(corner, true);
    ChangeMode(context, kModeScale);
    const CVector s = corner->GetScale();
    forms[0]->ScaleAt(kLevelPoint, corner, CVector(s.x * 1.5, s.y, s.z));
    ChangeMode(context, kModeSelect);
    EXPECT_EQ(corner->localPosition, CVector(1.5, 1, 0));
    EXPECT_EQ(corner->worldPosition, CVector(1.5, 1, 0));
    // The square's corner is still in its plane: no split.
    EXPECT_EQ(forms[0]->CurrentLayer()->Polygons().GetCount(), 1u);
}

TEST_F(EditCommands, SelectAllTellsWhenRootsAfterTheFirstGainedSelections) {
    SelectRoot(forms[0]);
    ChangeLevel(context, kLevelPoint);
    shell.statusTexts.clear();
    SelectAll(context);
    EXPECT_EQ(forms[0]->Points().GetSelectedCount(), 4);
    EXPECT_TRUE(shell.statusTexts.empty()) << "one form gaining points shows no text";
    VCmdUI ui(VCommandId::EditSelectAll);
    UpdateSelectAll(doc, ui);
    EXPECT_FALSE(ui.IsEnabled()) << "everything in scope is selected";
    // At the Root level every root is in scope: the forms after the first gain too.
    ChangeLevel(context, kLevelRoot);
    shell.statusTexts.clear();
    SelectAll(context);
    EXPECT_EQ(doc.Roots().GetSelectedCount(), 3);
    ASSERT_FALSE(shell.statusTexts.empty());
    EXPECT_EQ(shell.statusTexts.back(), "Selected all");
    EXPECT_GE(host.syncs, 2);
}

TEST_F(EditCommands, SelectAllComponentsSelectsThePointsOfSelectedPolygons) {
    SelectRoot(forms[0]);
    ChangeLevel(context, kLevelLayer);
    forms[0]->Layers().Select(forms[0]->Layers().GetHead(), true);
    ChangeLevel(context, kLevelPolygon);
    VCmdUI ui(VCommandId::EditSelectAllComponents);
    UpdateSelectAllComponents(doc, ui);
    EXPECT_FALSE(ui.IsEnabled());
    VObList& polygons = forms[0]->CurrentLayer()->Polygons();
    polygons.Select(polygons.GetHead(), true);
    UpdateSelectAllComponents(doc, ui);
    EXPECT_TRUE(ui.IsEnabled());
    SelectAllComponents(context);
    EXPECT_EQ(forms[0]->Points().GetSelectedCount(), 4);
    EXPECT_EQ(shell.statusTexts.back(), "Selected all componet sub-parts of the selection");
}

TEST_F(EditCommands, UndoAndRedoCommandsWithTheirLabels) {
    VCmdUI undo(VCommandId::EditUndo), redo(VCommandId::EditRedo);
    UpdateUndo(doc, undo);
    EXPECT_FALSE(undo.IsEnabled());
    EXPECT_EQ(*undo.Text(), "&Undo\tAlt+Backspace");
    SelectRoot(forms[0]);
    ChangeLevel(context, kLevelPoint);
    {
        auto edit = doc.BeginEdit("Add Point");
        forms[0]->AddPoint(new VPoint(CVector(5, 5, 5)));
    }
    UpdateUndo(doc, undo);
    EXPECT_TRUE(undo.IsEnabled());
    EXPECT_EQ(*undo.Text(), "&Undo Add Point\tAlt+Backspace");
    UndoEdit(context);
    EXPECT_EQ(shell.statusTexts.back(), "Undo Add Point");
    EXPECT_EQ(forms[0]->Points().GetCount(), 4u);
    EXPECT_EQ(host.invalidations, 1);
    UpdateRedo(doc, redo);
    EXPECT_EQ(*redo.Text(), "&Redo Add Point\tCtrl+Y");
    RedoEdit(context);
    EXPECT_EQ(shell.statusTexts.back(), "Redo Add Point");
    EXPECT_EQ(forms[0]->Points().GetCount(), 5u);
    UpdateRedo(doc, redo);
    EXPECT_FALSE(redo.IsEnabled());
    EXPECT_EQ(*redo.Text(), "&Redo\tCtrl+Y");
    // Drags of a transform mode not yet committed are undone as one step.
    ChangeMode(context, kModeMove);
    VPoint* point = PointOf(*forms[0], 0);
    const CVector start = point->worldPosition;
    forms[0]->Points().Select(point, true);
    forms[0]->MoveAt(kLevelPoint, point, CVector(7, 7, 7));
    UpdateUndo(doc, undo);
    EXPECT_EQ(*undo.Text(), "&Undo Move\tAlt+Backspace");
    UndoEdit(context);
    EXPECT_EQ(point->worldPosition, start);
    RedoEdit(context);
    EXPECT_EQ(point->worldPosition, CVector(7, 7, 7));
}

TEST_F(EditCommands, GoingToRootRefreshesTheClonesOfAFirstMaster) {
    VObject* master = forms[0];
    VObject* clone = forms[1];
    clone->SetMaster(master);
    master->AddClone();
    SelectRoot(master);
    ChangeLevel(context, kLevelPoint);
    {
        auto edit = doc.BeginEdit("Add Point");
        master->AddElement(CVector(3, 3, 0), kLevelPoint, nullptr, VViewTran());
    }
    ChangeLevel(context, kLevelRoot);
    EXPECT_NE(std::find(shell.statusTexts.begin(), shell.statusTexts.end(), "Updating Clones"),
              shell.statusTexts.end());
    EXPECT_EQ(clone->Points().GetCount(), 5u);
    EXPECT_EQ(doc.UndoLabel(), "Update Clones");
}
