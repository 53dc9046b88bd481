// The material window: controls, texture list, colour buttons, preview commands and thumbnail.
#include "material/qt/MaterialView.h"

#include "framework/CommandId.h"
#include "framework/CommandTable.h"
#include "framework/DataValidation.h"
#include "framework/Profile.h"
#include "framework/Shell.h"
#include "framework/UndoHistory.h"
#include "framework/qt/DataExchange.h"
#include "material/MaterialDoc.h"
#include "material/qt/ColorButton.h"
#include "material/qt/SelectColorDialog.h"
#include "material/qt/SurfaceImage.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>

namespace {
/// The space the thumbnail takes right of the controls, in dialog units.
constexpr int kThumbnailColumn = 230;
// Added to both the frame's width and the form's: the column starts at 230 and the form ends at
// 230 + 96 = 326 units.
constexpr int kThumbnailUnits = 96;

/// The Edit menu entry of Undo or Redo labelled with its step ("&Undo Change Hardness").
std::string UndoItemText(VCommandId id, const std::string& label) {
    // An id that the command table does not know gives an empty text.
    const VCommandInfo* info = FindCommand(id);
    return info ? MenuLabel(*info, UndoMenuText(info->text, label)) : std::string();
}
} // namespace

// The editor is constructed with dialogs, so dialogs must stay declared before it in the class.
// The body makes the controls first and hooks up the editor and the document after them, because
// those callbacks use the controls.
CMaterialView::CMaterialView(CMaterialDoc& document, VShell& shell,
                             const VMaterialViewServices& services, QWidget* parent)
    // The frame goes to (34, 22) at 234 x 170 units, widened by the thumbnail's column.
    : VFormView(document, shell, QRect(34, 22, 234 + kThumbnailUnits, 170),
                QSize(kThumbnailColumn + kThumbnailUnits, 140), parent),
      material(document), services(services), dialogs(shell, services.app, this),
      editor(document, dialogs) {
    // Read before the controls are made, since the thumbnail's size and the switch's state come
    // from these settings.
    if (services.profile) liveSettings = VLivePreviewSettings::Read(*services.profile);

    AddLabel("Name", 6, 8, 30);
    QLineEdit* name = AddEdit(kName, 40, 6, 180);
    // textEdited is sent for the user's typing but not for setText, so filling the field from the
    // editor does not come back as another change.
    connect(name, &QLineEdit::textEdited, this, [this](const QString& text) {
        editor.Values().name = text.toStdString();
        editor.ValueChanged("Name");
    });
    const char* buttonTexts[] = {"C", "S", "R", "F"};
    // kColorIds, kColorNames and buttonTexts share the index i and must keep the same order. The
    // buttons stand 16 units apart, at 22, 38, 54 and 70.
    for (size_t i = 0; i < kColorIds.size(); ++i) {
        AddLabel(kColorNames[i], 6, 24 + 16 * int(i), 40);
        AddColorButton(kColorIds[i], buttonTexts[i], 48, 22 + 16 * int(i));
    }
    AddLabel("Hardness", 84, 24, 70);
    connect(AddEdit(kHardness, 156, 22, 64), &QLineEdit::textEdited, this,
            [this] { NumberEdited(kHardness); });
    AddLabel("Index Of Refraction", 84, 40, 70);
    connect(AddEdit(kIndex, 156, 38, 64), &QLineEdit::textEdited, this,
            [this] { NumberEdited(kIndex); });
    QAbstractButton* phong = AddCheckBox(kPhong, "Phong", 84, 56, 60);
    connect(phong, &QAbstractButton::clicked, this, [this](bool on) {
        editor.Values().phong = on;
        editor.ValueChanged("Phong");
    });

    AddLabel("Textures", 6, 88, 60);
    list = new QListWidget;
    Place(list, kTextures, 6, 97, 140, 40);
    connect(list, &QListWidget::currentRowChanged, this, [this](int row) {
        // Row changes that ShowTextures causes itself must not reach the editor as selections.
        if (!filling) editor.Select(row);
    });
    connect(list, &QListWidget::itemDoubleClicked, this, [this] { Properties(); });
    const struct {
        int id;
        const char* text;
        void (CMaterialView::*handler)();
    } buttons[] = {{kAdd, "Add", &CMaterialView::Add},
                   {kDrop, "Drop", &CMaterialView::Drop},
                   {kProperties, "Properties", &CMaterialView::Properties}};
    // Each button is 13 units high with a gap of one: the tops are 97, 111 and 125.
    int y = 97;
    for (const auto& b : buttons) {
        auto* button = new QPushButton(b.text);
        button->setAutoDefault(false);
        Place(button, b.id, 152, y, 56, 13);
        connect(button, &QPushButton::clicked, this, b.handler);
        y += 14;
    }

    // The live thumbnail, with its switch below it.
    thumbnail = new QLabel(this);
    thumbnail->setObjectName("Live Preview");
    thumbnail->setFrameShape(QFrame::Box);
    thumbnail->setAlignment(Qt::AlignCenter);
    const QPoint corner = units.Point(kThumbnailColumn, 6);
    // One pixel more on each side leaves room for the box frame around the picture.
    thumbnail->setGeometry(corner.x(), corner.y(), liveSettings.width + 2, liveSettings.height + 2);
    liveCheck = new QCheckBox("Live Preview", this);
    liveCheck->setObjectName("Live Preview Switch");
    liveCheck->move(corner.x(), corner.y() + liveSettings.height + 8);
    liveCheck->adjustSize();
    // Without a preview host the switch is off and disabled, even if the stored setting is on.
    liveCheck->setChecked(liveSettings.enabled && services.preview);
    liveCheck->setEnabled(services.preview != nullptr);
    // clicked, unlike toggled, is not sent by setChecked, so SetLivePreview can correct the switch
    // without being called again.
    connect(liveCheck, &QCheckBox::clicked, this, &CMaterialView::SetLivePreview);
    // The thumbnail's size is in pixels and comes from the settings, so the form's own minimum may
    // be too small for it; expandedTo can only enlarge that minimum.
    setMinimumSize(minimumSize().expandedTo(
        QSize(corner.x() + liveSettings.width + 8, liveCheck->geometry().bottom() + 8)));

    editor.onChanged = [this] {
        ShowTextures();
        RequestThumbnail();
    };
    // The false direction copies the editor's values into the controls.
    editor.onRestored = [this] { UpdateData(false); };
    // How the document fetches the window's state. With check set, the controls are read and a
    // refused one gives false; without it, the values the editor already holds go in and the
    // answer is true.
    material.SetViewTransfer([this](bool check) {
        if (check) return TransferToDocument();
        editor.PutIntoDocument();
        return true;
    });
    RegisterCommands();
}

