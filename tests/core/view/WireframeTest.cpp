// Wireframe drawing of the drawables: polygons in every view kind with the near-plane cut,
// remembered modes, the form box with its coincident edges, and pictures of the results.
#include "ViewTestSupport.h"
#include "framework/RasterSurface.h"
#include "framework/RecordingSurface.h"
#include "model/BoundingBox.h"
#include "model/Camera.h"
#include "model/DrawMode.h"
#include "model/Light.h"
#include "model/Point.h"
#include "model/Polygon.h"
#include "view/ElementPainter.h"
#include "view/ViewPaint.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

using namespace viewtest;
using Segment = VRecordingSurface::Segment;

namespace {

/// Points at world positions and a polygon through them in the given order.
struct PolygonFixture {
    std::vector<std::unique_ptr<VPoint>> points;
    VPolygon polygon;
    explicit PolygonFixture(const std::vector<CVector>& positions) {
        for (const CVector& p : positions) {
            points.push_back(std::make_unique<VPoint>());
            points.back()->worldPosition = p;
            polygon.AddPoint(points.back().get());
        }
    }
};

/// The figure a surface drew: "M" for a move, "L" for a line, with the pixel.
std::vector<std::string> Figure(const VRecordingSurface& s) {
    std::vector<std::string> out;
    for (const auto& op : s.ops) {
        if (op.kind == VRecordingSurface::Op::Kind::MoveTo)
            out.push_back("M" + std::to_string(op.x1) + "," + std::to_string(op.y1));
        if (op.kind == VRecordingSurface::Op::Kind::LineTo)
            out.push_back("L" + std::to_string(op.x2) + "," + std::to_string(op.y2));
    }
    return out;
}

/// A camera at (100, 0, 0) looking at the origin with z up: camera space is
/// (y, z, 100 - x); lens distance and frame width 10.
void LookDownX(VCamera& camera) {
    camera.Eye().worldPosition = {100, 0, 0};
    camera.Look().worldPosition = {0, 0, 0};
    camera.Up().worldPosition = {100, 0, 10};
    camera.RecomputeBasis();
}

} // namespace

TEST(Wireframe, ParallelPolygonIsAClosedOutline) {
    VViewTran view;
    SetUpView(view, VViewTran::kTop, 100, 100, 100);
    PolygonFixture f({{0, 0, 0}, {10, 0, 0}, {10, 20, 0}});
    VRecordingSurface s;
    ElementPainter().Draw(f.polygon, view, s, kDrawNormal);
    EXPECT_EQ(Figure(s), (std::vector<std::string>{"M50,50", "L50,60", "L70,60", "L50,50"}));
    EXPECT_EQ(s.CurrentPen(), stock::kBlackPen);

    PolygonFixture one({{5, 5, 0}});
    VRecordingSurface single;
    ElementPainter().Draw(one.polygon, view, single, kDrawNormal);
    EXPECT_EQ(Figure(single), (std::vector<std::string>{"M55,55", "L55,55"}));

    for (int kind : {VViewTran::kTop, VViewTran::kCamera}) {
        PolygonFixture empty({});
        VViewTran v;
        SetUpView(v, kind, 100, 100, 100);
        VRecordingSurface none;
        ElementPainter().Draw(empty.polygon, v, none, kDrawNormal);
        EXPECT_TRUE(none.ops.empty()) << kind;
    }
}

TEST(Wireframe, CameraViewCutsPolygonsAtTheNearPlane) {
    VCamera camera;
    LookDownX(camera);
    VViewTran view;
    SetUpView(view, VViewTran::kCamera, 100, 200, 200); // 20 pixels per unit at depth f
    view.SetCamera(&camera);
    // Two points in front of the eye but nearer than the lens distance (depth 5),
    // two well beyond it (depth 50); the cuts lie at depth 10.
    const CVector nearA{95, -5, 5}, nearB{95, 5, 5}, farA{50, 5, -5}, farB{50, -5, -5};
    struct Case {
        std::vector<CVector> ring;
        std::vector<std::string> figure;
    };
    for (const Case& c : {
             // the last point is beyond the plane: the outline closes on it
             Case{{nearA, nearB, farA, farB},
                  {"M80,120", "L0,22", "L200,22", "L120,120", "L80,120"}},
             // the last point is too near: the outline stays open between the cuts
             Case{{farA, farB, nearA, nearB}, {"M200,22", "L120,120", "L80,120", "L0,22"}},
             Case{{nearA, nearB, {95, 0, -5}}, {}},
         }) {
        PolygonFixture f(c.ring);
        VRecordingSurface s;
        ElementPainter().Draw(f.polygon, view, s, kDrawNormal);
        EXPECT_EQ(Figure(s), c.figure);
    }
}

TEST(Wireframe, PolygonRemembersItsModeAndStaysErased) {
    VViewTran view;
    SetUpView(view, VViewTran::kTop, 100, 100, 100);
    PolygonFixture f({{0, 0, 0}, {10, 0, 0}, {10, 20, 0}});
    const VPen red{VPen::Style::Solid, 1, {255, 50, 50}};
    VRecordingSurface s;
    ElementPainter().Draw(f.polygon, view, s, kDrawHighlight);
    ElementPainter().Draw(f.polygon, view, s,
                          kDrawPlain); // a plain repaint does not forget the highlight
    s.Clear();
    ElementPainter().Draw(f.polygon, view, s, kDrawRepeat);
    ASSERT_FALSE(s.Lines().empty());
    EXPECT_EQ(s.ops.back().pen, red);

    ElementPainter().Draw(f.polygon, view, s, kDrawErase);
    s.Clear();
    ElementPainter().Draw(f.polygon, view, s, kDrawRepeat);
    ElementPainter().Draw(f.polygon, view, s, kDrawRepeat);
    EXPECT_TRUE(s.ops.empty()); // erased polygons stay away from repaints
    ElementPainter().Draw(f.polygon, view, s, kDrawNormal);
    EXPECT_EQ(s.Lines().size(), 3u);
}

