// Forms and their elements: the form file body byte for byte, shared points, hostile bodies,
// clone names, bounds, planarity, contents and scene preparation.
#include "ModelTestUtil.h"
#include "framework/RecordingShell.h"
#include "model/Layer.h"
#include "model/Object.h"
#include "model/Point.h"
#include "model/Polygon.h"

#include <cmath>
#include <gtest/gtest.h>
#include <unordered_set>

using namespace modeltest;

namespace {
// A form with one layer holding polygons over the given corner lists.
struct FormBuilder {
    // The form takes over the layer and the points handed to it, so the raw pointers beside it are
    // for access and must not be deleted.
    VObject form;
    VLayer* layer = new VLayer;
    // Kept in creation order, so corner indices stay valid even if selecting reorders the form's
    // own list.
    std::vector<VPoint*> points;

    FormBuilder() { form.AddLayer(layer); }
    VPoint* Point(const CVector& local) {
        points.push_back(new VPoint(local));
        form.AddPoint(points.back());
        return points.back();
    }
    // The corners are indices into points, and giving an index to two polygons makes them share
    // one point object. The polygon refers to its points while the layer owns the polygon.
    VPolygon* Polygon(std::initializer_list<int> corners) {
        auto* polygon = new VPolygon;
        for (int i : corners)
            polygon->AddPoint(points[size_t(i)]);
        layer->AddPolygon(polygon);
        return polygon;
    }
};

// Every polygon of the form uses only the form's own points.
void ExpectConsistent(const VObject& form) {
    // Membership is tested by address, so an equal copy of a point would not count as the form's
    // own.
    std::unordered_set<const VDrawable*> own(form.Points().begin(), form.Points().end());
    for (const VDrawable* layer : form.Layers())
        for (const VDrawable* polygon : static_cast<const VLayer*>(layer)->Polygons())
            for (const VDrawable* point : static_cast<const VPolygon*>(polygon)->Points())
                EXPECT_TRUE(own.count(point));
}

VPolygon* FirstPolygon(VObject& form) {
    return static_cast<VPolygon*>(form.CurrentLayer()->Polygons().GetHead());
}
} // namespace

TEST(FormFile, OneTriangleBodyIsByteExact) {
    FormBuilder b;
    b.Point({1, 2, 3});
    b.Point({4, 5, 6});
    b.Point({7, 8, 9});
    b.Polygon({0, 1, 2});
    b.form.RefreshDerived(); // the layer's frame composed with the form's: scale 50

    Bytes expected;
    Word(expected, 1);
    Word(expected, 1);
    Word(expected, 1);
    // The external name and the external description are both empty here, so each is a single zero
    // length byte.
    expected.push_back(0);
    expected.push_back(0);
    Word(expected, 1); // layers
    NewClass(expected, "VLayer");
    Word(expected, 1);
    Str(expected, "Layer");
    Word(expected, 1);
    Word(expected, 1);
    // Two placements follow, each of three vectors ending in the scale. They are equal because the
    // form's own frame is still the identity, so composing with it changes nothing.
    Vec(expected, 0, 0, 0);
    Vec(expected, 0, 0, 0);
    Vec(expected, 50, 50, 50);
    Vec(expected, 0, 0, 0);
    Vec(expected, 0, 0, 0);
    Vec(expected, 50, 50, 50);
    Word(expected, 1);
    Word(expected, 1); // polygons
    NewClass(expected, "VPolygon");
    Word(expected, 1);
    Word(expected, 1);
    Word(expected, 3); // its points
    // Classes and objects share one running number in the stream: VLayer is 1, the layer 2,
    // VPolygon 3, the polygon 4, VPoint 5 and the first point 6.
    NewClass(expected, "VPoint");
    Word(expected, 1);
    Word(expected, 1);
    Vec(expected, 1, 2, 3);
    // The high bit marks a class already written and the rest is its number, 5 for VPoint. Such a
    // tag takes no number itself, so the next two points become 7 and 8.
    Word(expected, 0x8005);
    Word(expected, 1);
    Word(expected, 1);
    Vec(expected, 4, 5, 6);
    Word(expected, 0x8005);
    Word(expected, 1);
    Word(expected, 1);
    Vec(expected, 7, 8, 9);
    Str(expected, "MATERIAL.MAT");
    Word(expected, 3); // the form's points: back-references
    // A tag without the high bit refers to an object, so 6, 7 and 8 are the three points that were
    // written in full inside the polygon.
    Word(expected, 6);
    Word(expected, 7);
    Word(expected, 8);
    Word(expected, 0); // reserved
    Bytes bytes = b.form.BodyBytes();
    EXPECT_EQ(bytes, expected) << Hex(bytes);

    VObject back;
    ASSERT_TRUE(back.ReadBody(bytes));
    EXPECT_EQ(back.BodyBytes(), bytes);
    EXPECT_EQ(back.CurrentLayer()->GetName(), "Layer");
    EXPECT_EQ(back.CurrentLayer()->Material().GetFileName(), "MATERIAL.MAT");
}

