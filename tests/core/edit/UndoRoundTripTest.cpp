// Every editing command is one undo step: undo gives back the saved bytes of before, redo those of
// after.
#include "EditTestSupport.h"
#include "edit/Clipboard.h"
#include "edit/Clones.h"
#include "edit/DeleteJoin.h"
#include "edit/ExtrudeLathe.h"
#include "edit/LevelsAndModes.h"
#include "edit/PrimitiveCommand.h"
#include "edit/PropertyCommands.h"
#include "framework/FileServices.h"

#include <gtest/gtest.h>

namespace {

using namespace edittest;

/// Two forms (the second a clone of the first), a camera and a light; the first form has
/// a layer with two triangles sharing an edge and a duplicate point.
struct Scene {
    // Fills the workspace directly, without the editing commands, so the undo history is still
    // empty when a test starts. The Scene only points at what it adds and frees none of it.
    explicit Scene(Workspace& w) {
        a = w.AddForm("a");
        layer = AddLayer(*a);
        // The last two points share one position but are separate objects, which gives Join a pair
        // to merge.
        p = {AddPoint(*a, {0, 0, 0}), AddPoint(*a, {10, 0, 0}), AddPoint(*a, {0, 10, 0}),
             AddPoint(*a, {10, 10, 0}), AddPoint(*a, {10, 10, 0})};
        AddPolygon(*layer, {p[0], p[1], p[2]});
        AddPolygon(*layer, {p[1], p[3], p[2]});
        // Uses the duplicate p[4] where p[3] would fit as well, so joining the two affects a
        // polygon and not just the point list.
        AddPolygon(*layer, {p[4], p[1], p[0]});
        clone = w.AddForm("clone");
        // The link has two halves: the clone knows its master, and the master is told that it has
        // one more clone. The refresh comes last because it takes over the geometry, which must be
        // complete by then.
        clone->SetMaster(a);
        a->AddClone();
        clone->RefreshFromMaster();
        camera = w.AddRoot<VCamera>();
        light = w.AddRoot<VLight>();
    }
    VObject* a;
    VObject* clone;
    VLayer* layer;
    std::vector<VPoint*> p;
    VCamera* camera;
    VLight* light;
};

// One row of the table below. The name appears in the trace of a failure, and both functions get
// the same clipboard, so that a paste can use what its preparation copied.
struct Case {
    const char* name;
    /// Prepares the selection and the dialogs (before the starting state is taken).
    std::function<void(Workspace&, Scene&, VClipboard&)> prepare;
    // The command under test, and nothing besides: whatever it changes has to fit in one undo
    // step.
    std::function<bool(VEditContext&, VClipboard&)> run;
};

// Selects along the whole path, first the form, then its layer, then the layer's first polygon,
// and only then sets level 3, where polygons are edited.
void SelectPolygonLevel(Workspace& w, Scene& s) {
    w.SelectRoots({s.a});
    s.a->Layers().Select(s.layer, true);
    s.layer->Polygons().Select(s.layer->Polygons().GetHead(), true);
    w.doc->EditState().level = 3;
}

TEST(UndoRoundTrip, EveryCommandIsOneStepThatUndoesAndRedoesExactly) {
    const Case cases[] = {
        {"Add Primitive",
         [](Workspace& w, Scene& s, VClipboard&) {
             w.SelectRoots({s.a});
             w.dialogs.chosen = VPrimitiveKind::Box;
             w.dialogs.box = [](VBoxDefinition& d) {
                 // Two divisions give a box of 6 * 4 + 2 = 26 points and 24 polygons, all of which
                 // one undo has to take away.
                 d.divisions = 2;
                 return true;
             };
         },
         [](VEditContext& ctx, VClipboard&) { return AddPrimitive(ctx); }},
        {"Extrude", [](Workspace& w, Scene& s, VClipboard&) { SelectPolygonLevel(w, s); },
         [](VEditContext& ctx, VClipboard&) { return ExtrudeCommand(ctx); }},
        {"Lathe", [](Workspace& w, Scene& s, VClipboard&) { SelectPolygonLevel(w, s); },
         [](VEditContext& ctx, VClipboard&) { return LatheCommand(ctx); }},
        {"Delete roots",
         [](Workspace& w, Scene& s, VClipboard&) {
             // The form deleted here is the clone's master, so undo has to restore that link as
             // well as the two roots. The Yes is queued beforehand for the question the command
             // asks.
             w.SelectRoots({s.camera, s.a});
             w.shell.QueueAnswer(VMessageAnswer::Yes);
         },
         [](VEditContext& ctx, VClipboard&) { return DeleteCommand(ctx); }},
        {"Delete points",
         [](Workspace& w, Scene& s, VClipboard&) {
             w.SelectRoots({s.a});
             w.doc->EditState().level = 1;
             // p[1] is a corner of all three triangles, so deleting it reaches every polygon of
             // the layer.
             s.a->Points().Select(s.p[1], true);
         },
         [](VEditContext& ctx, VClipboard&) { return DeleteCommand(ctx); }},
        {"Join",
         [](Workspace& w, Scene& s, VClipboard&) {
             w.SelectRoots({s.a});
             w.doc->EditState().level = 1;
             // The two points at (10, 10, 0), used by the second and the third triangle.
             s.a->Points().Select(s.p[3], true);
             s.a->Points().Select(s.p[4], true);
         },
         [](VEditContext& ctx, VClipboard&) { return JoinCommand(ctx); }},
        {"Paste roots",
         [](Workspace& w, Scene& s, VClipboard& clipboard) {
             // Copies a clone together with its master, so the paste has to deal with the link
             // between them too.
             w.SelectRoots({s.light, s.clone, s.a});
             VEditContext ctx = w.Context();
             // Copying belongs to the preparation, so the step that is measured holds the paste
             // alone.
             ASSERT_TRUE(CopyCommand(ctx, clipboard));
         },
         [](VEditContext& ctx, VClipboard& clipboard) { return PasteCommand(ctx, clipboard); }},
        {"Paste polygons",
         [](Workspace& w, Scene& s, VClipboard& clipboard) {
             SelectPolygonLevel(w, s);
             VEditContext ctx = w.Context();
             ASSERT_TRUE(CopyCommand(ctx, clipboard));
         },
         [](VEditContext& ctx, VClipboard& clipboard) { return PasteCommand(ctx, clipboard); }},
        {"Cut layer",
         [](Workspace& w, Scene& s, VClipboard&) {
             // Cut both copies and deletes, yet it must count as a single step.
             w.SelectRoots({s.a});
             s.a->Layers().Select(s.layer, true);
             w.doc->EditState().level = 2;
         },
         [](VEditContext& ctx, VClipboard& clipboard) { return CutCommand(ctx, clipboard); }},
        {"Properties",
         [](Workspace& w, Scene& s, VClipboard&) {
             // Two dialogs open in one command, and both changes must go into the same step.
             w.SelectRoots({s.light, s.clone});
             w.dialogs.form = [](VFormPropertiesData& d) {
                 // Detaches the clone from its master, so undo has to restore the link along with
                 // the name and the flag.
                 d.isClone = false;
                 d.name = "free";
                 d.quickDraw = true;
                 return true;
             };
             w.dialogs.light = [](VLightPropertiesData& d) {
                 d.name = "Sun";
                 d.color = {1, 2, 3};
                 return true;
             };
         },
         [](VEditContext& ctx, VClipboard&) { return PropertiesCommand(ctx); }},
        {"Browse a form file",
         [](Workspace& w, Scene& s, VClipboard&) {
             // Writes a sound form file with a single point before the command starts, for the
             // dialog's browse to load.
             const std::string path = w.app.GetKindDirectory(VFileKind::Form) + "OTHER.FRM";
             VObject donor;
             AddPoint(donor, {1, 2, 3});
             WriteFileAtomically(path, donor.BodyBytes());
             w.SelectRoots({s.a});
             w.shell.QueueFileName(path);
             w.dialogs.form = [](VFormPropertiesData& d) {
                 d.browse(d);
                 return false; // Cancel keeps the loaded form
             };
         },
         [](VEditContext& ctx, VClipboard&) { return PropertiesCommand(ctx); }},
        {"Workspace Properties",
         [](Workspace& w, Scene&, VClipboard&) {
             // With no root selected, the command opens the workspace's own dialog.
             w.SelectRoots({});
             w.dialogs.workspace = [](VWorkspacePropertiesData& d) {
                 d.name = "Renamed";
                 d.environmentFileName = "DUSK.ENV";
                 return true;
             };
         },
         [](VEditContext& ctx, VClipboard&) {
             // The result only says whether the views need redrawing, so it is ignored here, and
             // the true below satisfies the common assertion that the command ran.
             PropertiesCommand(ctx);
             return true;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new workspace for each row, so no selection, queued answer or undo step carries over
        // and the count of one step below holds.
        Workspace w;
        Scene s(w);
        VClipboard clipboard;
        c.prepare(w, s, clipboard);
        VEditContext ctx = w.Context();
        // Taken after the preparation, so that changes made there are not held against the undo.
        const auto before = SavedBytes(*w.doc);
        ASSERT_TRUE(c.run(ctx, clipboard));
        const auto after = SavedBytes(*w.doc);
        // If the command changed nothing, the undo comparison would pass without proving anything.
        ASSERT_NE(before, after);
        EXPECT_TRUE(w.doc->IsModified());
        EXPECT_EQ(w.doc->History().UndoCount(), 1u);
        ASSERT_TRUE(w.doc->Undo());
        EXPECT_EQ(SavedBytes(*w.doc), before);
        // Undoing the only step must also clear the modified mark.
        EXPECT_FALSE(w.doc->IsModified());
        ASSERT_TRUE(w.doc->Redo());
        EXPECT_EQ(SavedBytes(*w.doc), after);
        // A second undo shows that the redo left a complete step behind, one that can be taken
        // back again.
        ASSERT_TRUE(w.doc->Undo());
        EXPECT_EQ(SavedBytes(*w.doc), before);
    }
}

TEST(UndoRoundTrip, UpdateClonesIsUndoneWithTheCloneGeometry) {
    Workspace w;
    Scene s(w);
    VEditContext ctx = w.Context();
    SelectPolygonLevel(w, s);
    ASSERT_TRUE(ExtrudeCommand(ctx));
    // Extruding changed only the master, so the clone still has its old number of polygons.
    const size_t stale = s.clone->PolygonCount();
    ASSERT_TRUE(UpdateClones(ctx));
    EXPECT_EQ(s.clone->PolygonCount(), s.a->PolygonCount());
    ASSERT_TRUE(w.doc->Undo());
    // One undo takes back the refresh alone. The extrusion is an earlier step and stays.
    EXPECT_EQ(s.clone->PolygonCount(), stale);
}

TEST(UndoRoundTrip, LeavingToRootRefreshesTheClonesOfTheMasterInOneStep) {
    Workspace w;
    Scene s(w);
    VEditContext ctx = w.Context();
    SelectPolygonLevel(w, s);
    ASSERT_TRUE(ExtrudeCommand(ctx));
    // The state between the two steps, with the master extruded and the clone not yet refreshed.
    const auto extruded = SavedBytes(*w.doc);
    const size_t stale = s.clone->PolygonCount();
    VLevelHost host;
    VLevelContext level{*w.doc, w.shell, host};
    // No clone command is called here: going back to the Root level has to refresh the clones by
    // itself.
    ChangeLevel(level, kLevelRoot);
    EXPECT_EQ(s.clone->PolygonCount(), s.a->PolygonCount());
    // Searches all the status texts, as others may come before or after this one.
    EXPECT_NE(std::find(w.shell.statusTexts.begin(), w.shell.statusTexts.end(), "Updating Clones"),
              w.shell.statusTexts.end());
    ASSERT_TRUE(w.doc->Undo());
    EXPECT_EQ(s.clone->PolygonCount(), stale);
    // After a single undo the bytes must equal those from just after the extrusion, which shows
    // that the refresh was exactly one step and not merged with the one before it.
    EXPECT_EQ(SavedBytes(*w.doc), extruded);
}

} // namespace
