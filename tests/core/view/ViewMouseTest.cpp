// The mouse in a workspace view: pick distances, Ctrl-pick, click-to-deselect, bands, drags,
// grid snap, scale and rotate by the drag amounts, zoom and the right-button adds.
#include "view/ViewMouse.h"
#include "FakeViewHost.h"
#include "edit/LevelsAndModes.h"
#include "framework/RasterSurface.h"
#include "model/Camera.h"
#include "model/Layer.h"
#include "model/Light.h"
#include "model/Object.h"
#include "model/Point.h"
#include "model/Polygon.h"
#include "view/Grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

using namespace viewtest;

namespace {

// A Top view of 400 x 300 pixels with View Width 200: two pixels per world unit,
// world (x, y) at pixel (200 + 2y, 150 + 2x).
VPixel PixelOf(double x, double y) {
    // The casts truncate, so world coordinates in whole or half units land exactly on a pixel:
    // (10, 20) gives (240, 170).
    return {int16_t(200 + 2 * y), int16_t(150 + 2 * x)};
}

// Adds an unselected light to the document. The tests never delete it after AddRoot and use the
// returned pointer just for checks.
VLight* AddLight(CVeltraxDoc& doc, const std::string& name, const CVector& at) {
    auto* light = new VLight;
    light->SetName(name);
    light->SetPosition(at);
    doc.AddRoot(light);
    return light;
}

/// A root whose elements are free points; it records the transforms it is asked for.
class TransformProbe : public VRoot {
public:
    // The list refers to the probe's own member points, so a copy of the probe would have a list
    // that still points into the original.
    TransformProbe() {
        for (VPoint& p : elements)
            points.AddTail(&p);
    }
    std::string GetName() const override { return "probe"; }
    // Selecting the root selects its first element alone; a test that needs the second one
    // selected has to do that through points.
    int SetSelected(bool flag) override { return points.Select(&elements[0], flag); }
    bool IsSelected() const override { return elements[0].IsSelected(); }
    // Ignores the level, so the same two points are edited at whatever level a test sets.
    VObList* GetLevelList(int) override { return &points; }
    std::string GetLevelName(int) const override { return "Probe"; }
    // MoveAt and ScaleAt receive the new absolute value and overwrite the old one, while RotateAt
    // receives an increment for each step, which is why rotations is a list to be summed.
    void MoveAt(int, VDrawable* e, const CVector& v) override { e->SetPosition(v); }
    void ScaleAt(int, VDrawable* e, const CVector& v) override { e->SetScale(v); }
    void RotateAt(int, VDrawable*, const CVector& v) override { rotations.push_back(v); }

    VPoint elements[2];
    VObList points{true};
    std::vector<CVector> rotations;
};

struct MouseFixture : WorkspaceFixture {
    // Members are initialized in the order they are declared below, so view must stay ahead of
    // host and mouse, which are both obtained from it.
    MouseFixture() : view(AddView(VViewTran::kTop)), host(HostOf(view)), mouse(view.Mouse()) {
        // A width of 200 over 400 pixels gives the two pixels per world unit that PixelOf counts
        // on.
        view.Tran().SetViewWidth(200);
        view.SyncScrollBars();
    }
    // Presses and releases on the same pixel without a move in between, which the mouse code
    // treats as a click and not as a drag.
    void Click(VPixel p, VMouseKeys keys = {}) {
        mouse.OnLButtonDown(p, keys);
        mouse.OnLButtonUp(p, keys);
    }
    // Moves in equal integer steps, then releases. The last step divides out exactly and lands on
    // the target, whatever the rounding before it: from (100, 100) to (140, 120) the moves go to
    // (110, 105), (120, 110), (130, 115) and (140, 120). steps must be at least 1 for the target
    // to be reached by a move.
    void Drag(VPixel from, VPixel to, VMouseKeys keys = {}, int steps = 4) {
        mouse.OnLButtonDown(from, keys);
        for (int i = 1; i <= steps; ++i)
            mouse.OnMouseMove({int16_t(from.x + (to.x - from.x) * i / steps),
                               int16_t(from.y + (to.y - from.y) * i / steps)},
                              keys);
        mouse.OnLButtonUp(to, keys);
    }
    // Needs at least one status text, since back() on an empty vector is undefined; tests that
    // expect silence check statusTexts.empty() instead.
    const std::string& Status() const { return shell.statusTexts.back(); }

    CVeltraxView& view;
    FakeViewHost& host;
    VViewMouse& mouse;
};

} // namespace

TEST(ViewMouse, PicksWithinTwoPixelsNotThree) {
    struct Case {
        int dx, dy;
        bool picked;
    };
    // The diagonal (-2, -2) is about 2.83 pixels away and still picks, while 3 pixels along a
    // single axis already misses.
    for (const Case& c : {Case{2, 0, true}, Case{0, 2, true}, Case{-2, -2, true}, Case{3, 0, false},
                          Case{0, -3, false}, Case{3, 3, false}}) {
        MouseFixture f;
        VLight* light = AddLight(*f.doc, "L1", {10, 20, 0});
        const VPixel at = PixelOf(10, 20);
        f.Click({int16_t(at.x + c.dx), int16_t(at.y + c.dy)});
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        EXPECT_EQ(light->IsSelected(), c.picked);
        // front() is the first text of the click, so a later one from the release could not hide
        // it.
        EXPECT_EQ(f.shell.statusTexts.front(), c.picked ? "Selected Light L1" : "Deselected All");
        EXPECT_FALSE(f.host.captured);
    }
}

