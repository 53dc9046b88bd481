// CVeltraxView: scrolling, sizing, centring, Notify All, the view dialogs, new windows,
// update hints and the enabling of the view commands.
#include "FakeViewHost.h"
#include "ViewTestSupport.h"
#include "model/Camera.h"
#include "model/DrawMode.h"
#include "model/Light.h"
#include "view/ElementPainter.h"
#include "view/UpdateHint.h"
#include "view/ViewScroll.h"

#include <gtest/gtest.h>

using namespace viewtest;
using Bar = VViewHost::ScrollBar;

namespace {

/// A light root at a position, optionally selected, added to the workspace.
VLight* AddLight(CVeltraxDoc& doc, const CVector& at, bool selected) {
    // AddRoot takes a raw pointer and the tests never delete it, so callers use the returned
    // pointer only while the document lives.
    auto* light = new VLight;
    light->SetPosition(at);
    doc.AddRoot(light);
    // Selection goes through the document's root list, so the light has to be added before it can
    // be selected.
    if (selected) doc.Roots().Select(light, true);
    return light;
}

// The name matters to the camera dialog test, which finds cameras by the names listed there; the
// camera is left unselected.
VCamera* AddCamera(CVeltraxDoc& doc, const std::string& name) {
    auto* camera = new VCamera;
    camera->SetName(name);
    doc.AddRoot(camera);
    return camera;
}

} // namespace

// Runs each scroll code on both bars with a new workspace per run, so the centre, the modified
// flag and the tracking state of one case can't leak into the next.
TEST(WorkspaceView, ScrollCodesMoveTheCentre) {
    struct Case {
        int code, thumb, viewWidth, worldWidth, start, expected;
    };
    // A line step is a tenth of the View Width and a page step is half of it, both cut to whole
    // units: 205 gives 20 and 102. The ends are half the world width, so 1001 gives -500 and 500.
    // Top and Bottom start at 10 to show that they ignore the old position. A page down from 450
    // would reach 550 and stops at 500.
    for (const Case& c :
         {Case{kScrollLineUp, 0, 205, 1000, 0, -20}, Case{kScrollLineDown, 0, 205, 1000, 0, 20},
          Case{kScrollPageUp, 0, 205, 1000, 0, -102}, Case{kScrollPageDown, 0, 205, 1000, 0, 102},
          Case{kScrollThumbPosition, 77, 200, 1000, 0, 77},
          Case{kScrollThumbTrack, -33, 200, 1000, 0, -33}, Case{kScrollTop, 0, 200, 1001, 10, -500},
          Case{kScrollBottom, 0, 200, 1001, 10, 500},
          // clamped to half the world width
          Case{kScrollPageDown, 0, 200, 1000, 450, 500},
          Case{kScrollThumbPosition, 9999, 200, 1000, 0, 500}}) {
        for (Bar bar : {Bar::Horizontal, Bar::Vertical}) {
            WorkspaceFixture w;
            CVeltraxView& view = w.AddView(VViewTran::kTop);
            view.Tran().SetViewWidth(c.viewWidth);
            view.Tran().SetWorldWidth(c.worldWidth);
            // Both axes start at the same value, so the check of the axis that was not scrolled
            // can compare with c.start whichever bar is used.
            view.Tran().SetCenter(c.start, c.start);
            FakeViewHost& host = w.HostOf(view);
            // Opening the view and setting it up may already have counted redraws; from here on
            // the count belongs to the scroll alone.
            host.invalidations = 0;
            view.OnScroll(bar, c.code, c.thumb);
            const bool horizontal = bar == Bar::Horizontal;
            SCOPED_TRACE(testing::Message() << "code " << c.code << " horizontal " << horizontal);
            EXPECT_EQ(horizontal ? view.Tran().GetCenterX() : view.Tran().GetCenterY(), c.expected);
            EXPECT_EQ(horizontal ? view.Tran().GetCenterY() : view.Tran().GetCenterX(), c.start);
            EXPECT_EQ(host.Get(bar).pos, c.expected);
            EXPECT_EQ(host.invalidations, 1);
            // Only the drag code leaves the view in the tracking state; releasing the box with
            // kScrollThumbPosition does not.
            EXPECT_EQ(view.IsThumbTracking(), c.code == kScrollThumbTrack);
            EXPECT_TRUE(w.doc->IsModified());
        }
    }
}

