// The Qt dialogs of the editing commands: the primitive chooser, the definitions, extrude,
// lathe and the property dialogs.
#include "edit/qt/EditDialogsQt.h"

#include "framework/Shell.h"
#include "framework/qt/DataExchange.h"
#include "material/qt/ColorButton.h"
#include "material/qt/SelectColorDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <limits>

namespace {

/// The picture of a chooser button: the kind's outline in a few strokes.
QIcon PrimitivePicture(VPrimitiveKind kind) {
    // The pixmap has the 48 by 48 size the chooser sets as icon size, so the coordinates below are
    // pixels of the button's picture at normal scale.
    QPixmap picture(48, 48);
    picture.fill(Qt::white);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.5));
    switch (kind) {
    case VPrimitiveKind::Sphere:
        p.drawEllipse(QRectF(6, 6, 36, 36));
        p.drawEllipse(QRectF(6, 18, 36, 12));
        p.drawEllipse(QRectF(18, 6, 12, 36));
        break;
    case VPrimitiveKind::Cylinder:
        // Both rims are 8 high, so their middles lie at y 10 and 38; the side lines run between
        // exactly these heights at x 10 and 38, where the ellipses are widest.
        p.drawEllipse(QRectF(10, 6, 28, 8));
        p.drawEllipse(QRectF(10, 34, 28, 8));
        p.drawLine(QPointF(10, 10), QPointF(10, 38));
        p.drawLine(QPointF(38, 10), QPointF(38, 38));
        break;
    case VPrimitiveKind::Cone:
        p.drawEllipse(QRectF(8, 34, 32, 8));
        p.drawLine(QPointF(24, 6), QPointF(8, 38));
        p.drawLine(QPointF(24, 6), QPointF(40, 38));
        break;
    case VPrimitiveKind::Disk:
        p.drawEllipse(QRectF(6, 16, 36, 16));
        break;
    case VPrimitiveKind::Plane:
        // Five lines each way make a 4 by 4 grid: the upright ones at x 8 to 40 in steps of 8, the
        // level ones at y 12 to 36 in steps of 6.
        for (int i = 0; i <= 4; ++i) {
            p.drawLine(QPointF(8 + i * 8, 12), QPointF(8 + i * 8, 36));
            p.drawLine(QPointF(8, 12 + i * 6), QPointF(40, 12 + i * 6));
        }
        break;
    case VPrimitiveKind::Box:
        // The front face is a 24 pixel square; the back corners are the front ones moved by 8
        // right and 8 up, as (32, 16) to (40, 8). The back corner behind the lower left one is
        // hidden and gets no lines.
        p.drawRect(QRectF(8, 16, 24, 24));
        p.drawLine(QPointF(8, 16), QPointF(16, 8));
        p.drawLine(QPointF(32, 16), QPointF(40, 8));
        p.drawLine(QPointF(32, 40), QPointF(40, 32));
        p.drawLine(QPointF(16, 8), QPointF(40, 8));
        p.drawLine(QPointF(40, 8), QPointF(40, 32));
        break;
    // No strokes: the result is a plain white picture.
    case VPrimitiveKind::None:
        break;
    }
    return QIcon(picture);
}

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

/// Sets the text of the dialog's OK button (the definitions accept with "Create").
void RenameAcceptButton(QDialog& dialog, const char* text) {
    // The button is found by its exact caption, so this has to run after the standard buttons were
    // added. When no caption matches nothing happens, and renaming to "OK" changes nothing.
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->text() == "OK") button->setText(text);
}

/// A plain text edit exchanged like a line edit.
void ExchangeText(VDataExchange& dx, QPlainTextEdit* edit, std::string& value) {
    // The whole text is taken as it stands, line breaks included. Nothing is parsed or limited
    // here, so unlike a number field this step never makes the exchange fail.
    if (dx.IsSaving())
        value = edit->toPlainText().toStdString();
    else
        edit->setPlainText(Q(value));
}

