// Data exchange in dialogs: the standard messages and the focus on the refused control.
#include "framework/qt/DataExchange.h"
#include "framework/RecordingShell.h"
#include "framework/qt/Dialog.h"

#include <QLineEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {
// A dialog with the kinds of fields the settings forms have.
class VFieldsDialog : public VDialog {
public:
    explicit VFieldsDialog(VShell& shell) : VDialog(shell, nullptr, "render.html") {
        auto* layout = new QVBoxLayout(this);
        // Loops over the addresses of the members, because the edits do not exist yet; each is
        // created and stored in one pass.
        for (QLineEdit** edit : {&quality, &ratio, &hardness, &name}) {
            *edit = new QLineEdit;
            layout->addWidget(*edit);
        }
        AddStandardButtons(layout);
    }
    // The same list serves both directions: it fills the edits on opening and reads them back on
    // accept. Its order is the order of checking, and the first refusal ends the exchange.
    void DoDataExchange(VDataExchange& dx) override {
        dx.Integer(quality, qualityValue, 25, 100);
        dx.Number(ratio, ratioValue, 0.1, 10);
        dx.Text(hardness, hardnessValue);
        // Has to follow the hardness field directly, since a range refusal puts the focus on the
        // control exchanged just before it.
        dx.MinMaxFloat(hardnessValue, 0.01f, 30000.0f);
        // The limit of 8 cuts a longer text instead of refusing it: "A much longer name" becomes
        // "A much l".
        dx.Text(name, nameValue, 8);
    }
    QLineEdit *quality, *ratio, *hardness, *name;
    uint16_t qualityValue = 80;
    double ratioValue = 1.0;
    float hardnessValue = 0.1f;
    std::string nameValue = "Default";
};
} // namespace

TEST(DataExchange, OpeningFillsTheFieldsFromTheValues) {
    VRecordingShell shell;
    VFieldsDialog dialog(shell);
    dialog.show();
    EXPECT_EQ(dialog.quality->text(), "80");
    EXPECT_EQ(dialog.ratio->text(), "1");
    // The value is a float, and 0.1 has no exact binary form, so this also checks that no stray
    // digits are shown.
    EXPECT_EQ(dialog.hardness->text(), "0.1");
    EXPECT_EQ(dialog.name->text(), "Default");
}

TEST(DataExchange, ARefusedFieldShowsItsMessageKeepsTheDialogAndTakesTheFocus) {
    struct Case {
        const char* quality;
        const char* ratio;
        const char* hardness;
        const char* message; // null: accepted
        int focused;         // 0 quality, 1 ratio, 2 hardness
    };
    // 70000 does not fit the uint16_t value, so it gets the plain integer message and not the
    // range one that 24 gets. The last row sits exactly on limits (100, 0.1 and 30000), which are
    // accepted.
    const Case cases[] = {
        {"abc", "1", "1", "Please enter an integer.", 0},
        {"70000", "1", "1", "Please enter an integer.", 0},
        {"24", "1", "1", "Please enter an integer between 25 and 100.", 0},
        {"50", "x", "1", "Please enter a number.", 1},
        {"50", "10.5", "1", "Please enter a number between 0.1 and 10.", 1},
        {"50", "1", "0.001", "Please enter a number between 0.01 and 30000.", 2},
        {"100", "0.1", "30000", nullptr, 0},
    };
    for (const Case& c : cases) {
        // A new shell for each case, so the message counts start from zero.
        VRecordingShell shell;
        VFieldsDialog dialog(shell);
        dialog.show();
        // Set after show(), because opening the dialog overwrites the fields with the values.
        dialog.quality->setText(c.quality);
        dialog.ratio->setText(c.ratio);
        dialog.hardness->setText(c.hardness);
        dialog.name->setText("A much longer name");
        dialog.accept();
        if (!c.message) {
            EXPECT_TRUE(shell.messages.empty()) << c.quality;
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(dialog.qualityValue, 100);
            EXPECT_EQ(dialog.hardnessValue, 30000.0f);
            EXPECT_EQ(dialog.nameValue, "A much l");
            continue;
        }
        ASSERT_EQ(shell.messages.size(), 1u) << c.message;
        EXPECT_EQ(shell.messages[0].text, c.message);
        EXPECT_EQ(shell.messages[0].icon, VMessageIcon::Exclamation);
        EXPECT_TRUE(dialog.isVisible()) << c.message;
        QLineEdit* expected[] = {dialog.quality, dialog.ratio, dialog.hardness};
        EXPECT_EQ(dialog.focusWidget(), expected[c.focused]) << c.message;
        // The refused text is selected as a whole, so typing replaces it.
        EXPECT_EQ(expected[c.focused]->selectedText(), expected[c.focused]->text());
        EXPECT_EQ(dialog.nameValue, "Default"); // fields after the refused one are not taken
    }
}
