// Window arrangements: quad view, snapshots, their profile sections, rescaling.
#include "framework/WindowArrangement.h"
#include "framework/ArrangementCommands.h"
#include "framework/Document.h"
#include "framework/Profile.h"
#include "framework/RecordingShell.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

namespace {
using enum VViewKind;

// Checks the arranging of workspace windows on a fake window that holds its placement in plain
// fields, so no real window is needed. The arranging functions take a list of windows and a client
// size and move the windows; the tests then read rectangles and flags back. A snapshot is taken
// from one list and applied to another, its coordinates kept as ten-thousandths of the client size
// so that it fits a client area of another size. The command test reaches the same arrangements
// through a command route, with a host that supplies windows and dialog answers and a shell that
// records status texts.
struct FakeWindow : VFrameWindow {
    FakeWindow(VViewKind kind, VRect rect, bool minimized = false, bool maximized = false)
        : kind(kind), rect(rect), minimized(minimized), maximized(maximized) {}
    VViewKind GetViewKind() const override { return kind; }
    VRect GetNormalRect() const override { return rect; }
    bool IsMinimized() const override { return minimized; }
    bool IsMaximized() const override { return maximized; }
    void ShowRestored() override { minimized = maximized = false; }
    void ShowMinimized() override { minimized = true, maximized = false; }
    // The count tells a window that was left alone from one that was moved to the place it already
    // had.
    void MoveWindow(const VRect& r) override { rect = r, ++moves; }
    VViewKind kind;
    VRect rect;
    bool minimized, maximized;
    int moves = 0;
};

class Windows {
public:
    // The reference stays valid while more windows are added: the vector may reallocate its
    // pointers, but the windows themselves stay where they are on the heap.
    FakeWindow& Add(VViewKind kind, VRect rect = {}, bool minimized = false,
                    bool maximized = false) {
        owned.push_back(std::make_unique<FakeWindow>(kind, rect, minimized, maximized));
        list.push_back(owned.back().get());
        return *owned.back();
    }
    // Raw pointers in the order of adding, which is the order the arranging functions see. They
    // are valid as long as this object lives.
    std::vector<VFrameWindow*> list;

private:
    std::vector<std::unique_ptr<FakeWindow>> owned;
};

// A document without content; the command test needs only its title and its modified flag.
class EmptyDoc : public VDocument {
public:
    void Serialize(VArchiveStream&) override {}
};
} // namespace

TEST(WindowArrangement, QuadViewOf802By602) {
    Windows w;
    FakeWindow& top = w.Add(Top, {}, true);
    FakeWindow& front = w.Add(Front, {}, false, true);
    FakeWindow& right = w.Add(Right);
    FakeWindow& camera = w.Add(Camera);
    FakeWindow& secondTop = w.Add(Top);
    // The halves are 802 / 2 = 401 and 602 / 2 = 301. With a margin of one pixel the left column
    // runs from 1 to 401 and the right one from 402 to 802, each 400 wide.
    PlaceQuadView(w.list, {802, 602});
    EXPECT_EQ(top.rect, (VRect{1, 1, 401, 301}));
    EXPECT_EQ(camera.rect, (VRect{402, 1, 802, 301}));
    EXPECT_EQ(front.rect, (VRect{1, 302, 401, 602}));
    EXPECT_EQ(right.rect, (VRect{402, 302, 802, 602}));
    // The view kind picks the quarter, not the position in the list, so two windows of one kind
    // lie on top of each other.
    EXPECT_EQ(secondTop.rect, top.rect);
    // Placing also brings minimized and maximized windows back to the normal state.
    EXPECT_FALSE(top.minimized);
    EXPECT_FALSE(front.maximized);
    // Odd sizes halve downwards: 803 / 2 is 401 and 603 / 2 is 301, the same cell as for 802 by
    // 602.
    EXPECT_EQ(QuadRect(Top, {803, 603}), (VRect{1, 1, 401, 301}));
}

