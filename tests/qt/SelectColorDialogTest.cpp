// The Select Color dialog's controls and the colour button's states on screen.
#include "material/qt/SelectColorDialog.h"

#include "framework/RecordingShell.h"
#include "material/qt/ColorButton.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
// Checks that the edits, scroll bars and sample button of the Select Color dialog keep showing one
// colour, whichever of them is changed, and that the colour button paints its states correctly.
// Changes are made through the controls and ExpectShows then compares all three kinds at once.
// Painting is judged by single pixels of the rendered image. Messages go to a recording shell, so
// a refused value can be examined without a real message box.
QColor At(const QImage& image, int x, int y) {
    return QColor(image.pixel(x, y));
}

// Index 0 is red, 1 green and 2 blue, and it is printed on failure. A control that lags behind the
// others fails even if the rest are right.
void ExpectShows(CSelectColorDialog& d, int r, int g, int b) {
    const int v[3] = {r, g, b};
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(d.Edit(c)->text(), QString::number(v[c])) << c;
        EXPECT_EQ(d.ScrollBar(c)->value(), v[c]) << c;
    }
    EXPECT_EQ(d.Sample()->GetColor(), CVector(r, g, b));
}
} // namespace

TEST(SelectColorDialog, OpensOnTheTruncatedColourWithADisabledSample) {
    VRecordingShell shell;
    // Fractions are cut off, not rounded: 127.9 opens as 127 and 0.5 as 0.
    CSelectColorDialog dialog(CVector(127.9, 0.5, 255), shell);
    EXPECT_EQ(dialog.windowTitle(), "Select Color");
    ExpectShows(dialog, 127, 0, 255);
    EXPECT_FALSE(dialog.Sample()->isEnabled());
    QStringList buttons;
    for (QPushButton* b : dialog.findChildren<QPushButton*>())
        buttons << b->text();
    EXPECT_TRUE(buttons.contains("OK"));
    EXPECT_TRUE(buttons.contains("Cancel"));
    EXPECT_TRUE(buttons.contains("Help..."));

    // The disabled sample is only the colour in a black outline, without a face.
    dialog.Sample()->resize(40, 30);
    const QImage sample = dialog.Sample()->Render();
    EXPECT_EQ(At(sample, 0, 0), QColor(0, 0, 0));
    // The outline is one pixel wide, so the colour begins at 1, 1.
    EXPECT_EQ(At(sample, 1, 1), QColor(127, 0, 255));
    EXPECT_EQ(At(sample, 5, 5), QColor(127, 0, 255));
}

TEST(SelectColorDialog, BarActionsFollowTheScrollCodesAndFillEditsAndSample) {
    VRecordingShell shell;
    CSelectColorDialog dialog(CVector(250, 0, 10), shell);
    // Each of these steps ends at a limit of the range: 250 plus a page stops at 255, 0 minus a
    // step stays 0, and 10 minus a page stops at 0.
    dialog.ScrollBar(0)->triggerAction(QAbstractSlider::SliderPageStepAdd);
    dialog.ScrollBar(1)->triggerAction(QAbstractSlider::SliderSingleStepSub);
    dialog.ScrollBar(2)->triggerAction(QAbstractSlider::SliderPageStepSub);
    ExpectShows(dialog, 255, 0, 0);
    dialog.ScrollBar(1)->triggerAction(QAbstractSlider::SliderToMaximum);
    ExpectShows(dialog, 255, 255, 0);

    // Dragging the thumb updates the edit and the sample while the thumb moves.
    QScrollBar* green = dialog.ScrollBar(1);
    // A slider reports movement of its thumb only while it is held down, so this must come before
    // the positions are set.
    green->setSliderDown(true);
    green->setSliderPosition(77);
    ExpectShows(dialog, 255, 77, 0);
    green->setSliderPosition(78);
    ExpectShows(dialog, 255, 78, 0);
    // Letting go must keep the last dragged value, 78.
    green->setSliderDown(false);
    ExpectShows(dialog, 255, 78, 0);
}

TEST(SelectColorDialog, LeavingAnEditWithABadValueShowsTheRangeMessage) {
    VRecordingShell shell;
    CSelectColorDialog dialog(CVector(1, 2, 3), shell);
    dialog.show();
    dialog.Edit(1)->setText("300");
    // Sent by hand, the event makes the edit act as if it was left with Tab, whichever window is
    // active. The same event serves again for the good value.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(dialog.Edit(1), &out);
    QApplication::processEvents();
    ASSERT_EQ(shell.messages.size(), 1u);
    EXPECT_EQ(shell.messages[0].text, "Please enter an integer between 0 and 255.");
    // The refused edit has the focus again, so the user can correct it at once.
    EXPECT_EQ(dialog.focusWidget(), dialog.Edit(1));

    // A good value moves the bars and the sample when the edit is left.
    dialog.Edit(1)->setText("200");
    QApplication::sendEvent(dialog.Edit(1), &out);
    QApplication::processEvents();
    // Still the one message from the 300; the valid 200 adds none.
    EXPECT_EQ(shell.messages.size(), 1u);
    ExpectShows(dialog, 1, 200, 3);
}

TEST(SelectColorDialog, OkStaysOpenUntilEveryEditPasses) {
    VRecordingShell shell;
    CSelectColorDialog dialog(CVector(1, 2, 3), shell);
    // exec blocks until the dialog closes, so these steps run from a timer inside its event loop.
    // The first accept is refused because of abc and leaves the dialog open; the second, with 9,
    // ends exec.
    QTimer::singleShot(0, [&] {
        dialog.Edit(2)->setText("abc");
        dialog.accept();
        EXPECT_TRUE(dialog.isVisible());
        ASSERT_EQ(shell.messages.size(), 1u);
        EXPECT_EQ(shell.messages[0].text, "Please enter an integer.");
        dialog.Edit(2)->setText("9");
        dialog.accept();
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(dialog.GetColor(), CVector(1, 2, 9));
    // Checked again after closing: the successful accept gave no further message.
    EXPECT_EQ(shell.messages.size(), 1u);
}

TEST(ColorButton, PaintsItsPressedAndFocusedStates) {
    VColorButton button("H");
    button.SetColor(CVector(10, 200, 30));
    button.resize(30, 20);
    const QImage up = button.Render();
    EXPECT_EQ(At(up, 0, 0), QColor(255, 255, 255)) << "raised";
    // In the raised state the swatch has its black frame corner at 5, 5 and its colour from 6, 6.
    EXPECT_EQ(At(up, 6, 6), QColor(10, 200, 30));
    EXPECT_EQ(At(up, 5, 5), QColor(0, 0, 0)) << "swatch frame";
    // Sets the pressed look directly, without a mouse. The swatch shifts by one pixel each way, so
    // its frame corner moves to 6, 6 and the grey face shows at 5, 5.
    button.setDown(true);
    const QImage down = button.Render();
    EXPECT_EQ(At(down, 0, 0), QColor(0, 0, 0)) << "sunken";
    EXPECT_EQ(At(down, 5, 5), QColor(192, 192, 192)) << "the swatch moved down and right";
    EXPECT_EQ(At(down, 6, 6), QColor(0, 0, 0));
}