TEST(ViewMouse, ClickSelectsAloneCtrlAddsAndClickOnSelectedDeselects) {
    MouseFixture f;
    VLight* a = AddLight(*f.doc, "A", {0, 0, 0});
    VLight* b = AddLight(*f.doc, "B", {20, 20, 0});
    f.Click(PixelOf(0, 0));
    // The keys are {shift, ctrl}; with Ctrl the first light stays selected.
    f.Click(PixelOf(20, 20), {false, true});
    EXPECT_TRUE(a->IsSelected() && b->IsSelected());
    EXPECT_EQ(f.doc->Roots().GetSelectedCount(), 2);
    EXPECT_EQ(f.doc->Roots().GetHead(), b); // the most recently selected first

    // The deselection waits for the release because a press on a selected element may also be the
    // start of a drag of the selection.
    f.Click(PixelOf(0, 0)); // already selected: the release takes it off again
    EXPECT_FALSE(a->IsSelected());
    EXPECT_FALSE(b->IsSelected()); // the plain click deselected the other one
    EXPECT_EQ(f.Status(), "Deselected Light A");
    EXPECT_EQ(f.doc->Roots().GetSelectedCount(), 0);

    // Starts from an empty selection, so the second plain click shows replacement: A comes in and
    // B goes out.
    f.Click(PixelOf(20, 20));
    f.Click(PixelOf(0, 0));
    EXPECT_TRUE(a->IsSelected());
    EXPECT_FALSE(b->IsSelected());
    EXPECT_EQ(f.Status(), "Selected Light A");
}

TEST(ViewMouse, ClickOnSelectedPointSaysDeselectedPoint) {
    MouseFixture f;
    auto* form = new VObject;
    auto* point = new VPoint({5, 5, 0});
    // Set by hand because this test does not call RefreshDerived, as AddForm does, and picks go by
    // the world position.
    point->worldPosition = {5, 5, 0};
    form->AddPoint(point);
    f.doc->AddRoot(form);
    // The form has to be selected, as level 1 works on the points of the selected root.
    f.doc->Roots().Select(form, true);
    f.doc->EditState().level = 1;
    form->Points().Select(point, true);
    f.Click(PixelOf(5, 5));
    EXPECT_FALSE(point->IsSelected());
    // The trailing space is part of the text: a light's name would follow it, but this point has
    // none to show.
    EXPECT_EQ(f.Status(), "Deselected Point ");
}

TEST(ViewMouse, BandSelectsWhatLiesInsideWithLeftAndTopEdges) {
    struct Case {
        VPixel from, to;
        std::string status;
        int selected;
    };
    // Lights at pixels (200, 150) and (240, 170).
    for (const Case& c : {
             // The band is half-open on both axes. From (200, 150) to (240, 170) it holds 200 <= x
             // < 240 and 150 <= y < 170, so A on the first corner is in and B on the last is out.
             Case{{190, 140}, {250, 180}, "Selected Group", 2},
             Case{{250, 180}, {190, 140}, "Selected Group", 2},   // corners in any order
             Case{{200, 150}, {240, 170}, "Selected Light A", 1}, // right and bottom out
             Case{{240, 170}, {260, 190}, "Selected Light B", 1}, // left and top in
             Case{{300, 10}, {320, 30}, "Nothing selected", 0},
         }) {
        MouseFixture f;
        AddLight(*f.doc, "A", {0, 0, 0});
        AddLight(*f.doc, "B", {10, 20, 0});
        f.Drag(c.from, c.to);
        EXPECT_EQ(f.Status(), c.status);
        EXPECT_EQ(f.doc->Roots().GetSelectedCount(), c.selected);
        EXPECT_FALSE(f.mouse.IsBandActive());
    }
}

TEST(ViewMouse, EmptyClickDeselectsAllAndAZeroWidthBandSaysNothing) {
    MouseFixture f;
    VLight* a = AddLight(*f.doc, "A", {0, 0, 0});
    f.doc->Roots().Select(a, true);
    // This pixel is far from the light at (200, 150), so the press picks nothing. It clears the
    // selection at once and starts a band, before any move or release.
    f.mouse.OnLButtonDown({300, 40}, {});
    EXPECT_TRUE(f.mouse.IsBandActive());
    EXPECT_EQ(f.Status(), "Deselected All");
    EXPECT_FALSE(a->IsSelected());
    f.mouse.OnMouseMove({300, 80}, {});
    // The band is 40 pixels high but 0 wide, so it is dropped without the \"Nothing selected\"
    // that an empty band of real size reports.
    f.mouse.OnLButtonUp({300, 80}, {});
    EXPECT_EQ(f.Status(), "Deselected All");
    EXPECT_FALSE(f.mouse.IsBandActive());
}

TEST(ViewMouse, BandIsInvertedTwiceSoItLeavesNothingBehind) {
    MouseFixture f;
    f.Drag({100, 100}, {140, 120});
    int rectangles = 0;
    for (const auto& op : f.host.drawn.ops)
        if (op.kind == VRecordingSurface::Op::Kind::Rectangle) {
            ++rectangles;
            // Inverting the same pixels twice restores them, so each position of the rectangle has
            // to be drawn an even number of times.
            EXPECT_EQ(op.rasterOp, VRasterOp::Invert);
            EXPECT_EQ(op.pen.style, VPen::Style::Dot);
            EXPECT_EQ(op.brush.style, VBrush::Style::Hollow);
        }
    // Drawn at the start, erased and drawn again per step, erased at the end.
    EXPECT_EQ(rectangles, 1 + 2 * 4 + 1);
}