TEST(WorkspaceView, ScrollingThatChangesNothing) {
    WorkspaceFixture w;
    CVeltraxView& view = w.AddView(VViewTran::kTop);
    FakeViewHost& host = w.HostOf(view);
    // Unknown codes do nothing at all.
    view.OnScroll(Bar::Horizontal, 8, 0);
    // This has to be checked before the next scroll, which sets the modified flag even though the
    // position stays at 0.
    EXPECT_FALSE(w.doc->IsModified());
    // The same position again: no redraw, yet the workspace is marked modified;
    // a released scroll box always redraws.
    view.OnScroll(Bar::Horizontal, kScrollThumbTrack, 0);
    EXPECT_EQ(host.invalidations, 0);
    EXPECT_TRUE(w.doc->IsModified());
    view.OnScroll(Bar::Horizontal, kScrollThumbPosition, 0);
    EXPECT_EQ(host.invalidations, 1);
    // Camera views have no scroll range: any scrolling goes back to 0.
    CVeltraxView& camera = w.AddView(VViewTran::kCamera);
    // The centre starts off zero so that the return to 0 shows; a line down from 4 would otherwise
    // move it further away.
    camera.Tran().SetCenter(4, 0);
    camera.OnScroll(Bar::Horizontal, kScrollLineDown, 0);
    EXPECT_EQ(camera.Tran().GetCenterX(), 0);
}

// Follows the scroll bars and the window placement through ApplyRecord, ResetView, RecordPlacement
// and OnSize, in that order on one view, so later checks build on what earlier steps left behind.
TEST(WorkspaceView, SyncAndResetSetTheScrollBars) {
    WorkspaceFixture w;
    // The record is filled before a window is opened on it, as when a stored view is shown again:
    // ApplyRecord then has to carry the placement, the range and the centre over to the host.
    VViewRecord& record = w.doc->AddView();
    record.viewTran.SetKind(VViewTran::kFront);
    record.viewTran.SetWorldWidth(601);
    record.viewTran.SetCenter(12, -40);
    record.placement.normalRight = 333;
    CVeltraxView& view = w.OpenView(record, 320, 200);
    FakeViewHost& host = w.HostOf(view);
    view.ApplyRecord();
    EXPECT_EQ(host.placement.normalRight, 333);
    EXPECT_TRUE(host.scrollBarsShown);
    EXPECT_EQ(view.Tran().GetClientRight(), 320);
    EXPECT_EQ(view.Tran().GetClientBottom(), 200);
    // The range is half the world width on either side with the fraction dropped: 601 / 2 gives
    // 300. The box positions come from the stored centre, 12 across and -40 down.
    EXPECT_EQ((std::vector<int>{host.horizontal.min, host.horizontal.max, host.horizontal.pos}),
              (std::vector<int>{-300, 300, 12}));
    EXPECT_EQ((std::vector<int>{host.vertical.min, host.vertical.max, host.vertical.pos}),
              (std::vector<int>{-300, 300, -40}));

    view.SetGridSize(3);
    // Changing the host's width without a size event shows that ResetView asks the host for the
    // client size again, since the right edge becomes 500 below.
    host.width = 500;
    view.ResetView();
    EXPECT_EQ(view.Tran().GetStoredViewWidth(), 200);
    EXPECT_EQ(view.Tran().GetWorldWidth(), 1000);
    EXPECT_EQ(view.GetGridSize(), 10.0);
    EXPECT_EQ(view.Tran().GetClientRight(), 500);
    // The reset world width of 1000 gives a range of -500 to 500, and the scroll box goes to 0
    // whatever the centre is.
    EXPECT_EQ((std::vector<int>{host.horizontal.min, host.horizontal.max, host.horizontal.pos}),
              (std::vector<int>{-500, 500, 0}));
    EXPECT_EQ(view.Tran().GetCenterX(), 12); // the centre fields are left as they are
    EXPECT_EQ(view.Tran().GetKind(), VViewTran::kFront);

    // Placement travels the other way here: ApplyRecord pushed it to the host, RecordPlacement
    // fetches the host's current values into the record.
    host.placement.normalBottom = 444;
    view.RecordPlacement();
    EXPECT_EQ(record.placement.normalBottom, 444);

    // The flag is cleared first so that the check at the end proves that OnSize itself marks the
    // workspace modified.
    w.doc->SetModifiedFlag(false);
    view.OnSize(640, 480);
    EXPECT_EQ(view.Tran().GetClientRight(), 640);
    EXPECT_EQ(view.Tran().GetClientBottom(), 480);
    EXPECT_TRUE(w.doc->IsModified());
}

