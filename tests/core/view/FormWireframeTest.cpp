// Wireframe drawing of forms: polygons or the box, markers by level, the redraw of touched
// polygons, and the paint of a whole view as a picture.
#include "ViewTestSupport.h"
#include "framework/RasterSurface.h"
#include "framework/RecordingSurface.h"
#include "model/Camera.h"
#include "model/DrawMode.h"
#include "model/Layer.h"
#include "model/Light.h"
#include "model/Object.h"
#include "model/Point.h"
#include "model/Polygon.h"
#include "view/ElementPainter.h"
#include "view/ViewPaint.h"

#include <gtest/gtest.h>

using namespace viewtest;

namespace {

/// A form with one layer of polygons over local corner points.
struct FormBuilder {
    // Points and polygons are added through the methods below, and RefreshDerived must follow once
    // the shape or the position is complete. Cube does this itself; tests that place points by
    // hand call it on their own.
    VObject form;
    VLayer* layer = new VLayer;
    std::vector<VPoint*> points;

    FormBuilder() { form.AddLayer(layer); }
    // The order of the calls matters: Polygon refers to points by their index in this sequence.
    void Point(const CVector& local) {
        points.push_back(new VPoint(local));
        form.AddPoint(points.back());
    }
    VPolygon* Polygon(std::initializer_list<int> corners) {
        auto* polygon = new VPolygon;
        for (int i : corners)
            polygon->AddPoint(points[size_t(i)]);
        layer->AddPolygon(polygon);
        return polygon;
    }
    /// A cube of half-size s around the form's origin, six quadrilaterals.
    void Cube(double s) {
        // The bits of i choose the signs: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5 (binary
        // 101) is therefore (s, -s, s).
        for (int i = 0; i < 8; ++i)
            Point({i & 1 ? s : -s, i & 2 ? s : -s, i & 4 ? s : -s});
        // Neighbouring indices in a face differ in one bit, so each outline runs along cube edges.
        // The order 0, 1, 2, 3 would cut across the face from 1 to 2.
        for (auto face : {std::initializer_list<int>{0, 1, 3, 2},
                          {4, 5, 7, 6},
                          {0, 1, 5, 4},
                          {2, 3, 7, 6},
                          {0, 2, 6, 4},
                          {1, 3, 7, 5}})
            Polygon(face);
        form.RefreshDerived();
    }
};

/// Lines that are more than a point.
size_t VisibleLines(const VRecordingSurface& s) {
    // Each comparison adds 0 or 1, so lines whose two ends share a pixel are left out of the
    // count.
    size_t n = 0;
    for (const auto& line : s.Lines())
        n += line.x1 != line.x2 || line.y1 != line.y2;
    return n;
}

} // namespace

// As polygons the cube gives 6 faces of 4 edges, 24 lines, with shared edges drawn twice. The box
// has 12 edges, of which 4 coincide with others when seen from above and are left out, so 8
// remain. Quick Draw turns the normal mode into the box, and the plain and rubber box modes show
// it without that.
TEST(FormWireframe, PolygonsOrTheBoxByMode) {
    FormBuilder b;
    b.Cube(4);
    VViewTran view;
    SetUpView(view, VViewTran::kTop, 40, 40, 40);
    struct Case {
        int mode;
        bool quickDraw;
        size_t lines; // the frame's three arms come first
    };
    for (const Case& c : {Case{kDrawNormal, false, 3 + 24}, Case{kDrawPlain, false, 3 + 8},
                          Case{kDrawRubberBox, false, 3 + 8}, Case{kDrawNormal, true, 3 + 8},
                          Case{kDrawRubber, false, 3 + 24}}) {
        b.form.SetQuickDraw(c.quickDraw);
        VRecordingSurface s;
        ElementPainter().Draw(b.form, view, s, c.mode);
        EXPECT_EQ(s.Lines().size(), c.lines) << c.mode << " " << c.quickDraw;
    }
    // Drawn as its box, the cube seen from above shows four edges.
    b.form.SetQuickDraw(true);
    VRecordingSurface s;
    ElementPainter().Draw(b.form, view, s, kDrawNormal);
    // Two arms of the frame lie in the picture plane, and so do four edges of the box. The four
    // vertical edges shrink to points and are not counted.
    EXPECT_EQ(VisibleLines(s), 2u + 4u); // the frame's z arm is a point too
}

// Rubber drawing inverts pixels, so a second identical pass restores them, which is how a dragged
// box is wiped without a repaint. The check in between proves that the first pass changed
// something; without it, a draw that did nothing would pass too.
TEST(FormWireframe, InvertedBoxTwiceLeavesThePicture) {
    FormBuilder b;
    b.Cube(6);
    b.form.SetPosition({2, 3, 0});
    b.form.RefreshDerived();
    VViewTran view;
    SetUpView(view, VViewTran::kTop, 40, 40, 40);
    VRasterSurface raster(40, 40);
    ElementPainter().Draw(b.form, view, raster, kDrawNormal);
    const auto before = Picture(raster);
    ElementPainter().Draw(b.form, view, raster, kDrawRubberBox);
    EXPECT_NE(Picture(raster), before);
    ElementPainter().Draw(b.form, view, raster, kDrawRubberBox);
    EXPECT_EQ(Picture(raster), before);
}