TEST(ViewMouse, DragMovesThePickedSelectionAndOnePixelMovesNothing) {
    MouseFixture f;
    VLight* a = AddLight(*f.doc, "A", {0, 0, 0});
    VLight* b = AddLight(*f.doc, "B", {10, 10, 0});
    f.doc->Roots().Select(b, true);
    const VPixel at = PixelOf(0, 0);
    // Ctrl matters at the press alone: it adds A to the selection without dropping B. The moves
    // that follow pass no keys.
    f.mouse.OnLButtonDown(at, {false, true});
    // One pixel would be half a unit, but it is too little to start a drag.
    f.mouse.OnMouseMove({int16_t(at.x + 1), int16_t(at.y + 1)}, {});
    EXPECT_EQ(a->GetPosition(), CVector(0, 0, 0));
    // The offset counts from the press, so the pixel held back before is not lost: 40 down is 20
    // along x, 20 right is 10 along y.
    f.mouse.OnMouseMove({int16_t(at.x + 20), int16_t(at.y + 40)}, {});
    f.mouse.OnLButtonUp({int16_t(at.x + 20), int16_t(at.y + 40)}, {});
    EXPECT_EQ(a->GetPosition(), CVector(20, 10, 0));
    EXPECT_EQ(b->GetPosition(), CVector(30, 20, 0)); // the whole selection follows
    EXPECT_EQ(f.mouse.AccumulatedDrag(), CVector(20, 10, 0));
    EXPECT_TRUE(f.doc->IsModified());
}

TEST(ViewMouse, GridSnapLandsADraggedPointOnTheGrid) {
    MouseFixture f;
    f.view.SetGridSnap(true);
    f.view.SetGridSize(10);
    VLight* a = AddLight(*f.doc, "A", {3, 4, 7});
    // 29 pixels right and 53 down are 14.5 and 26.5 units, which takes the light to (29.5, 18.5).
    // Snapping the resulting position, not the distance, gives (30, 20).
    f.Drag(PixelOf(3, 4), {int16_t(PixelOf(3, 4).x + 29), int16_t(PixelOf(3, 4).y + 53)});
    EXPECT_EQ(a->GetPosition(), CVector(30, 20, 7)); // the hidden z stays
}

TEST(ViewMouse, SnapRoundsHalvesTowardZero) {
    struct Case {
        double c, g, snapped;
    };
    // 15 lies halfway between 10 and 20 and goes to 10, and -15 goes to -10. A grid of 0 leaves
    // the value alone, and so does 1e308 on 1e-300, where the quotient would overflow to infinity.
    for (const Case& c :
         {Case{14.9, 10, 10}, Case{15, 10, 10}, Case{15.1, 10, 20}, Case{-15, 10, -10},
          Case{-15.1, 10, -20}, Case{7, 0, 7}, Case{1e308, 1e-300, 1e308}})
        EXPECT_EQ(SnapToGrid(c.c, c.g), c.snapped) << c.c << " on " << c.g;
}

TEST(ViewMouse, MovedCameraInvalidatesTheCameraViewsThroughIt) {
    MouseFixture f;
    auto* camera = new VCamera;
    camera->SetName("C");
    // With a width of 200 the look point is placed 50 units along -X from the eye, which is where
    // the drag below takes hold of it.
    camera->Place({0, 0, 0}, 200);
    f.doc->AddRoot(camera);
    CVeltraxView& through = f.AddView(VViewTran::kCamera);
    through.Tran().SetCamera(camera);
    CVeltraxView& other = f.AddView(VViewTran::kCamera);
    // Setting up the views may already have invalidated them, so the counts restart just before
    // the drag.
    f.HostOf(through).invalidations = f.HostOf(other).invalidations = 0;
    const CVector lookBefore = camera->W();
    f.Drag(PixelOf(-50, 0), PixelOf(-30, 10)); // grabs the look point
    EXPECT_EQ(camera->Look().GetPosition(), CVector(-30, 10, 0));
    EXPECT_FALSE(camera->W() == lookBefore); // the basis follows at the commit
    EXPECT_GT(f.HostOf(through).invalidations, 0);
    // This view is of the same kind but was not given the camera, so it has no reason to repaint.
    EXPECT_EQ(f.HostOf(other).invalidations, 0);
}

TEST(ViewMouse, RotateAndScaleByTheDragAmounts) {
    MouseFixture f;
    auto* probe = new TransformProbe;
    f.doc->AddRoot(probe);
    f.doc->Roots().Select(probe, true);
    probe->elements[0].SetScale({2, 2, 2});

    f.doc->EditState().editMode = 3; // Rotate: a whole View Width to the right
    f.Drag({0, 100}, {400, 100}, {}, 8);
    // Each move passes on its own share of the turn, so the sum over the 8 steps is compared: 400
    // pixels are one View Width, which is 180 degrees about z in the Top view.
    CVector total;
    for (const CVector& r : probe->rotations)
        total.AddTo(r);
    EXPECT_NEAR(total.z, 180.0, 1e-9);
    EXPECT_EQ(total.x, 0.0);
    EXPECT_EQ(total.y, 0.0);

    f.doc->EditState().editMode = 2; // Scale: half a View Width to the right
    // 200 of 400 pixels give the factor 1 + 0.5 = 1.5, and 2 * 1.5 = 3. Right is world y in the
    // Top view, so x and z keep their 2.
    f.Drag({100, 100}, {300, 100}, {}, 5);
    const CVector s = probe->elements[0].GetScale();
    EXPECT_NEAR(s.y, 3.0, 1e-12);
    EXPECT_EQ(s.x, 2.0);
    EXPECT_EQ(s.z, 2.0);
    EXPECT_EQ(f.host.placementShown.back().relative.y, 1.5);
}