// The new View Width has to hold the box in both directions: it is the larger of the box's width
// and its height scaled by client width over client height.
TEST(WorkspaceView, CenterAndZoomTakeTheLargerSide) {
    struct Case {
        double wide, high; // the box on the Top view's plane: y across, x down
        int width, height, viewWidth;
    };
    // A box 50 wide and 100 high in 400 x 200 pixels needs 100 * 400 / 200 = 200, more than its
    // own width of 50. The result stays within 1 and 30000, as the boxes 0.4 and 40000 wide show.
    // With a client height of 0 there is no ratio to scale by, and the width alone gives 100.
    for (const Case& c : {Case{100, 50, 400, 200, 100}, Case{100, 50, 200, 200, 100},
                          Case{50, 100, 400, 200, 200}, Case{0.4, 0.2, 400, 200, 1},
                          Case{40000, 10, 400, 200, 30000}, Case{100, 50, 400, 0, 100}}) {
        WorkspaceFixture w;
        CVeltraxView& view = w.AddView(VViewTran::kTop, c.width, c.height);
        // 7 is none of the expected widths, so a zoom that did nothing would fail in every case.
        view.Tran().SetViewWidth(7);
        AddLight(*w.doc, {10, 20, 0}, true);
        // The second light spans the box: high runs along world x and wide along world y. The z
        // difference of 5 is needed because a selection flat in z is refused for zooming, even in
        // a Top view.
        AddLight(*w.doc, {10 + c.high, 20 + c.wide, 5}, true);
        ASSERT_TRUE(view.CanCenter());
        view.OnCenter(true);
        SCOPED_TRACE(testing::Message()
                     << c.wide << " x " << c.high << " in " << c.width << " x " << c.height);
        EXPECT_EQ(view.Tran().GetStoredViewWidth(), c.viewWidth);
        // In the Top view the horizontal centre comes from world y and the vertical one from world
        // x. For the first case that is 20 + 50 = 70 and 10 + 25 = 35.
        EXPECT_EQ(view.Tran().GetCenterX(), int(20 + c.wide / 2));
        EXPECT_EQ(view.Tran().GetCenterY(), int(10 + c.high / 2));
        EXPECT_EQ(w.shell.statusTexts.back(),
                  "Centered and zoomed current view onto the selection");
        EXPECT_EQ(w.HostOf(view).horizontal.pos, view.Tran().GetCenterX());
    }
}