CMaterialView::~CMaterialView() {
    live.reset(); // no thumbnail arrives after this point
    // The callback captures this window, so the document must let go of it before the window is
    // gone.
    material.SetViewTransfer({});
    // The document keeps what the window shows; the editor's values are always checked ones.
    editor.PutIntoDocument();
}

void CMaterialView::RegisterCommands() {
    using enum VCommandId;
    const std::pair<VCommandId, VPreviewScene> scenes[] = {
        {PreviewSphere, VPreviewScene::Sphere},
        {PreviewBox, VPreviewScene::Box},
        {PreviewComplex, VPreviewScene::Complex}};
    // The handlers outlive this local array, so each one keeps its own copy of scene.
    for (const auto& [id, scene] : scenes)
        Commands().On(
            id, [this, scene = scene] { Preview(scene); },
            [this](VCmdUI& ui) { ui.Enable(services.preview != nullptr); });
    Commands().On(
        EditUndo, [this] { Undo(); },
        [this](VCmdUI& ui) {
            // The enabling and the text are worked out anew on each update of the entry, so they
            // follow the editor's current step.
            ui.Enable(editor.CanUndo());
            ui.SetText(UndoItemText(EditUndo, editor.UndoText()));
        });
    Commands().On(
        EditRedo, [this] { Redo(); },
        [this](VCmdUI& ui) {
            ui.Enable(editor.CanRedo());
            ui.SetText(UndoItemText(EditRedo, editor.RedoText()));
        });
    const std::pair<VCommandId, uint8_t> backgrounds[] = {
        {PreviewBackgroundBlack, 1}, {PreviewBackgroundWhite, 2}, {PreviewBackgroundGradient, 3}};
    for (const auto& [id, value] : backgrounds)
        Commands().On(
            id,
            [this, value = value] {
                material.previewBackground = value;
                // The background is kept in the document and not in the editor's values, so this
                // handler asks for the new thumbnail itself.
                RequestThumbnail();
            },
            [this, value = value](VCmdUI& ui) {
                ui.Enable();
                ui.SetCheck(material.previewBackground == value);
            });
}

