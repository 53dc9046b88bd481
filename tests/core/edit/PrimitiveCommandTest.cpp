// "Add Primitive" through the chooser and the definition dialogs: counts, refusals, clones.
#include "edit/PrimitiveCommand.h"
#include "EditTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace edittest;

// Runs the Add Primitive command with scripted answers from the chooser and the definition dialog,
// then checks the mesh, the status text, the messages and the modified flag. The answers must be
// set before the command runs, and the workspace's context is taken after the selection is made. A
// table of these cases gives the mesh sizes expected when a dialog accepts its defaults.
struct KindCase {
    VPrimitiveKind kind;
    const char* layerName;
    size_t points, polygons; // with the dialogs' defaults
};

TEST(PrimitiveCommand, EachKindBuildsItsDefaultsThroughItsDialog) {
    // The counts follow from 12 divisions round: the sphere has 11 inner rings and 2 poles, with
    // 12 * 12 faces; the cylinder's 14 polygons are 12 walls and 2 caps, the cone's 13 are 12
    // sides and a base. The plane is a 10 by 10 grid with 11 * 11 points.
    const KindCase cases[] = {
        {VPrimitiveKind::Sphere, "Sphere Group", 2 + 12 * 11, 144},
        {VPrimitiveKind::Cylinder, "Cylinder Group", 48, 14},
        {VPrimitiveKind::Cone, "Cone Group", 25, 13},
        {VPrimitiveKind::Disk, "Disk Group", 12, 1},
        {VPrimitiveKind::Plane, "Plane Group", 121, 100},
        {VPrimitiveKind::Box, "Box Group", 8, 6},
    };
    for (const KindCase& c : cases) {
        Workspace w;
        VObject* form = w.AddForm("frm", true);
        w.dialogs.chosen = c.kind;
        VEditContext ctx = w.Context();
        ASSERT_TRUE(AddPrimitive(ctx)) << c.layerName;
        ASSERT_EQ(form->Layers().GetCount(), 1u);
        auto* layer = static_cast<VLayer*>(form->Layers().GetHead());
        EXPECT_EQ(layer->GetName(), c.layerName);
        EXPECT_EQ(form->Points().GetCount(), c.points) << c.layerName;
        EXPECT_EQ(layer->Polygons().GetCount(), c.polygons) << c.layerName;
        EXPECT_EQ(w.shell.statusTexts.back(), std::string("Added Layer ") + c.layerName);
        EXPECT_TRUE(w.doc->IsModified());
        // The last hint must be 1 and carry the form that was changed.
        EXPECT_EQ(w.views.hints.back(), std::make_pair(1u, static_cast<VDrawable*>(form)));
    }
}

TEST(PrimitiveCommand, DialogValuesReachTheBuilder) {
    Workspace w;
    VObject* form = w.AddForm("frm", true);
    w.dialogs.chosen = VPrimitiveKind::Sphere;
    w.dialogs.sphere = [](VSphereDefinition& d) {
        EXPECT_EQ(d.radius, 50.0); // every run starts from the defaults
        d.horizontalDivisions = 4;
        d.verticalDivisions = 3;
        return true;
    };
    VEditContext ctx = w.Context();
    ASSERT_TRUE(AddPrimitive(ctx));
    // 4 points on each of 3 - 1 inner rings and 2 poles make 10; 4 * 3 faces make 12.
    EXPECT_EQ(form->Points().GetCount(), 10u);
    EXPECT_EQ(form->PolygonCount(), 12u);
}

TEST(PrimitiveCommand, RefusalsAndCancels) {
    { // the first root is a camera
        Workspace w;
        w.AddForm("frm");
        w.AddRoot<VCamera>(true);
        w.dialogs.chosen = VPrimitiveKind::Disk;
        VEditContext ctx = w.Context();
        // A form exists but is not selected; the camera is. The refusal comes before the chooser
        // opens, hence no chooser run below.
        EXPECT_FALSE(CanAddPrimitive(*w.doc));
        EXPECT_FALSE(AddPrimitive(ctx));
        ASSERT_EQ(w.shell.messages.size(), 1u);
        EXPECT_EQ(w.shell.messages[0].text, kPrimitiveNeedsFormMessage);
        EXPECT_EQ(w.dialogs.chooserRuns, 0);
    }
    { // Cancel in the chooser changes nothing; Cancel in the definition only marks modified
        Workspace w;
        VObject* form = w.AddForm("frm", true);
        // Both attempts share this context. Calling Context() again would clear the modified flag;
        // here the first check shows it still clear, so the second shows the cancelled definition
        // setting it.
        VEditContext ctx = w.Context();
        EXPECT_FALSE(AddPrimitive(ctx));
        EXPECT_FALSE(w.doc->IsModified());
        w.dialogs.chosen = VPrimitiveKind::Cone;
        w.dialogs.cone = [](VConeDefinition&) { return false; };
        EXPECT_FALSE(AddPrimitive(ctx));
        EXPECT_TRUE(w.doc->IsModified());
        EXPECT_EQ(form->Layers().GetCount(), 0u);
    }
    { // a size beyond what one command may add is refused before anything is built
        Workspace w;
        VObject* form = w.AddForm("frm", true);
        w.dialogs.chosen = VPrimitiveKind::Sphere;
        w.dialogs.sphere = [](VSphereDefinition& d) {
            // 30000 by 30000 would mean some 900 million faces, so the size has to be checked
            // before any memory is taken for points.
            d.horizontalDivisions = d.verticalDivisions = 30000;
            return true;
        };
        VEditContext ctx = w.Context();
        EXPECT_FALSE(AddPrimitive(ctx));
        ASSERT_EQ(w.shell.messages.size(), 1u);
        EXPECT_NE(w.shell.messages[0].text.find("fewer divisions"), std::string::npos);
        EXPECT_EQ(form->Points().GetCount(), 0u);
    }
}

TEST(PrimitiveCommand, ClonesOfAMasterShowTheNewMeshAtOnce) {
    Workspace w;
    VObject* master = w.AddForm("master");
    VObject* clone = w.AddForm("clone");
    // The link has two sides: the clone points to its master, and the master counts its clones.
    clone->SetMaster(master);
    master->AddClone();
    w.SelectRoots({master});
    // The lambda is evaluated before the call, so the clone is already selected when the check
    // looks at the document. A clone cannot take a primitive; its master can.
    EXPECT_FALSE(CanAddPrimitive([&]() -> CVeltraxDoc& {
        w.SelectRoots({clone});
        return *w.doc;
    }()));
    w.SelectRoots({master});
    EXPECT_TRUE(CanAddPrimitive(*w.doc));
    w.dialogs.chosen = VPrimitiveKind::Box;
    VEditContext ctx = w.Context();
    ASSERT_TRUE(AddPrimitive(ctx));
    // The box was added to the master, yet the clone has its 8 points as soon as the command
    // returns.
    EXPECT_EQ(clone->Points().GetCount(), 8u);
    EXPECT_EQ(w.shell.statusTexts.back(), "Updating Clones");
}

} // namespace
