// The mouse in a workspace window: real mouse events on a Top view pick, band-select, drag
// with rubber drawing and add roots through the chooser; the saved file holds the result.
#include "WorkspaceAppFixture.h"
#include "app/Application.h"
#include "app/MainFrame.h"
#include "edit/qt/CurvedDragDialog.h"
#include "framework/RecordingShell.h"
#include "framework/qt/ChildFrame.h"
#include "model/AppDirectory.h"
#include "model/Camera.h"
#include "model/Layer.h"
#include "model/Light.h"
#include "model/Object.h"
#include "model/Polygon.h"
#include "model/WorkspaceDoc.h"
#include "tests/TempDir.h"
#include "view/ViewMouse.h"
#include "view/WorkspaceView.h"
#include "view/qt/AddRootChooser.h"
#include "view/qt/WorkspaceViewWidget.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The tests drive the Top view of a new workspace through synthetic mouse events sent straight to
// its viewport, and read the effect from the document's roots, the view's picture and the shell's
// texts. Pixel positions are mostly derived from world points through the view's own transform, so
// they hold for any window size. A right click at the start level opens a modal chooser that
// blocks the sender, so its answer has to be queued before the click. Two tests also save and read
// the file back into a second document.
class ViewMouseWidget : public VWorkspaceAppFixture {
protected:
    void SetUp() override {
        VWorkspaceAppFixture::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so without this check
        // the code below could use an application that was never created.
        if (HasFatalFailure()) return;
        doc = dynamic_cast<CVeltraxDoc*>(app->NewDocument(*app->TemplateFor(VMenuKind::Workspace)));
        ASSERT_NE(doc, nullptr);
        QApplication::processEvents();
        top = dynamic_cast<VWorkspaceViewWidget*>(frame->WindowsOf(*doc)[0]->View());
        ASSERT_NE(top, nullptr);
        ASSERT_EQ(top->View().Tran().GetKind(), VViewTran::kTop);
    }
    /// Sends one mouse event to the view's client area.
    void Send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held,
              Qt::KeyboardModifiers keys = Qt::NoModifier) {
        // The view is a scroll area, whose mouse events arrive at the viewport; the positions are
        // relative to that widget too.
        QWidget* target = top->viewport();
        QMouseEvent event(type, QPointF(at), QPointF(target->mapToGlobal(at)), button, held, keys);
        QApplication::sendEvent(target, &event);
    }
    void Press(QPoint at, Qt::KeyboardModifiers keys = Qt::NoModifier) {
        Send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, keys);
    }
    void MoveTo(QPoint at, Qt::KeyboardModifiers keys = Qt::NoModifier) {
        // A move has no button of its own; the left button appears only in the held set, which is
        // what marks it as a drag.
        Send(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton, keys);
    }
    void Release(QPoint at, Qt::KeyboardModifiers keys = Qt::NoModifier) {
        // The held set describes the state after the event, so the released button is no longer in
        // it.
        Send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, keys);
    }
    /// A right click whose chooser is answered by pressing the named button.
    void RightClickChoosing(QPoint at, const char* buttonName) {
        bool answered = false;
        // The chooser is modal and keeps Send from returning, so the answer is queued first and
        // runs inside the chooser's own event loop. The captured locals are still alive then. A
        // failed ASSERT only leaves the lambda, so `answered` stays false and the check at the end
        // reports it.
        QTimer::singleShot(0, [&] {
            auto* chooser = qobject_cast<VAddRootChooser*>(QApplication::activeModalWidget());
            ASSERT_NE(chooser, nullptr);
            auto* button = chooser->findChild<QAbstractButton*>(buttonName);
            ASSERT_NE(button, nullptr);
            button->click();
            answered = true;
        });
        Send(QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
        Send(QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton);
        EXPECT_TRUE(answered);
    }
    QPoint PixelOf(const CVector& world) const {
        const VPixel p = top->View().Tran().WorldToScreenPoint(world);
        return {p.x, p.y};
    }

    CVeltraxDoc* doc = nullptr;
    VWorkspaceViewWidget* top = nullptr;
};

} // namespace