/// A control named after its resource id.
template <class Control> Control* WithId(Control* control, int id) {
    // Returns the pointer it was given, so that a control can be created, named and stored in one
    // expression. The name is the decimal id, such as "277", which is what a lookup by objectName
    // has to use.
    control->setObjectName(QString::number(id));
    return control;
}

// The user can select and copy the text but not type in it; the property dialogs use it for file
// names, which change through the browse callbacks.
QLineEdit* ReadOnlyEdit() {
    auto* edit = new QLineEdit;
    edit->setReadOnly(true);
    edit->setMinimumWidth(220);
    return edit;
}

} // namespace

// ---- chooser

VPrimitiveChooserDialog::VPrimitiveChooserDialog(VShell& shell, QWidget* parent)
    : VDialog(shell, parent, "edit.html#primitive") {
    setObjectName("157");
    setWindowTitle("Primitive");
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    struct Kind {
        VPrimitiveKind kind;
        const char* label;
        int id; // the box's button has an id of its own beside the five
    };
    // The order of this table, not that of the ids, decides both the place in the grid and the
    // position in Buttons().
    const Kind kinds[] = {
        {VPrimitiveKind::Sphere, "Sphere", 209}, {VPrimitiveKind::Cylinder, "Cylinder", 212},
        {VPrimitiveKind::Cone, "Cone", 213},     {VPrimitiveKind::Disk, "Disk", 211},
        {VPrimitiveKind::Plane, "Plane", 214},   {VPrimitiveKind::Box, "Box", 215}};
    int index = 0;
    for (const auto& [k, label, id] : kinds) {
        auto* button = new QPushButton(PrimitivePicture(k), "");
        button->setObjectName(QString::number(id));
        button->setIconSize(QSize(48, 48));
        button->setAccessibleName(label);
        // Push buttons in a dialog are auto-default in Qt, so without this the Enter key could
        // press a picture and choose a primitive by accident.
        button->setAutoDefault(false);
        // The structured binding is copied into a capture of its own, as C++17 does not let a
        // lambda capture the binding itself. That capture hides the member, hence this->kind. The
        // member is set before the dialog closes, because ChoosePrimitive reads it once exec has
        // returned.
        connect(button, &QPushButton::clicked, this, [this, kind = k] {
            this->kind = kind;
            QDialog::accept();
        });
        auto* caption = new QLabel(label);
        caption->setAlignment(Qt::AlignHCenter);
        // Three kinds to a line, each line taking two grid rows: pictures above, captions below.
        // Plane has index 4, so its button goes to row 2, column 1 and its caption to row 3,
        // column 1.
        grid->addWidget(button, (index / 3) * 2, index % 3, Qt::AlignHCenter);
        grid->addWidget(caption, (index / 3) * 2 + 1, index % 3);
        buttons.push_back(button);
        ++index;
    }
    layout->addLayout(grid);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    // There is no OK button, since pressing a picture accepts at once. Cancel leaves the kind at
    // None.
    auto* cancel = WithId(new QPushButton("Cancel"), 2);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    row->addWidget(cancel);
    layout->addLayout(row);
}

// ---- field dialogs

VFieldDialog::VFieldDialog(VShell& shell, QWidget* parent, int dialogId, const std::string& title,
                           const std::string& helpTopic, const char* acceptText)
    : VDialog(shell, parent, helpTopic), acceptText(acceptText) {
    setObjectName(QString::number(dialogId));
    setWindowTitle(Q(title));
    // The form goes into the outer layout first, so the buttons that Finish appends come below the
    // rows the Add methods put into it.
    layout = new QVBoxLayout(this);
    form = new QFormLayout;
    layout->addLayout(form);
}

// Keeps the address of the value, which must therefore stay valid as long as the dialog exchanges
// data. The edit is filled and read by DoDataExchange, not here. The entry is initialised by
// position, so the pointers must follow the member order of Field, with null for the types not
// used.
void VFieldDialog::AddNumber(int id, const char* label, double& value, double min, double max) {
    auto* edit = new QLineEdit;
    edit->setObjectName(QString::number(id));
    form->addRow(label, edit);
    fields.push_back({Field::Number, edit, &value, nullptr, nullptr, nullptr, min, max});
    edits.push_back(edit);
}

