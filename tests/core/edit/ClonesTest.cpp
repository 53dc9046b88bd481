// Clones and masters: the clone relation through Form Properties, Update Clones, unique files.
#include "edit/Clones.h"
#include "EditTestSupport.h"
#include "edit/ExtrudeLathe.h"
#include "edit/PropertyCommands.h"

#include <gtest/gtest.h>

namespace {

using namespace edittest;

/// A form with one triangle in one layer.
VObject* TriangleForm(Workspace& w, const std::string& name) {
    // The form owns the points and the layer's polygon refers to them, so both the layer and the
    // points must exist before the polygon is built.
    VObject* form = w.AddForm(name);
    VLayer* layer = AddLayer(*form);
    AddPolygon(*layer, {AddPoint(*form, {0, 0, 0}), AddPoint(*form, {1, 0, 0}),
                        AddPoint(*form, {0, 1, 0})});
    return form;
}

/// Runs Form Properties on `form` with the clone choice set by name (empty: not a clone).
void ChooseMaster(Workspace& w, VObject* form, const std::string& masterName) {
    // The command takes the form to edit from the root selection, so the selection is set before
    // it runs.
    w.SelectRoots({form});
    // The handler holds masterName by reference, and that name lives only for this call. A test
    // that runs PropertiesCommand itself therefore installs its own handler first.
    w.dialogs.form = [&](VFormPropertiesData& d) {
        EXPECT_TRUE(d.cloneControlsEnabled);
        d.isClone = !masterName.empty();
        // A name that is not on offer leaves masterIndex as the command filled it in, so callers
        // must pass the name of a form the dialog lists.
        for (size_t i = 0; i < d.masterNames.size(); ++i)
            if (d.masterNames[i] == masterName) d.masterIndex = int(i);
        return true;
    };
    VEditContext ctx = w.Context();
    PropertiesCommand(ctx);
}

// Moves B from master A to master C and then to none, so each form's count is seen both to rise
// and to fall. B starts without geometry, so its one polygon can only have come from A.
TEST(Clones, BecomingAndCeasingToBeACloneKeepsTheCounts) {
    Workspace w;
    VObject* a = TriangleForm(w, "A");
    VObject* b = w.AddForm("B");
    VObject* c = TriangleForm(w, "C");
    ChooseMaster(w, b, "A");
    EXPECT_EQ(b->GetMaster(), a);
    EXPECT_EQ(a->GetCloneCount(), 1);
    EXPECT_EQ(b->PolygonCount(), 1u); // refreshed at once
    EXPECT_EQ(w.shell.statusTexts.back(), "Redrawing all views");
    // Going straight from one master to another must take the clone off A as well as add it to C.
    ChooseMaster(w, b, "C");
    EXPECT_EQ(a->GetCloneCount(), 0);
    EXPECT_EQ(c->GetCloneCount(), 1);
    ChooseMaster(w, b, "");
    EXPECT_FALSE(b->IsClone());
    EXPECT_FALSE(c->IsMaster());
    EXPECT_EQ(b->PolygonCount(), 1u); // the copied geometry stays
}

TEST(Clones, TheMasterListHoldsNoClonesAndAMasterCannotBecomeAClone) {
    Workspace w;
    VObject* a = TriangleForm(w, "A");
    VObject* b = w.AddForm("B");
    w.AddForm("C");
    ChooseMaster(w, b, "A");
    std::vector<std::string> names;
    // Starts true so that the last check fails if the handler never runs.
    bool enabled = true;
    // The last root is C. The expected list therefore leaves out both C itself, which cannot be
    // its own master, and B, which is already a clone.
    w.SelectRoots({w.doc->Roots().GetTail()});
    w.dialogs.form = [&](VFormPropertiesData& d) {
        names = d.masterNames;
        return false;
    };
    VEditContext ctx = w.Context();
    PropertiesCommand(ctx);
    EXPECT_EQ(names, (std::vector<std::string>{"A"}));
    w.SelectRoots({a});
    w.dialogs.form = [&](VFormPropertiesData& d) {
        enabled = d.cloneControlsEnabled;
        return false;
    };
    PropertiesCommand(ctx);
    EXPECT_FALSE(enabled);
}

TEST(Clones, EditsOfTheMasterReachTheCloneOnUpdateClones) {
    Workspace w;
    VObject* a = TriangleForm(w, "A");
    VObject* b = w.AddForm("B");
    ChooseMaster(w, b, "A");
    // Extruding the master's triangle does not reach the clone until Update Clones.
    w.SelectRoots({a});
    VLayer* layer = a->CurrentLayer();
    a->Layers().Select(layer, true);
    layer->Polygons().Select(layer->Polygons().GetHead(), true);
    ASSERT_TRUE(Extrude(*a, {}, {1, 1, 1}, {0, 0, 5}, 1));
    EXPECT_EQ(b->PolygonCount(), 1u);
    VEditContext ctx = w.Context();
    // ChooseMaster has already caused redraws, so the check compares against the count so far
    // rather than against zero.
    const int before = w.views.invalidations;
    EXPECT_TRUE(UpdateClones(ctx));
    EXPECT_EQ(b->PolygonCount(), a->PolygonCount());
    EXPECT_EQ(w.views.invalidations, before + 1);
    EXPECT_EQ(w.shell.statusTexts.back(), "Updating Clones");
    // A clone keeps its own placement.
    b->Axis().SetPosition({100, 0, 0});
    // The axis was set directly, so the world positions are recomputed here. The second
    // UpdateClones must then copy A's geometry without bringing A's position along.
    b->RefreshDerived();
    UpdateClones(ctx);
    // Compares the first point of each form, which relies on the copy keeping the master's point
    // order.
    EXPECT_EQ(static_cast<VPoint*>(b->Points().GetHead())->worldPosition.x,
              100 + static_cast<VPoint*>(a->Points().GetHead())->worldPosition.x);
}

TEST(Clones, AMasterTooLargeForAFormFileLeavesItsClonesAsTheyWere) {
    Workspace w;
    VObject* a = TriangleForm(w, "A");
    VObject* b = w.AddForm("B");
    ChooseMaster(w, b, "A");
    // Together with the triangle's own three points the master ends with 33003.
    for (int i = 0; i < 33000; ++i) // points added one by one, past what a stream holds
        AddPoint(*a, {double(i), 0, 0});
    VEditContext ctx = w.Context();
    // The result is true because a master with a clone was found, even though the clone could not
    // be refreshed. Its 3 points are those copied by ChooseMaster.
    EXPECT_TRUE(UpdateClones(ctx));
    EXPECT_EQ(b->Points().GetCount(), 3u);
}

TEST(Clones, UpdateClonesWithoutMastersChangesAndRedrawsNothing) {
    Workspace w;
    TriangleForm(w, "A");
    VEditContext ctx = w.Context();
    // A has no clones and so is no master, which makes the command report that it did nothing.
    EXPECT_FALSE(UpdateClones(ctx));
    EXPECT_EQ(w.views.invalidations, 0);
    EXPECT_FALSE(w.doc->IsModified());
}

TEST(Clones, FormFilesDifferingOnlyInLetterCaseAreOneFile) {
    Workspace w;
    VObject* a = TriangleForm(w, "A");
    VObject* b = TriangleForm(w, "B");
    // Setting the names directly goes around the dialog, which would not let the clash through.
    a->SetFileName("FRM7.FRM");
    b->SetFileName("frm7.frm");
    EXPECT_TRUE(SharesFileWithOtherForm(*w.doc, *b));
    // The dialog reopens with the message until the name is unique.
    int runs = 0;
    w.SelectRoots({b});
    w.dialogs.form = [&](VFormPropertiesData& d) {
        // The first run returns false and leaves the name alone, yet the command must still ask
        // again. The second run supplies a free name, so there are two runs but only one message.
        if (++runs == 2) d.fileName = "OTHER.FRM";
        return runs > 1;
    };
    VEditContext ctx = w.Context();
    PropertiesCommand(ctx);
    EXPECT_EQ(runs, 2);
    ASSERT_EQ(w.shell.messages.size(), 1u);
    EXPECT_EQ(w.shell.messages[0].text, kSharedFileMessage);
    EXPECT_EQ(b->GetFileName(), "OTHER.FRM");
}

TEST(Clones, ASaveNeverWritesTwoFormsToOneFile) {
    Workspace w;
    VObject* a = TriangleForm(w, "A");
    VObject* b = TriangleForm(w, "B");
    a->SetFileName("FRM7.FRM");
    b->SetFileName("frm7.frm");
    ASSERT_TRUE(
        w.doc->OnSaveDocument(w.app.GetKindDirectory(VFileKind::Workspace) + "T.WSP", w.shell));
    // Compares the file keys and not the names: "FRM7.FRM" and "frm7.frm" already differ as
    // strings, so a comparison of names would pass even if the save had changed nothing.
    EXPECT_NE(FormFileKey(*a, w.app), FormFileKey(*b, w.app));
    ASSERT_EQ(w.shell.messages.size(), 1u);
    EXPECT_NE(w.shell.messages[0].text.find("saved under new names"), std::string::npos);
}

TEST(Clones, CloneCountsAreRecountedWhenAWorkspaceIsRead) {
    Workspace w;
    VObject* a = TriangleForm(w, "A");
    VObject* b = w.AddForm("B");
    // SetMaster sets only the link; the count is kept separately, which lets the test store counts
    // that contradict it.
    b->SetMaster(a);
    a->SetCloneCount(-3); // as a damaged file might say
    b->SetCloneCount(5);
    std::vector<uint8_t> bytes = w.doc->SaveToBytes();
    Workspace v;
    v.doc->LoadFromBytes(bytes);
    auto forms = Members<VObject>(v.doc->Roots());
    ASSERT_EQ(forms.size(), 2u);
    // The counts are rebuilt from the links: B points to A, which gives A 1 in place of -3 and B 0
    // in place of 5.
    EXPECT_EQ(forms[0]->GetCloneCount(), 1);
    EXPECT_EQ(forms[1]->GetCloneCount(), 0);
}

} // namespace
