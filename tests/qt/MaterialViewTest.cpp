// The material window and its dialogs, driven offscreen, read back from the saved .MAT file.
#include "material/qt/MaterialView.h"

#include "framework/DataValidation.h"
#include "framework/Profile.h"
#include "framework/RecordingShell.h"
#include "material/BitmapTexture.h"
#include "material/ColorRangeTexture.h"
#include "material/MarbleTexture.h"
#include "material/MaterialDoc.h"
#include "material/RollingBumpsTexture.h"
#include "material/WoodRangeTexture.h"
#include "material/WoodTexture.h"
#include "material/qt/ColorButton.h"
#include "material/qt/ColorMapDialog.h"
#include "material/qt/SelectColorDialog.h"
#include "material/qt/TextureDialogs.h"
#include "model/AppDirectory.h"
#include "tests/TempDir.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

/// Runs `step` on the modal dialog of type T that the next action opens.
template <typename T> void OnModal(std::function<void(T&)> step) {
    // Call this before the action that opens the dialog. A modal dialog blocks its caller but runs
    // its own event loop, and the zero timer fires there. The step is copied into the timer, so it
    // may outlive the caller's scope. Calls can be nested: a step arms the next one just before it
    // presses the button that opens a further dialog.
    QTimer::singleShot(0, [step] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr) << "no dialog of the expected kind";
        step(*dialog);
    });
}

/// Clicks the dialog's button with the given text.
void Press(QWidget& dialog, const QString& text) {
    for (QPushButton* b : dialog.findChildren<QPushButton*>())
        if (b->text() == text) {
            // Returns right after the click, because the button may have closed the dialog and the
            // rest of the list is of no more interest.
            b->click();
            return;
        }
    ADD_FAILURE() << "no button " << text.toStdString();
}

/// Chooses a kind in the Add Texture dialog and presses OK.
void Choose(CAddTextureDialog& chooser, const QString& kind) {
    // The match is on the full text, so a kind whose name contains another kind's name cannot be
    // picked by mistake.
    const auto items = chooser.List()->findItems(kind, Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    chooser.List()->setCurrentItem(items[0]);
    Press(chooser, "OK");
}

/// A renderer for the thumbnail that paints the material's colour (no files, no tracer).
class FlatPreviewHost : public VMaterialPreviewHost {
public:
    bool Preview(const std::vector<uint8_t>& material, VPreviewScene scene,
                 uint8_t background) override {
        // The arguments are copied, so a test can still read the material after the window has
        // changed.
        previews.push_back({material, scene, background});
        return true;
    }
    // Works on local objects and the request alone and touches no member of the host. The colour
    // is read back from the material's saved bytes, so a thumbnail in the right colour proves that
    // the window handed over its current state.
    VImage RenderThumbnail(const VThumbnailRequest& request, const std::atomic<bool>&) override {
        CMaterialDoc doc;
        doc.LoadFromBytes(request.material);
        VImage picture;
        picture.Create(uint16_t(request.width), uint16_t(request.height));
        for (int y = 0; y < request.height; ++y)
            for (int x = 0; x < request.width; ++x) {
                uint8_t* p = picture.Pixel(x, y);
                // The components are used as bytes directly, so a test colour has to lie within 0
                // to 255.
                p[0] = uint8_t(doc.color.x);
                p[1] = uint8_t(doc.color.y);
                p[2] = uint8_t(doc.color.z);
            }
        return picture;
    }
    struct Call {
        std::vector<uint8_t> material;
        VPreviewScene scene;
        uint8_t background;
    };
    std::vector<Call> previews;
};

// The fixture holds one document and at most one window on it. Tests change values through the
// window's controls, then save and compare with a second document read from the file, so a value
// that never left the window would be noticed.
class MaterialView : public testing::Test {
protected:
    void SetUp() override {
        // The texture directory has to exist before the tests put pictures into it. The title is
        // set to a fixed text, so the star for a modified document can be compared exactly.
        std::filesystem::create_directories(dir.path / "TEXTURE");
        ASSERT_TRUE(doc.OnNewDocument());
        doc.SetTitle("MATERIAL1");
    }
    // Any earlier window is destroyed before the new one is made, not after it, so two never share
    // the document. Without a preview host the window gets null for it, and tests that don't look
    // at pictures render none.
    void Open(bool withPreview = false) {
        view.reset(); // one window per material document
        view = std::make_unique<CMaterialView>(
            doc, shell, VMaterialViewServices{app, withPreview ? &host : nullptr, nullptr});
        view->show();
        view->OnInitialUpdate();
    }
    QLineEdit* Edit(int id) { return view->EditControl(id); }
    // setText alone does not emit textEdited, which Qt keeps for changes made by the user. The
    // signal is sent by hand so that the window takes the text as typed input.
    void Type(int id, const QString& text) {
        Edit(id)->setFocus();
        Edit(id)->setText(text);
        emit Edit(id)->textEdited(text); // as typing reports it
    }
    std::string Path() const { return dir.File("SAVED.MAT"); }
    /// Saves through the document and reads the file into a fresh document.
    bool SaveAndReopen(CMaterialDoc& reopened) {
        // Saving goes through the document while the window is open, so values still in the
        // controls are taken over and checked first. The second shell keeps messages from opening
        // the file out of the list the tests count.
        if (!doc.OnSaveDocument(Path(), shell)) return false;
        VRecordingShell quiet;
        return reopened.OnOpenDocument(Path(), quiet);
    }
    std::vector<std::string> ListTexts() const {
        std::vector<std::string> texts;
        for (int i = 0; i < view->TextureList()->count(); ++i)
            texts.push_back(view->TextureList()->item(i)->text().toStdString());
        return texts;
    }

    // The order matters twice. The directory must exist before app is built from its path, and the
    // view comes last so that it is destroyed before the document, shell and host it refers to.
    VTempDir dir;
    VAppDirectory app{dir.path.string()};
    VRecordingShell shell;
    FlatPreviewHost host;
    CMaterialDoc doc;
    std::unique_ptr<CMaterialView> view;
};

} // namespace