TEST(FormWireframe, RepaintUsesEachPolygonsRememberedMode) {
    FormBuilder b;
    b.Cube(4);
    VViewTran view;
    SetUpView(view, VViewTran::kFront, 40, 40, 40);
    VPolygon* first = static_cast<VPolygon*>(b.layer->Polygons().GetHead());
    // This call is made for its side effect, the highlight mode remembered by the polygon, and its
    // recording is thrown away. Draw takes the surface by reference, and dereferencing the pointer
    // gives it an object that lives until the end of the statement.
    ElementPainter().Draw(*first, view, *std::make_unique<VRecordingSurface>(), kDrawHighlight);
    VRecordingSurface s;
    ElementPainter().Draw(b.form, view, s, kDrawRepeat);
    const VColor red{255, 50, 50}, black{0, 0, 0};
    std::vector<VColor> colours;
    for (const auto& op : s.ops)
        if (op.kind == VRecordingSurface::Op::Kind::LineTo) colours.push_back(op.pen.color);
    ASSERT_EQ(colours.size(), 3u + 24u);
    // Entries 0 to 2 are the arms of the frame. The first polygon follows with its four edges at 3
    // to 6, in the remembered red, and the 20 edges of the other faces stay black.
    for (size_t i = 3; i < colours.size(); ++i)
        EXPECT_EQ(colours[i], i < 7 ? red : black) << i;
}

TEST(FormWireframe, CameraViewComputesCameraSpaceFirst) {
    FormBuilder b;
    b.Cube(4);
    VCamera camera;
    // The three points are written directly, so RecomputeBasis has to run before the camera is
    // used. The eye looks along -x from 100 units away, with +z up.
    camera.Eye().worldPosition = {100, 0, 0};
    camera.Look().worldPosition = {0, 0, 0};
    camera.Up().worldPosition = {100, 0, 10};
    camera.RecomputeBasis();
    VViewTran view;
    SetUpView(view, VViewTran::kCamera, 100, 200, 200);
    view.SetCamera(&camera);
    VRecordingSurface s;
    ElementPainter().Draw(b.form, view, s, kDrawNormal);
    // Corner 0 is (-4, -4, -4) in the world. Camera space holds right, up and depth: right is y,
    // up is z, and the depth is 100 - (-4) = 104.
    EXPECT_EQ(b.points[0]->scratch, CVector(-4, -4, 104));
    b.form.SetQuickDraw(true);
    ElementPainter().Draw(b.form, view, s, kDrawNormal);
    // The box has corner points of its own, so drawing it must fill their camera coordinates
    // separately from those of the form's points.
    EXPECT_EQ(b.form.Box().Corner(0).scratch, CVector(-4, -4, 104));
}

// Level 0 gives one marker for the form and level 1 one for each of its three points. At level 3
// the normal mode gives two rounds of three outlines and one filled marker, while erasing gives
// four fills, one round of three points and the marker. A change in the order of drawing fails the
// test as well, since the kinds are compared in sequence.
TEST(FormWireframe, MarkersByLevel) {
    FormBuilder b;
    b.Point({0, 0, 0});
    b.Point({10, 0, 0});
    b.Point({0, 10, 0});
    VPolygon* polygon = b.Polygon({0, 1, 2});
    b.form.RefreshDerived();
    VViewTran view;
    SetUpView(view, VViewTran::kTop, 100, 100, 100);
    using Kind = VRecordingSurface::Op::Kind;
    struct Case {
        int level, mode;
        std::vector<Kind> ops;
    };
    const Kind fill = Kind::FillRect, outline = Kind::Rectangle;
    for (const Case& c :
         {Case{0, kDrawNormal, {fill}}, Case{1, kDrawNormal, {fill, fill, fill}},
          // polygons: the form's points in grey outline, then the polygon's own points
          // and its marker at the centroid
          Case{3, kDrawNormal, {outline, outline, outline, outline, outline, outline, fill}},
          Case{3, kDrawErase, {fill, fill, fill, fill}}}) {
        VRecordingSurface s;
        ElementPainter().DrawLevelHandles(b.form, c.level, view, s, c.mode);
        std::vector<Kind> kinds;
        for (const auto& op : s.ops)
            if (op.kind == fill || op.kind == outline) kinds.push_back(op.kind);
        EXPECT_EQ(kinds, c.ops) << "level " << c.level << " mode " << c.mode;
    }
    VRecordingSurface centroid;
    ElementPainter().DrawHandle(*polygon, view, centroid, kDrawNormal);
    // The centroid is (10/3, 10/3). At one pixel per unit around the centre (50, 50) it falls on
    // pixel 53 in both directions, and the marker begins 2 pixels before it.
    EXPECT_EQ((std::pair{centroid.ops.back().x1, centroid.ops.back().y1}),
              (std::pair{53 - 2, 53 - 2}));
}

