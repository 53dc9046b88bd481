// The editing commands' dialogs on screen (offscreen): chooser buttons, field checks, the
// size check, vectors, the clone controls and the Browse buttons.
#include "edit/qt/EditDialogsQt.h"

#include "framework/RecordingShell.h"
#include "framework/qt/ContentsDialog.h"
#include "framework/qt/QtShell.h"
#include "material/qt/ColorButton.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Works the editing dialogs as a user would, by setting fields and clicking buttons found by their
// exact text, then checks the data the caller gets back. Driver queues a test's steps, the dialog
// call blocks in its modal loop, and the steps run there. They have to close the dialog, or the
// call does not return. Refusals are read from the driver's recording shell. The last test goes
// through a real Qt shell instead and finds its dialog as the active modal widget.
QPushButton* ButtonNamed(QWidget& dialog, const QString& text) {
    for (QPushButton* b : dialog.findChildren<QPushButton*>())
        if (b->text() == text) return b;
    return nullptr;
}

/// Runs `steps` on the dialog once its modal loop has started.
struct Driver {
    // Declared before dialogs, which takes a reference to it when constructed.
    VRecordingShell shell;
    VQtEditDialogs dialogs{shell, nullptr};
    explicit Driver(std::function<void(QDialog&)> steps) {
        // The steps are copied into the hook, as the constructor's parameter is gone by the time a
        // dialog runs. What a test captures by reference only has to last until that dialog call
        // returns.
        dialogs.beforeRun = [steps](QDialog& d) {
            // A zero timer fires once the event loop runs, that is, when the dialog is open. With
            // the dialog as its context, the timer is dropped if the dialog dies first.
            QTimer::singleShot(0, &d, [&d, steps] { steps(d); });
        };
    }
};

TEST(EditDialogs, TheChooserGivesTheKindOfThePressedPicture) {
    int buttons = 0;
    Driver driver([&](QDialog& d) {
        // An unchecked cast: the steps must match the dialog that the call below opens.
        auto& chooser = static_cast<VPrimitiveChooserDialog&>(d);
        buttons = int(chooser.Buttons().size());
        chooser.Buttons()[5]->click(); // Box, beside the five of old
    });
    // The steps run inside this call, so buttons holds its count only from here on.
    EXPECT_EQ(driver.dialogs.ChoosePrimitive(), VPrimitiveKind::Box);
    EXPECT_EQ(buttons, 6);
    Driver cancel([](QDialog& d) { ButtonNamed(d, "Cancel")->click(); });
    EXPECT_EQ(cancel.dialogs.ChoosePrimitive(), VPrimitiveKind::None);
}

TEST(EditDialogs, DefinitionsRefuseOutOfRangeValuesAndHugeMeshes) {
    std::vector<std::string> seen;
    Driver driver([&](QDialog& d) {
        auto& dialog = static_cast<VFieldDialog&>(d);
        EXPECT_EQ(dialog.windowTitle(), "Sphere Definition");
        ASSERT_TRUE(ButtonNamed(d, "Create"));
        EXPECT_EQ(dialog.Edits()[0]->text(), "50");
        // One below the minimum of 3, so the field check itself refuses it.
        dialog.Edits()[1]->setText("2");
        ButtonNamed(d, "Create")->click(); // refused, stays open
        EXPECT_TRUE(d.isVisible());
        // 30000 is the largest value each field accepts, so both pass on their own. Only their
        // product, 900 million cells, makes the mesh too large, which is a separate check after
        // the fields.
        dialog.Edits()[1]->setText("30000");
        dialog.Edits()[2]->setText("30000");
        ButtonNamed(d, "Create")->click(); // too large, stays open
        EXPECT_TRUE(d.isVisible());
        dialog.Edits()[1]->setText("4");
        dialog.Edits()[2]->setText("3");
        ButtonNamed(d, "Create")->click();
    });
    VSphereDefinition sphere;
    ASSERT_TRUE(driver.dialogs.Run(sphere));
    EXPECT_EQ(sphere.horizontalDivisions, 4);
    EXPECT_EQ(sphere.verticalDivisions, 3);
    // One message for each refused click, in order; the third click adds none.
    ASSERT_EQ(driver.shell.messages.size(), 2u);
    EXPECT_EQ(driver.shell.messages[0].text, "Please enter an integer between 3 and 30000.");
    EXPECT_NE(driver.shell.messages[1].text.find("fewer divisions"), std::string::npos);
}