TEST(FormFile, SharedAndUnusedPointsSurviveAndWorldPositionsFollowTheFrame) {
    FormBuilder b;
    for (CVector v :
         {CVector(0, 0, 0), CVector(1, 0, 0), CVector(0, 1, 0), CVector(1, 1, 0), CVector(5, 5, 5)})
        b.Point(v);
    b.Polygon({0, 1, 2});
    b.Polygon({1, 3, 2});
    b.form.SetExternalName("Ext");
    b.form.SetExternalDescription("Two triangles");
    Bytes bytes = b.form.BodyBytes();

    VObject back;
    // The frame is not part of the body. It is set before reading so that ReadBody has to keep it
    // and compute world positions with it; local (1, 0, 0) becomes (12, 0, 0).
    back.Axis().SetPosition({10, 0, 0});
    back.Axis().SetScale({2, 2, 2});
    ASSERT_TRUE(back.ReadBody(bytes));
    ASSERT_EQ(back.Points().GetCount(), 5u); // the unused point is kept
    EXPECT_EQ(back.GetExternalName(), "Ext");
    auto& polygons = back.CurrentLayer()->Polygons();
    auto* first = static_cast<VPolygon*>(polygons.GetHead());
    auto* second = static_cast<VPolygon*>(polygons.GetTail());
    auto firstPoints = std::vector<VDrawable*>(first->Points().begin(), first->Points().end());
    auto secondPoints = std::vector<VDrawable*>(second->Points().begin(), second->Points().end());
    // The corner lists are 0 1 2 and 1 3 2, so point 1 sits at index 1 of the first and index 0 of
    // the second, and point 2 at index 2 of both.
    EXPECT_EQ(firstPoints[1], secondPoints[0]); // one object, used by both
    EXPECT_EQ(firstPoints[2], secondPoints[2]);
    for (VDrawable* d : back.Points()) {
        auto* p = static_cast<VPoint*>(d);
        EXPECT_EQ(p->worldPosition, back.Axis().ToWorld(p->localPosition));
        EXPECT_FALSE(p->IsSelected());
    }
    // The layer's default scale of 50 is composed with the form's scale of 2.
    EXPECT_EQ(back.CurrentLayer()->GetScale(), CVector(100, 100, 100));
    // Reading leaves the box invalid, to be recomputed when it is next needed.
    EXPECT_FALSE(back.Box().IsValid());
}

TEST(FormFile, EveryTruncationFailsAndLeavesAConsistentForm) {
    FormBuilder b;
    for (int i = 0; i < 4; ++i)
        b.Point({double(i), double(i * i), 1});
    b.Polygon({0, 1, 2});
    b.Polygon({0, 2, 3});
    // A second, empty layer makes some of the cuts fall between layers as well as inside one.
    b.form.AddLayer(new VLayer);
    Bytes bytes = b.form.BodyBytes();
    // The cut lengths run from the empty body to one byte short of the whole, so a failure is
    // expected at each of them.
    for (size_t n = 0; n < bytes.size(); ++n) {
        VObject back;
        Bytes cut(bytes.begin(), bytes.begin() + long(n));
        EXPECT_FALSE(back.ReadBody(cut)) << n;
        ExpectConsistent(back);
        back.BodyBytes(); // what was kept can be written again
    }
}

