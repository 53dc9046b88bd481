// Delete and Join: what each level removes, the master question, and the join of coincident points.
#include "edit/DeleteJoin.h"
#include "EditTestSupport.h"

#include <gtest/gtest.h>
#include <random>

namespace {

using namespace edittest;

// Of the three triangles, b is a corner of the first two, so only {a, e, d} survives. Points a, c,
// d and e stay, including c, which no polygon uses any more.
TEST(Delete, APointTakesThePolygonsThatUseItAndNothingElse) {
    Workspace w;
    VObject* form = w.AddForm("a", true);
    VLayer* layer = AddLayer(*form);
    VPoint* a = AddPoint(*form, {0, 0, 0});
    VPoint* b = AddPoint(*form, {1, 0, 0});
    VPoint* c = AddPoint(*form, {0, 1, 0});
    VPoint* d = AddPoint(*form, {1, 1, 0});
    VPoint* e = AddPoint(*form, {5, 5, 0});
    AddPolygon(*layer, {a, b, c});
    AddPolygon(*layer, {b, d, c});
    AddPolygon(*layer, {a, e, d});
    w.doc->EditState().level = 1;
    form->Points().Select(b, true);
    EXPECT_TRUE(HasSelectedElement(*w.doc));
    VEditContext ctx = w.Context();
    ASSERT_TRUE(DeleteCommand(ctx));
    EXPECT_EQ(form->Points().GetCount(), 4u);
    // After the delete b serves only as an address to look for and is not dereferenced.
    EXPECT_FALSE(form->Points().Contains(b));
    ASSERT_EQ(layer->Polygons().GetCount(), 1u);
    EXPECT_EQ(w.shell.statusTexts.back(), "Deleted selection");
    EXPECT_TRUE(w.doc->IsModified());
    EXPECT_FALSE(HasSelectedElement(*w.doc));
}

TEST(Delete, LayersAndPolygonsLeaveThePointsInTheForm) {
    Workspace w;
    VObject* form = w.AddForm("a", true);
    VLayer* first = AddLayer(*form, "first");
    VLayer* second = AddLayer(*form, "second");
    VPoint* a = AddPoint(*form, {0, 0, 0});
    VPoint* b = AddPoint(*form, {1, 0, 0});
    VPoint* c = AddPoint(*form, {0, 1, 0});
    VPolygon* pending = AddPolygon(*first, {a, b, c});
    AddPolygon(*second, {a, b, c});
    // The pending polygon lies in the layer about to go, so the delete must also clear the
    // document's pointer, or it would refer to a polygon no longer in the form.
    w.doc->SetPendingPolygon(pending);
    w.doc->EditState().level = 2;
    form->Layers().Select(first, true);
    VEditContext ctx = w.Context();
    ASSERT_TRUE(DeleteCommand(ctx));
    EXPECT_EQ(form->Layers().GetCount(), 1u);
    EXPECT_EQ(form->Points().GetCount(), 3u);
    EXPECT_EQ(w.doc->GetPendingPolygon(), nullptr);

    w.doc->EditState().level = 3;
    form->Layers().Select(second, true);
    // A polygon is reached through its selected layer, so both are selected. The layer itself
    // stays, because the level decides what is removed.
    second->Polygons().Select(second->Polygons().GetHead(), true);
    ASSERT_TRUE(DeleteCommand(ctx));
    EXPECT_EQ(second->Polygons().GetCount(), 0u);
    EXPECT_EQ(form->Points().GetCount(), 3u);
}

TEST(Delete, AMasterIsAskedAboutOncePerCommand) {
    for (VMessageAnswer answer : {VMessageAnswer::No, VMessageAnswer::Yes}) {
        Workspace w;
        VObject* master = w.AddForm("master");
        VObject* clone1 = w.AddForm("c1");
        VObject* clone2 = w.AddForm("c2");
        VCamera* camera = w.AddRoot<VCamera>();
        // The link and the count are separate, so SetMaster is paired with AddClone to give the
        // master a true count of 2.
        for (VObject* clone : {clone1, clone2}) {
            clone->SetMaster(master);
            master->AddClone();
        }
        w.SelectRoots({camera, master});
        w.shell.QueueAnswer(answer);
        VEditContext ctx = w.Context();
        ASSERT_TRUE(DeleteCommand(ctx)); // the camera goes either way
        // One question covers the master, however many clones it has.
        EXPECT_EQ(w.shell.messages.size(), 1u);
        EXPECT_EQ(w.views.forgotten, std::vector<VCamera*>{camera});
        // Yes removes the master and both clones, though the clones were not selected, leaving 0
        // roots. No leaves those three, and only the camera goes.
        EXPECT_EQ(w.doc->Roots().GetCount(), answer == VMessageAnswer::Yes ? 0u : 3u);
        if (answer == VMessageAnswer::No) {
            EXPECT_EQ(master->GetCloneCount(), 2);
        }
    }
}

// Deleting the only clone takes the master's count from 1 to 0, and no question is asked because
// the deleted form is not itself a master.
TEST(Delete, ACloneLeavesItsMaster) {
    Workspace w;
    VObject* master = w.AddForm("master");
    VObject* clone = w.AddForm("c1", true);
    clone->SetMaster(master);
    master->AddClone();
    VEditContext ctx = w.Context();
    ASSERT_TRUE(DeleteCommand(ctx));
    EXPECT_FALSE(master->IsMaster());
    EXPECT_TRUE(w.shell.messages.empty());
}

/// The join as first described: every pair, walking from the head.
std::vector<int> JoinTargetsByPairs(const std::vector<CVector>& p) {
    // -1 marks a kept point; any other value is the index of the kept point it joins.
    std::vector<int> mark(p.size(), -1);
    for (size_t i = 0; i < p.size(); ++i) {
        // A joined point attracts no others, so a chain does not collapse into one. With x at 0,
        // 0.8e-05 and 1.6e-05, the second joins the first and the third stays, being too far from
        // the first.
        if (mark[i] >= 0) continue;
        // A later kept point overwrites an earlier mark. With x at 0, 1.6e-05 and 0.8e-05, the
        // third point is first marked 0 and then 1, so it follows the second.
        for (size_t j = i + 1; j < p.size(); ++j)
            if (CVector::IsWithin(p[i], p[j], 1e-05)) mark[j] = int(i);
    }
    return mark;
}

TEST(Join, MergesWithinTheToleranceInclusiveAndKeepsPolygonsOnTheKeptPoints) {
    Workspace w;
    VObject* form = w.AddForm("a", true);
    VLayer* layer = AddLayer(*form);
    VPoint* a = AddPoint(*form, {0, 0, 0});
    VPoint* near = AddPoint(*form, {1e-05, 0, 0}); // exactly the tolerance: joined
    VPoint* far = AddPoint(*form, {3, 0, 0});
    VPoint* farther = AddPoint(*form, {3 + 2e-05, 0, 0}); // twice as far: kept
    VPolygon* polygon = AddPolygon(*layer, {a, near, far, farther});
    w.doc->EditState().level = 1;
    // The order of these two selections matters: each moves its point to the head, so near ends up
    // before a, and the join walks from the head.
    form->Points().Select(a, true);
    form->Points().Select(near, true);
    EXPECT_TRUE(CanJoin(*w.doc));
    VEditContext ctx = w.Context();
    ASSERT_TRUE(JoinCommand(ctx));
    // Only a goes, leaving 3 of the 4 points, and the two selected points become one.
    EXPECT_EQ(form->Points().GetCount(), 3u);
    EXPECT_EQ(form->Points().GetSelectedCount(), 1);
    std::vector<VDrawable*> ring(polygon->Points().begin(), polygon->Points().end());
    // Selecting moved `near` to the head: it is the kept one.
    EXPECT_EQ(ring, (std::vector<VDrawable*>{near, near, far, farther}));
    EXPECT_EQ(w.shell.statusTexts.back(), "Points joined.");
    EXPECT_TRUE(w.doc->IsModified());
    // Nothing to join: nothing changes, and the workspace stays unmodified.
    Workspace v;
    // The two points lie a whole unit apart, far beyond the tolerance.
    VObject* lone = v.AddForm("b", true);
    AddPoint(*lone, {0, 0, 0});
    AddPoint(*lone, {1, 0, 0});
    VEditContext vctx = v.Context();
    EXPECT_FALSE(JoinCommand(vctx));
    EXPECT_FALSE(v.doc->IsModified());
}

TEST(Join, GivesTheSameResultAsComparingEveryPair) {
    // Clusters of close points, chains in which a point is near two kept points, and
    // exact ties: the joined point always follows the last kept point before it.
    std::mt19937 random(7);
    // Cells lie at least half a unit apart, so points of different cells never join. With 49 cells
    // for 300 points, clusters are frequent.
    std::uniform_int_distribution<int> cell(0, 6);
    // Offsets are steps of 0.4e-05. Along one axis, points one or two steps apart (0.4e-05,
    // 0.8e-05) are within the tolerance and points three steps apart (1.2e-05) are not, which
    // produces both joins and chains.
    std::uniform_int_distribution<int> offset(-3, 3);
    for (int round = 0; round < 20; ++round) {
        std::vector<CVector> positions;
        for (int i = 0; i < 300; ++i)
            positions.push_back({cell(random) + offset(random) * 0.4e-05,
                                 cell(random) * 0.5 + offset(random) * 0.4e-05, 0.25});
        std::vector<int> expected = JoinTargetsByPairs(positions);
        VObject form;
        VLayer* layer = AddLayer(form);
        // Keeps the creation order, so an index here means the same point as in positions and
        // expected, even after the form's own list has shrunk.
        std::vector<VPoint*> points;
        for (const CVector& p : positions)
            points.push_back(AddPoint(form, p));
        std::vector<VPolygon*> polygons;
        // Each polygon takes the next three points, so every point is a corner exactly once and
        // its fate can be read from one ring entry.
        for (size_t i = 0; i + 2 < points.size(); i += 3)
            polygons.push_back(AddPolygon(*layer, {points[i], points[i + 1], points[i + 2]}));
        form.Join();
        size_t kept = 0;
        for (size_t i = 0; i < points.size(); ++i)
            if (expected[i] < 0) ++kept;
        // Checked before the rings, so that a wrong number of kept points ends the test at once.
        ASSERT_EQ(form.Points().GetCount(), kept);
        for (size_t i = 0; i + 2 < points.size(); i += 3) {
            std::vector<VDrawable*> ring(polygons[i / 3]->Points().begin(),
                                         polygons[i / 3]->Points().end());
            for (size_t k = 0; k < 3; ++k) {
                // One lookup is enough. Only a kept point sets marks, and only on points after it,
                // so the target of a joined point is itself kept.
                int target = expected[i + k] < 0 ? int(i + k) : expected[i + k];
                EXPECT_EQ(ring[k], points[size_t(target)]);
            }
        }
    }
}

} // namespace

