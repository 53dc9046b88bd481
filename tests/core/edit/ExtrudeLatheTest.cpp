// Extrude and Lathe: the worked results, the layer positions, and the refused inputs.
#include "edit/ExtrudeLathe.h"
#include "EditTestSupport.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using namespace edittest;

/// A form at the polygon level whose current layer holds the polygon over the points,
/// selected, and optionally another unselected polygon.
struct Profile {
    // The form is selected by AddForm, the layer and polygon below, and the level is set to 3; the
    // commands under test start from these selections. The profile's points go in first and in the
    // given order, so a test can count the command's new points as the total less the profile's
    // own.
    explicit Profile(Workspace& w, std::vector<CVector> points, bool second = false) : w(w) {
        form = w.AddForm("frm", true);
        layer = AddLayer(*form);
        polygon = new VPolygon;
        layer->AddPolygon(polygon);
        for (const CVector& p : points)
            polygon->AddPoint(AddPoint(*form, p));
        // This polygon lies in the plane x = 100 with its centroid at (100, 10/3, 10/3). It stays
        // unselected, which lets a test tell a result drawn from the whole layer from one drawn
        // from the selected polygon.
        if (second)
            AddPolygon(*layer, {AddPoint(*form, {100, 0, 0}), AddPoint(*form, {100, 10, 0}),
                                AddPoint(*form, {100, 0, 10})});
        form->Layers().Select(layer, true);
        layer->Polygons().Select(polygon, true);
        w.doc->EditState().level = 3;
    }
    // The commands return no layer, so the tests find new ones by name. The first match wins, and
    // null means the command made no such layer.
    VLayer* Named(const std::string& name) {
        for (VLayer* l : Members<VLayer>(form->Layers()))
            if (l->GetName() == name) return l;
        return nullptr;
    }
    // The workspace must outlive the profile. The pointers below are borrowed: the form was handed
    // to the document, and the layer and polygon to the form, so nothing here deletes them.
    Workspace& w;
    VObject* form;
    VLayer* layer;
    VPolygon* polygon;
};

// Thirds, sines and cosines are not exact in floating point, so each coordinate may differ by up
// to 1e-9. A failure is reported at these lines, not at the caller's.
void ExpectNear(const CVector& a, const CVector& b) {
    EXPECT_NEAR(a.x, b.x, 1e-9);
    EXPECT_NEAR(a.y, b.y, 1e-9);
    EXPECT_NEAR(a.z, b.z, 1e-9);
}

TEST(Extrude, TriangleWithOneDivisionGivesQuadrilateralWallsAndABackFace) {
    Workspace w;
    Profile p(w, {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}});
    EXPECT_TRUE(CanExtrudeOrLathe(*w.doc));
    // Taken after the profile is built, because Context() clears the undo history and the modified
    // flag. The IsModified check further down therefore sees the command's work and not the
    // set-up.
    VEditContext ctx = w.Context();
    ASSERT_TRUE(ExtrudeCommand(ctx)); // the stored settings: 1 division along (-50, 0, 0)
    // 3 profile points, two rings of 3 for the walls and 3 more for the back face: 12 in all, so
    // the new layers share no points with the profile.
    EXPECT_EQ(p.form->Points().GetCount(), 3u + 6 + 3);
    VLayer* walls = p.Named("Extrusion Group");
    VLayer* back = p.Named("Back Face Group");
    ASSERT_TRUE(walls && back);
    ASSERT_EQ(walls->Polygons().GetCount(), 3u);
    for (VPolygon* wall : Members<VPolygon>(walls->Polygons()))
        EXPECT_EQ(wall->Points().GetCount(), 4u);
    // The first wall spans profile vertices 0 and 1 and runs ring 0, ring 1, ring 1, ring 0.
    // Vertex 1 at x = 10 moved by -50 gives the -40 in the third corner.
    std::vector<CVector> first = Ring(*Members<VPolygon>(walls->Polygons())[0]);
    ExpectNear(first[0], {0, 0, 0});
    ExpectNear(first[1], {-50, 0, 0});
    ExpectNear(first[2], {-40, 0, 0});
    ExpectNear(first[3], {10, 0, 0});
    std::vector<CVector> cap = Ring(*Members<VPolygon>(back->Polygons())[0]);
    ASSERT_EQ(cap.size(), 3u);
    ExpectNear(cap[0], {-50, 10, 0}); // ring n in reverse
    ExpectNear(cap[2], {-50, 0, 0});
    // Both layers sit at the centroid of the first layer's polygons, the walls half way.
    ExpectNear(walls->GetLocalPosition(), {10.0 / 3 - 25, 10.0 / 3, 0});
    // The back layer takes the whole translation, 10/3 - 50 in x, where the walls take half of it,
    // 10/3 - 25.
    ExpectNear(back->GetLocalPosition(), {10.0 / 3 - 50, 10.0 / 3, 0});
    EXPECT_TRUE(w.doc->IsModified());
    EXPECT_EQ(w.shell.statusTexts.back(), "Added Layer Extrusion Group");
    EXPECT_TRUE(p.polygon->IsSelected());
}