TEST_F(ViewMouseWidget, RightClickAddsALightThatADragMovesAndTheFileKeeps) {
    const QPoint at = PixelOf({10, 20, 0});
    RightClickChoosing(at, "LIGHT");
    ASSERT_EQ(doc->Roots().GetCount(), 1u);
    auto* light = dynamic_cast<VLight*>(doc->Roots().GetHead());
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->GetName(), "Lht1");
    EXPECT_EQ(shell.statusTexts.back(), "Added Light Lht1");
    const CVector placed = light->GetPosition();

    // Drag it 30 pixels right and 20 down; the marker travels as inverted drawing.
    top->Picture();
    Press(at);
    EXPECT_TRUE(top->HasMouseCapture());
    MoveTo(at + QPoint(15, 10));
    // A deep copy is needed, because the view's picture changes with the moves that follow.
    const QImage during = top->Picture().copy();
    MoveTo(at + QPoint(30, 20));
    Release(at + QPoint(30, 20));
    EXPECT_FALSE(top->HasMouseCapture());
    // World units per pixel. With a view width of 200 over a viewport of 500 pixels it would be
    // 0.4, and the 30 pixels to the right would make 12 units.
    const double perPixel = double(top->View().Tran().GetViewWidth()) / top->viewport()->width();
    // In the Top view, world y grows to the right and world x grows downwards, so the horizontal
    // 30 goes to y and the vertical 20 to x. One pixel of rounding is allowed.
    EXPECT_NEAR(light->GetPosition().y - placed.y, 30 * perPixel, perPixel);
    EXPECT_NEAR(light->GetPosition().x - placed.x, 20 * perPixel, perPixel);
    // While dragging, the marker was an inverted square near the mouse, not a red one.
    const QPoint mid = at + QPoint(15, 10);
    bool inverted = false;
    // The marker need not cover the exact mouse pixel, so one black pixel among the 7 by 7 around
    // it is enough.
    for (int dx = -3; dx <= 3; ++dx)
        for (int dy = -3; dy <= 3; ++dy)
            inverted = inverted || during.pixel(mid + QPoint(dx, dy)) == qRgb(0, 0, 0);
    EXPECT_TRUE(inverted);

    const std::string path = dir.File("WORKSPCE/MOUSE.WSP");
    doc->SetPathName(path);
    ASSERT_TRUE(app->Documents().SaveDocument(*doc, shell));
    // A second document reads the file, so the checks see what was written and not what is still
    // in memory.
    CVeltraxDoc reread(app->AppDirectory(), app->RootCounters());
    ASSERT_TRUE(reread.OnOpenDocument(path, shell));
    ASSERT_EQ(reread.Roots().GetCount(), 1u);
    EXPECT_EQ(reread.Roots().GetHead()->GetName(), "Lht1");
    EXPECT_EQ(reread.Roots().GetHead()->GetPosition(), light->GetPosition());
}

TEST_F(ViewMouseWidget, BandSelectsAndClickOnEmptySpaceDeselects) {
    RightClickChoosing(PixelOf({0, 0, 0}), "CAMERA");
    RightClickChoosing(PixelOf({10, 10, 0}), "LIGHT");
    // Each added root is selected and the earlier one stays selected, which makes two.
    EXPECT_EQ(doc->Roots().GetSelectedCount(), 2);

    const QPoint empty = PixelOf({-60, -60, 0});
    Press(empty);
    Release(empty);
    EXPECT_EQ(doc->Roots().GetSelectedCount(), 0);
    EXPECT_EQ(shell.statusTexts.back(), "Deselected All");

    const QImage before = top->Picture().copy();
    // The band leaves 5 units around the two roots at (0, 0) and (10, 10), so both lie inside it.
    const QPoint from = PixelOf({-5, -5, 0}), to = PixelOf({15, 15, 0});
    Press(from);
    MoveTo(to);
    EXPECT_NE(top->Picture(), before); // the band shows
    Release(to);
    EXPECT_EQ(shell.statusTexts.back(), "Selected Group");
    // The band went with the release; only markers changed colour.
    EXPECT_EQ(doc->Roots().GetSelectedCount(), 2);
}

TEST_F(ViewMouseWidget, ShiftDragZoomsTheView) {
    const QPoint at(100, 100);
    Press(at, Qt::ShiftModifier);
    // Dragging 100 pixels down doubles the view width, from the 200 of a new workspace to 400.
    MoveTo(at + QPoint(0, 100), Qt::ShiftModifier);
    Release(at + QPoint(0, 100), Qt::ShiftModifier);
    EXPECT_EQ(top->View().Tran().GetStoredViewWidth(), 400);
    EXPECT_EQ(shell.statusTexts.back(), "Zoomed");
}

