// The render-settings window: its controls, ranges, modified mark, placement, face and transfer.
#include "render/settings/qt/RenderView.h"

#include "framework/RecordingShell.h"
#include "framework/qt/DialogUnits.h"
#include "model/ArchiveStream.h"
#include "model/MemoryFile.h"
#include "render/settings/RenderDoc.h"
#include "tests/TempDir.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <gtest/gtest.h>

#include <filesystem>
#include <tuple>

namespace {

// Works the render-settings window through its numbered controls and compares them with the
// document behind it. The fixture makes a new document, builds the view on it and lets
// OnInitialUpdate fill the controls. Edits stay in the controls until the document is saved: the
// save collects them through the view, and a value out of range stops it before anything is stored
// or written. Range messages land in the recording shell, where the tests read them back.
class RenderView : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(doc.OnNewDocument());
        doc.SetTitle("RDR1");
        view = std::make_unique<CRenderView>(doc, shell);
        view->OnInitialUpdate();
    }
    QLineEdit* Edit(int id) { return view->EditControl(id); }
    /// Types text at the end of an edit as the user would, key by key.
    void Type(int id, const QString& text) {
        for (QChar c : text) {
            // The key code can be 0 because a line edit inserts the text that the event carries.
            // Unlike setText, this takes the path of real typing.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(Edit(id), &press);
        }
    }
    /// Saves into a file; returns whether the save went through.
    bool Save() { return doc.OnSaveDocument(dir.File("R.RDR"), shell); }

    VTempDir dir;
    VRecordingShell shell;
    CRenderDoc doc;
    // Declared last and so destroyed first, while the document and the shell it was built on still
    // exist.
    std::unique_ptr<CRenderView> view;
};

} // namespace

TEST_F(RenderView, EveryControlHasItsLabelAndShowsTheDefaults) {
    // This table is the key to the bare ids in the other tests: 127 is the width, 111 the height,
    // 160 the pixel ratio, and so on. The check box, 199, is looked up separately below.
    struct {
        int id;
        const char* label;
        const char* text;
    } controls[] = {
        {147, "Name", ""},         {127, "Width", "160"},       {111, "Height", "120"},
        {160, "Pixel Ratio", "1"}, {198, "JPeg Quality", "80"}, {151, "Octree Limit", "6"},
        {154, "Depth Limit", "3"},
    };
    QStringList labels;
    for (QLabel* label : view->findChildren<QLabel*>())
        labels << label->text();
    for (const auto& c : controls) {
        ASSERT_NE(Edit(c.id), nullptr) << c.label;
        EXPECT_EQ(Edit(c.id)->text().toStdString(), c.text) << c.label;
        EXPECT_TRUE(labels.contains(c.label)) << c.label;
    }
    auto* check = qobject_cast<QCheckBox*>(view->ButtonControl(199));
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->text(), "Auto Display Render");
    EXPECT_TRUE(check->isChecked());
}

TEST_F(RenderView, ANewDocumentSavesTheDefaultsThroughTheView) {
    ASSERT_TRUE(Save());
    CRenderDoc back;
    ASSERT_TRUE(back.OnOpenDocument(dir.File("R.RDR"), shell));
    EXPECT_EQ(back.width, 160);
    EXPECT_EQ(back.height, 120);
    EXPECT_EQ(back.depthLimit, 3);
    EXPECT_EQ(back.pixelRatio, 1.0);
    EXPECT_EQ(back.octreeLimit, 6);
    EXPECT_EQ(back.jpegQuality, 80);
    EXPECT_EQ(back.autoDisplayRender, 1);
    EXPECT_EQ(back.name, "");
    // The exact size, with an empty name, guards the file layout: a field that was added or
    // widened would fail here even if every value still read back correctly.
    EXPECT_EQ(std::filesystem::file_size(dir.File("R.RDR")), 22u);
    EXPECT_TRUE(shell.messages.empty());
}

TEST_F(RenderView, WhatTheWindowShowsIsWhatIsSaved) {
    // Several values sit on the edge of their range, such as depth 20, octree limit 1 and quality
    // 100, so the limits themselves must survive the round trip.
    Edit(127)->setText("640");
    Edit(111)->setText("480");
    Edit(154)->setText("20");
    Edit(160)->setText("0.5");
    Edit(151)->setText("1");
    Edit(198)->setText("100");
    Edit(147)->setText("Big picture");
    // The box starts checked, so one click clears it and 0 is saved.
    view->ButtonControl(199)->click();
    ASSERT_TRUE(Save());
    CRenderDoc back;
    ASSERT_TRUE(back.OnOpenDocument(dir.File("R.RDR"), shell));
    EXPECT_EQ(back.width, 640);
    EXPECT_EQ(back.height, 480);
    EXPECT_EQ(back.depthLimit, 20);
    // 0.5 has an exact binary form, so comparing for equality is sound.
    EXPECT_EQ(back.pixelRatio, 0.5);
    EXPECT_EQ(back.octreeLimit, 1);
    EXPECT_EQ(back.jpegQuality, 100);
    EXPECT_EQ(back.autoDisplayRender, 0);
    EXPECT_EQ(back.name, "Big picture");

    // Opening that file shows it in a new window.
    CRenderView second(back, shell);
    second.OnInitialUpdate();
    EXPECT_EQ(second.EditControl(127)->text(), "640");
    EXPECT_EQ(second.EditControl(160)->text(), "0.5");
    EXPECT_FALSE(second.ButtonControl(199)->isChecked());
    EXPECT_FALSE(back.IsModified()) << "filling the controls is no change";
}