TEST(WorkspaceView, CentringAFlatSelection) {
    // Flat in z: Center & Zoom is refused in every view, Center works.
    WorkspaceFixture w;
    CVeltraxView& top = w.AddView(VViewTran::kTop);
    CVeltraxView& front = w.AddView(VViewTran::kFront);
    CVeltraxView& right = w.AddView(VViewTran::kRight);
    CVeltraxView& camera = w.AddView(VViewTran::kCamera);
    AddLight(*w.doc, {0, 0, 7}, true);
    AddLight(*w.doc, {40, 80, 7}, true);
    // If this light were counted, the box would no longer be flat in z and the refusals below
    // would turn into zooms.
    AddLight(*w.doc, {500, 500, 500}, false); // not selected, not counted
    // A refusal must leave both the centre and the View Width untouched, so the starting values 0
    // and 200 are still there afterwards.
    for (CVeltraxView* v : {&top, &front, &right}) {
        v->OnCenter(true);
        EXPECT_EQ(w.shell.statusTexts.back(), "Not enough selected to center and zoom");
        EXPECT_EQ(v->Tran().GetCenterX(), 0);
        EXPECT_EQ(v->Tran().GetStoredViewWidth(), 200);
    }
    w.views->CenterAll(true, w.shell);
    EXPECT_EQ(w.shell.statusTexts.back(), "Not enough selected to center and zoom");

    w.views->CenterAll(false, w.shell);
    EXPECT_EQ(w.shell.statusTexts.back(), "Centered all views onto the selection");
    // The middle of the two selected lights is (20, 40, 7). Top shows it at (y, x) = (40, 20),
    // Front at (y, -z) = (40, -7) and Right at (-x, -z) = (-20, -7).
    EXPECT_EQ((std::vector<int>{top.Tran().GetCenterX(), top.Tran().GetCenterY()}),
              (std::vector<int>{40, 20}));
    EXPECT_EQ((std::vector<int>{front.Tran().GetCenterX(), front.Tran().GetCenterY()}),
              (std::vector<int>{40, -7}));
    EXPECT_EQ((std::vector<int>{right.Tran().GetCenterX(), right.Tran().GetCenterY()}),
              (std::vector<int>{-20, -7}));
    // Centring all views passes over the Camera view: its centre stays and it is not redrawn.
    EXPECT_EQ(camera.Tran().GetCenterX(), 0);
    EXPECT_EQ(w.HostOf(camera).invalidations, 0);
    EXPECT_EQ(top.Tran().GetStoredViewWidth(), 200);

    top.OnCenter(false);
    EXPECT_EQ(w.shell.statusTexts.back(), "Centered current view onto the selection");
}

// Asks the command route for the enabled state first and then calls the view directly, because the
// handler has to refuse by itself as well.
TEST(WorkspaceView, NothingSelectedDisablesTheCentringCommands) {
    WorkspaceFixture w;
    CVeltraxView& view = w.AddView(VViewTran::kTop);
    VLight* light = AddLight(*w.doc, {5, 5, 5}, false);
    VCommandRoute route({&view});
    for (VCommandId id : {VCommandId::ViewCenter, VCommandId::ViewCenterZoom,
                          VCommandId::ViewCenterAll, VCommandId::ViewCenterZoomAll})
        EXPECT_FALSE(route.Update(id).IsEnabled()) << int(id);
    // Redrawing does not depend on the selection, so it stays enabled while the centring commands
    // are off.
    EXPECT_TRUE(route.Update(VCommandId::ViewRedraw).IsEnabled());
    // At the Point level the light's point list decides.
    w.doc->EditState().level = 1;
    // Selecting the root is enough to enable the command at this level; once its position point is
    // deselected the command goes off again, although the root itself stays selected.
    w.doc->Roots().Select(light, true);
    EXPECT_TRUE(route.Update(VCommandId::ViewCenter).IsEnabled());
    light->Position().SetSelected(false);
    EXPECT_FALSE(route.Update(VCommandId::ViewCenter).IsEnabled());
    // Called past the disabled command, OnCenter still finds nothing to centre on and only reports
    // it in the status line.
    view.OnCenter(false);
    EXPECT_EQ(w.shell.statusTexts.back(), "Not enough selected to center");
    EXPECT_TRUE(route.Execute(VCommandId::ViewRedrawAll));
    EXPECT_EQ(w.shell.statusTexts.back(), "Redrawing all views");
}