TEST(Extrude, RotationSplitsWallsIntoTrianglesTurnedStepByStep) {
    Workspace w;
    Profile p(w, {{10, 0, 0}, {20, 0, 0}, {10, 10, 0}}, true);
    // The arguments are rotation, scale, translation and divisions. The first three have the same
    // type, so swapping them still compiles.
    ASSERT_TRUE(Extrude(*p.form, {0, 0, 90}, {1, 1, 1}, {0, 0, 0}, 2));
    VLayer* walls = p.Named("Extrusion Group");
    // 3 profile edges, 2 divisions and 2 triangles for each wall piece make 12.
    ASSERT_EQ(walls->Polygons().GetCount(), 3u * 2 * 2);
    // [P0, Q1, P1]: Q1 is ring 1's second vertex, (20, 0, 0) turned 45 degrees.
    std::vector<CVector> t = Ring(*Members<VPolygon>(walls->Polygons())[0]);
    ASSERT_EQ(t.size(), 3u);
    ExpectNear(t[1], {20 * std::cos(M_PI / 4), 20 * std::sin(M_PI / 4), 0});
    // The layer positions count the unselected polygon's centroid too.
    ExpectNear(walls->GetLocalPosition(),
               {(40.0 / 3 + 100) / 2, (10.0 / 3 + 10.0 / 3) / 2, (0 + 10.0 / 3) / 2});
}

TEST(Extrude, ScaleIsAboutTheFormsOrigin) {
    Workspace w;
    Profile p(w, {{10, 0, 0}, {20, 0, 0}, {10, 10, 0}});
    ASSERT_TRUE(Extrude(*p.form, {}, {2, 2, 2}, {}, 1));
    // The cap is in reverse order, so its last vertex is the profile's first: x = 10 doubled is
    // 20. Scaling about the centroid (40/3, 10/3, 0) would put it at x = 20/3 instead.
    std::vector<CVector> cap = Ring(*Members<VPolygon>(p.Named("Back Face Group")->Polygons())[0]);
    ExpectNear(cap[2], {20, 0, 0});
    ExpectNear(cap[1], {40, 0, 0});
}

TEST(Lathe, SealedAndOpenProfilesGiveTheWorkedCounts) {
    struct Case {
        bool sealed;
        size_t newPoints, polygons;
    };
    // Sealed, the two profile ends on the axis become one point each and the two middle vertices
    // get 12 copies: 26 points, with 3 polygons in each of 12 bands. Open, all 4 vertices get 12
    // copies, and the 4 edges, the one from last to first included, give 48 polygons.
    for (Case c : {Case{true, 2 * 12 + 2, 36}, Case{false, 48, 48}}) {
        Workspace w;
        Profile p(w, {{0, 0, 10}, {5, 0, 8}, {5, 0, 2}, {0, 0, 0}});
        w.dialogs.lathe = [&](VLatheData& d) {
            EXPECT_EQ(d.divisions, 12);
            d.sealedCenter = c.sealed;
            return true;
        };
        VEditContext ctx = w.Context();
        ASSERT_TRUE(LatheCommand(ctx));
        EXPECT_EQ(p.form->Points().GetCount(), 4 + c.newPoints);
        VLayer* lathe = p.Named("Lathe Group");
        ASSERT_TRUE(lathe);
        EXPECT_EQ(lathe->Polygons().GetCount(), c.polygons);
        // The dialog's choice is kept in the workspace's edit state as 0 or 1.
        EXPECT_EQ(w.doc->EditState().latheSealedCenter, c.sealed ? 1 : 0);
        EXPECT_TRUE(w.doc->IsModified());
    }
    // Each sealed band: the start triangle, the quadrilateral, the closing triangle.
    Workspace w;
    Profile p(w, {{0, 0, 10}, {5, 0, 8}, {5, 0, 2}, {0, 0, 0}});
    ASSERT_TRUE(Lathe(*p.form, 4, true));
    auto bands = Members<VPolygon>(p.Named("Lathe Group")->Polygons());
    EXPECT_EQ(bands[0]->Points().GetCount(), 3u);
    EXPECT_EQ(bands[1]->Points().GetCount(), 4u);
    std::vector<CVector> quad = Ring(*bands[1]);
    ExpectNear(quad[1], {0, 5, 8}); // ring 1: turned a quarter about z
}