// Works as AddNumber does, but with the integer pointer set. The limits are kept as doubles to
// share the struct's fields; a double holds each int exactly, so converting them back loses
// nothing.
void VFieldDialog::AddInteger(int id, const char* label, int& value, int min, int max) {
    auto* edit = new QLineEdit;
    edit->setObjectName(QString::number(id));
    form->addRow(label, edit);
    fields.push_back(
        {Field::Integer, edit, nullptr, &value, nullptr, nullptr, double(min), double(max)});
    edits.push_back(edit);
}

// The box carries its own label and spans the whole row. It is listed in Checks() and not in
// Edits(), so it does not shift the positions of the edits.
void VFieldDialog::AddCheck(int id, const char* label, bool& value) {
    auto* box = new QCheckBox(label);
    box->setObjectName(QString::number(id));
    form->addRow(box);
    fields.push_back({Field::Check, box, nullptr, nullptr, &value, nullptr, 0, 0});
    checks.push_back(box);
}

// The limits are placeholders here; the exchange does not look at them for text.
void VFieldDialog::AddText(int id, const char* label, std::string& value) {
    auto* edit = new QLineEdit;
    edit->setObjectName(QString::number(id));
    edit->setMinimumWidth(180);
    form->addRow(label, edit);
    fields.push_back({Field::Text, edit, nullptr, nullptr, nullptr, &value, 0, 0});
    edits.push_back(edit);
}

// Adds three independent Number fields, each bound to one component, rather than a field kind for
// vectors. The ids run on from the first: 231 gives X 231, Y 232 and Z 233, so a caller has to
// keep three ids free. The edits join Edits() in the order X, Y, Z.
void VFieldDialog::AddVector(int firstId, const char* label, CVector& value) {
    auto* group = new QGroupBox(label);
    auto* row = new QHBoxLayout(group);
    double* components[3] = {&value.x, &value.y, &value.z};
    const char* names[3] = {"X", "Y", "Z"};
    for (int i = 0; i < 3; ++i) {
        auto* edit = new QLineEdit;
        edit->setObjectName(QString::number(firstId + i));
        edit->setMaximumWidth(90);
        row->addWidget(new QLabel(names[i]));
        row->addWidget(edit);
        // Any number: the limits are the largest finite values.
        fields.push_back({Field::Number, edit, components[i], nullptr, nullptr, nullptr,
                          -std::numeric_limits<double>::max(), std::numeric_limits<double>::max()});
        edits.push_back(edit);
    }
    form->addRow(group);
}

// Call this once, after the fields. The renaming comes second because it searches for a button
// that AddStandardButtons has to create first.
void VFieldDialog::Finish() {
    AddStandardButtons(layout);
    RenameAcceptButton(*this, acceptText.c_str());
}

// Runs through the fields in the order they were added, in either direction, and stops at the
// first failure, so the user gets one message at a time. Fields before the failing one have then
// already been written to their values, which is why RunFieldDialog binds the dialog to a copy.
void VFieldDialog::DoDataExchange(VDataExchange& dx) {
    for (Field& f : fields) {
        switch (f.kind) {
        // A lower limit of minus the largest double, as AddVector sets it, marks a field without a
        // range and takes the Text exchange for doubles. Another lower limit goes through Number,
        // which gets both limits.
        case Field::Number:
            if (f.min == -std::numeric_limits<double>::max())
                dx.Text(static_cast<QLineEdit*>(f.control), *f.number);
            else
                dx.Number(static_cast<QLineEdit*>(f.control), *f.number, f.min, f.max);
            break;
        // The exchange works on a local 32-bit value, and the bound integer is written only when
        // saving succeeded, so a rejected entry leaves the old number in place.
        case Field::Integer: {
            int32_t v = *f.integer;
            dx.Integer(static_cast<QLineEdit*>(f.control), v, int64_t(f.min), int64_t(f.max));
            if (dx.IsSaving() && !dx.Failed()) *f.integer = v;
            break;
        }
        case Field::Check:
            dx.Check(static_cast<QCheckBox*>(f.control), *f.flag);
            break;
        case Field::Text:
            dx.Text(static_cast<QLineEdit*>(f.control), *f.text);
            break;
        }
        if (dx.Failed()) return;
    }
}

