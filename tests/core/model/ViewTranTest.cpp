// VViewTran: projections of every kind, the screen-to-world inverse, picking, draw pens and the
// record.
#include "model/ViewTran.h"
#include "ModelTestUtil.h"
#include "framework/RecordingSurface.h"
#include "model/Camera.h"
#include "model/DrawMode.h"

#include <gtest/gtest.h>

using namespace modeltest;

namespace {
// Checks how a view maps world points to pixels and back, when two points count as near, which pen
// and colours a draw mode selects, and what the view's stored record looks like. SetUpView gives a
// view its kind, the world width it shows and its client size, and the scale follows as pixels
// divided by width. The stream tests run the view through Store and Load and compare against bytes
// built by hand.
void SetUpView(VViewTran& view, int kind, int viewWidth, int width, int height) {
    view.SetKind(kind);
    view.SetViewWidth(viewWidth);
    view.SetClientRect(0, 0, width, height);
}
} // namespace

// Top puts y across and x down: (10, 20, 5) lands at 200 + 4 * 20 = 280 and 150 + 4 * 10 = 190.
// Front puts y across and z up, so v is 150 - 4 * 5 = 130. Right runs x leftwards, so h is 200 - 4
// * 10 = 160.
TEST(ViewTran, ParallelProjections) {
    struct Case {
        int kind;
        CVector world;
        double h, v;
    };
    // 400 x 300 pixels showing 100 units: 4 pixels per unit, centre at (200, 150).
    for (const Case& c : {Case{VViewTran::kTop, {10, 20, 5}, 280, 190},
                          Case{VViewTran::kFront, {10, 20, 5}, 280, 130},
                          Case{VViewTran::kRight, {10, 20, 5}, 160, 130}}) {
        VViewTran view;
        SetUpView(view, c.kind, 100, 400, 300);
        double h, v;
        view.WorldToScreen(c.world, h, v);
        EXPECT_EQ(h, c.h) << c.kind;
        EXPECT_EQ(v, c.v) << c.kind;
        EXPECT_EQ(view.WorldToScreenPoint(c.world), (VPixel{int16_t(c.h), int16_t(c.v)}));
    }
    VViewTran shifted;
    SetUpView(shifted, VViewTran::kTop, 200, 400, 300);
    // 400 pixels over 200 units make 2 pixels per unit. The centre is given in screen order, so
    // for Top 5 is subtracted from y and -5 from x: h = 200 + 2 * (20 - 5) = 230 and v = 150 + 2 *
    // (10 + 5) = 180.
    shifted.SetCenter(5, -5);
    EXPECT_EQ(shifted.WorldToScreenPoint({10, 20, 0}), (VPixel{230, 180}));
}

TEST(ViewTran, ScreenToWorldInvertsTheParallelKinds) {
    for (int kind : {VViewTran::kTop, VViewTran::kFront, VViewTran::kRight}) {
        VViewTran view;
        SetUpView(view, kind, 100, 400, 300);
        view.SetCenter(3, -7);
        CVector p(12, -8, 20);
        double h, v;
        view.WorldToScreen(p, h, v);
        // The casts to int lose nothing because the chosen points fall on whole pixels; in the Top
        // view h is 200 + 4 * (-8 - 3) = 156 and v is 150 + 4 * (12 + 7) = 226.
        CVector back = view.ScreenToWorld(int(h), int(v));
        CVector expected = p;
        // A parallel view drops the axis it looks along, so the inverse can only return 0 for it.
        if (kind == VViewTran::kTop) expected.z = 0;
        if (kind == VViewTran::kFront) expected.x = 0;
        if (kind == VViewTran::kRight) expected.y = 0;
        EXPECT_EQ(back, expected) << kind;
    }
    VViewTran top;
    SetUpView(top, VViewTran::kTop, 100, 400, 300);
    top.SetCenter(3, -7);
    // The middle pixel maps back to the centre, with its two numbers swapped into y = 3 and x =
    // -7.
    EXPECT_EQ(top.ScreenToWorld(200, 150), CVector(-7, 3, 0));
}