TEST(ViewMouse, ScaleFactorZeroSkipsTheStepAndStaysFinite) {
    MouseFixture f;
    auto* probe = new TransformProbe;
    f.doc->AddRoot(probe);
    f.doc->Roots().Select(probe, true);
    probe->elements[0].SetScale({1, 4, 1});
    probe->elements[1].SetScale({1, 1e308, 1}); // its next scaling would overflow
    probe->elements[1].SetSelected(false);
    // Both elements are selected now, so one drag shows that a step can be refused for one element
    // and still apply to the other.
    probe->points.Select(&probe->elements[1], true);
    f.doc->EditState().editMode = 2;
    // Through exactly minus one View Width (factor 0) and on.
    f.mouse.OnLButtonDown({300, 100}, {});
    f.mouse.OnMouseMove({100, 100}, {});   // factor 0.5
    // A step scales by the new factor over the last one applied. Were 0 kept as the last factor,
    // the next step would divide by it.
    f.mouse.OnMouseMove({-100, 100}, {});  // factor 0: left out
    f.mouse.OnMouseMove({-300, 100}, {});  // factor -0.5, scaled from 0.5
    f.mouse.OnMouseMove({-1300, 100}, {}); // factor -3: six times
    f.mouse.OnLButtonUp({-1300, 100}, {});
    // 4 becomes 2, then -2 (times -1), then -12 (times 6).
    EXPECT_DOUBLE_EQ(probe->elements[0].GetScale().y, -12.0);
    // 1e308 becomes 5e307, then -5e307. Six times that is -3e308, beyond the range of a double, so
    // the element keeps its last finite scale.
    EXPECT_DOUBLE_EQ(probe->elements[1].GetScale().y, -5e307); // the overflow was left out
}

TEST(ViewMouse, ShiftDragZoomsWithinItsLimits) {
    struct Case {
        int dy;
        int width;
    };
    // From a width of 200 these cases follow 200 + 2 * dy, held between 1 and 30000: -150 would
    // give -100 and ends at 1, 20000 would give 40200 and ends at 30000.
    for (const Case& c : {Case{100, 400}, Case{-50, 100}, Case{-150, 1}, Case{20000, 30000}}) {
        MouseFixture f;
        f.mouse.OnLButtonDown({200, 100}, {true, false});
        EXPECT_EQ(f.Status(), "Zooming");
        f.mouse.OnMouseMove({200, int16_t(100 + c.dy)}, {true, false});
        // The tracking state is on while the zoom drag runs and has to be off again after the
        // release.
        EXPECT_TRUE(f.view.IsThumbTracking());
        f.mouse.OnLButtonUp({200, int16_t(100 + c.dy)}, {true, false});
        EXPECT_EQ(f.view.Tran().GetViewWidth(), c.width) << c.dy;
        EXPECT_EQ(f.Status(), "Zoomed");
        EXPECT_FALSE(f.view.IsThumbTracking());
    }
}

TEST(ViewMouse, MoveWithoutCaptureShowsTheMouseInThePlacementBar) {
    MouseFixture f;
    f.mouse.OnMouseMove(PixelOf(10, -20), {});
    ASSERT_EQ(f.host.placementShown.size(), 1u);
    EXPECT_EQ(f.host.placementShown[0].absolute.x, 10);
    EXPECT_EQ(f.host.placementShown[0].absolute.y, -20);
    // A release without a press before it must not be taken for the end of a click, which would
    // change the selection and report it.
    f.mouse.OnLButtonUp(PixelOf(10, -20), {}); // no capture: nothing
    EXPECT_TRUE(f.shell.statusTexts.empty());
}

TEST(ViewMouse, RightClickAtRootLevelAddsNamedRoots) {
    MouseFixture f;
    const VPixel at = PixelOf(10, 20);
    f.host.chooserAnswer = VAddRootChoice::Cancel;
    f.mouse.OnRButtonDown(at, {});
    EXPECT_TRUE(f.doc->Roots().IsEmpty());

    f.host.chooserAnswer = VAddRootChoice::Camera;
    f.mouse.OnRButtonDown(at, {});
    // The new root is found at the head of the list, where selecting it puts it.
    auto* camera = dynamic_cast<VCamera*>(f.doc->Roots().GetHead());
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->GetName(), "Cam1");
    EXPECT_EQ(f.Status(), "Added Camera Cam1");
    EXPECT_EQ(camera->Eye().GetPosition(), CVector(10, 20, 0));
    // The look point is a quarter of the View Width from the eye: 10 - 200 / 4 = -40.
    EXPECT_EQ(camera->Look().GetPosition(), CVector(-40, 20, 0)); // looks along -X
    EXPECT_DOUBLE_EQ(camera->Up().GetPosition().z, 200.0 / 12);
    EXPECT_TRUE(camera->IsSelected());

    f.host.chooserAnswer = VAddRootChoice::Light;
    f.mouse.OnRButtonDown(at, {});
    EXPECT_EQ(f.Status(), "Added Light Lht1");
    f.host.chooserAnswer = VAddRootChoice::Form;
    f.mouse.OnRButtonDown(at, {});
    auto* form = dynamic_cast<VObject*>(f.doc->Roots().GetHead());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->GetFileName(), "FRM1.FRM");
    EXPECT_EQ(form->GetName(), "frm1");
    EXPECT_EQ(f.Status(), "Added Form frm1");
    EXPECT_EQ(form->GetPosition(), CVector(10, 20, 0));
    // Three roots were added; the cancelled choice did not rebuild the list.
    EXPECT_EQ(f.host.rootListRebuilds, 3);
    // The chooser was opened on all four clicks, the cancelled one included.
    EXPECT_EQ(f.host.chooserAt.size(), 4u);
}

// The light is in the document but not selected, so at level 1 there is no root to add to. The
// click ends before the chooser opens and before any status text.
TEST(ViewMouse, RightClickBelowRootWithoutSelectedRootDoesNothing) {
    MouseFixture f;
    AddLight(*f.doc, "A", {0, 0, 0});
    f.doc->EditState().level = 1;
    f.mouse.OnRButtonDown({10, 10}, {});
    EXPECT_TRUE(f.shell.statusTexts.empty());
    EXPECT_TRUE(f.host.chooserAt.empty());
}