// First the single fields are taken, then the check of the whole runs on the values just stored;
// either one can keep the dialog open. After a message from the check the focus goes to the first
// edit, as no single field is to blame. QDialog::accept is called directly because the fields have
// been taken by then.
void VFieldDialog::accept() {
    if (!UpdateData(true)) return;
    if (wholeCheck)
        if (auto message = wholeCheck()) {
            shell.MessageBox(*message, VMessageButtons::Ok, VMessageIcon::Exclamation);
            if (!edits.empty()) edits.front()->setFocus();
            return;
        }
    QDialog::accept();
}

namespace {
/// Ends a definition dialog: Create checks the size of the mesh before it closes.
template <class Definition> void FinishDefinition(VFieldDialog& dialog, Definition& d) {
    // The definition is captured by reference, so the check sees the numbers typed last and not
    // those the dialog opened with. It must outlive the dialog for the same reason.
    dialog.SetCheck([&d] { return TooLargeMessage(EstimateSize(d)); });
    dialog.Finish();
}
} // namespace

// Each field has its own range, but 30000 by 30000 divisions pass both ranges and multiply to 900
// million. The size check set by FinishDefinition looks at the definition as a whole to catch such
// pairs.
void BuildDialog(VFieldDialog& dialog, VSphereDefinition& d) {
    dialog.AddNumber(110, "&Radius", d.radius, 0.1, 30000);
    dialog.AddInteger(118, "&Horizontal Divisions", d.horizontalDivisions, 3, 30000);
    dialog.AddInteger(119, "&Vertical Divisions", d.verticalDivisions, 3, 30000);
    FinishDefinition(dialog, d);
}
// Two radii make cones with a cut top possible; neither can be 0, as both start at 0.1. The order
// of the calls is the order of the rows and of Edits() and Checks(), so Close Top is check 0 and
// Close Bottom check 1.
void BuildDialog(VFieldDialog& dialog, VCylinderDefinition& d) {
    dialog.AddNumber(116, "&Top Radius", d.topRadius, 0.1, 30000);
    dialog.AddNumber(113, "&Bottom Radius", d.bottomRadius, 0.1, 30000);
    dialog.AddNumber(111, "&Height", d.height, 0.1, 30000);
    dialog.AddInteger(112, "&Number of Divisions", d.divisions, 3, 30000);
    dialog.AddCheck(114, "Close T&op", d.closeTop);
    dialog.AddCheck(115, "Close Bo&ttom", d.closeBottom);
    FinishDefinition(dialog, d);
}
void BuildDialog(VFieldDialog& dialog, VConeDefinition& d) {
    dialog.AddNumber(110, "&Radius", d.radius, 0.1, 30000);
    dialog.AddNumber(111, "&Height", d.height, 0.1, 30000);
    dialog.AddInteger(112, "&Number of Divisions", d.divisions, 3, 30000);
    dialog.AddCheck(115, "Close &Bottom", d.closeBottom);
    FinishDefinition(dialog, d);
}
// Ids are unique within one dialog only: 113 is a check box here and the bottom radius in the
// cylinder's dialog.
void BuildDialog(VFieldDialog& dialog, VDiskDefinition& d) {
    dialog.AddNumber(110, "&Radius", d.radius, 0.1, 30000);
    dialog.AddInteger(112, "&Number of Divisions", d.divisions, 3, 30000);
    dialog.AddCheck(113, "&Make Center Point", d.makeCenterPoint);
    FinishDefinition(dialog, d);
}
// A flat grid works with a single division, so the lower limit is 1 where the round shapes ask for
// 3. Two counts of 1000 still multiply to a million cells, which the size check gets to judge.
void BuildDialog(VFieldDialog& dialog, VPlaneDefinition& d) {
    dialog.AddNumber(127, "&Width", d.width, 0.001, 30000);
    dialog.AddNumber(111, "&Height", d.height, 0.001, 30000);
    dialog.AddInteger(118, "H&orizontal Divisions", d.horizontalDivisions, 1, 1000);
    dialog.AddInteger(119, "&Vertical Divisions", d.verticalDivisions, 1, 1000);
    FinishDefinition(dialog, d);
}
void BuildDialog(VFieldDialog& dialog, VBoxDefinition& d) {
    dialog.AddNumber(127, "&Width", d.width, 0.001, 30000);
    dialog.AddNumber(128, "&Depth", d.depth, 0.001, 30000);
    dialog.AddNumber(111, "&Height", d.height, 0.001, 30000);
    dialog.AddInteger(112, "&Number of Divisions", d.divisions, 1, 1000);
    FinishDefinition(dialog, d);
}
// The three vectors take ids 231 to 233, 234 to 236 and 237 to 239 without a gap, so no field can
// be added to one of them without renumbering. Edits() holds the divisions at 0, translation at 1
// to 3, scale at 4 to 6 and rotation at 7 to 9. Finish is called directly, so there is no check of
// the whole, only the field ranges.
void BuildDialog(VFieldDialog& dialog, VExtrudeData& d) {
    dialog.AddInteger(112, "&Number Of Divisions", d.divisions, VExtrudeData::kDivisionsMin,
                      VExtrudeData::kDivisionsMax);
    dialog.AddVector(231, "Translation", d.translation);
    dialog.AddVector(234, "Scale", d.scale);
    dialog.AddVector(237, "Rotation", d.rotation);
    dialog.Finish();
}
// Like extrude, this sets no check of the whole; the limits of the division count come from the
// data type.
void BuildDialog(VFieldDialog& dialog, VLatheData& d) {
    dialog.AddInteger(112, "&Number Of Divisions", d.divisions, VLatheData::kDivisionsMin,
                      VLatheData::kDivisionsMax);
    dialog.AddCheck(229, "&Sealed Center", d.sealedCenter);
    dialog.Finish();
}