TEST(WindowArrangement, SnapshotKeepsFourWindowsPerKindAndAppliesInProportion) {
    Windows w;
    // One window more than a store can hold for a kind, each shifted by (10, 5) so that the
    // recorded rectangles can be told apart.
    for (int i = 0; i < 5; ++i)
        w.Add(Top, {10 * i, 5 * i, 100 + 10 * i, 50 + 5 * i});
    w.Add(Camera, {100, 50, 400, 250});
    VWinSnapshot store;
    ASSERT_TRUE(TakeSnapshot(store, "Five tops", w.list, {1000, 500}));
    EXPECT_EQ(store.name, "Five tops");
    // The fifth window is dropped without making the snapshot fail. Index 0 is Top and index 3 is
    // Camera.
    EXPECT_EQ(store.counts[0], 4);
    EXPECT_EQ(store.counts[3], 1);
    // The fourth window is {30, 15, 130, 65}. In ten-thousandths of 1000 by 500 that is 30 / 1000
    // = 300, 15 / 500 = 300, 130 / 1000 = 1300 and 65 / 500 = 1300.
    EXPECT_EQ(store.rects[0][3], (VWinSnapshot::Rect16{300, 300, 1300, 1300}));
    EXPECT_EQ(store.rects[3][0], (VWinSnapshot::Rect16{1000, 1000, 4000, 5000}));

    // Applied in a client area twice as large: every coordinate doubles, and the
    // size gains one pixel each way.
    Windows later;
    FakeWindow& camera = later.Add(Camera, {0, 0, 10, 10}, true);
    ApplySnapshot(store, later.list, {2000, 1000});
    // The left edge is 1000 / 10000 * 2000 = 200, and the right edge is 4000 / 10000 * 2000 + 1 =
    // 801.
    EXPECT_EQ(camera.rect, (VRect{200, 100, 801, 501}));
    EXPECT_FALSE(camera.minimized);

    // Without windows the snapshot is refused, and the store keeps what it held before.
    EXPECT_FALSE(TakeSnapshot(store, "empty", {}, {1000, 500}));
    EXPECT_EQ(store.name, "Five tops");
}

TEST(WindowArrangement, WindowsBeyondTheRecordedOnesStayWhereTheyAre) {
    Windows recorded;
    recorded.Add(Front, {0, 0, 500, 250});
    recorded.Add(Front, {500, 250, 1000, 500});
    VWinSnapshot store;
    TakeSnapshot(store, "Fronts", recorded.list, {1000, 500});

    Windows w;
    FakeWindow& first = w.Add(Front, {1, 1, 2, 2});
    // A window of another kind between the two Front windows shows that recorded places are handed
    // out per kind: it does not use up the second Front place.
    FakeWindow& top = w.Add(Top, {3, 3, 4, 4});
    FakeWindow& second = w.Add(Front, {1, 1, 2, 2});
    FakeWindow& third = w.Add(Front, {7, 7, 9, 9}, true);
    ApplySnapshot(store, w.list, {1000, 500});
    EXPECT_EQ(first.rect, (VRect{0, 0, 501, 251}));
    EXPECT_EQ(second.rect, (VRect{500, 250, 1001, 501}));
    // A window without a recorded place is not even restored, so it stays minimized as well as
    // unmoved.
    EXPECT_EQ(third.moves, 0);
    EXPECT_TRUE(third.minimized);
    EXPECT_EQ(top.moves, 0);
}

TEST(WindowArrangement, StoresUseTheirProfileSectionsAndKeys) {
    VWinSnapshot store;
    store.name = "Mine";
    // The array runs Top, Front, Right, Camera, while the profile lists Front, Right, Top, Camera.
    // Hence the 1 comes out as TopCount and the 2 as CameraCount.
    store.counts = {1, 0, 0, 2};
    store.rects[3][1] = {10, 20, 30, 40};
    VProfile profile("unused");
    store.Write(profile, 1);
    // A store that was never filled still writes a complete section, with NONE as its name.
    VWinSnapshot{}.Write(profile, 0);
    const std::string text = profile.Format();
    EXPECT_NE(
        text.find("[WinSnapshot0]\nName=NONE\nFrontCount=0\nRightCount=0\nTopCount=0\n"
                  "CameraCount=0\nFrontLeft0=0\nFrontTop0=0\nFrontRight0=0\nFrontBottom0=0\n"),
        std::string::npos);
    EXPECT_NE(
        text.find(
            "[WinSnapshot1]\nName=Mine\nFrontCount=0\nRightCount=0\nTopCount=1\nCameraCount=2\n"),
        std::string::npos);
    EXPECT_NE(text.find("CameraLeft1=10\nCameraTop1=20\nCameraRight1=30\nCameraBottom1=40\n"),
              std::string::npos);
    EXPECT_NE(text.find("CameraBottom3=0\n"), std::string::npos); // all sixteen rectangles
    // A section has 70 lines: the header, the name, four counts and 16 rectangles of four values.
    // One newline is left over beyond the two sections.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2 * 70 + 1);

    VWinSnapshot read;
    read.Read(profile, 1);
    EXPECT_EQ(read.name, "Mine");
    EXPECT_EQ(read.counts, store.counts);
    EXPECT_EQ(read.rects, store.rects);

    VWinSnapshot missing;
    missing.name = "stale";
    // Reading from a profile without the section empties the store, so an old name does not
    // survive.
    missing.Read(VProfile("unused"), 0);
    EXPECT_TRUE(missing.IsEmpty());

    // A damaged count cannot make the store index past its four rectangles.
    profile.WriteInt("WinSnapshot1", "TopCount", 9);
    profile.WriteInt("WinSnapshot1", "FrontCount", -1);
    read.Read(profile, 1);
    // A count outside the range becomes 0; the 9 is not cut down to 4.
    EXPECT_EQ(read.counts[0], 0);
    EXPECT_EQ(read.counts[1], 0);
}