TEST_F(MaterialView, ValuesTypedInTheWindowAreSavedAndTheTitleIsMarkedOnce) {
    // Starts from an unmarked title, so the first typed value is what adds the star.
    doc.SetModifiedFlag(false);
    doc.textures.push_back(std::make_unique<VWoodTexture>());
    doc.textures.push_back(std::make_unique<VMarbleTexture>());
    Open();
    // The window sorts the textures by name, although Wood was put into the document first.
    EXPECT_EQ(ListTexts(), (std::vector<std::string>{"Marble", "Wood"}));
    Type(CMaterialView::kName, "Stone");
    EXPECT_EQ(doc.GetTitle(), "MATERIAL1*");
    Type(CMaterialView::kHardness, "42.5");
    Type(CMaterialView::kIndex, "1.33");
    // The box starts out checked, so one click clears it and the file is expected to hold 0.
    view->ButtonControl(CMaterialView::kPhong)->click();
    // The red, green and blue fields are filled inside the colour dialog, which opens at the click
    // on the colour button below.
    OnModal<CSelectColorDialog>([](CSelectColorDialog& d) {
        d.Edit(0)->setText("10");
        d.Edit(1)->setText("20");
        d.Edit(2)->setText("30");
        Press(d, "OK");
    });
    view->ColorButton(CMaterialView::kSpecular)->click();
    // Several changes later there is still a single star.
    EXPECT_EQ(doc.GetTitle(), "MATERIAL1*");

    CMaterialDoc reopened;
    ASSERT_TRUE(SaveAndReopen(reopened));
    EXPECT_EQ(reopened.name, "Stone");
    EXPECT_EQ(reopened.hardness, 42.5);
    // 1.33 has no exact binary form. The comparison holds because the file gives back the same
    // double that the typed text produced.
    EXPECT_EQ(reopened.indexOfRefraction, 1.33);
    EXPECT_EQ(reopened.phong, 0);
    EXPECT_EQ(reopened.specular, CVector(10, 20, 30));
    ASSERT_EQ(reopened.textures.size(), 2u);
    EXPECT_EQ(reopened.textures[0]->GetName(), "Marble"); // stored in the list's order
    // A successful save names the document after its file and removes the star.
    EXPECT_EQ(doc.GetTitle(), "SAVED.MAT");
}