TEST(ViewMouse, CurvedDragPullsFarSelectedPointsLess) {
    struct Case {
        int16_t curve;
        double radius, exponent;
        double farShare; // how much of the drag the point 25 units away follows
    };
    // The far point is 25 units from the grabbed one. With radius 50 its share is 1 - 25 / 50 =
    // 0.5, and exponent 2 squares that to 0.25. Radius 20 does not reach it, and radius 0 gives 0
    // without a division by zero. Curve 0 moves both points fully.
    for (const Case& c : {Case{0, 50, 1, 1.0}, Case{1, 50, 1, 0.5}, Case{2, 50, 2, 0.25},
                          Case{3, 50, 1, 0.5}, Case{1, 20, 1, 0.0}, Case{1, 0, 1, 0.0}}) {
        MouseFixture f;
        auto* probe = new TransformProbe;
        f.doc->AddRoot(probe);
        f.doc->Roots().Select(probe, true);
        probe->points.Select(&probe->elements[1], true);
        probe->elements[1].SetPosition({25, 0, 0});
        f.doc->EditState().level = 1;
        f.doc->EditState().curveType = c.curve;
        f.doc->EditState().radius = c.radius;
        f.doc->EditState().exponent = c.exponent;
        f.Drag(PixelOf(0, 0), PixelOf(0, 40), {false, true}); // Ctrl keeps the other selected
        SCOPED_TRACE(testing::Message() << "curve " << c.curve << " radius " << c.radius);
        // The grabbed point sits at distance 0 and follows fully in each case, even with radius 0.
        EXPECT_EQ(probe->elements[0].GetPosition(), CVector(0, 40, 0)); // the grabbed one fully
        EXPECT_NEAR(probe->elements[1].GetPosition().y, 40 * c.farShare, 1e-9);
        EXPECT_NEAR(probe->elements[1].GetDragWeight(), c.farShare, 1e-9);
    }
}

TEST(ViewMouse, CurvedDragCommandReportsOnlyTheSwitch) {
    MouseFixture f;
    // Runs the command with a dialog that picks the given curve and returns the last status text.
    // The texts are cleared first, so an empty string means the command reported nothing.
    auto run = [&](int curve) {
        f.host.curvedDragEdit = [curve](VCurvedDragDialogData& d) { d.curveType = curve; };
        f.shell.statusTexts.clear();
        f.view.OnCommand(VCommandId::ModeCurvedDrag);
        return f.shell.statusTexts.empty() ? std::string() : f.shell.statusTexts.back();
    };
    EXPECT_EQ(run(1), "Curved drag enabled");
    // Going from curve 1 to curve 3 leaves curved dragging on, so there is no switch to report.
    EXPECT_EQ(run(3), "");
    EXPECT_EQ(run(0), "Curved drag disabled");
    f.host.curvedDragEdit = nullptr; // Cancel keeps the settings
    f.doc->EditState().radius = 12;
    f.view.OnCommand(VCommandId::ModeCurvedDrag);
    EXPECT_EQ(f.doc->EditState().radius, 12);
    // The curve settings belong to the edit state, so changing them does not mark the document as
    // modified.
    EXPECT_FALSE(f.doc->IsModified());
}

TEST(ViewMouse, PickTakesTheFirstNearPointAndBandsKeepTheListOrder) {
    // The counts cover no odd point (1), a single one (2), and lists of odd and even length with
    // several.
    for (int count : {1, 2, 7, 8}) {
        MouseFixture f;
        auto* form = new VObject;
        std::vector<VPoint*> points;
        for (int i = 0; i < count; ++i) {
            points.push_back(new VPoint({0, 0, 0}));
            // Every other point sits where the click goes; the rest lie outside the band.
            points.back()->worldPosition = i % 2 ? CVector(0, 0, 0) : CVector(0, 1, 0);
            form->AddPoint(points.back());
        }
        f.doc->AddRoot(form);
        f.doc->Roots().Select(form, true);
        f.doc->EditState().level = 1;
        // The odd points lie exactly on the spot and the even ones 2 pixels beside it. The head is
        // an even one and still wins, so the pick stops at the first point near enough and does
        // not look for the nearest.
        VPickResult hit = PickElement(f.doc->Roots(), 1, f.view.Tran(), {0, 0, 0});
        ASSERT_EQ(hit.element, points[0]) << count; // within three pixels: the head wins
        hit = PickElement(f.doc->Roots(), 1, f.view.Tran(), {0, 2, 0});
        EXPECT_EQ(hit.element, points[0]) << count;

        // A band around pixel (200, 150) only: the odd points, selected in list
        // order, so the last of them ends up at the head.
        f.Drag({190, 140}, {201, 151});
        EXPECT_EQ(form->Points().GetSelectedCount(), count / 2) << count;
        std::vector<VDrawable*> order(form->Points().begin(), form->Points().end());
        // Each newly selected point goes to the head, which reverses the odd ones: for 7 points
        // the list starts with 5, 3, 1.
        for (int k = 0; k < count / 2; ++k)
            EXPECT_EQ(order[size_t(k)], points[size_t(count / 2 * 2 - 1 - 2 * k)]) << count;
    }
}

namespace {

/// A form with one layer and points at the given world positions (its frame at the origin).
VObject* AddForm(CVeltraxDoc& doc, const std::vector<CVector>& at) {
    std::unique_ptr<VObject> form = doc.MakeNewForm();
    form->AddLayer(new VLayer);
    for (const CVector& p : at)
        form->AddPoint(new VPoint(p));
    // Comes after the last AddPoint so that the values derived from the points, such as their
    // world positions, take in all of them.
    form->RefreshDerived();
    // The unique_ptr has to let go before the document takes the form over, or both would delete
    // it.
    VObject* raw = form.release();
    doc.AddRoot(raw);
    doc.BeginEdit("Add Form").Commit(); // the set-up is a step of its own
    return raw;
}

} // namespace

