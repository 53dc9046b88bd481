// Properties and Contents: which dialog each selection opens, what OK takes, Browse, summaries.
#include "EditTestSupport.h"
#include "edit/ContentsCommand.h"
#include "edit/PropertyCommands.h"
#include "framework/FileServices.h"

#include <gtest/gtest.h>

namespace {

using namespace edittest;

// Each test builds a Workspace, selects roots or elements, sets the edit level and puts lambdas in
// place of the dialogs. It then runs the command through a context and reads the outcome from the
// document, from what the shell recorded and from the count of view invalidations. Dialog lambdas
// and queued file names have to be in place before the command runs, since it asks for them on the
// way. A lambda that returns true stands for OK, false for Cancel.
VObject* FormWithPoints(Workspace& w, const std::string& name, int n) {
    VObject* form = w.AddForm(name);
    VLayer* layer = AddLayer(*form);
    std::vector<VPoint*> p;
    // The points all lie on the x axis, so the triangles have no area. That is enough here, where
    // only counts and links are looked at.
    for (int i = 0; i < n; ++i)
        p.push_back(AddPoint(*form, {double(i), 0, 0}));
    // Reads p[0] to p[3], so n must be at least 4. The two triangles share points 1 and 2.
    AddPolygon(*layer, {p[0], p[1], p[2]});
    AddPolygon(*layer, {p[1], p[2], p[3]});
    return form;
}

TEST(Contents, WorkspaceFormAndPointSummaries) {
    Workspace w;
    VObject* big = FormWithPoints(w, "a", 8);
    FormWithPoints(w, "b", 4);
    w.AddRoot<VCamera>();
    w.AddRoot<VLight>();
    VEditContext ctx = w.Context();
    EXPECT_TRUE(CanShowContents(*w.doc));
    ContentsCommand(ctx);
    ASSERT_EQ(w.shell.contents.size(), 1u);
    EXPECT_EQ(w.shell.contents[0].title, "Workspace Contents");
    // Points are 8 + 4, with two polygons and one layer from each form. Objects counts all four
    // roots, the camera and the light included.
    EXPECT_EQ(w.shell.contents[0].lines, (std::vector<VContentsLine>{{"Points", "12"},
                                                                     {"Polygons", "4"},
                                                                     {"Layers", "2"},
                                                                     {"Objects", "4"},
                                                                     {"Cameras", "1"},
                                                                     {"Lights", "1"},
                                                                     {"Forms", "2"}}));
    // A point shared by two triangles of one layer.
    w.SelectRoots({big});
    w.doc->EditState().level = 1;
    // The third point belongs to both triangles. At level 1 the summary turns round and tells what
    // the selected point is used in; the layer counts once although two of its polygons hold the
    // point.
    big->Points().Select(*std::next(big->Points().begin(), 2), true);
    ContentsCommand(ctx);
    EXPECT_EQ(w.shell.contents.back().lines,
              (std::vector<VContentsLine>{{"Polygons In", "2"}, {"Layers In", "1"}}));
    // Only a camera selected: nothing has contents.
    w.doc->EditState().level = 0;
    // Selecting a root brings it to the front of the list, and the assertion after it uses that to
    // confirm that the camera is the one selected.
    w.SelectRoots({*std::next(w.doc->Roots().begin(), 2)});
    ASSERT_TRUE(w.doc->Roots().GetHead()->IsKindOf(VCamera::classInfo));
    EXPECT_FALSE(CanShowContents(*w.doc));
    // A camera has properties though it has no contents.
    EXPECT_TRUE(CanEditProperties(*w.doc));
}

TEST(Properties, EachRootOpensItsDialogAndOkTakesTheValues) {
    Workspace w;
    VCamera* camera = w.AddRoot<VCamera>();
    VLight* light = w.AddRoot<VLight>();
    // With two roots selected one command opens both dialogs, each with the data of its own kind.
    w.SelectRoots({camera, light});
    w.dialogs.camera = [](VCameraPropertiesData& d) {
        d.name = "Renamed";
        return true;
    };
    w.dialogs.light = [](VLightPropertiesData& d) {
        d.color = {10, 20, 30};
        return true;
    };
    VEditContext ctx = w.Context();
    // The result tells whether the views need redrawing, not whether anything changed: a new name
    // and a new light colour mark the document as modified but invalidate no view.
    EXPECT_FALSE(PropertiesCommand(ctx)); // no change that redraws
    EXPECT_EQ(camera->GetName(), "Renamed");
    EXPECT_EQ(light->GetColor(), CVector(10, 20, 30));
    EXPECT_TRUE(w.doc->IsModified());
    EXPECT_EQ(w.views.invalidations, 0);

    // Nothing selected at the root level: the workspace's own dialog.
    w.SelectRoots({});
    w.dialogs.workspace = [](VWorkspacePropertiesData& d) {
        d.name = "Scene";
        d.renderFileName = "FAST.RDR";
        return true;
    };
    PropertiesCommand(ctx);
    EXPECT_EQ(w.doc->GetName(), "Scene");
    EXPECT_EQ(w.doc->RenderSettings().GetFileName(), "FAST.RDR");
}

TEST(Properties, QuickDrawRedrawsAllViews) {
    Workspace w;
    VObject* form = FormWithPoints(w, "a", 4);
    w.SelectRoots({form});
    w.dialogs.form = [](VFormPropertiesData& d) {
        // Flipping the flag makes a change whatever its value was. The check below also expects
        // that it started off.
        d.quickDraw = !d.quickDraw;
        return true;
    };
    VEditContext ctx = w.Context();
    EXPECT_TRUE(PropertiesCommand(ctx));
    EXPECT_TRUE(form->GetQuickDraw());
    EXPECT_EQ(w.views.invalidations, 1);
    EXPECT_EQ(w.shell.statusTexts.back(), "Redrawing all views");
}

TEST(Properties, LayerBrowseAndEditUseTheMaterialDirectory) {
    Workspace w;
    VObject* form = FormWithPoints(w, "a", 4);
    VLayer* layer = form->CurrentLayer();
    w.SelectRoots({form});
    form->Layers().Select(layer, true);
    // Level 2 edits layers, so the selected layer's dialog opens and not the form's.
    w.doc->EditState().level = 2;
    // The shell hands back a full path, while the dialog and the material keep only the file name.
    const std::string chosen = w.app.GetKindDirectory(VFileKind::Material) + "GOLD.MAT";
    w.shell.QueueFileName(chosen);
    w.dialogs.layer = [](VLayerPropertiesData& d) {
        EXPECT_EQ(d.materialFileName, "MATERIAL.MAT");
        // The command supplies browse and edit as callbacks in the data, and the lambda calls them
        // as the dialog's buttons would. Browse must write the chosen name into the data at once,
        // as edit then works from it.
        d.browse(d);
        EXPECT_EQ(d.materialFileName, "GOLD.MAT");
        d.edit(d);
        d.name = "Gold";
        return true;
    };
    VEditContext ctx = w.Context();
    PropertiesCommand(ctx);
    EXPECT_EQ(layer->Material().GetFileName(), "GOLD.MAT");
    EXPECT_EQ(layer->GetName(), "Gold");
    ASSERT_EQ(w.shell.fileDialogs.size(), 1u);
    EXPECT_EQ(w.shell.fileDialogs[0].filter, " Material Files (*.mat) | *.mat ||");
    // Edit has to put the material directory back in front of the bare name to arrive at the
    // chosen path.
    EXPECT_EQ(w.shell.openedDocuments, std::vector<std::string>{chosen});
}

TEST(Properties, BrowseLoadsASoundFormFileAndRefusesADamagedOne) {
    Workspace w;
    VObject* donor = FormWithPoints(w, "donor", 6);
    donor->SetExternalName("vase");
    const std::string formDir = w.app.GetKindDirectory(VFileKind::Form);
    std::vector<uint8_t> body = donor->BodyBytes();
    WriteFileAtomically(formDir + "GOOD.FRM", body);
    // The first half of the same bytes: a form file that breaks off in the middle.
    WriteFileAtomically(formDir + "BAD.FRM",
                        std::vector<uint8_t>(body.begin(), body.begin() + long(body.size() / 2)));

    VObject* form = FormWithPoints(w, "target", 4);
    w.SelectRoots({form});
    VEditContext ctx = w.Context();
    // The damaged file: the message, and the form keeps its geometry and its file, also
    // when the dialog is then closed with OK.
    const std::string oldFile = form->GetFileName();
    w.shell.QueueFileName(formDir + "BAD.FRM");
    w.dialogs.form = [&](VFormPropertiesData& d) {
        d.browse(d);
        // A failed load must leave the name in the dialog alone, or OK would store the name of a
        // file that was never loaded.
        EXPECT_EQ(d.fileName, oldFile);
        return true;
    };
    PropertiesCommand(ctx);
    ASSERT_EQ(w.shell.messages.size(), 1u);
    EXPECT_EQ(form->Points().GetCount(), 4u);
    EXPECT_EQ(form->GetFileName(), oldFile);
    // The sound file is loaded at once and stays even after Cancel.
    w.shell.QueueFileName(formDir + "GOOD.FRM");
    std::string shownName;
    w.dialogs.form = [&](VFormPropertiesData& d) {
        d.browse(d);
        shownName = d.name;
        return false;
    };
    // Still true after Cancel, because browsing itself has already replaced the geometry and the
    // views must show it.
    EXPECT_TRUE(PropertiesCommand(ctx));
    // The donor's 6 points have replaced the target's 4.
    EXPECT_EQ(form->Points().GetCount(), 6u);
    EXPECT_EQ(form->GetFileName(), "GOOD.FRM");
    // Browse also refreshes the dialog's name, from the external name stored in the file.
    EXPECT_EQ(shownName, "vase");
    // This is the first status text of the whole test, so the damaged file produced a message box
    // but no status line.
    EXPECT_EQ(w.shell.statusTexts.front(), "Loaded form.");
}

} // namespace