// ---- property dialogs

VFormPropertiesDialog::VFormPropertiesDialog(VShell& shell, QWidget* parent,
                                             VFormPropertiesData& data)
    : VDialog(shell, parent, "edit.html#formproperties"), data(data) {
    setObjectName("118");
    setWindowTitle("Form Properties");
    auto* layout = new QVBoxLayout(this);
    auto* top = new QFormLayout;
    name = WithId(new QLineEdit, 277);
    top->addRow("&Name", name);
    isClone = WithId(new QCheckBox("&Is Clone Of"), 280);
    masters = WithId(new QComboBox, 279);
    masters->setMinimumWidth(160);
    // The list is filled before any exchange, because the master is exchanged as a position in it.
    // The order of the names must stay that of the caller's data.
    for (const std::string& m : data.masterNames)
        masters->addItem(Q(m));
    top->addRow(isClone, masters);
    quickDraw = WithId(new QCheckBox("&Quick Draw"), 188);
    top->addRow(quickDraw);
    layout->addLayout(top);
    auto* external = new QGroupBox("External Properties");
    auto* ext = new QFormLayout(external);
    fileName = WithId(ReadOnlyEdit(), 147);
    browse = WithId(new QPushButton("&Browse..."), 168);
    browse->setAutoDefault(false);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(fileName);
    fileRow->addWidget(browse);
    ext->addRow("File Name", fileRow);
    externalName = WithId(new QLineEdit, 282);
    ext->addRow("N&ame", externalName);
    description = WithId(new QPlainTextEdit, 278);
    description->setFixedHeight(70);
    ext->addRow("&Description", description);
    layout->addWidget(external);
    AddStandardButtons(layout);
    // Clicking the box switches the dependent controls at once, without waiting for an exchange.
    connect(isClone, &QCheckBox::toggled, this, [this] { EnableControls(); });
    // The typed fields are taken first, since showing the data again after the callback would
    // otherwise overwrite them with old values. If taking them fails, the callback is not run. The
    // member is written this->data because the plain name would mean the constructor's parameter,
    // which the lambda does not capture.
    connect(browse, &QPushButton::clicked, this, [this] {
        if (!UpdateData(true)) return;
        if (this->data.browse) this->data.browse(this->data);
        UpdateData(false);
    });
}

