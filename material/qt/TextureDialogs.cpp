// The texture properties dialogs, the Add Texture chooser and the Qt side of their running.
#include "material/qt/TextureDialogs.h"

#include "framework/Shell.h"
#include "framework/qt/DataExchange.h"
#include "material/BitmapTexture.h"
#include "material/CheckTexture.h"
#include "material/CloudsTexture.h"
#include "material/ColorRangeTexture.h"
#include "material/GraniteTexture.h"
#include "material/MarbleTexture.h"
#include "material/RadialWaveTexture.h"
#include "material/RollingBumpsTexture.h"
#include "material/RoughnessTexture.h"
#include "material/TextureKinds.h"
#include "material/WoodRangeTexture.h"
#include "material/WoodTexture.h"
#include "material/qt/ColorButton.h"
#include "material/qt/ColorMapDialog.h"
#include "material/qt/SelectColorDialog.h"
#include "model/AppDirectory.h"

#include <algorithm>

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// Builds the texture properties dialogs from a small set of Add calls and runs them modally. An
// Add call for a field makes a control, places it in a grid row and stores a function that holds
// the control and a reference to the field. DoDataExchange replays these functions in either
// direction, from fields to controls or back. The Edit overloads add their rows and then call Run,
// which adds the buttons and reports whether OK closed the dialog. As the functions hold
// references, the edited values must outlive the dialog.
VTexturePropertiesDialog::VTexturePropertiesDialog(const char* caption, VShell& shell,
                                                   QWidget* parent)
    : VDialog(shell, parent, "material.html#textures") {
    setWindowTitle(caption);
    layout = new QVBoxLayout(this);
    grid = new QGridLayout;
    layout->addLayout(grid);
}

// While a group is open its grid takes the rows; groupGrid is null outside BeginGroup and
// EndGroup, and the dialog's own grid is used.
QGridLayout* VTexturePropertiesDialog::Rows() {
    return groupGrid ? groupGrid : grid;
}

void VTexturePropertiesDialog::AddRow(const char* label, QWidget* control) {
    QGridLayout* rows = Rows();
    // rowCount gives the index just past the rows in use, so each control lands below the ones
    // before it.
    const int row = rows->rowCount();
    // With a null or empty label column 0 stays empty. Check boxes and group boxes use this, as
    // they carry their own text.
    if (label && *label) {
        auto* text = new QLabel(label);
        text->setBuddy(control);
        rows->addWidget(text, row, 0);
    }
    rows->addWidget(control, row, 1);
}

QWidget* VTexturePropertiesDialog::Control(const QString& label) const {
    return findChild<QWidget*>(label);
}

// The lookup needs both the object name and the type to match and gives null otherwise. Changing a
// label in an Add call therefore also changes the name a caller must search for.
QLineEdit* VTexturePropertiesDialog::Edit(const QString& label) const {
    return findChild<QLineEdit*>(label);
}

QAbstractButton* VTexturePropertiesDialog::Button(const QString& label) const {
    return findChild<QAbstractButton*>(label);
}

// The default limits 0 and 0 fail the test min < max, so a number added without limits is
// exchanged as plain text with no range. Limits such as 0.0 and 1.0 select the checked exchange.
QLineEdit* VTexturePropertiesDialog::AddNumber(const char* label, double& value, double min,
                                               double max) {
    auto* edit = new QLineEdit;
    edit->setObjectName(label);
    edit->setMinimumWidth(80);
    AddRow(label, edit);
    exchanges.push_back([edit, &value, min, max](VDataExchange& dx) {
        if (min < max)
            dx.Number(edit, value, min, max);
        else
            dx.Text(edit, value);
    });
    return edit;
}

QLineEdit* VTexturePropertiesDialog::AddInteger(const char* label, uint16_t& value, int min,
                                                int max) {
    auto* edit = new QLineEdit;
    edit->setObjectName(label);
    edit->setMinimumWidth(80);
    AddRow(label, edit);
    // The edit pointer is copied but value is held by reference, because the function runs long
    // after this method has returned.
    exchanges.push_back(
        [edit, &value, min, max](VDataExchange& dx) { dx.Integer(edit, value, min, max); });
    return edit;
}

QAbstractButton* VTexturePropertiesDialog::AddCheck(const char* label, uint8_t& value) {
    auto* box = new QCheckBox(label);
    box->setObjectName(label);
    AddRow(nullptr, box);
    // The field is a byte while the exchange works on a bool, so a local stands between them. A
    // field holding 5 shows as checked; it becomes 1 only when the dialog saves.
    exchanges.push_back([box, &value](VDataExchange& dx) {
        bool on = value != 0;
        dx.Check(box, on);
        if (dx.IsSaving()) value = on ? 1 : 0;
    });
    return box;
}