// Corner 0 belongs to the faces 0-1-3-2, 0-1-5-4 and 0-2-6-4, so marking it touches three polygons
// of four edges, 12 lines. The rubber modes draw nothing at the point level, level 2 draws nothing
// here, and level 0 draws the whole form with its frame.
TEST(FormWireframe, DrawLevelRedrawsTouchedPolygonsAtThePointLevel) {
    FormBuilder b;
    b.Cube(4);
    VViewTran view;
    SetUpView(view, VViewTran::kTop, 40, 40, 40);
    b.form.MarkPolygonsWithPoint(1, b.points[0]); // three faces meet at a corner
    struct Case {
        int level, mode;
        size_t lines;
    };
    for (const Case& c :
         {Case{1, kDrawNormal, 12}, Case{1, kDrawErase, 12}, Case{1, kDrawRubber, 0},
          Case{1, kDrawRubberBox, 0}, Case{2, kDrawNormal, 0}, Case{0, kDrawNormal, 3 + 24}}) {
        VRecordingSurface s;
        ElementPainter().DrawLevel(b.form, c.level, view, s, c.mode);
        EXPECT_EQ(s.Lines().size(), c.lines) << "level " << c.level << " mode " << c.mode;
    }
}

TEST(FormWireframe, PaintOfATopViewPicture) {
    // 48 x 48 pixels over 48 units with a grid of 16: lines at pixels 8, 24 and 40,
    // the one through 24 being the world axis.
    VViewTran view;
    // At one pixel per unit the world origin falls on pixel (24, 24). In a top view y runs to the
    // right and x runs down.
    SetUpView(view, VViewTran::kTop, 48, 48, 48);
    FormBuilder b;
    b.Point({-4, -4, 0});
    b.Point({4, -4, 0});
    b.Point({4, 4, 0});
    b.Point({-4, 4, 0});
    // The points were added in order around the square, so unlike the corners from Cube they can
    // be joined in index order.
    b.Polygon({0, 1, 2, 3});
    // Puts the centre of the square at column 24 + 10 = 34 and row 24 - 10 = 14. With a half-size
    // of 4 it covers columns 30 to 38 and rows 10 to 18 of the picture.
    b.form.SetPosition({-10, 10, 0});
    b.form.RefreshDerived();
    VLight light;
    // The same reckoning puts the light at column 12, row 36, the middle of its red marker.
    light.SetPosition({12, -12, 0});
    VObList roots;
    roots.AddTail(&b.form);
    roots.AddTail(&light);
    roots.Select(&light, true);
    VRasterSurface raster(48, 48);
    PrepareSurface(raster);
    PaintView({view, 16.0, roots, 0, false}, raster,
              [&] { return std::unique_ptr<VSurface>(raster.FreshSurface()); });
    // The list holds the addresses of objects on the stack, so it is emptied before they go out of
    // scope.
    roots.RemoveAll();
    // The dotted grid with the blue axes, the indicator 2 pixels wide at the bottom
    // left, the form's square with its frame (arms down and to the right) and black
    // marker, the light's olive star with its red marker (it is selected).
    // clang-format off
    EXPECT_TRUE(MatchesPicture(raster, {
        "........g...............b...............g.......",
        "........g...............b...............g.......",
        "........g...............b...............g.......",
        "................................................",
        "................................................",
        "................................................",
        "........g...............b...............g.......",
        "........g...............b...............g.......",
        "ggg...ggg...ggg...ggg...ggg...ggg...ggg.g.ggg...",
        "................................................",
        "..............................#########.........",
        "..............................#.......#.........",
        "........g...............b.....#.#####.#.g.......",
        "........g...............b.....#.#####.#.g.......",
        "....##..g...............b.....#.############....",
        "....##........................#.#####.#.........",
        "....##........................#.#####.#.........",
        "....##........................#...#...#.........",
        "....##..g...............b.....#########.g.......",
        "....##..g...............b.........#.....g.......",
        "....##..g...............b.........#.....g.......",
        "....##............................#.............",
        "....##............................#.............",
        "....##............................#.............",
        "bbb.##bbb...bbb...bbb...bbb...bbb...bbb.g.bbb...",
        "....##..g...............b...............g.......",
        "....##..g...............b...............g.......",
        "....##..........................................",
        "....##......o...................................",
        "....##......o...................................",
        "....##..g...o...........b...............g.......",
        "....##..g...o...........b...............g.......",
        "....##..g...o...........b...............g.......",
        "....##..........................................",
        "....##....rrrrr.................................",
        "....##....rrrrr.................................",
        "....ooooo.rrrrr.ooooo...b...............g.......",
        "....##..g.rrrrr.........b...............g.......",
        "....##..g.rrrrr.........b...............g.......",
        "....##..........................................",
        "ggg.##ggg...ogg...ggg...ggg...ggg...ggg...ggg...",
        "....##......o...................................",
        "....##..g...o...........b...............g.......",
        "....##..g...o...........b...............g.......",
        "....########o#######################....g.......",
        "....################################............",
        "................................................",
        "................................................",
    }));
    // clang-format on
}