// Two conditions are combined. The data decide whether the clone box can be changed at all, and
// the master list also needs the box ticked. A ticked box greys the external name, description and
// browse button even when the box itself is greyed. The form's name and Quick Draw are not
// touched.
void VFormPropertiesDialog::EnableControls() {
    const bool clone = isClone->isChecked();
    isClone->setEnabled(data.cloneControlsEnabled);
    masters->setEnabled(data.cloneControlsEnabled && clone);
    description->setEnabled(!clone);
    browse->setEnabled(!clone);
    externalName->setEnabled(!clone);
}

void VFormPropertiesDialog::DoDataExchange(VDataExchange& dx) {
    dx.Text(name, data.name);
    dx.Check(isClone, data.isClone);
    dx.ListIndex(masters, data.masterIndex);
    dx.Check(quickDraw, data.quickDraw);
    dx.Text(fileName, data.fileName);
    dx.Text(externalName, data.externalName);
    ExchangeText(dx, description, data.externalDescription);
    // Needed on loading in addition to the toggled signal: Qt sends that only when the state
    // changes, so a box that starts and stays unticked would leave the controls in their initial
    // state.
    if (!dx.IsSaving()) EnableControls();
}

VLightPropertiesDialog::VLightPropertiesDialog(VShell& shell, QWidget* parent,
                                               VLightPropertiesData& data)
    : VDialog(shell, parent, "edit.html#lightproperties"), data(data) {
    setObjectName("120");
    setWindowTitle("Light Properties");
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    name = WithId(new QLineEdit, 147);
    form->addRow("&Name", name);
    color = WithId(new VColorButton("Color"), 179);
    form->addRow("&Color", color);
    layout->addLayout(form);
    AddStandardButtons(layout);
    // The colour being edited lives in the button. The data receive it only when DoDataExchange
    // saves, so a colour picked before Cancel never reaches them.
    connect(color, &QPushButton::clicked, this,
            [this, &shell] { CSelectColorDialog::EditButtonColor(*color, shell, this); });
}

void VLightPropertiesDialog::DoDataExchange(VDataExchange& dx) {
    dx.Text(name, data.name);
    if (dx.IsSaving())
        data.color = color->GetColor();
    else
        color->SetColor(data.color);
}

VLayerPropertiesDialog::VLayerPropertiesDialog(VShell& shell, QWidget* parent,
                                               VLayerPropertiesData& data)
    : VDialog(shell, parent, "edit.html#layerproperties"), data(data) {
    setObjectName("129");
    setWindowTitle("Layer Properties");
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    name = WithId(new QLineEdit, 215);
    form->addRow("&Name", name);
    material = WithId(ReadOnlyEdit(), 186);
    browse = WithId(new QPushButton("&Browse..."), 187);
    edit = WithId(new QPushButton("&Edit..."), 207);
    browse->setAutoDefault(false);
    edit->setAutoDefault(false);
    auto* row = new QHBoxLayout;
    row->addWidget(material);
    row->addWidget(browse);
    row->addWidget(edit);
    form->addRow("Material File Name", row);
    layout->addLayout(form);
    AddStandardButtons(layout);
    // Takes the typed name before the callback and shows the data afterwards, so a new material
    // file name appears without losing the name.
    connect(browse, &QPushButton::clicked, this, [this] {
        if (!UpdateData(true)) return;
        if (this->data.browse) this->data.browse(this->data);
        UpdateData(false);
    });
    // No exchange on either side: the callback gets the data as of the last exchange, and the
    // fields on screen stay as they are.
    connect(edit, &QPushButton::clicked, this, [this] {
        if (this->data.edit) this->data.edit(this->data);
    });
}

void VLayerPropertiesDialog::DoDataExchange(VDataExchange& dx) {
    dx.Text(name, data.name);
    dx.Text(material, data.materialFileName);
}