TEST(EditDialogs, ExtrudeTakesItsVectorsAndCancelKeepsTheData) {
    Driver driver([](QDialog& d) {
        auto& dialog = static_cast<VFieldDialog&>(d);
        // One edit for the divisions and nine for three vectors: 1 to 3 hold the translation and 7
        // to 9 the rotation, each as x, y, z.
        ASSERT_EQ(dialog.Edits().size(), 10u);
        EXPECT_EQ(dialog.Edits()[1]->text(), "-50");
        dialog.Edits()[0]->setText("3");
        dialog.Edits()[3]->setText("75.5"); // translation z
        dialog.Edits()[9]->setText("-90");  // rotation z
        ButtonNamed(d, "OK")->click();
    });
    VExtrudeData data;
    ASSERT_TRUE(driver.dialogs.Run(data));
    EXPECT_EQ(data.divisions, 3);
    // Only z was typed; x and y come back from the edits with the defaults they were filled with.
    EXPECT_EQ(data.translation, CVector(-50, 0, 75.5));
    EXPECT_EQ(data.rotation, CVector(0, 0, -90));
    Driver cancel([](QDialog& d) {
        static_cast<VFieldDialog&>(d).Edits()[0]->setText("7");
        ButtonNamed(d, "Cancel")->click();
    });
    VLatheData lathe;
    EXPECT_FALSE(cancel.dialogs.Run(lathe));
    // Still the default of 12: the 7 typed above reaches the data only through OK.
    EXPECT_EQ(lathe.divisions, 12);
}

TEST(EditDialogs, FormPropertiesEnableTheCloneControlsAndBrowseRefreshes) {
    VFormPropertiesData data;
    data.name = "vase";
    data.fileName = "FRM1.FRM";
    data.masterNames = {"A", "B"};
    data.masterIndex = 0;
    int browsed = 0;
    // Stands in for the command behind Browse. It changes the data while the dialog is open, so
    // the dialog has to reload its edits afterwards.
    data.browse = [&](VFormPropertiesData& d) {
        ++browsed;
        d.fileName = "OTHER.FRM";
        d.externalName = "other";
        d.name = "other";
    };
    Driver driver([](QDialog& d) {
        auto& dialog = static_cast<VFormPropertiesDialog&>(d);
        EXPECT_FALSE(dialog.MasterList()->isEnabled());
        EXPECT_TRUE(dialog.BrowseButton()->isEnabled());
        dialog.BrowseButton()->click();
        EXPECT_EQ(dialog.FileNameEdit()->text(), "OTHER.FRM");
        EXPECT_EQ(dialog.NameEdit()->text(), "other");
        dialog.CloneBox()->setChecked(true);
        // Ticking the clone box swaps the controls over: the master list comes on, while Browse
        // and the description go off.
        EXPECT_TRUE(dialog.MasterList()->isEnabled());
        EXPECT_FALSE(dialog.BrowseButton()->isEnabled());
        EXPECT_FALSE(dialog.DescriptionEdit()->isEnabled());
        dialog.MasterList()->setCurrentIndex(1);
        ButtonNamed(d, "OK")->click();
    });
    ASSERT_TRUE(driver.dialogs.Run(data));
    EXPECT_EQ(browsed, 1);
    EXPECT_TRUE(data.isClone);
    EXPECT_EQ(data.masterIndex, 1);
    // Choosing a master leaves the file name from Browse in place.
    EXPECT_EQ(data.fileName, "OTHER.FRM");
    EXPECT_TRUE(data.browse); // the command's callback stays

    VFormPropertiesData master = data;
    master.cloneControlsEnabled = false;
    // The first run left this true, so it is reset to describe a form that is not a clone.
    master.isClone = false;
    Driver masterDriver([](QDialog& d) {
        auto& dialog = static_cast<VFormPropertiesDialog&>(d);
        EXPECT_FALSE(dialog.CloneBox()->isEnabled());
        // Off even though the copied data still lists two masters.
        EXPECT_FALSE(dialog.MasterList()->isEnabled());
        ButtonNamed(d, "Cancel")->click();
    });
    EXPECT_FALSE(masterDriver.dialogs.Run(master));
}

TEST(EditDialogs, LayerAndLightPropertiesShowWhatTheirButtonsChose) {
    VLayerPropertiesData layer;
    layer.name = "Layer";
    layer.materialFileName = "MATERIAL.MAT";
    layer.browse = [](VLayerPropertiesData& d) { d.materialFileName = "GOLD.MAT"; };
    std::string edited;
    // Records the material at the moment of the click, which shows what data the dialog passes on.
    layer.edit = [&](const VLayerPropertiesData& d) { edited = d.materialFileName; };
    Driver driver([](QDialog& d) {
        auto& dialog = static_cast<VLayerPropertiesDialog&>(d);
        EXPECT_TRUE(dialog.MaterialEdit()->isReadOnly());
        dialog.BrowseButton()->click();
        EXPECT_EQ(dialog.MaterialEdit()->text(), "GOLD.MAT");
        // Clicked after Browse, so the callback must receive GOLD.MAT, the current choice, and not
        // the MATERIAL.MAT the dialog opened with.
        dialog.EditButton()->click();
        dialog.NameEdit()->setText("Gold");
        ButtonNamed(d, "OK")->click();
    });
    ASSERT_TRUE(driver.dialogs.Run(layer));
    EXPECT_EQ(layer.materialFileName, "GOLD.MAT");
    EXPECT_EQ(layer.name, "Gold");
    EXPECT_EQ(edited, "GOLD.MAT");

    VLightPropertiesData light{"Lht1", {10, 20, 30}};
    Driver lightDriver([](QDialog& d) {
        auto& dialog = static_cast<VLightPropertiesDialog&>(d);
        // The three components reach the button unscaled and in the same order.
        EXPECT_EQ(dialog.ColorButton()->GetColor(), CVector(10, 20, 30));
        dialog.ColorButton()->SetColor({1, 2, 3});
        dialog.NameEdit()->setText("Sun");
        ButtonNamed(d, "OK")->click();
    });
    ASSERT_TRUE(lightDriver.dialogs.Run(light));
    EXPECT_EQ(light.name, "Sun");
    EXPECT_EQ(light.color, CVector(1, 2, 3));
}