TEST(WindowArrangement, NormalWindowsFollowTheClientAreaWhenABarChanges) {
    Windows w;
    FakeWindow& normal = w.Add(Top, {100, 100, 301, 201});
    FakeWindow& minimized = w.Add(Front, {5, 5, 50, 50}, true);
    FakeWindow& maximized = w.Add(Right, {5, 5, 50, 50}, false, true);
    RescaleNormalWindows(w.list, {800, 500}, {800, 530});
    // Only the height changes, by 530 / 500 = 1.06, so the top goes from 100 to 106 while left and
    // right stay.
    EXPECT_EQ(normal.rect, (VRect{100, 106, 301, 213})); // 201 x 1.06 = 213.06
    // Windows that are not in the normal state are skipped.
    EXPECT_EQ(minimized.moves + maximized.moves, 0);
    // An old size of zero gives no ratio to scale by, so the rectangle comes back unchanged.
    EXPECT_EQ(RescaleRect({10, 10, 20, 20}, {0, 0}, {5, 5}), (VRect{10, 10, 20, 20}));
}

TEST(WindowArrangement, RecordedWindowsOpenInsideTheClientArea) {
    const VSize client{1280, 840}, minimum{120, 80};
    // A window past the right or bottom edge is cut, but not below the minimum size; what still
    // sticks out is moved in. In the corner case the size grows to 120 by 80, and the left edge
    // becomes 1280 - 120 = 1160. In the last case the height falls from 100 to 80, and the top
    // becomes 840 - 80 = 760.
    struct Case {
        VRect recorded, opens;
    } cases[] = {
        {{10, 20, 310, 220}, {10, 20, 310, 220}},          // inside: kept
        {{1, 441, 636, 880}, {1, 441, 636, 840}},          // the demo's bottom row: made shorter
        {{900, -50, 1400, 100}, {900, 0, 1280, 150}},      // past the right and top edges
        {{200, 100, 30000, 32000}, {200, 100, 1280, 840}}, // larger than the client area
        {{1250, 820, 1260, 830}, {1160, 760, 1280, 840}},  // in a corner: grown, then moved in
        {{40, 50, 41, 51}, {40, 50, 160, 130}},            // too small to grab: made bigger
        {{-9000, 9000, -8800, 9100}, {0, 760, 200, 840}},  // far outside
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeepInsideClient(c.recorded, client, minimum), c.opens)
            << c.recorded.left << "," << c.recorded.top;
    // A client area smaller than the minimum: the minimum at the top left.
    EXPECT_EQ(KeepInsideClient({50, 50, 500, 500}, {100, 60}, minimum), (VRect{0, 0, 120, 80}));
    // Not laid out yet: only the minimum size applies.
    EXPECT_EQ(KeepInsideClient({50, 50, 60, 60}, {0, 0}, minimum), (VRect{50, 50, 170, 130}));
}

