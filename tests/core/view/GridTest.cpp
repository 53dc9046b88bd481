// The grid: which lines a view gets, their order, extent and pens, and when there is none.
#include "view/Grid.h"
#include "ViewTestSupport.h"
#include "framework/RecordingSurface.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace viewtest;

TEST(Grid, ReachesAboutOneViewWidthBeyondTheCentre) {
    struct Case {
        int center, viewWidth;
        double size;
        int first, last;
    };
    for (const Case& c : {Case{3, 100, 10, -9, 10}, Case{-7, 100, 10, -10, 9},
                          Case{0, 200, 25, -8, 8}, Case{0, 100, 0.5, -200, 200},
                          // beyond the 16-bit indices the line count is pinned
                          Case{0, 100, 0.001, -32768, 32767},
                          // the sums wrap as 16-bit integers do, leaving no line
                          Case{32000, 1000, 1000, 31, -32}}) {
        const VGridRange r = GridRange(c.center, c.viewWidth, c.size);
        EXPECT_EQ(r.first, c.first) << c.center << " " << c.size;
        EXPECT_EQ(r.last, c.last) << c.center << " " << c.size;
    }
}

TEST(Grid, VerticalLinesFirstThenHorizontalWithTheAxesInBlue) {
    // Top view, 2 pixels per unit, centre (3, -7): vertical lines at h = -90 .. 100,
    // horizontal ones at v = -100 .. 90, each across the other axis' range.
    VViewTran view;
    SetUpView(view, VViewTran::kTop, 100, 200, 200);
    view.SetCenter(3, -7);
    VRecordingSurface surface;
    const VPen before = surface.CurrentPen();
    DrawGrid(view, 10.0, surface);
    const auto lines = surface.Lines();
    ASSERT_EQ(lines.size(), 40u);
    auto px = [](double h) { return int((h - 3) * 2 + 100); };
    auto py = [](double v) { return int((v + 7) * 2 + 100); };
    EXPECT_EQ(lines.front(), (VRecordingSurface::Segment{px(-90), py(-100), px(-90), py(90)}));
    EXPECT_EQ(lines[19], (VRecordingSurface::Segment{px(100), py(-100), px(100), py(90)}));
    EXPECT_EQ(lines[20], (VRecordingSurface::Segment{px(-90), py(-100), px(100), py(-100)}));
    EXPECT_EQ(lines.back(), (VRecordingSurface::Segment{px(-90), py(90), px(100), py(90)}));

    const VPen axis{VPen::Style::Dot, 1, {0, 0, 128}};
    const VPen grey{VPen::Style::Dot, 1, {128, 128, 128}};
    std::vector<int> blue;
    int index = 0;
    for (const auto& op : surface.ops) {
        if (op.kind != VRecordingSurface::Op::Kind::LineTo) continue;
        if (op.pen == axis)
            blue.push_back(index);
        else
            EXPECT_EQ(op.pen, grey);
        ++index;
    }
    EXPECT_EQ(blue, (std::vector<int>{9, 30})); // h = 0 and v = 0
    EXPECT_EQ(surface.CurrentPen(), before);
}

TEST(Grid, FrontAndRightViewsPutTheirAxesOnTheWindow) {
    // A Front view shows y across and z up; a Right view -x across: the blue
    // vertical line of each is its h = 0 axis through the window's centre.
    for (int kind : {VViewTran::kFront, VViewTran::kRight}) {
        VViewTran view;
        SetUpView(view, kind, 100, 100, 100);
        VRecordingSurface surface;
        DrawGrid(view, 50.0, surface);
        const auto lines = surface.Lines();
        ASSERT_EQ(lines.size(), 10u) << kind;
        EXPECT_EQ(lines[2], (VRecordingSurface::Segment{50, -50, 50, 150})) << kind;
        EXPECT_EQ(lines[7], (VRecordingSurface::Segment{-50, 50, 150, 50})) << kind;
    }
}

TEST(Grid, NoneInCameraViewsOrWithoutSize) {
    for (auto [kind, size] : {std::pair<int, double>{VViewTran::kCamera, 10.0},
                              {VViewTran::kTop, 0.0},
                              {VViewTran::kTop, -5.0},
                              {VViewTran::kTop, std::nan("")}}) {
        VViewTran view;
        SetUpView(view, kind, 100, 200, 200);
        VRecordingSurface surface;
        DrawGrid(view, size, surface);
        EXPECT_TRUE(surface.ops.empty()) << kind << " " << size;
    }
}