TEST_F(MaterialView, AValueOutOfRangeKeepsTheSaveFromWritingAndPutsTheFocusOnIt) {
    // The cases cover a value below the lower limit (0 under 0.01), one above the upper limit (101
    // over 100) and text that is no number. The expected messages are built by the functions the
    // program has for them, so the limits are stated here and the wording is not repeated.
    struct {
        int id;
        const char* text;
        std::string message;
    } cases[] = {
        {CMaterialView::kHardness, "0", NumberRangeMessage(0.01, 30000, kFloatDigits)},
        {CMaterialView::kIndex, "101", NumberRangeMessage(0.01, 100)},
        {CMaterialView::kIndex, "x", kEnterNumberMessage},
    };
    for (const auto& c : cases) {
        // A new window per case, filled from the document, so the refused text of the case before
        // is gone.
        Open();
        Type(c.id, c.text);
        // Cleared just before saving, so the one message counted below comes from the save.
        shell.messages.clear();
        EXPECT_FALSE(doc.OnSaveDocument(Path(), shell)) << c.text;
        ASSERT_EQ(shell.messages.size(), 1u) << c.text;
        EXPECT_EQ(shell.messages[0].text, c.message);
        EXPECT_EQ(view->focusWidget(), Edit(c.id)) << c.text;
        // The check comes before the file is opened for writing: a refused save leaves not even an
        // empty file behind.
        EXPECT_FALSE(std::filesystem::exists(Path()));
    }
}