TEST(FormFile, PolygonPointsMustBeTheFormsOwn) {
    // A body whose polygon names a point that the form's list leaves out.
    FormBuilder b;
    b.Point({0, 0, 0});
    b.Point({1, 0, 0});
    b.Point({0, 1, 0});
    b.Polygon({0, 1, 2});
    Bytes bytes = b.form.BodyBytes();
    // The body ends with the count word, three reference words and the reserved word, 2 + 6 + 2 =
    // 10 bytes, so the low byte of the count is 10 from the end.
    ASSERT_EQ(bytes[bytes.size() - 10], 3); // the form's point count
    bytes[bytes.size() - 10] = 2;
    // These two bytes are the third reference. The reserved word after it stays, so the shortened
    // list is well formed and the missing point is the sole reason for refusal.
    bytes.erase(bytes.end() - 4, bytes.end() - 2); // drop the last back-reference
    VObject back;
    EXPECT_FALSE(back.ReadBody(bytes));
    ExpectConsistent(back); // the orphan was taken in rather than left dangling
    EXPECT_EQ(back.Points().GetCount(), 3u);

    // The same point owned twice is refused too.
    Bytes twice = b.form.BodyBytes();
    // The low byte of the third reference is 4 from the end. With 6 in it the list reads 6, 7, 6,
    // and the point numbered 8 is left to the polygon alone.
    twice[twice.size() - 4] = 6; // the third back-reference names the first point again
    VObject other;
    EXPECT_FALSE(other.ReadBody(twice));
    ExpectConsistent(other);
}

TEST(Form, CloneFileNames) {
    struct Case {
        std::string file, name;
        int k;
        std::string cloneFile, cloneName;
    };
    // The suffix is C and k + 1. The base, without its directory, ends at its first dot and is cut
    // so that base and suffix fit in eight characters: ABCDEFGH gives ABCDEF with C1 but ABCDE
    // with C10. The extension becomes FRM in capitals.
    for (const Case& c : {Case{"FRM12.FRM", "Box", 0, "FRM12C1.FRM", "Box C1"},
                          Case{"FRM12.FRM", "Box", 9, "FRM12C10.FRM", "Box C10"},
                          Case{"ABCDEFGH.FRM", "a", 0, "ABCDEFC1.FRM", "a C1"},
                          Case{"ABCDEFGH.FRM", "a", 9, "ABCDEC10.FRM", "a C10"},
                          Case{"SUB\\X.Y.FRM", "x", 0, "SUB\\XC1.FRM", "x C1"},
                          Case{"lib/round.frm", "r", 2, "lib/roundC3.FRM", "r C3"}}) {
        VObject form;
        form.SetFileName(c.file);
        form.SetName(c.name);
        // The calls build on each other's result, as when a taken name is tried again with the
        // next number. Each must replace the earlier suffix, so that FRM12C1 becomes FRM12C2 and
        // the name doesn't grow to Box C1 C2.
        for (int k = 0; k <= c.k; ++k)
            form.MakeCloneFileName(k);
        EXPECT_EQ(form.GetFileName(), c.cloneFile) << c.file << " " << c.k;
        EXPECT_EQ(form.GetName(), c.cloneName);
    }
}

TEST(Form, BoundsIncludeTheFramesOriginAndExpandByTwoCorners) {
    VObject empty;
    // With no points the box shrinks to the form's origin and still gets finite corners.
    empty.RecomputeBounds();
    EXPECT_EQ(empty.Box().Minimum(), CVector());
    EXPECT_EQ(empty.Box().Maximum(), CVector());

    FormBuilder b;
    b.Point({1, 2, 3});
    b.Point({-1, 5, 4});
    b.form.Axis().SetPosition({10, 0, 0});
    b.form.RefreshDerived();
    VBoundingBox extent;
    b.form.ExpandBox(extent); // recomputes the invalid box first
    EXPECT_TRUE(b.form.Box().IsValid());
    // The box is in the form's local space, so the position of 10 doesn't show. The points span y
    // 2 to 5 and z 3 to 4, and the origin pulls both minima down to 0.
    EXPECT_EQ(b.form.Box().Minimum(), CVector(-1, 0, 0));
    EXPECT_EQ(b.form.Box().Maximum(), CVector(1, 5, 4));
    // Corner 5 combines the maximum x and z with the minimum y.
    EXPECT_EQ(b.form.Box().Corner(5).localPosition, CVector(1, 0, 4));
    // The extent is in world space: the local x range -1 to 1 is shifted by the form's position to
    // 9 to 11.
    EXPECT_EQ(extent.Minimum(), CVector(9, 0, 0));
    EXPECT_EQ(extent.Maximum(), CVector(11, 5, 4));
}