TEST_F(ViewMouseWidget, ChooserCancelAddsNothingAndOpensNearTheMouse) {
    QPoint shownAt;
    QTimer::singleShot(0, [&] {
        auto* chooser = qobject_cast<VAddRootChooser*>(QApplication::activeModalWidget());
        ASSERT_NE(chooser, nullptr);
        shownAt = chooser->pos();
        chooser->findChild<QAbstractButton*>("Cancel")->click();
    });
    const QPoint at(300, 200);
    // The chooser opens on the press alone; this call returns only after the queued Cancel has
    // closed it, so `shownAt` is set by then.
    Send(QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
    EXPECT_TRUE(doc->Roots().IsEmpty());
    // The chooser opens 20 pixels left of the mouse and 40 above it: a click at (300, 200) puts it
    // at (280, 160) in the viewport.
    EXPECT_EQ(shownAt, top->viewport()->mapToGlobal(at) - QPoint(20, 40));
}

TEST_F(ViewMouseWidget, CurvedDragDialogRefusesValuesOutOfRange) {
    struct Case {
        const char* exponent;
        const char* radius;
        const char* message;
    };
    // Each case spoils one field and leaves the other valid, so exactly one message is expected.
    // 30001 is the first whole number past the radius limit.
    for (const Case& c : {Case{"0.001", "50", "Please enter a number between 0.01 and 100."},
                          Case{"1", "30001", "Please enter a number between 0 and 30000."},
                          Case{"1", "x", "Please enter a number."}}) {
        VRecordingShell dialogShell;
        VCurvedDragDialogData data;
        VCurvedDragDialog dialog(dialogShell, nullptr, data);
        dialog.show();
        EXPECT_EQ(dialog.RadiusEdit()->text(), "50");
        dialog.ExponentEdit()->setText(c.exponent);
        dialog.RadiusEdit()->setText(c.radius);
        dialog.accept();
        ASSERT_EQ(dialogShell.messages.size(), 1u) << c.radius;
        EXPECT_EQ(dialogShell.messages[0].text, c.message);
        // A refused accept() must leave the dialog open for the user to correct the value.
        EXPECT_TRUE(dialog.isVisible());
    }
    VRecordingShell dialogShell;
    VCurvedDragDialogData data;
    VCurvedDragDialog dialog(dialogShell, nullptr, data);
    dialog.show();
    EXPECT_TRUE(dialog.Curves()[0]->isChecked());
    dialog.Curves()[3]->setChecked(true);
    // Zero is the lower end of the radius range and is itself accepted.
    dialog.RadiusEdit()->setText("0");
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(data.curveType, kCurveBell);
    EXPECT_EQ(data.radius, 0.0);
}

TEST_F(ViewMouseWidget, TriangleBuiltWithRightClicksIsSavedAndATwoPointOneRefused) {
    RightClickChoosing(PixelOf({0, 0, 0}), "FORM");
    auto* form = dynamic_cast<VObject*>(doc->Roots().GetHead());
    ASSERT_NE(form, nullptr);
    form->AddLayer(new VLayer);
    doc->BeginEdit("Add Layer").Commit();
    // At this level a right press adds a point to a polygon under construction instead of opening
    // the chooser, so the presses below need no queued answer.
    doc->EditState().level = 3;
    for (const CVector& p : {CVector{0, 0, 0}, {30, 0, 0}, {0, 30, 0}})
        Send(QEvent::MouseButtonPress, PixelOf(p), Qt::RightButton, Qt::RightButton);
    EXPECT_EQ(shell.statusTexts.back(), "Added Polygon ");
    // A left click on empty space ends the polygon. Its check runs at this moment, so a refusal
    // would show up as a message only now.
    Press(PixelOf({-40, -40, 0}));
    Release(PixelOf({-40, -40, 0}));
    EXPECT_TRUE(shell.messages.empty());
    ASSERT_EQ(form->CurrentLayer()->Polygons().GetCount(), 1u);

    // Two points do not define a plane, so ending this polygon brings the message, and the layer
    // keeps just the triangle.
    Send(QEvent::MouseButtonPress, PixelOf({40, 40, 0}), Qt::RightButton, Qt::RightButton);
    Send(QEvent::MouseButtonPress, PixelOf({50, 40, 0}), Qt::RightButton, Qt::RightButton);
    Press(PixelOf({-40, -40, 0}));
    Release(PixelOf({-40, -40, 0}));
    ASSERT_EQ(shell.messages.size(), 1u);
    EXPECT_EQ(shell.messages[0].text, "Polygon must be planar.");
    EXPECT_EQ(form->CurrentLayer()->Polygons().GetCount(), 1u);

    const std::string path = dir.File("WORKSPCE/TRI.WSP");
    doc->SetPathName(path);
    ASSERT_TRUE(app->Documents().SaveDocument(*doc, shell));
    CVeltraxDoc reread(app->AppDirectory(), app->RootCounters());
    ASSERT_TRUE(reread.OnOpenDocument(path, shell));
    auto* saved = dynamic_cast<VObject*>(reread.Roots().GetHead());
    ASSERT_NE(saved, nullptr);
    ASSERT_NE(saved->CurrentLayer(), nullptr);
    ASSERT_EQ(saved->CurrentLayer()->Polygons().GetCount(), 1u);
    auto* triangle = static_cast<VPolygon*>(saved->CurrentLayer()->Polygons().GetHead());
    EXPECT_EQ(triangle->Points().GetCount(), 3u);
}