// Four dialogs open on top of one another: chooser, properties, colour map and colour. Each step
// arms the next one before it presses the button that opens it, so the code reads from the outside
// in while the dialogs close from the inside out.
TEST_F(MaterialView, AddingAMarbleWithItsColourMapThroughEveryDialog) {
    Open();
    OnModal<CAddTextureDialog>([](CAddTextureDialog& chooser) {
        // The chooser lists its nine kinds sorted.
        ASSERT_EQ(chooser.List()->count(), 9);
        EXPECT_EQ(chooser.List()->item(0)->text(), "Bitmap");
        EXPECT_EQ(chooser.List()->item(8)->text(), "Wood");
        OnModal<VTexturePropertiesDialog>([](VTexturePropertiesDialog& d) {
            EXPECT_EQ(d.windowTitle(), "Marble Properties");
            EXPECT_EQ(d.Edit("Turbulence")->text(), "1");
            d.Edit("Turbulence")->setText("2.5");
            auto* mapButton = qobject_cast<VColorMapButton*>(d.Button("Color Map"));
            ASSERT_NE(mapButton, nullptr);
            OnModal<CColorMapDialog>([](CColorMapDialog& m) {
                EXPECT_EQ(m.windowTitle(), "Color Map");
                // The bar is given a fixed width so that the click position can be worked out: 420
                // pixels over 21 segments makes 20 each. Segment 5 covers 100 to 119, and x = 110
                // is its middle.
                m.resize(441, 200);
                m.Bar()->resize(420, 60);
                // Segment 5 of 21 cells 20 pixels wide.
                const QPointF at(5 * 20 + 10, 10);
                QMouseEvent press(QEvent::MouseButtonPress, at, m.Bar()->mapToGlobal(at),
                                  Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
                // sendEvent delivers the press at once, so the selection can be checked on the
                // next line.
                QApplication::sendEvent(m.Bar(), &press);
                EXPECT_EQ(m.Editor().Selected(), 5);
                // The kind is chosen before the colour. Both act on the segment selected by the
                // press.
                m.KindButton(1)->click(); // Linear
                OnModal<CSelectColorDialog>([](CSelectColorDialog& c) {
                    c.Edit(0)->setText("200");
                    c.Edit(1)->setText("100");
                    c.Edit(2)->setText("50");
                    Press(c, "OK");
                });
                m.ModifyColorButton()->click();
                Press(m, "OK");
            });
            // Returns when the colour map dialog has closed, so the button's map already holds the
            // accepted changes on the next line. They reach the texture with the OK of the
            // properties dialog.
            mapButton->click();
            EXPECT_EQ(mapButton->Map().Segment(5).kind, ColorMapSegment::Linear);
            Press(d, "OK");
        });
        // Pressing OK in the chooser opens the properties dialog, which is why its step had to be
        // armed above.
        Choose(chooser, "Marble");
    });
    // The button is found by its object name, which is the control's number as text.
    view->findChild<QPushButton*>(QString::number(CMaterialView::kAdd))->click();
    EXPECT_EQ(ListTexts(), (std::vector<std::string>{"Marble"}));
    // A new texture becomes the current entry, ready for Properties or Drop.
    EXPECT_EQ(view->TextureList()->currentRow(), 0);

    CMaterialDoc reopened;
    ASSERT_TRUE(SaveAndReopen(reopened));
    ASSERT_EQ(reopened.textures.size(), 1u);
    const auto& marble = static_cast<const VMarbleTexture&>(*reopened.textures[0]);
    EXPECT_EQ(marble.turbulence, 2.5);
    EXPECT_EQ(marble.colorMap.Segment(5).kind, ColorMapSegment::Linear);
    EXPECT_EQ(marble.colorMap.Segment(5).colour, CVector(200, 100, 50));
    // The neighbouring segment is still empty, so the click and the colour reached segment 5
    // alone.
    EXPECT_EQ(marble.colorMap.Segment(4).kind, ColorMapSegment::Empty);
}

TEST_F(MaterialView, EveryKindsDialogShowsItsCaptionAndDefaultsAndChecksItsRanges) {
    // One row per kind the chooser offers. An empty field name skips the check of the default
    // value, and an empty refused value skips the check of the range. Granite has neither, so just
    // its caption is compared.
    struct {
        const char* kind;
        const char* caption;
        const char* field;   // a field with its default ...
        const char* shown;   // ... as the dialog shows it
        const char* refused; // a value the field refuses ("" when any number goes)
        std::string message; // and the message it gets
    } cases[] = {
        {"Bitmap", "Bitmap Texture Properties", "Bump Height", "15", "-1",
         NumberRangeMessage(0, 30000)},
        {"Radial Wave", "Radial Wave", "Radius at A/2", "0.2", "", ""},
        {"Wood", "Wood Properties", "Percent Base", "0.7", "2", NumberRangeMessage(0.01, 1)},
        {"Checkerboard", "Checkerboard Properties", "Horizonal Repetitions", "6", "0",
         IntegerRangeMessage(1, 30000)},
        {"Marble", "Marble Properties", "Turbulence", "1", "", ""},
        {"Clouds", "Clouds Properties", "Turbulence", "1", "", ""},
        {"Granite", "Granite Properties", "", "", "", ""},
        {"Roughness", "Roughness Properties", "Roughness", "0.5", "1.5", NumberRangeMessage(0, 1)},
        {"Color Range", "Color Range Properties", "Turbulence", "0", "", ""},
    };
    // The same window serves all rows, so the list at the end must hold the nine textures
    // together.
    Open();
    for (const auto& c : cases) {
        shell.messages.clear();
        // The steps may refer to the loop's row, because Add returns after the dialogs have closed
        // and before the loop moves on.
        OnModal<CAddTextureDialog>([&c, this](CAddTextureDialog& chooser) {
            OnModal<VTexturePropertiesDialog>([&c, this](VTexturePropertiesDialog& d) {
                EXPECT_EQ(d.windowTitle().toStdString(), c.caption);
                if (*c.field) {
                    ASSERT_NE(d.Edit(c.field), nullptr) << c.kind;
                    EXPECT_EQ(d.Edit(c.field)->text().toStdString(), c.shown) << c.kind;
                }
                if (*c.refused) {
                    // The refused value must leave the dialog open, with one message and the focus
                    // on the field. Wood, for example, takes 0.01 to 1 for its base and refuses 2.
                    d.Edit(c.field)->setText(c.refused);
                    Press(d, "OK");
                    EXPECT_TRUE(d.isVisible()) << c.kind << ": stays open";
                    ASSERT_EQ(shell.messages.size(), 1u) << c.kind;
                    EXPECT_EQ(shell.messages[0].text, c.message) << c.kind;
                    EXPECT_EQ(d.focusWidget(), d.Edit(c.field)) << c.kind;
                    // Puts an accepted value back, so that the next OK closes the dialog.
                    // Otherwise it would stay open and Add would not return.
                    d.Edit(c.field)->setText(c.shown);
                }
                Press(d, "OK");
            });
            Choose(chooser, c.kind);
        });
        view->Add();
    }
    // Sorted by name, not in the order in which the rows were added. The bitmap's entry also names
    // its picture.
    EXPECT_EQ(ListTexts(),
              (std::vector<std::string>{"Bitmap PLAIN.JPG", "Checkerboard", "Clouds", "Color Range",
                                        "Granite", "Marble", "Radial Wave", "Roughness", "Wood"}));
}

TEST_F(MaterialView, TheBitmapDialogChoosesAFileAndSaysWhenThePictureCannotBeRead) {
    Open();
    // Cancelled: the texture stays, named after its default picture, which is missing here.
    OnModal<CAddTextureDialog>([](CAddTextureDialog& chooser) {
        OnModal<VTexturePropertiesDialog>([](VTexturePropertiesDialog& d) {
            auto* status = d.findChild<QLabel*>("Picture Status");
            ASSERT_NE(status, nullptr);
            EXPECT_NE(status->text().indexOf("could not be read"), -1);
            // Cancel gives up the changes made in the properties dialog, not the texture: the
            // chooser's OK had already added it.
            Press(d, "Cancel");
        });
        Choose(chooser, "Bitmap");
    });
    view->Add();
    EXPECT_EQ(ListTexts(), (std::vector<std::string>{"Bitmap PLAIN.JPG"}));

    // Browse picks a (damaged) file inside the texture directory: the name becomes relative.
    const std::string chosen = (dir.path / "TEXTURE" / "STONE.JPG").string();
    // Ten bytes of plain text under a .JPG name: the file exists and can be chosen, but it is no
    // picture.
    std::vector<uint8_t> junk{'n', 'o', 't', ' ', 'a', ' ', 'J', 'P', 'E', 'G'};
    FILE* f = std::fopen(chosen.c_str(), "wb");
    std::fwrite(junk.data(), 1, junk.size(), f);
    std::fclose(f);
    // The queued name is what the shell returns in place of a file dialog when Browse asks for
    // one.
    shell.QueueFileName(chosen);
    // Armed well before it is needed. Nothing up to the double click runs the event loop, so the
    // timer waits for the properties dialog.
    OnModal<VTexturePropertiesDialog>([this](VTexturePropertiesDialog& d) {
        d.Edit("Vertical Repetitions")->setText("3");
        d.Button("Browse...")->click();
        ASSERT_EQ(shell.fileDialogs.size(), 1u);
        EXPECT_EQ(shell.fileDialogs[0].filter, " Texture (*.jpg) | *.jpg ||");
        EXPECT_EQ(shell.fileDialogs[0].defaultExtension, "jpg");
        // The full path was chosen, but the field shows the bare name because the file lies in the
        // texture directory.
        EXPECT_EQ(d.Edit("Bitmap Image")->text(), "STONE.JPG");
        EXPECT_EQ(d.Edit("Vertical Repetitions")->text(), "3"); // kept across Browse
        EXPECT_NE(d.findChild<QLabel*>("Picture Status")->text().indexOf("STONE.JPG"), -1);
        Press(d, "OK");
    });
    view->TextureList()->setCurrentRow(0);
    // A double click on the entry opens its properties.
    QListWidgetItem* item = view->TextureList()->item(0);
    // The signal is emitted directly in place of a real double click. The item is not used
    // afterwards, since the list may be filled anew once the dialog closes.
    emit view->TextureList()->itemDoubleClicked(item);
    // Editing replaces the entry's text and adds no second one.
    EXPECT_EQ(ListTexts(), (std::vector<std::string>{"Bitmap STONE.JPG"}));

    CMaterialDoc reopened;
    ASSERT_TRUE(SaveAndReopen(reopened));
    const auto& bitmap = static_cast<const VBitmapTexture&>(*reopened.textures.at(0));
    EXPECT_EQ(bitmap.imageFile.GetFileName(), "STONE.JPG");
    EXPECT_EQ(bitmap.verticalRepetitions, 3);
}

// Rolling Bumps and Wood - Range come only from files; their dialogs open from the list.
TEST_F(MaterialView, TheKindsThatComeOnlyFromFilesOpenTheirDialogs) {
    // Put in against the alphabet. The window sorts them, so row 0 is Rolling Bumps and row 1 is
    // Wood - Range, and the file keeps that order too.
    doc.textures.push_back(std::make_unique<VWoodRangeTexture>());
    doc.textures.push_back(std::make_unique<VRollingBumpsTexture>());
    Open();
    EXPECT_EQ(ListTexts(), (std::vector<std::string>{"Rolling Bumps", "Wood - Range"}));
    OnModal<VTexturePropertiesDialog>([](VTexturePropertiesDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Rolling Bumps Properties");
        EXPECT_EQ(d.Edit("X Phase")->text(), "0");
        EXPECT_EQ(d.Edit("Height")->text(), "0.01");
        EXPECT_EQ(d.Edit("Wave Length")->text(), "0.2");
        // A negative phase is accepted and has to come back from the file unchanged.
        d.Edit("Y Phase")->setText("-4.5"); // any number
        Press(d, "OK");
    });
    // Properties works on the current row, so the row is chosen first.
    view->TextureList()->setCurrentRow(0);
    view->Properties();
    OnModal<VTexturePropertiesDialog>([](VTexturePropertiesDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Wood - Range Properties");
        EXPECT_EQ(d.Edit("Turbulence")->text(), "1");
        EXPECT_NE(qobject_cast<VColorMapButton*>(d.Button("Color Map")), nullptr);
        d.Edit("Turbulence")->setText("3");
        Press(d, "OK");
    });
    view->TextureList()->setCurrentRow(1);
    view->Properties();

    CMaterialDoc reopened;
    ASSERT_TRUE(SaveAndReopen(reopened));
    ASSERT_EQ(reopened.textures.size(), 2u);
    EXPECT_EQ(static_cast<const VRollingBumpsTexture&>(*reopened.textures[0]).yPhase, -4.5);
    EXPECT_EQ(static_cast<const VWoodRangeTexture&>(*reopened.textures[1]).turbulence, 3.0);
}

// The message came after Browse into a dialog laid out without it, and was cut off.
TEST_F(MaterialView, ThePictureMessageAfterBrowseIsShownWhole) {
    // A picture that can be read is put in place of the default one, so the dialog opens with its
    // message hidden and is laid out without it.
    std::filesystem::copy_file(std::string(VELTRAX_BINARY_DIR) + "/TEXTURE/PLAIN.JPG",
                               dir.path / "TEXTURE" / "PLAIN.JPG");
    // Opening for writing and closing at once leaves an empty file, which exists but cannot be
    // read as a picture.
    std::fclose(std::fopen((dir.path / "TEXTURE" / "BROKEN.JPG").c_str(), "wb"));
    Open();
    shell.QueueFileName((dir.path / "TEXTURE" / "BROKEN.JPG").string());
    OnModal<CAddTextureDialog>([](CAddTextureDialog& chooser) {
        OnModal<VTexturePropertiesDialog>([](VTexturePropertiesDialog& d) {
            auto* status = d.findChild<QLabel*>("Picture Status");
            ASSERT_NE(status, nullptr);
            // isHidden asks for the label's own state, whatever the dialog around it is doing.
            EXPECT_TRUE(status->isHidden()); // PLAIN.JPG reads
            d.Button("Browse...")->click();
            // The message changes the layout, and the new sizes take effect once the events have
            // been processed. Measured earlier, the label would still have its old height.
            QApplication::processEvents();
            EXPECT_FALSE(status->isHidden());
            // At its present width the wrapped text needs this much height. With less, its last
            // lines would be cut off.
            EXPECT_GE(status->height(), status->heightForWidth(status->width()));
            Press(d, "OK");
        });
        Choose(chooser, "Bitmap");
    });
    view->Add();
    EXPECT_EQ(ListTexts(), (std::vector<std::string>{"Bitmap BROKEN.JPG"}));
}

TEST_F(MaterialView, DropUndoRedoAndTheLiveThumbnail) {
    doc.color = {250, 0, 0};
    doc.textures.push_back(std::make_unique<VColorRangeTexture>());
    // Saving gives the document a clean state to return to. The modified flag is compared with it
    // after Undo and Redo below.
    ASSERT_TRUE(doc.OnSaveDocument(Path(), shell));
    Open(true);
    // Waits until the thumbnail shows the colour (renders of older states may come first).
    auto waitForThumbnail = [this](QColor colour) {
        QElapsedTimer clock;
        clock.start();
        auto showing = [&] {
            const QImage image = view->Thumbnail()->pixmap().toImage();
            return !image.isNull() && image.pixelColor(20, 20) == colour;
        };
        while (!showing() && clock.elapsed() < 10000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        return showing();
    };
    EXPECT_TRUE(waitForThumbnail(QColor(250, 0, 0)));

    view->TextureList()->setCurrentRow(0);
    // Drop takes the texture out of the window's own list. Until a save the document keeps its
    // copy, so the two counts differ here: none in the list, one in the document.
    view->Drop();
    EXPECT_TRUE(ListTexts().empty());
    ASSERT_EQ(doc.textures.size(), 1u); // the document's own texture is untouched until saved
    // Undo and Redo are the Edit menu's commands, labelled with the step.
    VCmdUI undo(VCommandId::EditUndo);
    ASSERT_TRUE(view->OnUpdateCommand(undo));
    EXPECT_TRUE(undo.IsEnabled());
    EXPECT_EQ(undo.Text().value_or(""), "&Undo Drop Texture\tAlt+Backspace");
    ASSERT_TRUE(view->OnCommand(VCommandId::EditUndo));
    EXPECT_EQ(ListTexts(), (std::vector<std::string>{"Color Range"}));
    // The flag is compared with the saved state, not just set by every change: undoing the one
    // step since the save clears it, and redoing it sets it again.
    EXPECT_FALSE(doc.IsModified()); // back at the state it was saved in
    VCmdUI redo(VCommandId::EditRedo);
    ASSERT_TRUE(view->OnUpdateCommand(redo));
    EXPECT_EQ(redo.Text().value_or(""), "&Redo Drop Texture\tCtrl+Y");
    ASSERT_TRUE(view->OnCommand(VCommandId::EditRedo));
    EXPECT_TRUE(ListTexts().empty());
    EXPECT_TRUE(doc.IsModified());

    // A colour change renders the thumbnail again.
    OnModal<CSelectColorDialog>([](CSelectColorDialog& d) {
        d.Edit(0)->setText("0");
        d.Edit(1)->setText("0");
        d.Edit(2)->setText("240");
        Press(d, "OK");
    });
    view->ColorButton(CMaterialView::kColor)->click();
    EXPECT_TRUE(waitForThumbnail(QColor(0, 0, 240)));

    // Preview hands the window's material and the chosen background to the renderer.
    view->OnCommand(VCommandId::PreviewBackgroundWhite);
    view->OnCommand(VCommandId::PreviewBox);
    ASSERT_EQ(host.previews.size(), 1u);
    EXPECT_EQ(host.previews[0].scene, VPreviewScene::Box);
    EXPECT_EQ(host.previews[0].background, 2);
    // The bytes are read into a fresh document. The file was saved with 250, 0, 0, so finding 0,
    // 0, 240 shows that the preview gets the unsaved state of the window.
    CMaterialDoc previewed;
    previewed.LoadFromBytes(host.previews[0].material);
    EXPECT_EQ(previewed.color, CVector(0, 0, 240));
    // The chosen background stays checked in the menu after the preview.
    VCmdUI white(VCommandId::PreviewBackgroundWhite);
    ASSERT_TRUE(view->OnUpdateCommand(white));
    EXPECT_TRUE(white.IsChecked());
}

// The thumbnail's size and its switch come from VELTRAX.INI, and the switch is written back.
TEST_F(MaterialView, TheLivePreviewsSizeAndSwitchAreKeptInTheProfile) {
    VProfile profile(dir.File("VELTRAX.INI"));
    profile.WriteInt("Material Preview", "Width", 64);
    profile.WriteInt("Material Preview", "Height", 48);
    // Like Open, but it passes the profile as well, so the window reads its size and switch from
    // there. The old window is destroyed first here too.
    auto open = [&] {
        view.reset();
        view = std::make_unique<CMaterialView>(doc, shell,
                                               VMaterialViewServices{app, &host, &profile});
        view->show();
        view->OnInitialUpdate();
    };
    open();
    QElapsedTimer clock;
    clock.start();
    // Waits for the first picture, for up to ten seconds. The size can be compared once one has
    // been shown.
    while (view->ThumbnailsShown() == 0 && clock.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_GT(view->ThumbnailsShown(), 0);
    EXPECT_EQ(view->Thumbnail()->pixmap().size(), QSize(64, 48));

    // The switch is on when the profile has no entry for it, so this click turns it off.
    view->LiveCheck()->click(); // off: the picture goes, nothing more is rendered
    // The fallback is 1, so a 0 can only be a value that was written.
    EXPECT_EQ(profile.GetInt("Material Preview", "Live", 1), 0);
    // A second profile object reads the file itself, so the value cannot come from the first one's
    // memory. The width is read as well to show that writing the switch kept the other entries.
    VProfile onDisk(profile.Path()); // kept in the file at once, not only at the end
    ASSERT_TRUE(onDisk.Load());
    EXPECT_EQ(onDisk.GetInt("Material Preview", "Live", 1), 0);
    EXPECT_EQ(onDisk.GetInt("Material Preview", "Width", 0), 64);
    EXPECT_TRUE(view->Thumbnail()->pixmap().isNull());
    // A new window starts with the switch off, as stored, and with its own picture count at zero.
    open();
    EXPECT_FALSE(view->LiveCheck()->isChecked());
    // With the switch on, an edit like this would ask for a new picture. The events are given a
    // moment so that one could arrive before the count is checked.
    Type(CMaterialView::kHardness, "20");
    QApplication::processEvents(QEventLoop::AllEvents, 100);
    EXPECT_EQ(view->ThumbnailsShown(), 0);
    EXPECT_TRUE(view->Thumbnail()->pixmap().isNull());

    // Sizes outside 16..400 pixels fall back to the default 120 x 90.
    profile.WriteInt("Material Preview", "Width", 4000);
    const VLivePreviewSettings settings = VLivePreviewSettings::Read(profile);
    EXPECT_EQ(settings.width, 120);
    EXPECT_EQ(settings.height, 90);
    EXPECT_FALSE(settings.enabled);
}