TEST(ArrangementCommands, StatusTextsMenuTextsAndModifiedMarks) {
    struct Host : VArrangementHost {
        VDocument* ActiveWorkspace() override { return workspace; }
        std::vector<VFrameWindow*> WorkspaceWindows() override { return windows.list; }
        VSize ClientSize() const override { return client; }
        // The name goes in as the proposal and comes out as the answer. It is overwritten even on
        // cancel, so the command has to go by the return value.
        bool RunCustomArrangementDialog(std::string& name) override {
            offered = name;
            name = answer;
            return !cancel;
        }
        VDocument* workspace = nullptr;
        Windows windows;
        std::string offered, answer;
        bool cancel = false;
        VSize client{802, 602};
    } host;
    VRecordingShell shell;
    std::array<VWinSnapshot, 2> stores;
    // The commands work on these same stores, which lets the test look at them after a snapshot.
    VArrangementCommands commands(host, shell, stores);
    VCommandRoute route({&commands});
    using enum VCommandId;

    // Before any snapshot the Custom items read "&1 Custom\tF9" and are disabled;
    // without a workspace nothing is enabled.
    VCmdUI custom1 = route.Update(ArrangeCustom1);
    EXPECT_EQ(custom1.Text(), "&1 Custom\tF9");
    EXPECT_FALSE(custom1.IsEnabled());
    EXPECT_EQ(route.Update(ArrangeCustom2).Text(), "&2 Custom\tF10");
    EXPECT_FALSE(route.Update(ArrangeQuad).IsEnabled());

    EmptyDoc workspace;
    workspace.SetTitle("WSP1");
    host.workspace = &workspace;
    FakeWindow& top = host.windows.Add(Top, {0, 0, 10, 10});
    EXPECT_TRUE(route.Execute(ArrangeQuad));
    EXPECT_EQ(shell.statusTexts.back(), "Arranging workspace windows into a quad-view");
    EXPECT_EQ(top.rect, (VRect{1, 1, 401, 301}));
    // The asterisk is the modified mark: arranging windows counts as a change to the workspace.
    EXPECT_EQ(workspace.GetTitle(), "WSP1*");

    // Cleared here so that the later check can show that a snapshot does not set it.
    workspace.SetModifiedFlag(false);
    host.cancel = true;
    route.Execute(ArrangeSnapshot2);
    // An empty store proposes "Custom" and not its stored name NONE.
    EXPECT_EQ(host.offered, "Custom");
    EXPECT_TRUE(stores[1].IsEmpty());
    host.cancel = false;
    host.answer = "Quad";
    host.client = {1000, 500};
    top.rect = {100, 50, 400, 250};
    route.Execute(ArrangeSnapshot2);
    EXPECT_EQ(stores[1].name, "Quad");
    EXPECT_FALSE(workspace.IsModified()); // a snapshot changes only the store
    VCmdUI custom2 = route.Update(ArrangeCustom2);
    EXPECT_EQ(custom2.Text(), "&2 Quad\tF10");
    EXPECT_TRUE(custom2.IsEnabled());
    route.Execute(ArrangeSnapshot2);
    EXPECT_EQ(host.offered, "Quad");

    // Moved away first, so that the check below can only pass if the store is really applied.
    top.rect = {};
    route.Execute(ArrangeCustom2);
    EXPECT_EQ(shell.statusTexts.back(), "Arranging workspace windows into Quad configuration");
    EXPECT_EQ(top.rect, (VRect{100, 50, 401, 251}));

    // A store the user named "NONE" is empty again.
    host.answer = "NONE";
    route.Execute(ArrangeSnapshot2);
    EXPECT_FALSE(route.Update(ArrangeCustom2).IsEnabled());

    route.Execute(ArrangeMinimize);
    EXPECT_EQ(shell.statusTexts.back(), "Minimizing all workspace windows");
    EXPECT_TRUE(top.minimized);
    // Cleared again, so that the mark found at the end comes from restoring.
    workspace.SetModifiedFlag(false);
    route.Execute(ArrangeRestore);
    EXPECT_EQ(shell.statusTexts.back(), "Restoring all workspace windows");
    EXPECT_FALSE(top.minimized);
    EXPECT_TRUE(workspace.IsModified());
}

TEST(WindowArrangement, IconsFillRowsFromTheBottom) {
    // Two icons of width 160 fit into 400, so the third starts a new row. The bottom row begins at
    // 300 - 30 = 270, the next one at 240.
    auto at = IconPositions(3, {160, 30}, {400, 300});
    ASSERT_EQ(at.size(), 3u);
    EXPECT_EQ(at[0], (VRect{0, 270, 160, 300}));
    EXPECT_EQ(at[1], (VRect{160, 270, 320, 300}));
    EXPECT_EQ(at[2], (VRect{0, 240, 160, 270}));
}