TEST(ViewMouse, PolygonOfThreeRightClickedPointsIsKeptByTheLeftClick) {
    MouseFixture f;
    VObject* form = AddForm(*f.doc, {{0, 0, 0}, {20, 0, 0}, {0, 30, 0}});
    f.doc->Roots().Select(form, true);
    f.doc->EditState().level = 3;
    // Each right click lands on a point the form already has, so the polygon takes that one and no
    // new point is made.
    for (const CVector& p : {CVector{0, 0, 0}, {20, 0, 0}, {0, 30, 0}})
        f.mouse.OnRButtonDown(PixelOf(p.x, p.y), {});
    EXPECT_EQ(f.Status(), "Added Polygon ");
    VPolygon* pending = f.doc->GetPendingPolygon();
    ASSERT_NE(pending, nullptr);
    // With a polygon pending, a left click anywhere finishes it. This spot is away from the points
    // and is not itself picked or added.
    f.Click({10, 10});
    EXPECT_EQ(f.doc->GetPendingPolygon(), nullptr);
    ASSERT_EQ(form->CurrentLayer()->Polygons().GetCount(), 1u);
    // The pending polygon itself stays in the layer; it is not replaced by a copy.
    EXPECT_EQ(form->CurrentLayer()->Polygons().GetHead(), pending);
    EXPECT_EQ(pending->Points().GetCount(), 3u);
    EXPECT_EQ(form->Points().GetCount(), 3u); // the clicks found the existing points
    EXPECT_TRUE(f.shell.messages.empty());
}

TEST(ViewMouse, PendingPolygonIsCheckedInTheFormThatHoldsIt) {
    MouseFixture f;
    VObject* a = AddForm(*f.doc, {});
    VObject* b = AddForm(*f.doc, {});
    f.doc->Roots().Select(a, true);
    f.doc->EditState().level = 3;
    // The form has no points yet, so these clicks create them. Two are too few for a plane, and
    // the check at the end fails.
    f.mouse.OnRButtonDown(PixelOf(0, 0), {});
    f.mouse.OnRButtonDown(PixelOf(20, 0), {});
    // The polygon is in its layer while still pending, which is why a failed check has to take it
    // out again.
    ASSERT_EQ(a->CurrentLayer()->Polygons().GetCount(), 1u);
    // Another form becomes the first selected root before the polygon is finished.
    f.doc->Roots().Select(a, false);
    f.doc->Roots().Select(b, true);
    f.Click({10, 10});
    ASSERT_EQ(f.shell.messages.size(), 1u);
    EXPECT_EQ(f.shell.messages[0].text, "Polygon must be planar.");
    EXPECT_TRUE(a->CurrentLayer()->Polygons().IsEmpty()); // taken out of its own layer
    EXPECT_EQ(f.doc->GetPendingPolygon(), nullptr);
    EXPECT_FALSE(f.mouse.HasCapture()); // the click did nothing else
}

TEST(ViewMouse, RightClickInAnotherFormFinishesThePendingPolygonFirst) {
    MouseFixture f;
    VObject* a = AddForm(*f.doc, {});
    VObject* b = AddForm(*f.doc, {});
    f.doc->Roots().Select(a, true);
    f.doc->EditState().level = 3;
    for (const CVector& p : {CVector{0, 0, 0}, {20, 0, 0}, {0, 30, 0}})
        f.mouse.OnRButtonDown(PixelOf(p.x, p.y), {});
    // A stays selected but B is now at the head, and the head decides which form a right click
    // works in.
    f.doc->Roots().Select(b, true); // b stands first now
    f.mouse.OnRButtonDown(PixelOf(-10, -10), {});
    EXPECT_EQ(f.doc->GetPendingOwner(), b);
    ASSERT_EQ(a->CurrentLayer()->Polygons().GetCount(), 1u); // a's triangle was kept
    auto* kept = static_cast<VPolygon*>(a->CurrentLayer()->Polygons().GetHead());
    // No point of B may have got into the triangle: a polygon's points have to belong to its own
    // form.
    for (VDrawable* p : kept->Points())
        EXPECT_TRUE(a->Points().Contains(p));
    // The click that finished the triangle also began a new polygon in B, with its one point.
    EXPECT_EQ(f.doc->GetPendingPolygon()->Points().GetCount(), 1u);
}

TEST(ViewMouse, DragOfAFormIsOneUndoStepThatRestoresItExactly) {
    MouseFixture f;
    VObject* form = AddForm(*f.doc, {{10, 0, 0}, {0, 10, 0}});
    f.doc->Roots().Select(form, true);
    // Marked after the set-up, so that undoing the drag alone brings the document back to
    // unmodified.
    f.doc->History().MarkSaved();
    const size_t steps = f.doc->History().UndoCount();
    // Takes hold of the form at its own position; its points are 20 pixels away, out of reach of
    // the pick.
    f.Drag(PixelOf(0, 0), PixelOf(20, 30));
    EXPECT_EQ(form->GetPosition(), CVector(20, 30, 0));
    EXPECT_EQ(form->Points().GetHead()->GetPosition(), CVector(30, 30, 0)); // the commit moved it
    ASSERT_EQ(f.doc->History().UndoCount(), steps + 1);
    EXPECT_EQ(f.doc->UndoLabel(), "Move");
    ASSERT_TRUE(f.doc->Undo());
    // Checked before form is used again, because the pointer is valid only if the undo kept the
    // same object.
    ASSERT_TRUE(f.doc->Roots().Contains(form));
    EXPECT_EQ(form->GetPosition(), CVector(0, 0, 0));
    EXPECT_EQ(form->Points().GetHead()->GetPosition(), CVector(10, 0, 0));
    EXPECT_FALSE(f.doc->IsModified());
    ASSERT_TRUE(f.doc->Redo());
    EXPECT_EQ(form->Points().GetHead()->GetPosition(), CVector(30, 30, 0));
}