TEST(Form, PlanarityAndThePolygonLevelCheck) {
    FormBuilder b;
    // The last two points lie on either side of the flatness tolerance: a fourth corner 0.001 off
    // the plane still passes and one 0.002 off doesn't.
    for (CVector v : {CVector(0, 0, 0), CVector(1, 0, 0), CVector(0, 1, 0), CVector(1, 1, 0.001),
                      CVector(1, 1, 0.002)})
        b.Point(v);
    b.form.RefreshDerived();
    VPolygon* quad = b.Polygon({0, 1, 2, 3});
    VPolygon* bent = b.Polygon({0, 1, 2, 4});
    VPolygon* pair = b.Polygon({0, 1});
    VPolygon* triangle = b.Polygon({0, 1, 4});
    EXPECT_TRUE(quad->IsPlanar());
    EXPECT_FALSE(bent->IsPlanar());
    // Two points define no plane, so a pair is not planar, while three points that span one are
    // planar wherever they lie.
    EXPECT_FALSE(pair->IsPlanar());
    EXPECT_TRUE(triangle->IsPlanar());

    VRecordingShell shell;
    EXPECT_TRUE(b.form.CheckPlanar(1, bent, shell)); // only the polygon level checks
    // The polygon is selected first so that its removal by the failing check also has to lower the
    // selected count.
    b.layer->Polygons().Select(bent, true);
    EXPECT_FALSE(b.form.CheckPlanar(3, bent, shell));
    EXPECT_FALSE(b.layer->Polygons().Contains(bent));
    EXPECT_EQ(b.layer->Polygons().GetSelectedCount(), 0);
    ASSERT_EQ(shell.messages.size(), 1u);
    EXPECT_EQ(shell.messages[0].text, "Polygon must be planar.");
    delete bent; // the caller destroys a refused polygon
    // A polygon's position is the average of its corners, so z is 0.001 / 4 = 0.00025.
    EXPECT_EQ(quad->GetPosition(), CVector(0.5, 0.5, 0.00025));
}

TEST(Form, ContentsDialogs) {
    FormBuilder b;
    for (int i = 0; i < 4; ++i)
        b.Point({double(i), 0, 0});
    b.Polygon({0, 1, 2});
    b.Polygon({0, 2, 3});
    // Having a clone is what makes the Cloning line read Is Master.
    b.form.AddClone();
    VRecordingShell shell;
    b.form.ShowContents(shell);
    b.form.ShowContentsAt(1, b.points[2], shell);
    b.form.ShowContentsAt(3, FirstPolygon(b.form), shell);
    ASSERT_EQ(shell.contents.size(), 3u);
    EXPECT_EQ(shell.contents[0].title, "Form Contents");
    EXPECT_EQ(shell.contents[0].lines,
              (std::vector<VContentsLine>{
                  {"Points", "4"}, {"Polygons", "2"}, {"Layers", "1"}, {"Cloning", "Is Master"}}));
    EXPECT_EQ(shell.contents[1].title, "Point Contents");
    // Point 2 is a corner of both polygons, and these lie in the same layer, so that layer is
    // counted once.
    EXPECT_EQ(shell.contents[1].lines,
              (std::vector<VContentsLine>{{"Polygons In", "2"}, {"Layers In", "1"}}));
    EXPECT_EQ(shell.contents[2].lines, (std::vector<VContentsLine>{{"Points", "3"}}));
}

TEST(Form, CloneRefreshCopiesTheMastersGeometryUnderItsOwnFrame) {
    FormBuilder master;
    master.Point({1, 0, 0});
    master.Point({0, 1, 0});
    master.Point({0, 0, 1});
    master.Polygon({0, 1, 2});
    VObject clone;
    clone.SetMaster(&master.form);
    clone.Axis().SetPosition({0, 0, 100});
    clone.RefreshFromMaster();
    ASSERT_EQ(clone.Points().GetCount(), 3u);
    // The refresh makes new point objects, so that the clone and its master can be changed and
    // destroyed independently.
    EXPECT_NE(clone.Points().GetHead(), master.form.Points().GetHead());
    // The local position comes from the master and the frame from the clone: (1, 0, 0) moved by
    // (0, 0, 100).
    EXPECT_EQ(static_cast<VPoint*>(clone.Points().GetHead())->worldPosition, CVector(1, 0, 100));
    EXPECT_TRUE(clone.IsLocked());
    // A form that names itself as master keeps what it has.
    master.form.SetMaster(&master.form);
    // Clearing the form before copying would destroy the very geometry to be copied, so a form
    // that is its own master has to be left alone.
    master.form.RefreshFromMaster();
    EXPECT_EQ(master.form.Points().GetCount(), 3u);
    ExpectConsistent(master.form);
}