// Top, Front and Right views count as one group and Camera views as another; Notify All passes
// properties within the sender's group only.
TEST(WorkspaceView, NotifyAllReachesViewsOfTheSameProjectionKind) {
    WorkspaceFixture w;
    CVeltraxView& top = w.AddView(VViewTran::kTop);
    CVeltraxView& front = w.AddView(VViewTran::kFront);
    CVeltraxView& right = w.AddView(VViewTran::kRight);
    CVeltraxView& camera = w.AddView(VViewTran::kCamera);
    VCamera* cam = AddCamera(*w.doc, "Cam1");
    camera.Tran().SetCamera(cam);
    // Setting the centre on the transform does not move the host's scroll box, so the box is still
    // at 0 while the centre is 30. The checks below use this to show that Notify All renews the
    // range and leaves the box alone.
    front.Tran().SetCenter(30, 40);
    top.Tran().SetViewWidth(321);
    top.Tran().SetWorldWidth(2000);
    top.SetGridSize(25);
    top.SetGridSnap(true);
    // The setup has marked the workspace modified; clearing the flag and the redraw counts
    // isolates what OnNotifyAll does.
    w.doc->SetModifiedFlag(false);
    for (CVeltraxView* v : {&top, &front, &right, &camera})
        w.HostOf(*v).invalidations = 0;

    top.OnNotifyAll();
    EXPECT_EQ(w.shell.statusTexts.back(), "Notifying other views of this view's properties");
    for (CVeltraxView* v : {&front, &right}) {
        EXPECT_EQ(v->Tran().GetStoredViewWidth(), 321);
        EXPECT_EQ(v->Tran().GetWorldWidth(), 2000);
        EXPECT_EQ(v->GetGridSize(), 25);
        EXPECT_TRUE(v->GetGridSnap());
        // The range follows the new world width: 2000 / 2 = 1000.
        EXPECT_EQ(w.HostOf(*v).horizontal.max, 1000);
        EXPECT_EQ(w.HostOf(*v).invalidations, 1);
        EXPECT_TRUE(v->Tran().ShowsOwnCamera());
    }
    EXPECT_EQ(front.Tran().GetKind(), VViewTran::kFront);
    EXPECT_EQ(front.Tran().GetCenterX(), 30);
    EXPECT_EQ(w.HostOf(front).horizontal.pos, 0); // positions unchanged
    EXPECT_EQ(camera.Tran().GetStoredViewWidth(), 200);
    EXPECT_EQ(camera.GetGridSize(), 10);
    EXPECT_EQ(w.HostOf(camera).invalidations, 0);
    EXPECT_FALSE(w.doc->IsModified());

    // Nothing to change: nothing redrawn.
    top.OnNotifyAll();
    // The count is still 1 from the first call, since the second found the same values already in
    // place.
    EXPECT_EQ(w.HostOf(front).invalidations, 1);

    // From a Camera view: the camera and its frame width; another Camera view
    // showing its placeholder takes the workspace camera.
    CVeltraxView& second = w.AddView(VViewTran::kCamera);
    // The View Width handed on is the camera's frame width with its fraction dropped, so 24.9
    // arrives as 24.
    cam->SetFrameWidth(24.9);
    camera.OnNotifyAll();
    EXPECT_EQ(second.Tran().GetCamera(), cam);
    EXPECT_EQ(second.Tran().GetStoredViewWidth(), 24);
    EXPECT_EQ(second.Tran().GetStoredWorldWidth(), 0);
    EXPECT_EQ(w.HostOf(second).invalidations, 1);
    EXPECT_EQ(top.Tran().GetStoredViewWidth(), 321);
    // And back: a view showing its own placeholder gives others theirs.
    second.Tran().SetCamera(nullptr);
    second.OnNotifyAll();
    EXPECT_TRUE(camera.Tran().ShowsOwnCamera());
    // Both views now show a placeholder, but not the same object: the receiver goes back to its
    // own one rather than pointing into the sender.
    EXPECT_NE(camera.Tran().GetCamera(), second.Tran().GetCamera());
}

TEST(WorkspaceView, ViewTypeDialogChangesOnlyTheType) {
    WorkspaceFixture w;
    CVeltraxView& view = w.AddView(VViewTran::kFront);
    FakeViewHost& host = w.HostOf(view);
    view.Tran().SetCenter(5, 6);
    int seen = 0;
    // This edit only records what the dialog was offered and accepts it unchanged, so the same
    // type comes back and no redraw may follow.
    host.viewTypeEdit = [&](VViewTypeDialogData& d) { seen = d.viewType; };
    view.OnViewType();
    EXPECT_EQ(seen, VViewTran::kFront);
    EXPECT_EQ(host.invalidations, 0);
    host.viewTypeEdit = [](VViewTypeDialogData& d) { d.viewType = VViewTran::kCamera; };
    view.OnViewType();
    EXPECT_EQ(view.Tran().GetKind(), VViewTran::kCamera);
    EXPECT_EQ(host.invalidations, 1);
    EXPECT_EQ(view.Tran().GetCenterX(), 5);
    // 500 is still half the world width of 1000 from the Front view, even though the view now
    // shows a camera.
    EXPECT_EQ(host.horizontal.max, 500); // the ranges stay as they were
    EXPECT_FALSE(w.doc->IsModified());
    // An empty edit function makes the fake host answer as if the dialog had been cancelled, so
    // the type set before must survive.
    host.viewTypeEdit = nullptr; // Cancel
    view.OnViewType();
    EXPECT_EQ(view.Tran().GetKind(), VViewTran::kCamera);
}