TEST(ViewMouse, MovingAQuadrilateralCornerOutOfPlaneSplitsItAndUndoJoinsIt) {
    MouseFixture f;
    f.view.Tran().SetKind(VViewTran::kFront); // world (y, z) at pixel (200 + 2y, 150 - 2z)
    VObject* form = AddForm(*f.doc, {{0, 0, 0}, {20, 5, 0}, {20, 25, 0}, {0, 20, 0}});
    auto* quad = new VPolygon;
    for (VDrawable* p : form->Points())
        quad->AddPoint(static_cast<VPoint*>(p));
    form->CurrentLayer()->AddPolygon(quad);
    f.doc->BeginEdit("Add Polygon").Commit(); // the set-up is a step of its own
    f.doc->Roots().Select(form, true);
    f.doc->EditState().level = 1;
    // Taken before the drag, because picking the point selects it and moves it to the head of the
    // list.
    VPoint* corner = static_cast<VPoint*>(*std::next(form->Points().begin(), 2));
    // Pixel x = 250 is y = 25, which of the four corners only the third has. 16 pixels up are 8
    // units of z.
    f.Drag({250, 150}, {250, 134}); // lifts (20, 25, 0) by 8 out of the z = 0 plane
    EXPECT_EQ(corner->GetPosition(), CVector(20, 25, 8));
    EXPECT_EQ(form->CurrentLayer()->Polygons().GetCount(), 2u); // split into two triangles
    ASSERT_TRUE(f.doc->Undo());
    EXPECT_EQ(form->CurrentLayer()->Polygons().GetCount(), 1u);
    EXPECT_EQ(corner->GetPosition(), CVector(20, 25, 0));
    // The undo gives the original polygon its fourth point back, so quad can still be used.
    EXPECT_EQ(quad->Points().GetCount(), 4u);
}

TEST(ViewMouse, TransformDragIsUndoneBeforeTheModeChanges) {
    MouseFixture f;
    VObject* form = AddForm(*f.doc, {{10, 0, 0}});
    f.doc->Roots().Select(form, true);
    f.doc->EditState().editMode = 4;
    // In this mode the press need not hit anything: the drag starts away from the form, at pixel
    // (200, 150), and moves the selection by 40 pixels, 20 units of y.
    f.Drag({100, 100}, {140, 100});
    EXPECT_EQ(form->GetPosition(), CVector(0, 20, 0));
    EXPECT_EQ(f.doc->UndoLabel(), "Move");
    // The move is still open and not yet in this count, although UndoLabel already names it. Undo
    // closes it and takes it back, so the count is the same afterwards.
    const size_t steps = f.doc->History().UndoCount();
    ASSERT_TRUE(f.doc->Undo());
    ASSERT_TRUE(f.doc->Roots().Contains(form));
    EXPECT_EQ(form->GetPosition(), CVector(0, 0, 0));
    // Leaving the mode then commits nothing: no empty step, and the move can be redone.
    VLevelHost noWindows;
    VLevelContext context{*f.doc, f.shell, noWindows};
    ChangeMode(context, kModeSelect);
    EXPECT_EQ(f.doc->History().UndoCount(), steps); // the adding of the form
    EXPECT_EQ(f.doc->RedoLabel(), "Move");
    EXPECT_EQ(form->Points().GetHead()->GetPosition(), CVector(10, 0, 0));
}

TEST(ViewMouse, TransformDragsAndTheirCommitByTheModeChangeAreOneUndoStep) {
    MouseFixture f;
    VObject* form = AddForm(*f.doc, {{10, 0, 0}});
    f.doc->Roots().Select(form, true);
    VLevelHost noWindows;
    VLevelContext context{*f.doc, f.shell, noWindows};
    ChangeMode(context, kModeMove);
    const size_t steps = f.doc->History().UndoCount();
    f.Drag({100, 100}, {140, 100}); // two drags in the one mode
    // 20 pixels down add 10 units of x to the 20 of y from the first drag, which makes (10, 20, 0)
    // in all.
    f.Drag({100, 100}, {100, 120});
    EXPECT_EQ(f.doc->UndoLabel(), "Move");
    ChangeMode(context, kModeSelect); // commits: the points follow the form
    // The point started at (10, 0, 0) and follows by the same (10, 20, 0). Both drags and this
    // follow-up form the single step counted next.
    EXPECT_EQ(form->Points().GetHead()->GetPosition(), CVector(20, 20, 0));
    ASSERT_EQ(f.doc->History().UndoCount(), steps + 1);
    ASSERT_TRUE(f.doc->Undo());
    EXPECT_EQ(form->GetPosition(), CVector(0, 0, 0));
    EXPECT_EQ(form->Points().GetHead()->GetPosition(), CVector(10, 0, 0));
    ASSERT_TRUE(f.doc->Redo());
    EXPECT_EQ(form->GetPosition(), CVector(10, 20, 0));
    EXPECT_EQ(form->Points().GetHead()->GetPosition(), CVector(20, 20, 0));
}

TEST(ViewMouse, RightClickAtPointLevelAddsASnappedPointOnTheFormsPlane) {
    MouseFixture f;
    f.view.Tran().SetKind(VViewTran::kFront); // world (y, z) at pixel (200 + 2y, 150 - 2z)
    f.view.SetGridSnap(true);
    f.view.SetGridSize(10);
    VObject* form = AddForm(*f.doc, {});
    // Puts the form at x = 7, which is off the grid, so the check below can tell that x is taken
    // over without snapping.
    form->MoveAtDone(0, form, {7, 0, 0});
    f.doc->Roots().Select(form, true);
    f.doc->EditState().level = 1;
    f.mouse.OnRButtonDown({226, 184}, {}); // world y 13, z -17
    ASSERT_EQ(form->Points().GetCount(), 1u);
    VDrawable* point = form->Points().GetHead();
    // 13 snaps to 10 and -17 to -20. The Front view does not show x, so that comes from the form.
    EXPECT_EQ(point->GetPosition(), CVector(7, 10, -20)); // snapped, on the form's x plane
    EXPECT_TRUE(point->IsSelected());
    EXPECT_EQ(f.Status(), "Added Point ");
    EXPECT_EQ(f.doc->UndoLabel(), "Add Point");
    ASSERT_TRUE(f.doc->Undo());
    EXPECT_TRUE(form->Points().IsEmpty());
}

