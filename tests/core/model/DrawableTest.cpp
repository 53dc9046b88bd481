// VDrawable and VObList: selection bookkeeping and order, the default marker, remembered modes
// and the base stream parts.
#include "ModelTestUtil.h"
#include "framework/RecordingSurface.h"
#include "model/DrawMode.h"
#include "model/ObList.h"
#include "model/Point.h"
#include "model/ViewTran.h"
#include "view/ElementPainter.h"

#include <gtest/gtest.h>
#include <memory>

using namespace modeltest;

namespace {
// Five points p0..p4 in a list, in that order.
struct ListFixture {
    // The list stores the addresses of the array elements, so the loop must bind by reference; a
    // copy would add the address of a temporary.
    explicit ListFixture(bool fixedOrder = false) : list(fixedOrder) {
        for (auto& p : points)
            list.AddTail(&p);
    }
    // Returns the list order as array indices. The cast to VPoint comes before the subtraction
    // because the difference has to be counted in VPoint elements.
    std::vector<int> Order() {
        std::vector<int> order;
        for (VDrawable* d : list)
            order.push_back(int(static_cast<VPoint*>(d) - points));
        return order;
    }
    // Declared before the list, so the points are destroyed after it and its pointers stay valid
    // for its whole life.
    VPoint points[5];
    VObList list;
};
} // namespace

