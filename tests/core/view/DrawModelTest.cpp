// Wireframe drawing of the scene classes: remembered modes, near-plane clipping, the form box
// with coincident edges left out, axes and cameras.
#include "framework/RecordingSurface.h"
#include "model/Camera.h"
#include "model/DrawMode.h"
#include "model/Layer.h"
#include "model/Object.h"
#include "model/Point.h"
#include "model/Polygon.h"
#include "model/ViewTran.h"
#include "view/ElementPainter.h"

#include <gtest/gtest.h>

namespace {
using Segment = VRecordingSurface::Segment;

// A Top view of 400 x 300 pixels showing 100 units (4 pixels per unit, origin at (200, 150)).
void TopView(VViewTran& view) {
    view.SetKind(VViewTran::kTop);
    view.SetClientRect(0, 0, 400, 300);
}

// A cube form of side 10 at the origin, one layer with its bottom face.
struct CubeForm {
    VObject form;
    CubeForm() {
        auto* layer = new VLayer;
        form.AddLayer(layer);
        auto* bottom = new VPolygon;
        for (int i = 0; i < 8; ++i) {
            auto* p = new VPoint({i & 1 ? 10.0 : 0.0, i & 2 ? 10.0 : 0.0, i & 4 ? 10.0 : 0.0});
            form.AddPoint(p);
            if (i < 4) bottom->AddPoint(p);
        }
        layer->AddPolygon(bottom);
        form.RefreshDerived();
    }
};
} // namespace

TEST(DrawModel, PolygonOutlineCloses) {
    VViewTran view;
    TopView(view);
    VPoint a({0, 0, 0}), b({10, 0, 0}), c({0, 10, 0});
    VPolygon triangle;
    for (VPoint* p : {&a, &b, &c}) {
        p->worldPosition = p->localPosition;
        triangle.AddPoint(p);
    }
    VRecordingSurface surface;
    ElementPainter().Draw(triangle, view, surface, kDrawNormal);
    EXPECT_EQ(
        surface.Lines(),
        (std::vector<Segment>{{200, 150, 200, 190}, {200, 190, 240, 150}, {240, 150, 200, 150}}));
    EXPECT_EQ(surface.ops[1].pen, stock::kBlackPen);
}

TEST(DrawModel, ErasedPolygonStaysInvisibleInRepaints) {
    VViewTran view;
    TopView(view);
    VPoint a;
    VPolygon polygon;
    polygon.AddPoint(&a);
    VRecordingSurface surface;
    ElementPainter().Draw(polygon, view, surface, kDrawErase);
    EXPECT_EQ(surface.Lines().size(), 1u); // one point: a line of length zero, in white
    EXPECT_EQ(surface.ops.back().pen, stock::kWhitePen);
    surface.Clear();
    ElementPainter().Draw(polygon, view, surface, kDrawRepeat);
    EXPECT_TRUE(surface.ops.empty());
    ElementPainter().Draw(polygon, view, surface, kDrawNormal);
    ElementPainter().Draw(polygon, view, surface, kDrawPlain);
    surface.Clear();
    ElementPainter().Draw(polygon, view, surface, kDrawRepeat); // the plain mode is not remembered
    EXPECT_EQ(surface.Lines().size(), 1u);
    EXPECT_EQ(surface.ops.back().pen, stock::kBlackPen);
}

TEST(DrawModel, CameraViewClipsPolygonsAtTheNearPlane) {
    VCamera camera;
    camera.Place({0, 0, 0}, 100); // looks along -x: depth is -x, right is +y
    VViewTran view;
    view.SetKind(VViewTran::kCamera);
    view.SetCamera(&camera);
    view.SetClientRect(0, 0, 100, 100);
    // A square in the z = 0 plane from depth 20 to depth 0; the near plane is at depth 10.
    VPoint p[4] = {VPoint({-20, -5, 0}), VPoint({-20, 5, 0}), VPoint({0, 5, 0}),
                   VPoint({0, -5, 0})};
    VPolygon square;
    for (VPoint& q : p) {
        q.worldPosition = q.localPosition;
        square.AddPoint(&q);
    }
    VRecordingSurface surface;
    ElementPainter().Draw(square, view, surface, kDrawNormal);
    // 10 pixels per plane unit: depth 20 puts y = ±5 at x = 50 ± 25, depth 10 at 50 ± 50.
    // The last corner is outside, so the outline starts at the crossing into the first
    // corner and stays open between the two crossings.
    ASSERT_FALSE(surface.ops.empty());
    EXPECT_EQ(surface.ops[0].kind, VRecordingSurface::Op::Kind::MoveTo);
    EXPECT_EQ(surface.Lines(),
              (std::vector<Segment>{{0, 50, 25, 50}, {25, 50, 75, 50}, {75, 50, 100, 50}}));

    VPolygon behind;
    for (int i : {2, 3})
        behind.AddPoint(&p[i]);
    VRecordingSurface nothing;
    ElementPainter().Draw(behind, view, nothing, kDrawNormal);
    EXPECT_TRUE(nothing.Lines().empty());
}