TEST(ViewTran, CameraViewsProjectCameraSpace) {
    VViewTran view;
    SetUpView(view, VViewTran::kCamera, 999, 400, 300); // the camera's frame width (10) counts
    EXPECT_EQ(view.GetViewWidth(), 10);
    EXPECT_EQ(view.GetWorldWidth(), 0);
    double h, v;
    view.WorldToScreen(CVector(5, 5, 0), h, v); // z = 0: the plane offset is zero
    EXPECT_EQ(h, 200);
    EXPECT_EQ(v, 150);
    // 400 pixels over a frame width of 10 make 40 pixels per unit, so h = 200 + 40 * 1 = 240 and v
    // = 150 - 40 * 2 = 70.
    view.WorldToScreen(CVector(1, 2, 10), h, v); // plane (1, -2), 40 pixels per unit
    EXPECT_EQ(h, 240);
    EXPECT_EQ(v, 70);
    // A camera view has no inverse here: a pixel gives the zero vector, and IsNear reports -1 even
    // for two equal points.
    EXPECT_EQ(view.ScreenToWorld(10, 10), CVector());
    EXPECT_EQ(view.IsNear({0, 0, 0}, {0, 0, 0}), -1.0);
}

// The result is 0.0 for near and -1.0 for not near, so it must not be tested as a boolean. Three
// pixels at 4 per unit are 0.75 units; 0.74 passes on both screen axes, while exactly 0.75 already
// fails. The 99 on the axis the view looks along has no effect.
TEST(ViewTran, IsNearIsAStrictThreePixelSquare) {
    VViewTran view;
    SetUpView(view, VViewTran::kTop, 100, 400, 300); // 3 pixels = 0.75 units
    EXPECT_EQ(view.IsNear({0.74, -0.74, 99}, {0, 0, 0}), 0.0);
    EXPECT_EQ(view.IsNear({0.75, 0, 0}, {0, 0, 0}), -1.0);
    EXPECT_EQ(view.IsNear({0, 0.76, 0}, {0, 0, 0}), -1.0);
    view.SetKind(VViewTran::kFront); // y and z count, x does not
    EXPECT_EQ(view.IsNear({99, 0.7, 0.7}, {0, 0, 0}), 0.0);
    EXPECT_EQ(view.IsNear({0, 0, 0.8}, {0, 0, 0}), -1.0);
    view.SetKind(VViewTran::kRight);
    EXPECT_EQ(view.IsNear({0.7, 99, 0.7}, {0, 0, 0}), 0.0);
}

TEST(ViewTran, SelectDrawPenFollowsModeAndKind) {
    struct Case {
        int mode, kind;
        VPen pen;
        VRasterOp op;
        VColor text;
        VBrush brush;
    };
    const VColor black{0, 0, 0}, white{255, 255, 255}, red{255, 50, 50}, grey{128, 128, 128};
    const VPen redPen{VPen::Style::Solid, 1, red}, greyPen{VPen::Style::Solid, 1, grey};
    const VBrush start{VBrush::Style::Solid, {1, 2, 3}};
    // The mode can overrule the pen kind: erasing with kPenRed gives the white pen, highlighting
    // with kPenBlack gives the red one, and outlining with kPenRed gives the grey one.
    for (const Case& c : {
             Case{kDrawNormal, kPenBlack, stock::kBlackPen, VRasterOp::Copy, black,
                  stock::kBlackBrush},
             Case{
                 kDrawNormal, kPenRed, redPen, VRasterOp::Copy, black, {VBrush::Style::Solid, red}},
             Case{kDrawRubber, kPenBlack, stock::kBlackPen, VRasterOp::Invert, white,
                  stock::kHollowBrush},
             Case{kDrawRubberBox, kPenGrey, greyPen, VRasterOp::Invert, white, stock::kHollowBrush},
             Case{kDrawErase, kPenRed, stock::kWhitePen, VRasterOp::Copy, white,
                  stock::kWhiteBrush},
             Case{kDrawHighlight,
                  kPenBlack,
                  redPen,
                  VRasterOp::Copy,
                  black,
                  {VBrush::Style::Solid, red}},
             Case{
                 kDrawOutline, kPenRed, greyPen, VRasterOp::Invert, {9, 9, 9}, stock::kHollowBrush},
             Case{kDrawMode4,
                  kPenOlive,
                  {VPen::Style::Solid, 1, {128, 128, 0}},
                  VRasterOp::Invert,
                  {9, 9, 9},
                  start},
             Case{kDrawRepeat,
                  kPenBlack,
                  stock::kBlackPen,
                  VRasterOp::Invert,
                  {9, 9, 9},
                  stock::kBlackBrush},
         }) {
        VViewTran view;
        VRecordingSurface surface;
        // The surface starts with settings of its own, so an expected text colour of {9, 9, 9} or
        // the start brush means that the mode leaves that setting alone.
        surface.SetRasterOp(VRasterOp::Invert);
        surface.SetTextColor({9, 9, 9});
        surface.SelectBrush(start);
        VPen before{VPen::Style::Dot, 3, {7, 7, 7}};
        surface.SelectPen(before);
        // The call hands back the pen that was selected before, which lets a caller put it back
        // after drawing.
        EXPECT_EQ(view.SelectDrawPen(surface, c.mode, c.kind), before);
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " kind " << c.kind);
        EXPECT_EQ(surface.CurrentPen(), c.pen);
        EXPECT_EQ(surface.CurrentRasterOp(), c.op);
        EXPECT_EQ(surface.CurrentTextColor(), c.text);
        EXPECT_EQ(surface.CurrentBrush(), c.brush);
    }
}