// Tells apart which accepted values lead to a redraw: a changed View Width or grid size does,
// while a changed world width or grid snap alone does not.
TEST(WorkspaceView, ParallelViewProperties) {
    struct Case {
        double viewWidth, worldWidth, gridSize;
        int storedView, storedWorld;
        bool redraw;
    };
    // Widths lose their fraction, so 350.9 is stored as 350 and 801.7 as 801, while the grid size
    // keeps 2.5. A View Width of 0.5 would become 0 and is raised to 1; a world width of 0 is
    // accepted as it is.
    for (const Case& c :
         {Case{200, 1000, 10, 200, 1000, false}, Case{350.9, 801.7, 10, 350, 801, true},
          Case{200, 1000, 2.5, 200, 1000, true}, Case{200, 0, 10, 200, 0, false},
          Case{0.5, 1000, 10, 1, 1000, true}}) {
        WorkspaceFixture w;
        CVeltraxView& view = w.AddView(VViewTran::kTop);
        FakeViewHost& host = w.HostOf(view);
        view.Tran().SetCenter(7, 8);
        // The edit stands in for the user and runs inside OnViewProperties, so it may hold
        // references to this loop's case.
        host.parallelEdit = [&](VParallelViewPropertiesData& d) {
            d.viewWidth = c.viewWidth;
            d.worldWidth = c.worldWidth;
            d.gridSize = c.gridSize;
            d.gridSnap = true;
        };
        view.OnViewProperties();
        SCOPED_TRACE(testing::Message() << c.viewWidth << " " << c.worldWidth << " " << c.gridSize);
        ASSERT_TRUE(host.seenParallel);
        // seenParallel holds the values offered before the edit changed them, which are the view's
        // defaults here.
        EXPECT_EQ(host.seenParallel->viewWidth, 200);
        EXPECT_EQ(host.seenParallel->worldWidth, 1000);
        EXPECT_EQ(host.seenParallel->gridSize, 10);
        EXPECT_EQ(view.Tran().GetStoredViewWidth(), c.storedView);
        EXPECT_EQ(view.Tran().GetWorldWidth(), c.storedWorld);
        EXPECT_EQ(view.GetGridSize(), c.gridSize);
        EXPECT_TRUE(view.GetGridSnap());
        // The range is renewed from the stored whole number: 801 / 2 gives 400. The box stays at 0
        // although the centre was set to 8, as the dialog changes only the range.
        EXPECT_EQ(host.vertical.max, c.storedWorld / 2);
        EXPECT_EQ(host.vertical.pos, 0);
        EXPECT_EQ(host.invalidations, c.redraw ? 1 : 0);
        // Accepting the dialog marks the workspace modified even in the cases that need no redraw.
        EXPECT_TRUE(w.doc->IsModified());
    }
}

