// The environment window: exchange with the document, the colour buttons, ranges and order.
#include "render/settings/qt/EnvironmentView.h"

#include "framework/RecordingShell.h"
#include "material/qt/ColorButton.h"
#include "material/qt/SelectColorDialog.h"
#include "render/settings/Environment.h"
#include "tests/TempDir.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Drives the environment view over a real document and checks what reaches its controls, the saved
// file, the title and the recorded messages. Fields a test sets on the document must be set before
// Open(), since that is where the view is created and filled. Data goes back through Save(): the
// document's save collects the texts, colours and check boxes, and returns false when a number is
// refused. Controls are addressed by their numeric ids throughout.
class EnvironmentView : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(env.OnNewDocument());
        env.SetTitle("ENV1");
    }
    void Open() {
        view = std::make_unique<CEnvironmentView>(env, shell);
        view->OnInitialUpdate();
    }
    QLineEdit* Edit(int id) { return view->EditControl(id); }
    // Writing to E.ENV also makes that name the title, replacing ENV1, and a successful save drops
    // the "*".
    bool Save() { return env.OnSaveDocument(dir.File("E.ENV"), shell); }
    /// Runs `inDialog` on the Select Color dialog that a click of button `id` opens.
    void ClickColor(int id, std::function<void(CSelectColorDialog&)> inDialog) {
        // Queued before the click, because the click does not return until the dialog has closed;
        // the timer fires inside the dialog's own event loop. The callback therefore has to accept
        // or reject the dialog, or the test hangs.
        QTimer::singleShot(0, [inDialog] {
            auto* dialog = qobject_cast<CSelectColorDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            inDialog(*dialog);
        });
        view->ColorButton(id)->click();
    }

    VTempDir dir;
    VRecordingShell shell;
    CEnvironment env;
    // Declared last so that it is destroyed first, while the document and shell it was built on
    // still exist.
    std::unique_ptr<CEnvironmentView> view;
};

} // namespace

TEST_F(EnvironmentView, TheViewShowsTheDocumentOnItsControls) {
    // Each colour component is a different number, so two buttons or two channels that were
    // swapped would show up below.
    env.positivePole = {1, 2, 3};
    env.negativePole = {4, 5, 6};
    env.horizon = {7, 8, 9};
    env.fogColor = {10, 11, 12};
    env.ambientLight = {13, 14, 15};
    // One box on and the other off, so that mixing up the two ids fails.
    env.shadows = 1;
    env.enablePoles = 0;
    env.fog = 2.5;
    env.stars = 0.25;
    env.poleTension = 3;
    env.shellSize = 1000;
    env.name = "Dusk";
    Open();
    EXPECT_EQ(view->ColorButton(175)->GetColor(), CVector(1, 2, 3));
    EXPECT_EQ(view->ColorButton(177)->GetColor(), CVector(4, 5, 6));
    EXPECT_EQ(view->ColorButton(176)->GetColor(), CVector(7, 8, 9));
    EXPECT_EQ(view->ColorButton(178)->GetColor(), CVector(10, 11, 12));
    EXPECT_EQ(view->ColorButton(179)->GetColor(), CVector(13, 14, 15));
    EXPECT_TRUE(view->ButtonControl(140)->isChecked());
    EXPECT_FALSE(view->ButtonControl(193)->isChecked());
    EXPECT_EQ(Edit(192)->text(), "2.5");
    EXPECT_EQ(Edit(189)->text(), "0.25");
    // Whole numbers appear without a decimal point or trailing zeros: 3 gives "3", while 2.5 keeps
    // its fraction.
    EXPECT_EQ(Edit(191)->text(), "3");
    EXPECT_EQ(Edit(195)->text(), "1000");
    EXPECT_EQ(Edit(147)->text(), "Dusk");

    QStringList labels;
    for (QLabel* label : view->findChildren<QLabel*>())
        labels << label->text();
    for (const char* label :
         {"Name", "Horizon", "Pole Tension", "Positive Pole", "Negative Pole", "Shell Size",
          "Stars (%)", "Fog Occluded/Unit (%)", "Fog Color", "Ambient Light"})
        EXPECT_TRUE(labels.contains(label)) << label;
    // The check boxes carry their own text, so their captions are not among the QLabels collected
    // above.
    EXPECT_EQ(view->ButtonControl(193)->text(), "Enable Poles");
    EXPECT_EQ(view->ButtonControl(140)->text(), "Shadows");
}