VColorButton* CMaterialView::AddColorButton(int id, const char* text, int x, int y) {
    auto* button = new VColorButton(text);
    Place(button, id, x, y, 24, 14);
    connect(button, &QAbstractButton::clicked, this, [this, id] { EditColor(id); });
    return button;
}

// Null when the control is of another type, which EditColor checks for.
VColorButton* CMaterialView::ColorButton(int id) const {
    return qobject_cast<VColorButton*>(Control(id));
}

// Gives a reference into the editor's values, so callers can assign through it. kColor has no case
// of its own and is served by the default.
CVector& CMaterialView::ColorValue(int id) {
    VMaterialValues& v = editor.Values();
    switch (id) {
    case kSpecular:
        return v.specular;
    case kReflect:
        return v.reflect;
    case kFilter:
        return v.filter;
    default:
        return v.color;
    }
}

void CMaterialView::EditColor(int id) {
    VColorButton* button = ColorButton(id);
    if (!button || !CSelectColorDialog::EditButtonColor(*button, shell, this)) return;
    // On OK the button already holds the chosen colour, so it is taken from there.
    ColorValue(id) = button->GetColor();
    // Finds the name that shares the id's index, so that kReflect, third in kColorIds, is reported
    // as "Reflect".
    for (size_t i = 0; i < kColorIds.size(); ++i)
        if (kColorIds[i] == id) editor.ValueChanged(kColorNames[i]);
}

void CMaterialView::NumberEdited(int id) {
    const std::optional<double> value =
        ParseDialogNumber(EditControl(id)->text().toStdString(), id == kHardness);
    // The limits are compared in float, as DoDataExchange does for hardness, so that rounding near
    // a limit is the same while typing and when saving.
    if (id == kHardness && value && float(*value) >= VMaterialEditor::kHardnessMin &&
        float(*value) <= VMaterialEditor::kHardnessMax) {
        editor.Values().hardness = *value;
        editor.ValueChanged("Hardness");
    } else if (id == kIndex && value && *value >= VMaterialEditor::kIndexMin &&
               *value <= VMaterialEditor::kIndexMax) {
        editor.Values().indexOfRefraction = *value;
        editor.ValueChanged("Index Of Refraction");
    }
    // Text that does not pass yet still counts as a change; it is checked when taken back.
}

void CMaterialView::OnInitialUpdate() {
    VFormView::OnInitialUpdate();
    // Textures the document had to skip are reported as a change of the list, after the base class
    // has done its own initial update.
    if (material.UnknownTexturesSkipped() > 0) editor.ValueChanged("Textures");
}

void CMaterialView::CopyFromDocument() {
    // Comes first because the list and the thumbnail are both made from what the editor holds.
    editor.TakeFromDocument();
    ShowTextures();
    RequestThumbnail();
}

// Serves both directions: saving reads the controls into the editor's values, otherwise the values
// fill the controls. The colours are stored as they are read, before the numbers are checked.
void CMaterialView::DoDataExchange(VDataExchange& dx) {
    if (dx.Failed()) return;
    VMaterialValues& v = editor.Values();
    for (int id : kColorIds) {
        VColorButton* button = ColorButton(id);
        if (dx.IsSaving())
            ColorValue(id) = button->GetColor();
        else
            button->SetColor(ColorValue(id));
    }
    dx.Text(EditControl(kName), v.name);
    // The two numbers go through locals and are stored together at the end, only if nothing
    // failed. A good hardness with a refused index therefore stores neither here.
    double hardness = v.hardness;
    dx.Text(EditControl(kHardness), hardness);
    dx.MinMaxFloat(float(hardness), VMaterialEditor::kHardnessMin, VMaterialEditor::kHardnessMax);
    double index = v.indexOfRefraction;
    dx.Number(EditControl(kIndex), index, VMaterialEditor::kIndexMin, VMaterialEditor::kIndexMax);
    dx.Check(ButtonControl(kPhong), v.phong);
    if (dx.IsSaving() && !dx.Failed()) {
        v.hardness = hardness;
        v.indexOfRefraction = index;
    }
}