VWorkspacePropertiesDialog::VWorkspacePropertiesDialog(VShell& shell, QWidget* parent,
                                                       VWorkspacePropertiesData& data)
    : VDialog(shell, parent, "edit.html#workspaceproperties"), data(data) {
    setObjectName("132");
    setWindowTitle("Workspace Properties");
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    name = WithId(new QLineEdit, 147);
    form->addRow("&Name", name);
    description = WithId(new QPlainTextEdit, 278);
    description->setFixedHeight(70);
    form->addRow("&Description", description);
    struct RowIds {
        int edit, browse, open;
    };
    // Builds one row of file name, Browse and Edit, used for both settings files. The edit comes
    // in as a reference to the pointer, so the call also sets the dialog's member. The two
    // callbacks come as pointers to members of the data. The outer lambda may capture by reference
    // as it runs only inside the constructor; the click handlers live on and so capture just the
    // dialog and a copy of the member pointer.
    auto fileRow = [&](QLineEdit*& edit, RowIds ids, auto browseCall, auto editCall) {
        edit = WithId(ReadOnlyEdit(), ids.edit);
        auto* browse = WithId(new QPushButton("&Browse..."), ids.browse);
        auto* open = WithId(new QPushButton("&Edit..."), ids.open);
        browse->setAutoDefault(false);
        open->setAutoDefault(false);
        // The callback is looked up in the data at each click, and an empty one is skipped. Fields
        // are taken before it and shown after it, which keeps a name or description typed
        // meanwhile.
        connect(browse, &QPushButton::clicked, this, [this, browseCall] {
            if (!UpdateData(true)) return;
            if (this->data.*browseCall) (this->data.*browseCall)(this->data);
            UpdateData(false);
        });
        connect(open, &QPushButton::clicked, this, [this, editCall] {
            if (this->data.*editCall) (this->data.*editCall)(this->data);
        });
        auto* row = new QHBoxLayout;
        row->addWidget(edit);
        row->addWidget(browse);
        row->addWidget(open);
        return row;
    };
    // The ids are given in the order edit, browse, open: 164 names the file name field, 163 its
    // Browse button and 206 its Edit button.
    form->addRow("Render Settings File Name",
                 fileRow(render, {164, 163, 206}, &VWorkspacePropertiesData::browseRender,
                         &VWorkspacePropertiesData::editRender));
    form->addRow("Environment Settings File Name",
                 fileRow(environment, {166, 165, 207}, &VWorkspacePropertiesData::browseEnvironment,
                         &VWorkspacePropertiesData::editEnvironment));
    layout->addLayout(form);
    AddStandardButtons(layout);
}

void VWorkspacePropertiesDialog::DoDataExchange(VDataExchange& dx) {
    dx.Text(name, data.name);
    ExchangeText(dx, description, data.description);
    dx.Text(render, data.renderFileName);
    dx.Text(environment, data.environmentFileName);
}

// ---- running them

bool VQtEditDialogs::Exec(QDialog& dialog) {
    // The hook gets the finished dialog before it is shown, so it can find controls by objectName.
    // An unset hook is skipped.
    if (beforeRun) beforeRun(dialog);
    return dialog.exec() == QDialog::Accepted;
}

// Cancelling and closing the window both give None, so a caller has one value to test for.
VPrimitiveKind VQtEditDialogs::ChoosePrimitive() {
    VPrimitiveChooserDialog dialog(shell, parent);
    return Exec(dialog) ? dialog.Kind() : VPrimitiveKind::None;
}

namespace {
// Shared course of the field dialogs: copy the data, build the fields over the copy, run, and
// write back only after acceptance. The matching BuildDialog is chosen by the type of the data.
// The run itself is passed in as a function because Exec is a private member of VQtEditDialogs.
template <class Data>
bool RunFieldDialog(VShell& shell, QWidget* parent, Data& data, int id, const char* title,
                    const char* topic, const char* acceptText,
                    const std::function<bool(QDialog&)>& exec) {
    // Declared before the dialog so that it is destroyed after it; the dialog's fields hold
    // pointers into this copy.
    Data copy = data; // OK alone copies back
    VFieldDialog dialog(shell, parent, id, title, topic, acceptText);
    BuildDialog(dialog, copy);
    if (!exec(dialog)) return false;
    data = copy;
    return true;
}
} // namespace