TEST(Form, RecordRoundTripsItsPlacementNamesAndMaster) {
    VObject master;
    master.SetFileName("BOX.FRM");
    master.SetName("Box");
    master.AddClone();
    VObject clone;
    clone.SetFileName("BOXC1.FRM");
    clone.SetName("Box C1");
    clone.SetMaster(&master);
    clone.SetQuickDraw(true);
    clone.Axis().SetRotation({0, 45, 0});
    Bytes bytes = Store([&](VArchiveStream& ar) {
        // The clone goes first although it points to the master, so the master is written inside
        // the clone's record and the second call adds just a back-reference.
        ar.WriteObject(&clone);
        ar.WriteObject(&master);
    });
    Load(bytes, [&](VArchiveStream& ar) {
        auto* c = ar.ReadOwnedObjectOf<VObject>();
        auto* m = ar.ReadObjectOf<VObject>(); // written in full inside the clone's record
        // The master was reached through a plain reference, which gives no ownership, so it is
        // claimed separately before the load is finished. The test deletes both forms itself.
        ar.ClaimOwnership(m);
        ar.FinishLoad();
        EXPECT_EQ(c->GetMaster(), m);
        EXPECT_TRUE(c->GetQuickDraw());
        EXPECT_EQ(c->GetName(), "Box C1");
        EXPECT_EQ(m->GetCloneCount(), 1);
        EXPECT_EQ(m->GetFileName(), "BOX.FRM");
        EXPECT_EQ(c->Axis().GetRotation(), CVector(0, 45, 0));
        delete c;
        delete m;
    });
}

TEST(Form, PreparationGivesPlanesAndVertexNormals) {
    FormBuilder b;
    for (CVector v :
         {CVector(0, 0, 0), CVector(1, 0, 0), CVector(1, 1, 0), CVector(0, 1, 0), CVector(0, 0, 1)})
        b.Point(v);
    b.form.RefreshDerived();
    VPolygon* square = b.Polygon({0, 1, 2, 3});
    VPolygon* wall = b.Polygon({0, 4, 1}); // the x-z plane, normal along y
    b.Polygon({0, 1});                     // no plane: skipped
    b.form.PrepareForRender();
    // The corners run counter-clockwise seen from above, and the normal points down, away from
    // that side.
    EXPECT_EQ(square->normal, CVector(0, 0, -1));
    EXPECT_EQ(square->planeD, 0.0);
    // The axis with the largest normal component is numbered from 1: x is 1, y is 2 and z is 3.
    // The polygon's extent is kept in the other two axes, here the unit square in x and y.
    EXPECT_EQ(square->dominantAxis, 3);
    EXPECT_EQ(std::vector<double>({square->minU, square->maxU, square->minV, square->maxV}),
              std::vector<double>({0, 1, 0, 1}));
    EXPECT_EQ(wall->dominantAxis, 2);
    const double r = std::sqrt(0.5);
    // Preparation leaves the vertex normal in scratch. Point 0 belongs to both planes, so it gets
    // their normalised sum, with y and z each -0.7071; the two-point polygon adds nothing.
    CVector shared = b.points[0]->scratch; // (0,0,-1) + (0,-1,0), normalised
    EXPECT_NEAR(shared.y, wall->normal.y * r, 1e-12);
    EXPECT_NEAR(shared.z, -r, 1e-12);
    // Points 3 and 4 have one plane each, so they take over that polygon's normal unchanged.
    EXPECT_EQ(b.points[3]->scratch, CVector(0, 0, -1));
    EXPECT_EQ(b.points[4]->scratch, wall->normal);

    VPolygon tie;
    VPoint p0({0, 0, 0}), p1({1, -1, 0}), p2({1, -1, 1});
    for (VPoint* p : {&p0, &p1, &p2}) {
        // No form refreshes these points, so their world positions, which the preparation works
        // from, are set by hand.
        p->worldPosition = p->localPosition;
        tie.AddPoint(p);
    }
    tie.PrepareForRender(); // normal (1, 1, 0) / sqrt 2 up to sign: ties go to x
    EXPECT_EQ(tie.dominantAxis, 1);
}