TEST(ViewMouse, AddedRootsAreUndoneAndRedone) {
    MouseFixture f;
    f.host.chooserAnswer = VAddRootChoice::Light;
    f.mouse.OnRButtonDown(PixelOf(5, 5), {});
    ASSERT_EQ(f.doc->Roots().GetCount(), 1u);
    EXPECT_EQ(f.doc->UndoLabel(), "Add Light");
    ASSERT_TRUE(f.doc->Undo());
    EXPECT_TRUE(f.doc->Roots().IsEmpty());
    ASSERT_TRUE(f.doc->Redo());
    ASSERT_EQ(f.doc->Roots().GetCount(), 1u);
    // Read through the list again, since the light added first need not be the object that the
    // redo brings back.
    EXPECT_EQ(f.doc->Roots().GetHead()->GetName(), "Lht1");
}

TEST(ViewMouse, DragAndMoveFollowTheMouseInEachParallelViewWithoutARepaint) {
    // 20 pixels right and 10 down are 10 and 5 world units along the view's axes.
    struct Case {
        int kind;
        CVector moved; // from (1, 2, 3)
    };
    // Right is +y in the Top and Front views but -x in the Right view; down is +x in the Top view
    // and -z in the other two.
    for (const Case& c : {Case{VViewTran::kTop, {6, 12, 3}}, Case{VViewTran::kFront, {1, 12, -2}},
                          Case{VViewTran::kRight, {-9, 2, -2}}}) {
        for (int mode : {1, 4}) { // Select-mode drag of a pick, Move-mode drag
            MouseFixture f;
            f.view.Tran().SetKind(c.kind);
            VLight* light = AddLight(*f.doc, "L", {1, 2, 3});
            // The light is selected beforehand because Move mode works on the selection. In Select
            // mode the press then falls on a selected light, and the drag must move it, not
            // deselect it.
            f.doc->Roots().Select(light, true);
            f.doc->EditState().editMode = mode;
            const VPixel at = f.view.Tran().WorldToScreenPoint(light->GetPosition());
            f.host.invalidations = 0;
            f.mouse.OnLButtonDown(at, {});
            for (int i = 1; i <= 4; ++i)
                f.mouse.OnMouseMove({int16_t(at.x + 5 * i), int16_t(at.y + 10 * i / 4)}, {});
            // Checked before the release, whose commit may invalidate the views.
            EXPECT_EQ(f.host.invalidations, 0) << c.kind << " mode " << mode;
            f.mouse.OnLButtonUp({int16_t(at.x + 20), int16_t(at.y + 10)}, {});
            EXPECT_EQ(light->GetPosition(), c.moved) << c.kind << " mode " << mode;
        }
    }
}

TEST(ViewMouse, LiftingACornerOfAHugeQuadrilateralSplitsIt) {
    MouseFixture f;
    // Products of such coordinates reach 1e600, far beyond a double. The last point falls on the
    // same pixel as the origin in the Top view, and the pick takes the origin because it comes
    // first in the list.
    VObject* form = AddForm(*f.doc, {{0, 0, 0}, {0, 1e300, 0}, {0, 1e300, 1e300}, {0, 0, 1e300}});
    auto* quad = new VPolygon;
    for (VDrawable* p : form->Points())
        quad->AddPoint(static_cast<VPoint*>(p));
    form->CurrentLayer()->AddPolygon(quad);
    f.doc->Roots().Select(form, true);
    f.doc->EditState().level = 1;
    f.Drag({200, 150}, {200, 200}); // the corner at the origin, 25 out of the x = 0 plane
    EXPECT_EQ(form->Points().GetHead()->GetPosition(), CVector(25, 0, 0));
    // The plane test does not overflow on such coordinates: the quadrilateral
    // is no longer planar and is split.
    EXPECT_EQ(form->CurrentLayer()->Polygons().GetCount(), 2u);
}

// Compares PixelSpan with truncating each value and testing the result against the span.
// Truncation goes toward zero, so pixel 0 takes in everything between -1 and 1: a span starting at
// 0 holds -0.5, and one ending before -2 does not hold -2.5.
TEST(ViewMouse, PixelSpansHoldExactlyWhatTruncatesIntoThem) {
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<double> values{inf, -inf, std::nan(""), 1e300, -1e300, 0.0, -0.0};
    // Values at, just beside and half a unit away from whole numbers, where a wrong open or closed
    // bound would show, including both ends of the 16-bit range.
    for (int n : {-32768, -32767, -6, -1, 0, 1, 2, 7, 32766, 32767})
        for (double c : {double(n) - 1, double(n), double(n) + 1})
            values.insert(values.end(),
                          {c, std::nextafter(c, inf), std::nextafter(c, -inf), c + 0.5, c - 0.5});
    // Spans that start or end at zero, lie on one side of it, touch the 16-bit limits or run one
    // past them; {4, 4} is empty and must hold nothing.
    for (auto [first, end] : {std::pair{0, 10},
                              {-5, 3},
                              {-7, -2},
                              {1, 2},
                              {-32768, 32767},
                              {-32768, -32767},
                              {32766, 32768},
                              {4, 4}})
        for (double c : values) {
            // isfinite stands first so that infinities and NaN never reach TruncateToShort; no
            // span may hold them.
            const bool truncated =
                std::isfinite(c) && TruncateToShort(c) >= first && TruncateToShort(c) < end;
            EXPECT_EQ(PixelSpan(first, end).Holds(c), truncated)
                << c << " in [" << first << ", " << end << ")";
        }
}