TEST(WorkspaceView, CameraViewProperties) {
    WorkspaceFixture w;
    CVeltraxView& view = w.AddView(VViewTran::kCamera);
    FakeViewHost& host = w.HostOf(view);
    // The light is a root that is no camera. It must not appear in the dialog's list, whose
    // indexes therefore count cameras only.
    AddLight(*w.doc, {0, 0, 0}, false);
    VCamera* cam10 = AddCamera(*w.doc, "Cam10");
    VCamera* cam1 = AddCamera(*w.doc, "Cam1");
    host.cameraEdit = [](VCameraViewPropertiesData& d) { d.selected = 1; };
    view.OnViewProperties();
    ASSERT_TRUE(host.seenCamera);
    EXPECT_EQ(host.seenCamera->cameras, (std::vector<std::string>{"Cam10", "Cam1"}));
    EXPECT_EQ(host.seenCamera->selected, -1); // the placeholder is not listed
    EXPECT_EQ(view.Tran().GetCamera(), cam1);
    EXPECT_EQ(host.invalidations, 1);
    EXPECT_FALSE(w.doc->IsModified());

    // The entry of the camera shown is chosen, not the first whose name begins like it.
    host.cameraEdit = [](VCameraViewPropertiesData& d) { d.displayEditingObjects = false; };
    view.OnViewProperties();
    EXPECT_EQ(host.seenCamera->selected, 1);
    EXPECT_TRUE(host.seenCamera->displayEditingObjects);
    EXPECT_EQ(view.Tran().GetCamera(), cam1);
    EXPECT_FALSE(view.Tran().ShowsEditingObjects());
    EXPECT_EQ(host.invalidations, 2);

    host.cameraEdit = [](VCameraViewPropertiesData& d) { d.selected = 0; };
    view.OnViewProperties();
    EXPECT_EQ(view.Tran().GetCamera(), cam10);
    host.cameraEdit = [](VCameraViewPropertiesData& d) { d.selected = -1; };
    view.OnViewProperties();
    EXPECT_TRUE(view.Tran().ShowsOwnCamera());
    // One redraw for each of the four accepted dialogs; the cancelled one after this adds none.
    EXPECT_EQ(host.invalidations, 4);
    host.cameraEdit = nullptr;
    view.OnViewProperties();
    EXPECT_EQ(host.invalidations, 4);
}

// Gives the source view values unlike the defaults, so that a property the new view did not take
// over would show.
TEST(WorkspaceView, NewWindowCopiesTheView) {
    WorkspaceFixture w;
    CVeltraxView& view = w.AddView(VViewTran::kCamera, 300, 200);
    VCamera* cam = AddCamera(*w.doc, "Cam1");
    view.Tran().SetCamera(cam);
    view.Tran().SetCenter(3, 4);
    view.Tran().SetViewWidth(77);
    view.Tran().SetWorldWidth(600);
    view.Tran().SetShowEditingObjects(false);
    view.SetGridSize(2.5);
    view.SetGridSnap(true);
    view.OnNewWindow();
    // These sizes are asserted rather than expected because the lines below index the second
    // element of both lists.
    ASSERT_EQ(w.views->Views().size(), 2u);
    ASSERT_EQ(w.doc->Views().size(), 2u);
    const CVeltraxView& copy = *w.views->Views()[1];
    // The new window works on the document's own second record, not on a private copy, so its
    // settings are part of the workspace.
    EXPECT_EQ(&copy.Record(), w.doc->Views()[1].get());
    EXPECT_EQ(copy.Tran().GetKind(), VViewTran::kCamera);
    EXPECT_EQ(copy.Tran().GetCamera(), cam);
    EXPECT_EQ(copy.Tran().GetCenterX(), 3);
    EXPECT_EQ(copy.Tran().GetStoredViewWidth(), 77);
    EXPECT_EQ(copy.Tran().GetStoredWorldWidth(), 600);
    EXPECT_FALSE(copy.Tran().ShowsEditingObjects());
    EXPECT_EQ(copy.GetGridSize(), 2.5);
    // Grid snap is the exception among the copied properties: it was on in the source and is off
    // in the new view.
    EXPECT_FALSE(copy.GetGridSnap());
    EXPECT_EQ(copy.Tran().GetClientRight(), 300);
    EXPECT_TRUE(w.doc->IsModified());
    EXPECT_EQ(w.shell.statusTexts.back(), "New view added");

    // A view on its placeholder gives the new view its own placeholder.
    view.Tran().SetCamera(nullptr);
    view.OnNewWindow();
    const CVeltraxView& third = *w.views->Views()[2];
    EXPECT_TRUE(third.Tran().ShowsOwnCamera());
    EXPECT_NE(third.Tran().GetCamera(), view.Tran().GetCamera());
}