TEST_F(RenderView, RefusedValuesGiveTheRangeMessageKeepTheFocusAndStoreNothing) {
    // The cases probe both sides of the limits: a width of 2 passes and 1 does not, a ratio of
    // 10.0 passes and 10.000001 does not. Text that does not count as an integer gets the message
    // without a range, and -80 falls in that group.
    struct {
        int id;
        const char* text;
        const char* message; // empty: accepted
    } cases[] = {
        {127, "1", "Please enter an integer between 2 and 30000."},
        {127, "30001", "Please enter an integer between 2 and 30000."},
        {127, "2", ""},
        {111, "30000", ""},
        {111, "x", "Please enter an integer."},
        {160, "0.05", "Please enter a number between 0.1 and 10."},
        {160, "0.1", ""},
        {160, "10.0", ""},
        {160, "10.000001", "Please enter a number between 0.1 and 10."},
        {160, "one", "Please enter a number."},
        {198, "24", "Please enter an integer between 25 and 100."},
        {198, "-80", "Please enter an integer."},
        {151, "21", "Please enter an integer between 1 and 20."},
        {154, "0", "Please enter an integer between 1 and 20."},
    };
    for (const auto& c : cases) {
        const std::string before = Edit(c.id)->text().toStdString();
        // Gathers the numeric members so that one comparison shows whether a refused save changed
        // a single one of them.
        const auto members = [this] {
            return std::tuple(doc.width, doc.height, doc.pixelRatio, doc.jpegQuality,
                              doc.octreeLimit, doc.depthLimit);
        };
        const auto stored = members();
        Edit(c.id)->setText(c.text);
        shell.messages.clear();
        // An accepted case leaves its file behind; without the removal, the next refused case
        // would find that file and seem to have written it.
        std::filesystem::remove(dir.File("R.RDR"));
        const bool saved = Save();
        // An empty message starts with the terminating zero, which selects the accepted branch.
        if (*c.message) {
            EXPECT_FALSE(saved) << c.text;
            ASSERT_EQ(shell.messages.size(), 1u) << c.text;
            EXPECT_EQ(shell.messages[0].text, c.message) << c.text;
            // The view's focusWidget names the child last given the focus, so the check holds
            // although the window is never shown or activated.
            EXPECT_EQ(view->focusWidget(), Edit(c.id)) << c.text;
            EXPECT_FALSE(std::filesystem::exists(dir.File("R.RDR"))) << c.text;
            EXPECT_EQ(members(), stored) << "nothing reaches the document: " << c.text;
        } else {
            EXPECT_TRUE(saved) << c.text;
            EXPECT_TRUE(shell.messages.empty()) << c.text;
        }
        // Puts the good value back, so the next case is judged by its own entry. A width left at
        // 30001 could get a later save refused for the wrong field.
        Edit(c.id)->setText(QString::fromStdString(before));
    }
}

TEST_F(RenderView, TheFirstChangeMarksTheTitleOnceHoweverManyFollow) {
    ASSERT_TRUE(Save());
    EXPECT_EQ(doc.GetTitle(), "R.RDR");
    // Typing appends to the text: 160 becomes 1600 here and 16001 after the next key, still with a
    // single star in the title.
    Type(127, "0");
    EXPECT_EQ(doc.GetTitle(), "R.RDR*");
    Type(127, "1");
    Type(147, "abc");
    Type(160, "5");
    view->ButtonControl(199)->click();
    EXPECT_EQ(doc.GetTitle(), "R.RDR*");
    EXPECT_EQ(Edit(127)->text(), "16001");

    // A click of the check box alone marks a saved document too.
    Edit(127)->setText("160");
    // The typed 5 turned the ratio from 1 into 15, above the limit of 10, so the save below would
    // be refused without this reset.
    Edit(160)->setText("1");
    ASSERT_TRUE(Save());
    EXPECT_EQ(doc.GetTitle(), "R.RDR");
    view->ButtonControl(199)->click();
    EXPECT_EQ(doc.GetTitle(), "R.RDR*");
}

TEST_F(RenderView, FirstShowPlacesTheFrameAndTheFaceIsLightGrey) {
    CRenderDoc doc2; // outlives the area and the view inside it
    QMdiArea area;
    area.resize(900, 700);
    // The subwindow takes the view as its child and the area owns the subwindow, so the view is
    // not deleted by hand.
    auto* formView = new CRenderView(doc2, shell);
    QMdiSubWindow* frame = area.addSubWindow(formView);
    area.show();
    frame->show();
    formView->OnInitialUpdate();
    // Dialog units depend on the font, so the expected rectangle is worked out from the view
    // itself and not written in pixels.
    const VDialogUnits units = VDialogUnits::Of(formView);
    EXPECT_EQ(frame->geometry(), units.Rect(34, 22, 190, 119));
    EXPECT_EQ(frame->pos(), QPoint(units.X(34), units.Y(22)));

    const QImage face = formView->grab().toImage();
    // Samples two opposite corners, slightly inside the edge, to show that the grey covers the
    // whole face.
    EXPECT_EQ(QColor(face.pixel(1, 1)), QColor(192, 192, 192));
    EXPECT_EQ(QColor(face.pixel(face.width() - 2, face.height() - 2)), QColor(192, 192, 192));
}