bool CMaterialView::TransferToDocument() {
    // A refused control ends the transfer before the document is touched.
    if (!UpdateData(true)) return false;
    editor.PutIntoDocument();
    return true;
}

void CMaterialView::ShowTextures() {
    // Stays set for the whole refill, because clear and setCurrentRow can send currentRowChanged,
    // which would otherwise move the editor's selection midway.
    filling = true;
    const std::vector<std::string> names = editor.TextureNames();
    // The items are replaced only if the count or a name differs; a change of selection or of a
    // value leaves them in place.
    bool same = list->count() == int(names.size());
    for (int i = 0; same && i < list->count(); ++i)
        same = list->item(i)->text().toStdString() == names[size_t(i)];
    if (!same) {
        list->clear();
        for (const std::string& name : names)
            list->addItem(QString::fromStdString(name));
    }
    list->setCurrentRow(editor.Selected());
    // With nothing selected, the highlight has to go along with the current row.
    if (editor.Selected() < 0) list->clearSelection();
    filling = false;
}

void CMaterialView::Add() {
    editor.Add();
}

void CMaterialView::Drop() {
    editor.Drop();
}

void CMaterialView::Properties() {
    // Makes the editor's selection the row shown as current before the dialog opens, for the
    // button and for a double-click alike.
    editor.Select(list->currentRow());
    editor.Properties();
}

void CMaterialView::Undo() {
    // Taken before the step is undone, since afterwards UndoText describes a different one. Redo
    // keeps the same order.
    const std::string label = editor.UndoText();
    if (editor.Undo()) shell.SetStatusText(UndoMenuText("Undo", label));
}

void CMaterialView::Redo() {
    const std::string label = editor.RedoText();
    if (editor.Redo()) shell.SetStatusText(UndoMenuText("Redo", label));
}

void CMaterialView::Preview(VPreviewScene scene) {
    if (!services.preview) return;
    // The preview renders what the window shows, checked as a save would check it.
    if (!UpdateData(true)) return;
    // The bytes are made after UpdateData so that they include what was just read from the
    // controls.
    services.preview->Preview(editor.MaterialBytes(), scene, material.previewBackground);
}

void CMaterialView::SetLivePreview(bool on) {
    liveSettings.enabled = on && services.preview;
    // Brings the switch into line when the call did not come from it, or when there is no host to
    // render with.
    if (liveCheck->isChecked() != liveSettings.enabled) liveCheck->setChecked(liveSettings.enabled);
    if (services.profile) liveSettings.Store(*services.profile);
    if (!liveSettings.enabled) {
        // With live gone, ShowThumbnail turns away a picture still waiting in the event queue, so
        // the cleared label stays empty.
        live.reset();
        thumbnail->clear();
    }
    RequestThumbnail();
}

void CMaterialView::RequestThumbnail() {
    if (!liveSettings.enabled || !services.preview) return;
    // Made at the first request and again after the preview was switched off; otherwise the same
    // object takes the next request.
    if (!live)
        live = std::make_unique<VLivePreview>(*services.preview, [this](VImage picture,
                                                                        uint64_t request) {
            // From the worker thread to the window's; dropped if the window has gone.
            QMetaObject::invokeMethod(
                this,
                [this, picture = std::move(picture), request] { ShowThumbnail(picture, request); },
                Qt::QueuedConnection);
        });
    VThumbnailRequest request;
    // The request carries the material as bytes, a snapshot of this moment, so the user can go on
    // editing while it is rendered.
    request.material = editor.MaterialBytes();
    request.background = material.previewBackground;
    request.width = liveSettings.width;
    request.height = liveSettings.height;
    live->Request(std::move(request));
}

void CMaterialView::ShowThumbnail(const VImage& picture, uint64_t request) {
    // If request 7 is the latest when the picture for 6 arrives, 6 is dropped and the label keeps
    // its picture until 7 comes.
    if (!live || request != live->Latest()) return; // a newer state is on its way
    thumbnail->setPixmap(QPixmap::fromImage(ToQImage(picture)));
    ++thumbnailsShown;
}
