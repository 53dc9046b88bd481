// The Qt shell: message boxes with their buttons and answers, the wait cursor, Escape,
// and the file dialog's filters.
#include "framework/qt/QtShell.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
// Presses a button of the message box that is about to open.
void PressWhenShown(QMessageBox::StandardButton which, QString* text, QString* title) {
    // The zero timer fires once an event loop runs, and that is the modal box's own loop. The call
    // therefore has to come before MessageBox, which blocks until the box is answered. The lambda
    // copies the two pointers, so the strings behind them must live until then.
    QTimer::singleShot(0, [=] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        *text = box->text();
        *title = box->windowTitle();
        if (which == QMessageBox::NoButton)
            box->reject(); // closed without a button
        else
            box->button(which)->click();
    });
}
} // namespace

TEST(QtShell, MessageBoxesAnswerWithTheButtonPressed) {
    VQtShell shell;
    struct Case {
        VMessageButtons buttons;
        QMessageBox::StandardButton press;
        VMessageAnswer answer;
    };
    // NoButton means that the box is dismissed without a choice: with YesNoCancel this counts as
    // Cancel, but with a lone OK button it counts as Ok.
    const Case cases[] = {
        {VMessageButtons::YesNoCancel, QMessageBox::No, VMessageAnswer::No},
        {VMessageButtons::YesNoCancel, QMessageBox::NoButton, VMessageAnswer::Cancel},
        {VMessageButtons::YesNo, QMessageBox::Yes, VMessageAnswer::Yes},
        {VMessageButtons::OkCancel, QMessageBox::Cancel, VMessageAnswer::Cancel},
        {VMessageButtons::Ok, QMessageBox::NoButton, VMessageAnswer::Ok},
    };
    for (const Case& c : cases) {
        QString text, title;
        PressWhenShown(c.press, &text, &title);
        EXPECT_EQ(shell.MessageBox("Save Changes to WSP1?", c.buttons, VMessageIcon::Exclamation),
                  c.answer);
        EXPECT_EQ(text, "Save Changes to WSP1?");
        EXPECT_EQ(title, "Veltrax 3D");
    }
}

TEST(QtShell, TheWaitCursorNestsAndHoldsInputBackButNotEscape) {
    VQtShell shell;
    QPushButton button("Go");
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] { ++clicks; });
    button.show();

    shell.BeginWaitCursor();
    // The second call makes the depth two, so it takes two EndWaitCursor calls to bring the normal
    // cursor back.
    shell.BeginWaitCursor();
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // A push button clicks when Space is released after being pressed, so both events are needed.
    // With the cursor up, the pair must leave clicks at 0.
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
    QApplication::sendEvent(&button, &space);
    QKeyEvent spaceUp(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " ");
    QApplication::sendEvent(&button, &spaceUp);
    EXPECT_EQ(clicks, 0);
    // Escape has to be noticed even while other input is held back, and it counts as pressed only
    // until its release arrives.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&button, &escape);
    EXPECT_TRUE(shell.IsEscapePressed());
    QKeyEvent escapeUp(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&button, &escapeUp);
    EXPECT_FALSE(shell.IsEscapePressed());

    shell.EndWaitCursor();
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    shell.EndWaitCursor();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    shell.EndWaitCursor(); // one too many is harmless
    // The same two events now get through and clicks goes from 0 to 1, so input is released again
    // even after the surplus EndWaitCursor.
    QApplication::sendEvent(&button, &space);
    QApplication::sendEvent(&button, &spaceUp);
    EXPECT_EQ(clicks, 1);
}

TEST(QtShell, FiltersKeepTheirTextAndGainQtPatterns) {
    // A filter is a description and a pattern split by a bar and closed by two bars. The first
    // description already holds its pattern in brackets, so it is kept with its leading space; the
    // second has none and gains (*.rdr).
    EXPECT_EQ(QtNameFilters(" Workspaces (*.wsp) | *.wsp ||"),
              QStringList({" Workspaces (*.wsp)"}));
    EXPECT_EQ(QtNameFilters("Render Files|*.rdr||"), QStringList({"Render Files (*.rdr)"}));
}