namespace {
// No level is set, because a new workspace starts at the Root level. Each kind of root must enable
// Delete by itself, and the class name in the failure text tells which one did not.
TEST(Delete, IsEnabledAtTheRootLevelForAnySelectedRoot) {
    edittest::Workspace w;
    VCamera* camera = w.AddRoot<VCamera>();
    VLight* light = w.AddRoot<VLight>();
    VObject* form = w.AddForm("a");
    EXPECT_FALSE(HasSelectedElement(*w.doc));
    for (VDrawable* root : std::initializer_list<VDrawable*>{camera, light, form}) {
        w.SelectRoots({root});
        EXPECT_TRUE(HasSelectedElement(*w.doc)) << root->GetRuntimeClass().name;
    }
}
} // namespace

namespace {
TEST(Delete, UndoneDeletionsAreDrawnAgain) {
    // The views erase what Delete takes (their painter remembers the erase mode on every
    // item it draws); undo brings the items back, and a repaint must show them.
    edittest::Workspace w;
    VObject* master = w.AddForm("master", true);
    VLayer* layer = edittest::AddLayer(*master);
    VPoint* a = edittest::AddPoint(*master, {0, 0, 0});
    VPoint* b = edittest::AddPoint(*master, {1, 0, 0});
    VPoint* c = edittest::AddPoint(*master, {0, 1, 0});
    VPolygon* triangle = edittest::AddPolygon(*layer, {a, b, c});
    VObject* clone = w.AddForm("clone");
    clone->SetMaster(master);
    master->AddClone();
    // Gives the clone its own layers, which are added to the drawn items below.
    clone->RefreshFromMaster();
    w.SelectRoots({master});
    // The same pointers are read again after the undo, so the test also relies on undo putting
    // back the very same objects and not copies.
    std::vector<VDrawable*> drawn{master, layer, triangle, a, clone};
    for (VDrawable* d : clone->Layers())
        drawn.push_back(d);
    // Stands in for the views' erase pass: mode 3 is the erase mode, and it is recorded separately
    // for drawing and for handles.
    auto eraseAll = [&] {
        for (VDrawable* d : drawn) {
            d->ResolveDrawMode(3);
            d->ResolveHandleMode(3);
        }
    };
    VEditContext ctx = w.Context();
    eraseAll();
    // The master has a clone, so Delete asks first. Yes removes the clone as well, so the undo has
    // to restore both forms.
    w.shell.QueueAnswer(VMessageAnswer::Yes);
    ASSERT_TRUE(DeleteCommand(ctx));
    ASSERT_TRUE(w.doc->Undo());
    // Mode 1 is the normal drawing mode. An item still at 3 would be erased again by the next
    // repaint.
    for (VDrawable* d : drawn) {
        EXPECT_EQ(d->LastDrawMode(), 1) << d->GetRuntimeClass().name;
        EXPECT_EQ(d->LastHandleMode(), 1) << d->GetRuntimeClass().name;
    }
    // Below the Root level too: a deleted polygon comes back drawable.
    w.doc->EditState().level = 3;
    // The polygon level works through the selected layer, so the layer is selected along with the
    // triangle.
    master->Layers().Select(layer, true);
    layer->Polygons().Select(triangle, true);
    VEditContext below = w.Context();
    // Only the triangle is deleted this time, so only its mode is set to erase.
    triangle->ResolveDrawMode(3);
    ASSERT_TRUE(DeleteCommand(below));
    ASSERT_TRUE(w.doc->Undo());
    EXPECT_EQ(triangle->LastDrawMode(), 1);
}
} // namespace