TEST(Wireframe, BoxSeenAlongAnAxisDrawsEachEdgeOnce) {
    VBoundingBox box;
    box.Include({-4, -4, -4});
    box.Include({4, 4, 4});
    box.SetOtherCorners();
    for (int i = 0; i < VBoundingBox::kCornerCount; ++i)
        box.Corner(i).worldPosition = box.Corner(i).localPosition;
    struct Case {
        int kind;
        size_t edges;
    };
    for (const Case& c :
         {Case{VViewTran::kTop, 4}, Case{VViewTran::kFront, 4}, Case{VViewTran::kRight, 4}}) {
        VViewTran view;
        SetUpView(view, c.kind, 12, 12, 12);
        VRecordingSurface s;
        ElementPainter().Draw(box, view, s, kDrawNormal);
        size_t visible = 0; // the edges along the view direction shrink to points
        for (const Segment& line : s.Lines())
            visible += line.x1 != line.x2 || line.y1 != line.y2;
        EXPECT_EQ(visible, c.edges) << c.kind;
        EXPECT_EQ(s.Lines().size(), 8u) << c.kind;
    }

    // Inverting twice leaves the screen as it was; the square lacks its top-right
    // corner because every edge leaves out its end pixel.
    VViewTran top;
    SetUpView(top, VViewTran::kTop, 12, 12, 12);
    VRasterSurface raster(12, 12);
    ElementPainter().Draw(box, top, raster, kDrawNormal);
    // clang-format off
    EXPECT_TRUE(MatchesPicture(raster, {
        "............",
        "............",
        "..########..",
        "..#.......#.",
        "..#.......#.",
        "..#.......#.",
        "..#.......#.",
        "..#.......#.",
        "..#.......#.",
        "..#.......#.",
        "..#########.",
        "............",
    }));
    // clang-format on
    VRasterSurface before(12, 12);
    raster.Clear();
    ElementPainter().Draw(box, top, raster, kDrawRubberBox);
    EXPECT_EQ(raster.Pixel(2, 5), (VColor{0, 0, 0}));
    ElementPainter().Draw(box, top, raster, kDrawRubberBox);
    EXPECT_EQ(Picture(raster), Picture(before));
}

TEST(Wireframe, BoxKeepsTheSurfacesRasterOperationOnRepeat) {
    VBoundingBox box;
    box.Include({-4, -4, -4});
    box.Include({4, 4, 4});
    box.SetOtherCorners();
    for (int i = 0; i < VBoundingBox::kCornerCount; ++i)
        box.Corner(i).worldPosition = box.Corner(i).localPosition;
    VViewTran view;
    SetUpView(view, VViewTran::kTop, 12, 12, 12);
    VRecordingSurface s;
    s.SetRasterOp(VRasterOp::Invert);
    ElementPainter().Draw(box, view, s, kDrawRepeat);
    ASSERT_FALSE(s.Lines().empty());
    EXPECT_EQ(s.ops.back().rasterOp, VRasterOp::Invert);
    EXPECT_EQ(s.ops.back().pen, stock::kBlackPen);
    VBoundingBox empty;
    VRecordingSurface none;
    ElementPainter().Draw(empty, view, none, kDrawNormal);
    EXPECT_TRUE(none.ops.empty());
}

TEST(Wireframe, CameraAndLightInATopViewPicture) {
    // 40 x 24 pixels over 40 units: one pixel per unit, the origin at (20, 12).
    VViewTran view;
    SetUpView(view, VViewTran::kTop, 40, 40, 24);
    VCamera camera;
    camera.Eye().worldPosition = {0, -16, 0};
    camera.Look().worldPosition = {0, -4, 0};
    camera.Up().worldPosition = {-8, -16, 0};
    camera.RecomputeBasis();
    VLight light;
    light.SetPosition({0, 10, 0});
    VRasterSurface raster(40, 24);
    PrepareSurface(raster);
    ElementPainter().Draw(camera, view, raster, kDrawNormal);
    ElementPainter().Draw(light, view, raster, kDrawNormal);
    EXPECT_EQ(raster.TextCount(), 3); // "C", "*" and "U"
    // The camera's two grey lines; the light's star without its z arms, which
    // shrink to one pixel in a Top view and are both left out.
    // clang-format off
    EXPECT_TRUE(MatchesPicture(raster, {
        "........................................",
        "........................................",
        "........................................",
        "........................................",
        "..............................o.........",
        "....g.........................o.........",
        "....g.........................o.........",
        "....g.........................o.........",
        "....g.........................o.........",
        "....g...................................",
        "....g...................................",
        "....g...................................",
        "....gggggggggggg......ooooo.......ooooo.",
        "........................................",
        "........................................",
        "........................................",
        "..............................o.........",
        "..............................o.........",
        "..............................o.........",
        "..............................o.........",
        "..............................o.........",
        "........................................",
        "........................................",
        "........................................",
    }));
    // clang-format on
}