TEST(ObList, SelectingMovesToTheHeadAndDeselectingToTheTail) {
    ListFixture f;
    // Select returns the change in the selected count: 1 when newly selected, 0 when nothing
    // changes and -1 when deselected.
    EXPECT_EQ(f.list.Select(&f.points[4], true), 1);
    EXPECT_EQ(f.Order(), (std::vector<int>{4, 0, 1, 2, 3}));
    EXPECT_EQ(f.list.Select(&f.points[4], true), 0); // already selected: nothing changes
    EXPECT_EQ(f.Order(), (std::vector<int>{4, 0, 1, 2, 3}));
    EXPECT_EQ(f.list.GetSelectedCount(), 1);
    // Point 4 goes from the head to the tail, which here happens to restore the starting order.
    EXPECT_EQ(f.list.Select(&f.points[4], false), -1);
    EXPECT_EQ(f.Order(), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(f.list.GetSelectedCount(), 0);
}

TEST(ObList, FixedOrderNeverReorders) {
    ListFixture f(true);
    f.list.Select(&f.points[3], true);
    f.list.Select(&f.points[1], true);
    f.list.Select(&f.points[3], false);
    // A fixed order also turns an explicit MoveToHead into no move, not just the one that comes
    // with selecting.
    f.list.MoveToHead(&f.points[2]);
    EXPECT_EQ(f.Order(), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(f.list.GetSelectedCount(), 1);
}

TEST(ObList, KeepFirstSelectedDeselectsTheLaterOnesToTheTail) {
    ListFixture f(true); // select positions 1, 3 and 4 without reordering
    for (int i : {0, 2, 3})
        f.list.Select(&f.points[i], true);
    // Reordering is switched back on so that the deselection below can move points; the selection
    // made so far stays.
    f.list.SetFixedOrder(false);
    // Point 0 is the first selected and stays. Point 2 goes to the tail, giving 0 1 3 4 2, then
    // point 3, giving 0 1 4 2 3. The walk has to go on correctly although the element it stands on
    // is moved.
    f.list.KeepFirstSelected();
    EXPECT_EQ(f.Order(), (std::vector<int>{0, 1, 4, 2, 3}));
    EXPECT_TRUE(f.points[0].IsSelected());
    EXPECT_FALSE(f.points[2].IsSelected());
    EXPECT_FALSE(f.points[3].IsSelected());
    EXPECT_EQ(f.list.GetSelectedCount(), 1);
}

TEST(ObList, RemovingAndMovingKeepTheCount) {
    ListFixture f;
    f.list.Select(&f.points[2], true);
    // Moving is independent of selecting: the unselected point 4 ends up ahead of the selected
    // point 2, so the head of a list need not be selected.
    f.list.MoveToHead(&f.points[4]);
    EXPECT_EQ(f.Order(), (std::vector<int>{4, 2, 0, 1, 3}));
    EXPECT_EQ(f.list.GetSelectedCount(), 1);
    // Removing a selected element must take it out of the count as well, or the count would refer
    // to a point that is no longer in the list.
    EXPECT_TRUE(f.list.Remove(&f.points[2]));
    EXPECT_EQ(f.list.GetSelectedCount(), 0);
    EXPECT_FALSE(f.list.Remove(&f.points[2]));
    // RemoveAll detaches without deleting; these points are members of the fixture's array and
    // must not be deleted.
    f.list.RemoveAll();
    EXPECT_TRUE(f.list.IsEmpty());
}

TEST(ObList, OwningListsRefuseNullsAndSecondMentions) {
    VPoint point({1, 2, 3});
    VObList list;
    list.AddTail(&point);
    list.AddTail(&point); // one point twice
    // The first mention writes the point in full and the second just refers back to it.
    Bytes bytes = Store([&](VArchiveStream& ar) { list.SerializeRefs(ar, VPoint::classInfo); });
    // As references the second mention is the same object.
    VObList refs;
    std::unique_ptr<VDrawable> owned;
    Load(bytes, [&](VArchiveStream& ar) {
        refs.SerializeRefs(ar, VPoint::classInfo);
        ASSERT_EQ(refs.GetCount(), 2u);
        EXPECT_EQ(refs.GetHead(), refs.GetTail());
        // Both list entries are the same object, so it is claimed once and handed to a single
        // unique_ptr; destroying it per entry would delete it twice.
        ar.ClaimOwnership(refs.GetHead());
        owned.reset(refs.GetHead());
    });
    // As an owning list it is bad format, and nothing leaks.
    VObList owning;
    // A try block is used in place of EXPECT_THROW because the cause inside the exception is
    // checked too.
    try {
        Load(bytes, [&](VArchiveStream& ar) { owning.SerializeOwned(ar, VPoint::classInfo); });
        FAIL() << "loaded";
    } catch (const VStreamError& e) {
        EXPECT_EQ(e.Cause(), VStreamCause::BadClass);
    }
    // Whatever the list had taken in before the load failed belongs to it and is freed here.
    owning.DeleteAll();
    // The little-endian count word 1 is followed by a zero tag, which stands for a null object.
    Bytes withNull = {0x01, 0x00, 0x00, 0x00};
    VObList nulls;
    EXPECT_THROW(
        Load(withNull, [&](VArchiveStream& ar) { nulls.SerializeOwned(ar, VPoint::classInfo); }),
        VStreamError);
    // The count word is 0xFFFF but just two more bytes follow, so the load has to end in a stream
    // error.
    Bytes huge = {0xFF, 0xFF, 0x00, 0x00};
    VObList big;
    EXPECT_THROW(Load(huge, [&](VArchiveStream& ar) { big.SerializeRefs(ar, VPoint::classInfo); }),
                 VStreamError);
}

TEST(Drawable, DefaultMarkerIsAFivePixelSquare) {
    VViewTran view;
    view.SetKind(VViewTran::kTop);
    view.SetClientRect(0, 0, 400, 300);
    VPoint p;
    // In the top view world y runs to the right and world x downwards, at 4 pixels per unit: 200 +
    // 20 * 4 = 280 and 150 + 10 * 4 = 190.
    p.worldPosition = {10, 20, 0}; // pixel (280, 190)
    struct Case {
        bool selected;
        int mode;
        VRecordingSurface::Op::Kind kind;
        VColor color;
    };
    const auto fill = VRecordingSurface::Op::Kind::FillRect;
    const auto outline = VRecordingSurface::Op::Kind::Rectangle;
    for (const Case& c :
         {Case{false, kDrawNormal, fill, {0, 0, 0}}, Case{true, kDrawNormal, fill, {255, 50, 50}},
          Case{true, kDrawErase, fill, {255, 255, 255}},
          Case{false, kDrawHighlight, fill, {255, 50, 50}},
          Case{false, kDrawOutline, outline, {128, 128, 128}},
          Case{true, kDrawRubber, outline, {255, 50, 50}}}) {
        p.SetSelected(c.selected);
        VRecordingSurface surface;
        VPen before = surface.CurrentPen();
        ElementPainter().DrawHandle(p, view, surface, c.mode);
        ASSERT_EQ(surface.ops.size(), 1u);
        const auto& op = surface.ops[0];
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " selected " << c.selected);
        EXPECT_EQ(op.kind, c.kind);
        // The square reaches 2 pixels before the centre and 3 after it, 280 - 2 = 278 to 280 + 3 =
        // 283. The right and bottom edges are exclusive, which leaves five pixels.
        EXPECT_EQ((std::vector<int>{op.x1, op.y1, op.x2, op.y2}),
                  (std::vector<int>{278, 188, 283, 193}));
        // Filled squares take their colour from the brush and outlined ones from the pen.
        EXPECT_EQ(c.kind == fill ? op.brush.color : op.pen.color, c.color);
        EXPECT_EQ(surface.CurrentPen(), before); // the pen is restored
    }
    VRecordingSurface cameraSurface;
    view.SetKind(VViewTran::kCamera);
    ElementPainter().DrawHandle(p, view, cameraSurface, kDrawNormal);
    EXPECT_TRUE(cameraSurface.ops.empty());
}

TEST(Drawable, RepeatUsesTheRememberedModeAndPlainIsNotRemembered) {
    VViewTran view;
    view.SetKind(VViewTran::kTop);
    view.SetClientRect(0, 0, 400, 300);
    VPoint p;
    p.SetSelected(true);
    VRecordingSurface surface;
    ElementPainter().DrawHandle(p, view, surface, kDrawHighlight);
    ElementPainter().DrawHandle(p, view, surface, kDrawPlain);
    // Plain was drawn last, yet the stored mode is still the highlight before it, so a plain draw
    // can't change what Repeat does.
    EXPECT_EQ(p.LastHandleMode(), kDrawHighlight);
    ElementPainter().DrawHandle(p, view, surface, kDrawRepeat);
    EXPECT_EQ(surface.ops.back().brush.color, (VColor{255, 50, 50}));
    // Erase is remembered like Highlight, so the Repeat after it paints white although the point
    // is still selected.
    ElementPainter().DrawHandle(p, view, surface, kDrawErase);
    ElementPainter().DrawHandle(p, view, surface, kDrawRepeat);
    EXPECT_EQ(surface.ops.back().brush.color, (VColor{255, 255, 255}));
}

TEST(Drawable, BasePartsAreVersionWordsAndLoadDeselected) {
    VRoot root;
    root.SetSelected(true);
    // The bytes are two little-endian words of 1. The root is selected at this moment and nothing
    // in the stream shows it.
    EXPECT_EQ(Store([&](VArchiveStream& ar) { root.Serialize(ar); }), (Bytes{1, 0, 1, 0}));
    VRoot back;
    Load({1, 0, 1, 0}, [&](VArchiveStream& ar) { back.Serialize(ar); });
    EXPECT_FALSE(back.IsSelected());
    EXPECT_EQ(back.SetSelected(false), 0);
    EXPECT_EQ(back.SetSelected(true), 1);
    EXPECT_EQ(back.SetSelected(false), -1);
    // A bare root has no child elements, so callers must expect a null list from GetLevelList.
    EXPECT_EQ(back.GetLevelList(1), nullptr);
}
