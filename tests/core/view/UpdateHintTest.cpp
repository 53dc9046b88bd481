// Update hints: the drawing requests of every hint, the hints that redraw everything instead.
#include "view/UpdateHint.h"
#include "ViewTestSupport.h"
#include "framework/RecordingSurface.h"
#include "model/DrawMode.h"
#include "model/ObList.h"
#include "model/Point.h"

#include <gtest/gtest.h>

using namespace viewtest;
using Call = ProbeRoot::Call;

namespace {
const ProbePainter kProbe;
} // namespace

// Sends each hint from 1 to 12 to a pair of roots, one named by the hint and one merely selected.
// Hints 7 and 8 pass over the named object and go to the selected root; the others reach the named
// object alone.
TEST(UpdateHint, EachHintsDrawingRequests) {
    struct Case {
        uint32_t hint;
        std::vector<Call> object;   // what the hinted root receives
        std::vector<Call> selected; // what another, selected root receives
    };
    // A level below the roots is needed here: at level 0 the marker hints go to unselected roots
    // as well, as the next test shows.
    const int level = 2;
    const std::vector<Call> none;
    const std::vector<Case> cases = {
        {1, {{"Draw", kDrawNormal, -1}}, none},
        {2, {{"Draw", kDrawRubberBox, -1}}, none},
        {3, {{"Draw", kDrawErase, -1}}, none},
        {4, {{"DrawHandle", kDrawNormal, -1}}, none},
        {5, {{"DrawHandle", kDrawErase, -1}}, none},
        {6, {{"DrawHandle", kDrawRubber, -1}}, none},
        {7, none, {{"DrawLevelHandles", kDrawErase, level}}},
        {8, none, {{"DrawLevelHandles", kDrawNormal, level}}},
        {9, {{"DrawLevel", kDrawErase, level}}, none},
        {10, {{"DrawLevel", kDrawNormal, level}}, none},
        {11, {{"DrawLevel", kDrawRubberBox, level}}, none},
        {12, {{"Draw", kDrawHighlight, -1}}, none},
    };
    VViewTran view;
    SetUpView(view, VViewTran::kTop, 100, 200, 200);
    for (const Case& c : cases) {
        // New probes per hint keep the recorded calls of one case out of the next.
        ProbeRoot object, selected;
        VObList roots;
        roots.AddTail(&object);
        roots.AddTail(&selected);
        roots.Select(&selected, true);
        VRecordingSurface surface;
        // True means the hint was dealt with by drawing; false asks the caller for a full redraw.
        EXPECT_TRUE(DrawUpdateHint(view, surface, roots, level, c.hint, &object, kProbe)) << c.hint;
        EXPECT_EQ(object.calls, c.object) << "hint " << c.hint;
        EXPECT_EQ(selected.calls, c.selected) << "hint " << c.hint;
    }
}

// Neither root is selected and the object is null, yet both get the call, because at level 0 the
// selection does not narrow the marker hints.
TEST(UpdateHint, MarkerHintsReachEveryRootAtTheRootLevel) {
    VViewTran view;
    SetUpView(view, VViewTran::kTop, 100, 200, 200);
    ProbeRoot a, b;
    VObList roots;
    roots.AddTail(&a);
    roots.AddTail(&b);
    VRecordingSurface surface;
    DrawUpdateHint(view, surface, roots, 0, kHintEraseLevelHandles, nullptr, kProbe);
    EXPECT_EQ(a.calls, (std::vector<Call>{{"DrawLevelHandles", kDrawErase, 0}}));
    EXPECT_EQ(b.calls, a.calls);
}

TEST(UpdateHint, OthersAskForARedrawAndNullObjectsDrawNothing) {
    VViewTran view;
    SetUpView(view, VViewTran::kTop, 100, 200, 200);
    ProbeRoot root;
    VObList roots;
    roots.AddTail(&root);
    VRecordingSurface surface;
    // The last two values carry 1 and 4 in their low 16 bits. They must not pass for those hints,
    // so the whole 32-bit value has to be compared.
    for (uint32_t hint : {0u, 13u, 100u, 0x10001u, 0xFFFF0004u})
        EXPECT_FALSE(DrawUpdateHint(view, surface, roots, 0, hint, &root, kProbe)) << hint;
    for (uint32_t hint = 1; hint <= 12; ++hint) {
        // The two marker hints do not need an object; at level 0 they would reach root and spoil
        // the check below that it received nothing.
        if (hint == kHintEraseLevelHandles || hint == kHintDrawLevelHandles) continue;
        EXPECT_TRUE(DrawUpdateHint(view, surface, roots, 0, hint, nullptr, kProbe)) << hint;
    }
    EXPECT_TRUE(root.calls.empty());
    // A level hint about something that is not a root draws nothing.
    VPoint point;
    // Still true: a hint with nothing to draw counts as handled and does not cause a redraw.
    EXPECT_TRUE(DrawUpdateHint(view, surface, roots, 1, kHintDrawLevel, &point, kProbe));
    EXPECT_TRUE(surface.ops.empty());
}