TEST(ExtrudeLathe, BadInputGivesAMessageAndChangesNothing) {
    struct Case {
        std::vector<CVector> profile;
        std::function<bool(VEditContext&, Workspace&)> run;
        const char* messagePart;
    };
    // The lambdas capture by value because they run after this function has returned and its
    // parameters are gone. The order here is translation, scale, rotation, unlike the argument
    // order of Extrude itself.
    auto extrude = [](CVector t, CVector s, CVector r) {
        return [=](VEditContext& ctx, Workspace& w) {
            w.dialogs.extrude = [=](VExtrudeData& d) {
                d.translation = t;
                d.scale = s;
                d.rotation = r;
                return true;
            };
            return ExtrudeCommand(ctx);
        };
    };
    auto lathe = [](bool sealed) {
        return [=](VEditContext& ctx, Workspace& w) {
            w.dialogs.lathe = [=](VLatheData& d) {
                d.sealedCenter = sealed;
                return true;
            };
            return LatheCommand(ctx);
        };
    };
    const std::vector<CVector> triangle{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    // With no translation, unit scale and no rotation the rings would all coincide. The two-point
    // profile fails the minimum of 3 for an extrusion and for a sealed lathe; an open lathe needs
    // 2, so its case has a single point.
    const Case cases[] = {
        {triangle, extrude({}, {1, 1, 1}, {}), "goes nowhere"},
        {{{0, 0, 0}, {1, 0, 0}}, extrude({0, 0, 5}, {1, 1, 1}, {}), "fewer than 3"},
        {{{0, 0, 0}, {1, 0, 0}}, lathe(true), "at least 3"},
        {{{0, 0, 0}}, lathe(false), "at least 2"},
    };
    for (const Case& c : cases) {
        Workspace w;
        Profile p(w, c.profile);
        VEditContext ctx = w.Context();
        const size_t points = p.form->Points().GetCount();
        EXPECT_FALSE(c.run(ctx, w));
        ASSERT_EQ(w.shell.messages.size(), 1u) << c.messagePart;
        EXPECT_NE(w.shell.messages[0].text.find(c.messagePart), std::string::npos)
            << w.shell.messages[0].text;
        EXPECT_EQ(p.form->Points().GetCount(), points);
        EXPECT_EQ(p.form->Layers().GetCount(), 1u);
    }
    Workspace w;
    Profile p(w, triangle);
    // Zero divisions are refused even though the translation is not zero, and by Extrude itself
    // too, so a caller that goes round the dialog gets the same answer.
    EXPECT_TRUE(ExtrudeProblem(*p.form, {}, {1, 1, 1}, {1, 0, 0}, 0));
    EXPECT_FALSE(Extrude(*p.form, {}, {1, 1, 1}, {1, 0, 0}, 0));
    p.layer->Polygons().Select(p.polygon, false);
    EXPECT_FALSE(CanExtrudeOrLathe(*w.doc));
}

TEST(Lathe, OneDivisionClosesRingZeroOnItself) {
    Workspace w;
    Profile p(w, {{0, 0, 10}, {5, 0, 5}, {0, 0, 0}});
    ASSERT_TRUE(Lathe(*p.form, 1, true));
    auto polygons = Members<VPolygon>(p.Named("Lathe Group")->Polygons());
    ASSERT_EQ(polygons.size(), 2u);
    // Pointers are compared, not positions: with one division the next ring wraps round to ring 0,
    // so the band must reuse its points and not make copies at the same place.
    std::vector<VDrawable*> start(polygons[0]->Points().begin(), polygons[0]->Points().end());
    EXPECT_EQ(start[1], start[2]); // Q(0) and P(0) are the same point
}

} // namespace