// The position of a label is the number stored: with three labels, choosing the last one saves 2.
// Reordering the labels would change the meaning of values already held by textures.
void VTexturePropertiesDialog::AddRadios(const char* title, const std::vector<const char*>& labels,
                                         int16_t& value) {
    auto* group = new QGroupBox(title);
    group->setObjectName(title);
    auto* column = new QVBoxLayout(group);
    std::vector<QAbstractButton*> buttons;
    for (const char* label : labels) {
        auto* radio = new QRadioButton(label);
        radio->setObjectName(label);
        column->addWidget(radio);
        buttons.push_back(radio);
    }
    AddRow(nullptr, group);
    // The buttons are copied into the function, since the local vector is gone by the time it
    // runs.
    exchanges.push_back([buttons, &value](VDataExchange& dx) {
        int index = value;
        dx.Radio(buttons, index);
        // A negative index, meaning no button is chosen, leaves the field as it was.
        if (dx.IsSaving() && index >= 0) value = int16_t(index);
    });
}

VColorButton* VTexturePropertiesDialog::AddColor(const char* label, const char* text,
                                                 CVector& value) {
    auto* button = new VColorButton(text);
    button->setObjectName(label);
    button->setFixedSize(36, 24);
    AddRow(label, button);
    // The Select Color dialog changes only the button's colour. The field takes it when the dialog
    // saves, so a colour picked before Cancel does not reach the field.
    connect(button, &QPushButton::clicked, this,
            [this, button] { CSelectColorDialog::EditButtonColor(*button, shell, this); });
    exchanges.push_back([button, &value](VDataExchange& dx) {
        if (dx.IsSaving())
            value = button->GetColor();
        else
            button->SetColor(value);
    });
    return button;
}

VColorMapButton* VTexturePropertiesDialog::AddColorMap(ColorMap& value) {
    auto* button = new VColorMapButton(shell);
    button->setMinimumWidth(160);
    AddRow("Color Map", button);
    // The button works on its own map between loading and saving; the field is written only in the
    // saving direction.
    exchanges.push_back([button, &value](VDataExchange& dx) {
        if (dx.IsSaving())
            value = button->Map();
        else
            button->SetMap(value);
    });
    return button;
}

// The box takes one row of the outer grid across both columns. It goes into the outer grid even if
// another group is open, so groups do not nest: a second BeginGroup simply redirects the following
// rows.
void VTexturePropertiesDialog::BeginGroup(const char* title) {
    auto* group = new QGroupBox(title);
    group->setObjectName(title);
    groupGrid = new QGridLayout(group);
    grid->addWidget(group, grid->rowCount(), 0, 1, 2);
}

void VTexturePropertiesDialog::EndGroup() {
    groupGrid = nullptr;
}

// Run calls this, so an Edit overload adds its rows and leaves the buttons to Run.
void VTexturePropertiesDialog::Finish() {
    AddStandardButtons(layout);
}

// Functions run in the order the rows were added and stop once one has failed, so just one refusal
// is reported. Fields before the refused one may already hold their new values by then.
void VTexturePropertiesDialog::DoDataExchange(VDataExchange& dx) {
    for (const auto& exchange : exchanges) {
        if (dx.Failed()) return;
        exchange(dx);
    }
}