TEST_F(EnvironmentView, SavingTransfersEveryControlIntoTheDocument) {
    Open();
    view->ColorButton(175)->SetColor({255, 0, 0});
    view->ColorButton(177)->SetColor({0, 255, 0});
    view->ColorButton(176)->SetColor({0, 0, 255});
    view->ColorButton(178)->SetColor({1, 1, 1});
    view->ColorButton(179)->SetColor({2, 2, 2});
    // A click toggles, so the 1 expected after reading back relies on both boxes starting
    // unchecked in a new document.
    view->ButtonControl(140)->click();
    view->ButtonControl(193)->click();
    // These numbers sit on the ends of their ranges (100 and 0, then the lower limits 0.01 and 1),
    // which shows that the limits themselves are accepted.
    Edit(192)->setText("100");
    Edit(189)->setText("0");
    Edit(191)->setText("0.01");
    Edit(195)->setText("1");
    Edit(147)->setText("Clear sky");
    ASSERT_TRUE(Save());
    // Reading into a second document proves that the values come from the file and not from the
    // memory of the first.
    CEnvironment back;
    ASSERT_TRUE(back.OnOpenDocument(dir.File("E.ENV"), shell));
    EXPECT_EQ(back.positivePole, CVector(255, 0, 0));
    EXPECT_EQ(back.negativePole, CVector(0, 255, 0));
    EXPECT_EQ(back.horizon, CVector(0, 0, 255));
    EXPECT_EQ(back.fogColor, CVector(1, 1, 1));
    EXPECT_EQ(back.ambientLight, CVector(2, 2, 2));
    EXPECT_EQ(back.shadows, 1);
    EXPECT_EQ(back.enablePoles, 1);
    EXPECT_EQ(back.fog, 100.0);
    EXPECT_EQ(back.stars, 0.0);
    // An exact comparison: the text 0.01 must come back from the file as the very same double.
    EXPECT_EQ(back.poleTension, 0.01);
    EXPECT_EQ(back.shellSize, 1.0);
    EXPECT_EQ(back.name, "Clear sky");
}

TEST_F(EnvironmentView, RangesAreCheckedInTheExchangeOrder) {
    Open();
    struct {
        int id;
        const char* text;
        const char* message;
    } cases[] = {
        {192, "100.5", "Please enter a number between 0 and 100."},
        {189, "-1", "Please enter a number between 0 and 100."},
        {191, "0.001", "Please enter a number between 0.01 and 100."},
        {195, "0.5", "Please enter a number between 1 and 30000."},
        {195, "30000.5", "Please enter a number between 1 and 30000."},
        {191, "", "Please enter a number."},
    };
    for (const auto& c : cases) {
        // The valid text is put back after each case, so only one field is bad at a time and the
        // single message must belong to it.
        const QString before = Edit(c.id)->text();
        Edit(c.id)->setText(c.text);
        shell.messages.clear();
        EXPECT_FALSE(Save()) << c.text;
        ASSERT_EQ(shell.messages.size(), 1u) << c.text;
        EXPECT_EQ(shell.messages[0].text, c.message) << c.text;
        // focusWidget() gives the child last given focus inside the view, so this works although
        // the view is never shown.
        EXPECT_EQ(view->focusWidget(), Edit(c.id)) << c.text;
        Edit(c.id)->setText(before);
    }
    // Two bad fields: Stars comes before Pole Tension, whatever the layout.
    Edit(191)->setText("1000");
    // Filled in after 191, yet 189 must be the one reported: neither the order of typing nor a
    // second message is allowed, as the first failure ends the exchange.
    Edit(189)->setText("1000");
    shell.messages.clear();
    EXPECT_FALSE(Save());
    ASSERT_EQ(shell.messages.size(), 1u);
    EXPECT_EQ(view->focusWidget(), Edit(189));
}

TEST_F(EnvironmentView, AColourAcceptedInTheDialogMarksTheDocumentAndCancelDoesNot) {
    Open();
    // Starts from a saved state, so a "*" seen later can only come from the dialog.
    ASSERT_TRUE(Save());
    ClickColor(176, [](CSelectColorDialog& dialog) { dialog.reject(); });
    EXPECT_EQ(view->ColorButton(176)->GetColor(), CVector());
    EXPECT_EQ(env.GetTitle(), "E.ENV");

    ClickColor(176, [](CSelectColorDialog& dialog) {
        dialog.Edit(0)->setText("12");
        EXPECT_TRUE(dialog.TakeEdits()); // leaving the edit moves its bar to 12
        // Component 2 is blue; one page step takes its bar from 0 to 16, while green stays 0.
        dialog.Scroll(2, VScrollCode::PageRight);
        dialog.accept();
    });
    // Red from the edit, blue from the bar's page step.
    EXPECT_EQ(view->ColorButton(176)->GetColor(), CVector(12, 0, 16));
    EXPECT_EQ(env.GetTitle(), "E.ENV*");
    ASSERT_TRUE(Save());
    CEnvironment back;
    ASSERT_TRUE(back.OnOpenDocument(dir.File("E.ENV"), shell));
    EXPECT_EQ(back.horizon, CVector(12, 0, 16));
}

TEST_F(EnvironmentView, EditsAndCheckBoxesMarkTheDocumentOnce) {
    Open();
    ASSERT_TRUE(Save());
    view->ButtonControl(193)->click();
    EXPECT_EQ(env.GetTitle(), "E.ENV*");
    // The text "1" is valid in all five fields, so every save in the loop succeeds and clears the
    // mark left by the step before.
    for (int id : {147, 191, 195, 189, 192}) {
        Edit(id)->setText("1"); // filled by the program: no change yet
        ASSERT_TRUE(Save()) << id;
        EXPECT_EQ(env.GetTitle(), "E.ENV") << id;
        // setText leaves the cursor at the end, so the typed 5 is appended and "1" becomes "15".
        // The event goes straight to the edit and needs no keyboard focus.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, "5");
        QApplication::sendEvent(Edit(id), &press);
        EXPECT_EQ(Edit(id)->text(), "15");
        EXPECT_EQ(env.GetTitle(), "E.ENV*") << id;
    }
}