// Defines one Run override for each data type that needs nothing beyond a field dialog. A new type
// needs a line here, a BuildDialog overload and the override in the class.
#define VELTRAX_FIELD_DIALOG(Type, id, title, topic, acceptText)                                   \
    bool VQtEditDialogs::Run(Type& data) {                                                         \
        return RunFieldDialog(shell, parent, data, id, title, topic, acceptText,                   \
                              [this](QDialog& d) { return Exec(d); });                             \
    }
VELTRAX_FIELD_DIALOG(VSphereDefinition, 107, "Sphere Definition", "edit.html#primitive", "Create")
VELTRAX_FIELD_DIALOG(VCylinderDefinition, 106, "Cylinder Definition", "edit.html#primitive",
                     "Create")
VELTRAX_FIELD_DIALOG(VConeDefinition, 105, "Cone Definition", "edit.html#primitive", "Create")
VELTRAX_FIELD_DIALOG(VDiskDefinition, 104, "Disk Definition", "edit.html#primitive", "Create")
VELTRAX_FIELD_DIALOG(VPlaneDefinition, 163, "Plane Definition", "edit.html#primitive", "Create")
VELTRAX_FIELD_DIALOG(VBoxDefinition, 164, "Box Definition", "edit.html#primitive", "Create")
VELTRAX_FIELD_DIALOG(VExtrudeData, 167, "Extrude", "edit.html#extrude", "OK")
VELTRAX_FIELD_DIALOG(VLatheData, 166, "Lathe", "edit.html#lathe", "OK")
VELTRAX_FIELD_DIALOG(VCameraPropertiesData, 119, "Camera Properties", "edit.html#cameraproperties",
                     "OK")
#undef VELTRAX_FIELD_DIALOG

bool VQtEditDialogs::Run(VFormPropertiesData& data) {
    VFormPropertiesData copy = data;
    // A press of Browse reaches the caller's callback through this wrapper, which passes on the
    // dialog's working copy. The reference to the caller's data is valid for as long as the modal
    // dialog runs.
    copy.browse = [&data](VFormPropertiesData& d) {
        // The browse takes effect at once: the caller's data follow it.
        if (data.browse) data.browse(d);
    };
    VFormPropertiesDialog dialog(shell, parent, copy);
    if (!Exec(dialog)) return false;
    // The copy holds the wrapper, and the assignment below would put it into the caller's data.
    // The wrapper calls data.browse, so it would then call itself without end. The caller's own
    // callback is therefore kept aside and put back.
    auto browse = data.browse;
    data = copy;
    data.browse = browse;
    return true;
}

// The macro lines above already use this overload; they find it through its declaration in the
// header.
void BuildDialog(VFieldDialog& dialog, VCameraPropertiesData& d) {
    dialog.AddText(147, "&Name", d.name);
    dialog.Finish();
}

bool VQtEditDialogs::Run(VLightPropertiesData& data) {
    VLightPropertiesData copy = data;
    VLightPropertiesDialog dialog(shell, parent, copy);
    if (!Exec(dialog)) return false;
    data = copy;
    return true;
}

// The callbacks are copied along with the fields, and the dialog hands them the copy. What they
// change in their argument, such as the material file name, reaches the caller's data only with
// OK.
bool VQtEditDialogs::Run(VLayerPropertiesData& data) {
    VLayerPropertiesData copy = data;
    VLayerPropertiesDialog dialog(shell, parent, copy);
    if (!Exec(dialog)) return false;
    data = copy;
    return true;
}

// Same course as for a layer: file names set by the browse callbacks stay in the copy until the
// dialog is accepted.
bool VQtEditDialogs::Run(VWorkspacePropertiesData& data) {
    VWorkspacePropertiesData copy = data;
    VWorkspacePropertiesDialog dialog(shell, parent, copy);
    if (!Exec(dialog)) return false;
    data = copy;
    return true;
}