TEST(EditDialogs, EveryDialogAndControlCarriesItsResourceId) {
    struct Case {
        const char* dialog;
        std::function<void(VQtEditDialogs&)> run;
        std::vector<int> controls;
    };
    // The numbers are looked up as object names, so "157" is the name of the chooser dialog itself
    // and 209 that of a control in it. Default data is enough, because only the presence of the
    // controls is checked.
    const std::vector<Case> cases = {
        {"157", [](VQtEditDialogs& d) { d.ChoosePrimitive(); }, {209, 212, 213, 211, 214, 215, 2}},
        {"107",
         [](VQtEditDialogs& d) {
             VSphereDefinition x;
             d.Run(x);
         },
         {110, 118, 119, 1, 2, 57669}},
        {"106",
         [](VQtEditDialogs& d) {
             VCylinderDefinition x;
             d.Run(x);
         },
         {116, 113, 111, 112, 114, 115}},
        {"105",
         [](VQtEditDialogs& d) {
             VConeDefinition x;
             d.Run(x);
         },
         {110, 111, 112, 115}},
        {"104",
         [](VQtEditDialogs& d) {
             VDiskDefinition x;
             d.Run(x);
         },
         {110, 112, 113}},
        {"163",
         [](VQtEditDialogs& d) {
             VPlaneDefinition x;
             d.Run(x);
         },
         {127, 111, 118, 119}},
        {"167",
         [](VQtEditDialogs& d) {
             VExtrudeData x;
             d.Run(x);
         },
         {112, 231, 232, 233, 234, 235, 236, 237, 238, 239}},
        {"166",
         [](VQtEditDialogs& d) {
             VLatheData x;
             d.Run(x);
         },
         {112, 229}},
        {"118",
         [](VQtEditDialogs& d) {
             VFormPropertiesData x;
             d.Run(x);
         },
         {277, 280, 279, 188, 147, 168, 282, 278, 1, 2, 57669}},
        {"119",
         [](VQtEditDialogs& d) {
             VCameraPropertiesData x;
             d.Run(x);
         },
         {147}},
        {"120",
         [](VQtEditDialogs& d) {
             VLightPropertiesData x;
             d.Run(x);
         },
         {147, 179}},
        {"129",
         [](VQtEditDialogs& d) {
             VLayerPropertiesData x;
             d.Run(x);
         },
         {215, 186, 187, 207}},
        {"132",
         [](VQtEditDialogs& d) {
             VWorkspacePropertiesData x;
             d.Run(x);
         },
         {147, 278, 164, 163, 206, 166, 165, 207}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        std::vector<int> missing;
        QString name;
        Driver driver([&](QDialog& d) {
            // Copied out here because the dialog is not available once the call has returned.
            name = d.objectName();
            for (int id : c.controls)
                if (!d.findChild<QWidget*>(QString::number(id))) missing.push_back(id);
            // Rejecting skips the field checks, so the default data cannot keep a dialog open.
            d.reject();
        });
        c.run(driver.dialogs);
        EXPECT_EQ(name, c.dialog);
        // The message part is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(missing.empty()) << "first missing control " << missing.front();
    }
}

TEST(EditDialogs, ContentsListTheirLinesWithATabInListBox166) {
    VQtShell shell;
    QStringList shown;
    QString caption;
    // Queued first, since ShowContentsDialog blocks until the dialog is closed. This shell offers
    // no hook like the driver's.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<VContentsDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        caption = dialog->windowTitle();
        QListWidget* list = dialog->findChild<QListWidget*>("166");
        ASSERT_TRUE(list);
        for (int i = 0; i < list->count(); ++i)
            shown << list->item(i)->text();
        // Everything has been copied out by now; accepting lets the blocked call return.
        dialog->accept();
    });
    shell.ShowContentsDialog("Point Contents", {{"Polygons In", "2"}, {"Layers In", "1"}});
    EXPECT_EQ(caption, "Point Contents");
    // Label and value share one list item, joined by a tab, in the order they were given.
    EXPECT_EQ(shown, QStringList({"Polygons In\t2", "Layers In\t1"}));
}

} // namespace