TEST(DrawModel, CubeBoxInTopViewShowsFourEdgesAndRubberDrawsCancel) {
    CubeForm cube;
    VViewTran view;
    TopView(view);
    VRecordingSurface surface;
    ElementPainter().Draw(cube.form, view, surface, kDrawRubberBox);
    std::vector<Segment> lines = surface.Lines();
    // The frame's three arms, then the box: each edge seen twice over is drawn once (drawing
    // it twice would invert it away); the vertical edges shrink to dots.
    ASSERT_EQ(lines.size(), 3u + 8u);
    std::vector<Segment> box;
    for (size_t i = 3; i < lines.size(); ++i)
        if (lines[i].x1 != lines[i].x2 || lines[i].y1 != lines[i].y2) box.push_back(lines[i]);
    EXPECT_EQ(box, (std::vector<Segment>{{200, 190, 200, 150},
                                         {240, 190, 240, 150},
                                         {200, 150, 240, 150},
                                         {200, 190, 240, 190}}));
    for (const auto& op : surface.ops) {
        if (op.kind == VRecordingSurface::Op::Kind::LineTo) {
            EXPECT_EQ(op.rasterOp, VRasterOp::Invert);
        }
    }
    EXPECT_TRUE(surface.Texts().empty()); // rubber drawing has no labels
}

TEST(DrawModel, FormRepaintLetsEachPolygonUseItsOwnMode) {
    CubeForm cube;
    VViewTran view;
    TopView(view);
    VRecordingSurface surface;
    ElementPainter().Draw(cube.form, view, surface, kDrawNormal);
    auto* polygon = static_cast<VPolygon*>(cube.form.CurrentLayer()->Polygons().GetHead());
    ElementPainter().Draw(*polygon, view, surface, kDrawHighlight);
    surface.Clear();
    ElementPainter().Draw(cube.form, view, surface, kDrawRepeat);
    EXPECT_EQ(surface.ops.back().pen.color, (VColor{255, 50, 50}));
    // Quick Draw shows the box even in a repaint.
    cube.form.SetQuickDraw(true);
    surface.Clear();
    ElementPainter().Draw(cube.form, view, surface, kDrawRepeat);
    EXPECT_EQ(surface.Lines().size(), 3u + 8u);
}

TEST(DrawModel, AxisArmsAndLabels) {
    VAxis axis;
    VViewTran view;
    view.SetKind(VViewTran::kFront); // h = y, v = -z
    view.SetClientRect(0, 0, 400, 300);
    VRecordingSurface surface;
    ElementPainter().Draw(axis, view, surface, kDrawNormal);
    EXPECT_EQ(
        surface.Lines(),
        (std::vector<Segment>{{200, 150, 200, 150}, {200, 150, 240, 150}, {200, 150, 200, 110}}));
    EXPECT_EQ(surface.Texts(), (std::vector<std::string>{"x", "y", "z"}));
    EXPECT_EQ(surface.CurrentTextAlign(),
              (VTextAlign{VTextAlign::Horizontal::Center, VTextAlign::Vertical::Baseline}));
}

TEST(DrawModel, CameraIsNotDrawnThroughItselfAndShowsItsLabels) {
    VCamera camera;
    camera.Place({0, 0, 0}, 100);
    VViewTran top;
    TopView(top);
    VRecordingSurface surface;
    ElementPainter().Draw(camera, top, surface, kDrawNormal);
    EXPECT_EQ(surface.Lines().size(), 2u);
    EXPECT_EQ(surface.Texts(), (std::vector<std::string>{"C", "*", "U"}));
    surface.Clear();
    ElementPainter().DrawHandle(camera, top, surface, kDrawNormal);
    EXPECT_EQ(surface.ops.size(), 3u);

    VViewTran through;
    through.SetKind(VViewTran::kCamera);
    through.SetCamera(&camera);
    through.SetClientRect(0, 0, 100, 100);
    VRecordingSurface none;
    ElementPainter().Draw(camera, through, none, kDrawNormal);
    EXPECT_TRUE(none.ops.empty());
}

TEST(DrawModel, PolygonLevelMarkersDrawThePointsFirst) {
    CubeForm cube;
    VViewTran view;
    TopView(view);
    VRecordingSurface surface;
    ElementPainter().DrawLevelHandles(cube.form, 3, view, surface, kDrawNormal);
    // Eight grey point outlines from the form, four more from the polygon, then its own marker.
    ASSERT_EQ(surface.ops.size(), 8u + 4u + 1u);
    EXPECT_EQ(surface.ops[0].kind, VRecordingSurface::Op::Kind::Rectangle);
    EXPECT_EQ(surface.ops.back().kind, VRecordingSurface::Op::Kind::FillRect);
    EXPECT_EQ(surface.ops.back().x1, 218); // centre (5, 5) at pixel (220, 170)
}