CAddTextureDialog::CAddTextureDialog(VShell& shell, QWidget* parent)
    : VDialog(shell, parent, "material.html#add") {
    setWindowTitle("Add Texture");
    auto* layout = new QVBoxLayout(this);
    list = new QListWidget;
    list->setObjectName("166");
    for (const VTextureKind& kind : ChooserTextureKinds()) {
        auto* item = new QListWidgetItem(kind.chooserName);
        // The kind number travels with the item, so sorting the list by name cannot break the link
        // between an entry and its kind.
        item->setData(Qt::UserRole, kind.kind);
        list->addItem(item);
    }
    list->sortItems();
    layout->addWidget(list);
    AddStandardButtons(layout);
    // A double click on an entry counts as choosing it and pressing OK.
    connect(list, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
}

// A list can have a current item that is not selected, so both are tested before the kind is read.
int CAddTextureDialog::ChosenKind() const {
    const QListWidgetItem* item = list->currentItem();
    return item && item->isSelected() ? item->data(Qt::UserRole).toInt() : 0;
}

// Cancel leaves kind untouched. After OK it may be 0, when nothing was selected, so true alone
// does not mean a kind was chosen.
bool VQtTextureDialogs::ChooseTextureKind(int& kind) {
    CAddTextureDialog dialog(shell, parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    kind = dialog.ChosenKind();
    return true;
}

// Adds the buttons and blocks until the dialog closes. It must be called once per dialog, after
// the last row, or the buttons would be added twice.
bool VQtTextureDialogs::Run(VTexturePropertiesDialog& dialog) {
    dialog.Finish();
    return dialog.exec() == QDialog::Accepted;
}

// Besides the bound fields this dialog shows the picture's file name and a status text, which no
// exchange function covers. They are refreshed by showName, at the start and after a new file is
// chosen.
bool VQtTextureDialogs::Edit(VBitmapTexture& values) {
    VTexturePropertiesDialog dialog("Bitmap Texture Properties", shell, parent);
    dialog.BeginGroup("Bitmap Image");
    auto* name = new QLineEdit;
    // The group box has the same object name, but Edit still finds this control because it looks
    // only for a QLineEdit.
    name->setObjectName("Bitmap Image");
    name->setReadOnly(true);
    name->setMinimumWidth(220);
    auto* browse = new QPushButton("Browse...");
    browse->setObjectName("Browse...");
    // Push buttons in a QDialog are auto-default unless told otherwise, so Enter in an edit could
    // open the file chooser instead of acting as OK.
    browse->setAutoDefault(false);
    auto* status = new QLabel;
    status->setObjectName("Picture Status");
    status->setWordWrap(true);
    dialog.AddRow(nullptr, name);
    dialog.AddRow(nullptr, browse);
    dialog.AddRow(nullptr, status);
    dialog.EndGroup();
    const auto showName = [&] {
        name->setText(QString::fromStdString(values.imageFile.GetFileName()));
        const std::string problem = values.PictureProblem(app);
        status->setText(QString::fromStdString(problem));
        status->setVisible(!problem.empty());
        // A wrapped label gets no more height than its first layout gave it: it asks for
        // the lines of its text at its width.
        const int width = std::max(status->width(), name->minimumWidth());
        // Without a problem the minimum drops back to 0, so the height reserved for an earlier
        // message does not remain.
        status->setMinimumHeight(problem.empty() ? 0 : status->heightForWidth(width));
    };
    showName();
    dialog.AddMapping(values.mapping);
    dialog.AddInteger("Vertical Repetitions", values.verticalRepetitions, 1, 1000);
    dialog.AddInteger("Horizonal Repetitions", values.horizontalRepetitions, 1, 1000);
    dialog.AddNumber("Bump Height", values.bumpHeight, 0.0, 30000.0);
    dialog.BeginGroup("Object Modification");
    dialog.AddCheck("Color", values.colorFlag);
    dialog.AddCheck("Filter", values.filterFlag);
    dialog.AddCheck("Reflect", values.reflectFlag);
    dialog.AddCheck("Bump Normal", values.bumpNormalFlag);
    dialog.EndGroup();
    // Capturing the locals by reference works because Run blocks until the dialog is closed, so
    // they are still alive whenever the button is clicked.
    QObject::connect(browse, &QPushButton::clicked, &dialog, [&] {
        // The values typed so far are taken first, as the dialog shows them again afterwards.
        if (!dialog.UpdateData(true)) return;
        VFileDialogRequest request;
        request.open = true;
        request.defaultExtension = "jpg";
        request.filter = " Texture (*.jpg) | *.jpg ||";
        const std::string path = values.imageFile.GetFilePath(app);
        request.fileName = path;
        const size_t slash = path.find_last_of('/');
        // The chooser opens in the folder of the present picture, keeping the final slash:
        // "/a/b/c.jpg" gives "/a/b/". With an empty path or one without a slash it opens in the
        // texture directory.
        request.directory = path.empty() || slash == std::string::npos
                                ? app.GetKindDirectory(VFileKind::Texture)
                                : path.substr(0, slash + 1);
        // When the file dialog returns false, the image name stays as it was, though the values
        // typed so far have been taken.
        if (!shell.RunFileDialog(request)) return;
        values.imageFile.SetFileName(request.fileName);
        values.imageFile.Normalize(app);
        dialog.UpdateData(false);
        showName();
        // The picture's message may have come or gone: the dialog takes the size it needs.
        dialog.adjustSize();
    });
    return Run(dialog);
}

bool VQtTextureDialogs::Edit(VCheckTexture& values) {
    VTexturePropertiesDialog dialog("Checkerboard Properties", shell, parent);
    dialog.AddMapping(values.mapping);
    dialog.AddInteger("Vertical Repetitions", values.verticalRepetitions, 1, 30000);
    dialog.AddInteger("Horizonal Repetitions", values.horizontalRepetitions, 1, 30000);
    dialog.AddColor("First Color", "B", values.firstColor);
    dialog.AddColor("Second Color", "G", values.secondColor);
    dialog.AddCheck("Color", values.colorFlag);
    dialog.AddCheck("Filter", values.filterFlag);
    dialog.AddCheck("Reflect", values.reflectFlag);
    // No limits are given, so the twist has no range check and may be negative.
    dialog.AddNumber("Twist per Radial Unit", values.twistPerRadialUnit);
    return Run(dialog);
}

// Works on references to two fields, so textures of different types share one dialog without a
// common base class. The turbulence has no range check.
bool VQtTextureDialogs::EditTurbulenceMap(const char* caption, double& turbulence, ColorMap& map) {
    VTexturePropertiesDialog dialog(caption, shell, parent);
    dialog.AddNumber("Turbulence", turbulence);
    dialog.AddColorMap(map);
    return Run(dialog);
}

bool VQtTextureDialogs::Edit(VMarbleTexture& values) {
    return EditTurbulenceMap("Marble Properties", values.turbulence, values.colorMap);
}

bool VQtTextureDialogs::Edit(VCloudsTexture& values) {
    return EditTurbulenceMap("Clouds Properties", values.turbulence, values.colorMap);
}

bool VQtTextureDialogs::Edit(VWoodRangeTexture& values) {
    return EditTurbulenceMap("Wood - Range Properties", values.turbulence, values.colorMap);
}

bool VQtTextureDialogs::Edit(VColorRangeTexture& values) {
    VTexturePropertiesDialog dialog("Color Range Properties", shell, parent);
    dialog.AddNumber("Turbulence", values.turbulence);
    dialog.AddColorMap(values.colorMap);
    // The four labels stand for 0 to 3 in this order; "Spheres at Origin", for example, saves 2 in
    // areas.
    dialog.AddRadios(
        "Areas Of Equal Color",
        {"XY Planes", "Cylinders Around Z", "Spheres at Origin", "Radial Planes Around Z"},
        values.areas);
    return Run(dialog);
}

bool VQtTextureDialogs::Edit(VGraniteTexture& values) {
    VTexturePropertiesDialog dialog("Granite Properties", shell, parent);
    dialog.AddColor("Color", "B", values.color);
    return Run(dialog);
}

bool VQtTextureDialogs::Edit(VRoughnessTexture& values) {
    VTexturePropertiesDialog dialog("Roughness Properties", shell, parent);
    dialog.AddNumber("Roughness", values.roughness, 0.0, 1.0);
    // Mode is saved as 0 for "Use Noise" and 1 for "Use Turbulence".
    dialog.AddRadios("Mode", {"Use Noise", "Use Turbulence"}, values.mode);
    return Run(dialog);
}

// None of the four numbers has limits, so zero and negative values pass the dialog; code that
// divides by waveLength cannot rely on a check here.
bool VQtTextureDialogs::Edit(VRadialWaveTexture& values) {
    VTexturePropertiesDialog dialog("Radial Wave", shell, parent);
    dialog.AddNumber("Phase", values.phase);
    dialog.AddNumber("Radius at A/2", values.radiusAtHalfAmplitude);
    dialog.AddNumber("Height", values.height);
    dialog.AddNumber("Wave Length", values.waveLength);
    dialog.AddMapping(values.mapping);
    return Run(dialog);
}

bool VQtTextureDialogs::Edit(VRollingBumpsTexture& values) {
    VTexturePropertiesDialog dialog("Rolling Bumps Properties", shell, parent);
    dialog.BeginGroup("Procedural Bumpiness");
    dialog.AddNumber("X Phase", values.xPhase);
    dialog.AddNumber("Y Phase", values.yPhase);
    dialog.AddNumber("Height", values.height);
    dialog.AddNumber("Wave Length", values.waveLength);
    // The group must be closed before AddMapping, or the mapping buttons would land inside the
    // bumpiness box.
    dialog.EndGroup();
    dialog.AddMapping(values.mapping);
    return Run(dialog);
}

bool VQtTextureDialogs::Edit(VWoodTexture& values) {
    VTexturePropertiesDialog dialog("Wood Properties", shell, parent);
    dialog.AddColor("Base Color", "B", values.baseColor);
    dialog.AddColor("Grain Color", "G", values.grainColor);
    dialog.AddNumber("Radial Waves", values.radialWaves, 0.0, 30000.0);
    // The lower limit 0.01 keeps zero out of this field and the two after it, while Radial Waves
    // may be 0.
    dialog.AddNumber("Length per Twist", values.lengthPerTwist, 0.01, 30000.0);
    // Despite the label this is a fraction: half is typed as 0.5, and 50 is refused.
    dialog.AddNumber("Percent Base", values.percentBase, 0.01, 1.0);
    dialog.AddNumber("Radial Ring Size", values.radialRingSize, 0.01, 30000.0);
    return Run(dialog);
}