// Counts surfaces made and redraws asked for to tell the two reactions to a hint apart: drawing
// one object at once, or invalidating the whole view.
TEST(WorkspaceView, UpdatesDrawOnAFreshSurfaceOrRedraw) {
    WorkspaceFixture w;
    CVeltraxView& top = w.AddView(VViewTran::kTop);
    CVeltraxView& camera = w.AddView(VViewTran::kCamera);
    VLight* light = AddLight(*w.doc, {0, 0, 0}, false);
    FakeViewHost& topHost = w.HostOf(top);
    FakeViewHost& cameraHost = w.HostOf(camera);

    w.views->UpdateAllViews(nullptr, kHintDraw, light);
    EXPECT_EQ(topHost.surfacesMade, 1);
    EXPECT_TRUE(topHost.drawn.IsBackgroundTransparent());
    // The light's star has four arms left in a Top view, as the two along z shrink to points and
    // are left out.
    EXPECT_EQ(topHost.drawn.Lines().size(), 4u);
    EXPECT_EQ(topHost.invalidations, 0);
    // The Camera view on its placeholder ignores every hint, even a redraw.
    w.views->UpdateAllViews(nullptr, kHintInvalidate, nullptr);
    EXPECT_EQ(topHost.invalidations, 1);
    EXPECT_EQ(cameraHost.surfacesMade + cameraHost.invalidations, 0);
    // The sender is left out.
    w.views->UpdateAllViews(&top, 0x10001, nullptr);
    // The top view is the sender and the Camera view still shows its placeholder, so this hint
    // causes no redraw at all.
    EXPECT_EQ(topHost.invalidations, 1);

    VCamera* cam = AddCamera(*w.doc, "Cam1");
    camera.Tran().SetCamera(cam);
    // Hint 99 makes both views redraw. The Camera view reacts for the first time because it now
    // shows a camera of the workspace.
    w.views->UpdateAllViews(nullptr, 99, nullptr);
    EXPECT_EQ(cameraHost.invalidations, 1);

    // Edits reach the views through their workspace.
    ASSERT_EQ(w.doc->GetViewList(), w.views.get());
    UpdateAllViews(*w.doc, kHintInvalidate, nullptr);
    // The third redraw of the top view: one from the first invalidate hint, one from hint 99 and
    // one from this call.
    EXPECT_EQ(topHost.invalidations, 3);
    CVeltraxDoc other(*w.app, w.counters);
    {
        // The list enters itself in its document when constructed and takes itself out when
        // destroyed. The inner block ends its life early so that both can be seen while the
        // document still exists.
        VWorkspaceViewList list(other);
        EXPECT_EQ(other.GetViewList(), &list);
    }
    EXPECT_EQ(other.GetViewList(), nullptr);
    UpdateAllViews(other, kHintInvalidate, nullptr); // no windows: nothing
}

TEST(WorkspaceView, PaintClearsThumbTrackingAndDrawsPlainly) {
    WorkspaceFixture w;
    CVeltraxView& view = w.AddView(VViewTran::kTop);
    VLight* light = AddLight(*w.doc, {0, 0, 0}, true);
    // Drawing into the host's surface leaves the light remembering the highlight mode without
    // adding anything to the surface checked below.
    ElementPainter().Draw(*light, view.Tran(), w.HostOf(view).drawn, kDrawHighlight);
    view.OnScroll(Bar::Horizontal, kScrollThumbTrack, 50);
    ASSERT_TRUE(view.IsThumbTracking());
    VRecordingSurface surface;
    // The first paint after a drag step skips the selection markers and ends the tracking state,
    // so the paint after it shows the markers again.
    view.OnDraw(surface);
    EXPECT_FALSE(view.IsThumbTracking());
    EXPECT_EQ(w.HostOf(view).surfacesMade, 0); // no markers while tracking
    EXPECT_EQ(surface.ops.back().pen.color, (VColor{128, 128, 0}));
    // The paint used the light's ordinary colour, yet the remembered mode is still the highlight:
    // plain drawing does not overwrite it.
    EXPECT_EQ(light->LastDrawMode(), kDrawHighlight);
    VRecordingSurface again;
    view.OnDraw(again);
    // The selected light's markers need a surface from the host, so one surface made means they
    // were drawn this time.
    EXPECT_EQ(w.HostOf(view).surfacesMade, 1);
}
