// The paint of a view: indicator and labels per kind, roots in their remembered or plain
// mode, markers on a second surface, and a Camera view without a camera.
#include "ViewTestSupport.h"
#include "framework/RecordingSurface.h"
#include "model/Camera.h"
#include "model/DrawMode.h"
#include "model/ObList.h"
#include "view/ViewPaint.h"

#include <gtest/gtest.h>

using namespace viewtest;
using Call = ProbeRoot::Call;

namespace {

/// A recording surface that leaves what it recorded behind when the paint deletes it.
class KeptSurface : public VRecordingSurface {
public:
    // Stores a reference to the caller's recording, so that recording has to outlive this surface.
    explicit KeptSurface(VRecordingSurface& keep) : keep(keep) {}
    // Copies just the recording base part into keep, which works because the base is still alive
    // while this body runs. Until the surface is deleted, keep holds nothing of it.
    ~KeptSurface() override { keep = *this; }

private:
    VRecordingSurface& keep;
};

struct Painted {
    VRecordingSurface main;
    // Filled when the second surface is destroyed; it stays a default recording if the paint asks
    // for none.
    VRecordingSurface markers;
    int freshSurfaces = 0;
};

// Runs PaintView against the recording main surface and counts each call of the surface factory.
// Two surfaces in one paint would both write to out.markers and the one destroyed last would win,
// so read markers together with freshSurfaces.
void Paint(const VPaintRequest& request, Painted& out) {
    PaintView(
        request, out.main,
        [&]() -> std::unique_ptr<VSurface> {
            ++out.freshSurfaces;
            return std::make_unique<KeptSurface>(out.markers);
        },
        ProbePainter());
}

} // namespace

TEST(Paint, IndicatorAndLabelsPerKind) {
    struct Case {
        int kind;
        std::vector<std::string> texts;
        size_t lines;
    };
    for (const Case& c :
         {Case{VViewTran::kTop, {"Y", "X-"}, 2}, Case{VViewTran::kFront, {"Y", "Z"}, 2},
          Case{VViewTran::kRight, {"X-", "Z"}, 2}, Case{VViewTran::kCamera, {"No Camera"}, 0}}) {
        VViewTran view;
        SetUpView(view, c.kind, 100, 300, 200);
        VObList roots;
        Painted p;
        Paint({view, 0.0, roots, 0, false}, p);
        EXPECT_EQ(p.main.Texts(), c.texts) << c.kind;
        const auto lines = p.main.Lines();
        ASSERT_EQ(lines.size(), c.lines) << c.kind;
        // The camera case records no lines, so lines[0] below would index past the end.
        if (c.lines == 0) continue;
        // Both arms start at (4, 196) and are 30 pixels long: one runs right to x = 34, the other
        // up to y = 166.
        EXPECT_EQ(lines[0], (VRecordingSurface::Segment{4, 196, 34, 196}));
        EXPECT_EQ(lines[1], (VRecordingSurface::Segment{4, 196, 4, 166}));
        // The index counts recorded operations of any kind, so an extra operation ahead of the
        // first line would shift this check.
        const auto& line = p.main.ops[1];
        EXPECT_EQ(line.pen, (VPen{VPen::Style::Solid, 2, {0, 0, 0}}));
        // The last text sits at y = 164, two pixels above the tip of the upright arm at 166.
        const auto& text = p.main.ops.back();
        EXPECT_EQ(text.align,
                  (VTextAlign{VTextAlign::Horizontal::Left, VTextAlign::Vertical::Baseline}));
        EXPECT_EQ(std::make_pair(text.x1, text.y1), std::make_pair(3, 164));
        EXPECT_EQ(p.main.CurrentPen(), stock::kBlackPen); // the indicator's pen is given back
    }
}

TEST(Paint, CameraViewWithoutACameraShowsOnlyItsLabel) {
    VViewTran view;
    SetUpView(view, VViewTran::kCamera, 100, 300, 200);
    ProbeRoot root;
    VObList roots;
    roots.AddTail(&root);
    Painted p;
    Paint({view, 10.0, roots, 0, false}, p);
    EXPECT_EQ(p.main.Texts(), (std::vector<std::string>{"No Camera"}));
    EXPECT_EQ(p.main.ops.size(), 1u);
    EXPECT_EQ(std::make_pair(p.main.ops[0].x1, p.main.ops[0].y1), std::make_pair(4, 196));
    EXPECT_TRUE(root.calls.empty());
    EXPECT_EQ(p.freshSurfaces, 0);

    VCamera camera;
    camera.SetName("Cam1");
    view.SetCamera(&camera);
    Painted q;
    Paint({view, 10.0, roots, 0, false}, q);
    EXPECT_EQ(q.main.Texts(), (std::vector<std::string>{"Cam1"}));
    // The first paint left root.calls empty, so both entries come from the paint with the camera
    // set.
    EXPECT_EQ(root.calls,
              (std::vector<Call>{{"Draw", kDrawRepeat, -1}, {"DrawLevelHandles", kDrawRepeat, 0}}));
}

TEST(Paint, RootsInTheirModesAndMarkersOnAFreshSurface) {
    VViewTran view;
    SetUpView(view, VViewTran::kTop, 100, 300, 200);
    ProbeRoot a, b, c;
    VObList roots;
    for (ProbeRoot* r : {&a, &b, &c})
        roots.AddTail(r);
    roots.Select(&b, true); // b moves to the head

    struct Case {
        int level;
        bool tracking;
        // What b receives, and what a and c each receive.
        std::vector<Call> selected, other;
        int fresh;
    };
    const Call repeat{"Draw", kDrawRepeat, -1}, plain{"Draw", kDrawPlain, -1};
    // Without tracking the roots are drawn with kDrawRepeat; level 0 gives handles to selected and
    // unselected roots alike, level 2 to b alone. Tracking switches to kDrawPlain and drops both
    // the handles and the second surface.
    for (const Case& k :
         {Case{0,
               false,
               {repeat, {"DrawLevelHandles", kDrawRepeat, 0}},
               {repeat, {"DrawLevelHandles", kDrawRepeat, 0}},
               1},
          Case{2, false, {repeat, {"DrawLevelHandles", kDrawRepeat, 2}}, {repeat}, 1},
          Case{0, true, {plain}, {plain}, 0}, Case{3, true, {plain}, {plain}, 0}}) {
        // The probes outlive the loop, so calls of the previous case would otherwise add up.
        for (ProbeRoot* r : {&a, &b, &c})
            r->calls.clear();
        Painted p;
        Paint({view, 10.0, roots, k.level, k.tracking}, p);
        SCOPED_TRACE(testing::Message() << "level " << k.level << " tracking " << k.tracking);
        EXPECT_EQ(b.calls, k.selected);
        EXPECT_EQ(a.calls, k.other);
        EXPECT_EQ(c.calls, k.other);
        EXPECT_EQ(p.freshSurfaces, k.fresh);
        if (k.fresh) {
            EXPECT_TRUE(p.markers.IsBackgroundTransparent());
        }
    }
}