TEST(ViewTran, StreamWritesThePlaceholderCameraInFull) {
    VViewTran view;
    SetUpView(view, VViewTran::kTop, 200, 640, 480);
    view.SetCenter(-3, 4);
    Bytes expected;
    // The record opens with the version word 1 and the kind byte, here 1 for Top. The camera
    // object follows in full, although the view only has its placeholder.
    Word(expected, 1);
    expected.push_back(1);
    NewClass(expected, "VCamera");
    Word(expected, 1);
    Str(expected, "No Camera");
    Word(expected, 1);
    Word(expected, 1);
    for (int i = 0; i < 3; ++i)
        Vec(expected, 0, 0, 0);
    Dbl(expected, 10.0);
    Dbl(expected, 10.0);
    // The centre and the view width are 16-bit words, so -3 goes through uint16_t and is stored as
    // 0xFFFD.
    for (uint16_t w : {uint16_t(-3), uint16_t(4), uint16_t(200), uint16_t(1000)})
        Word(expected, w);
    expected.push_back(1);
    for (uint16_t w : {0, 0, 640, 480})
        Word(expected, w);
    Bytes bytes = Store([&](VArchiveStream& ar) { view.Serialize(ar); });
    EXPECT_EQ(bytes, expected) << Hex(bytes);

    VViewTran back;
    VCamera* loaded = nullptr;
    Load(bytes, [&](VArchiveStream& ar) {
        back.Serialize(ar);
        loaded = back.GetCamera();
        // Inside the lambda a failed ASSERT returns from the lambda only, and the checks after
        // Load still run.
        ASSERT_TRUE(ar.IsUnclaimed(loaded));
        // The loaded camera belongs to nobody until it is claimed. The test claims it and gives it
        // to the view before FinishLoad ends the load.
        ar.ClaimOwnership(loaded);
        back.AdoptOwnCamera(loaded);
        ar.FinishLoad();
    });
    EXPECT_EQ(back.GetOwnCamera(), loaded);
    EXPECT_TRUE(back.ShowsOwnCamera());
    EXPECT_EQ(back.GetCamera()->GetName(), "No Camera");
    EXPECT_EQ(back.GetCenterX(), -3);
    EXPECT_EQ(back.GetClientRight(), 640);
    EXPECT_EQ(Store([&](VArchiveStream& ar) { back.Serialize(ar); }), bytes);
}

TEST(ViewTran, OtherVersionReadsNothingMore) {
    // The version word reads 2, so reading stops after two of the five bytes. The 4 that follows
    // would be the camera kind, but it is not applied and the view reports kFront.
    Bytes bytes = {0x02, 0x00, 0x04, 0xFF, 0xFF};
    VViewTran view;
    EXPECT_EQ(Load(bytes, [&](VArchiveStream& ar) { view.Serialize(ar); }), 3u);
    EXPECT_EQ(view.GetKind(), VViewTran::kFront);
    EXPECT_TRUE(view.ShowsOwnCamera());
}
