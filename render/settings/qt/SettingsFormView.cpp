// The settings form views' exchange: every field of the document's table with its control.
#include "render/settings/qt/SettingsFormView.h"

#include "framework/qt/DataExchange.h"
#include "render/settings/SettingsDocument.h"

#include <cstdint>

// Ties a settings document to its controls through a table of fields and a parallel vector of
// values, where entry i of one belongs to entry i of the other. Values go from the document into
// the vector in CopyFromDocument, between the vector and the controls in DoDataExchange, and back
// to the document in TransferToDocument. The document triggers that last step itself through the
// callback registered here, so it must outlive the view.
VSettingsFormView::VSettingsFormView(VSettingsDocument& document,
                                     std::span<const VSettingsField> fields, VShell& shell,
                                     QRect frameRect, QSize formSize, QWidget* parent)
    : VFormView(document, shell, frameRect, formSize, parent), settings(document), fields(fields),
      values(fields.size()) {
    settings.SetViewTransfer([this] { return TransferToDocument(); });
}

// The callback holds this view's address; clearing it keeps a later save from calling into a
// destroyed object. With no callback the document stores its members as they are.
VSettingsFormView::~VSettingsFormView() {
    settings.SetViewTransfer({});
}

QLabel* VSettingsFormView::AddFieldLabel(int id, int x, int y, int w) {
    return AddLabel(FindField(fields, id).label, x, y, w);
}

QAbstractButton* VSettingsFormView::AddFieldCheckBox(int id, int x, int y, int w) {
    return AddCheckBox(id, FindField(fields, id).label, x, y, w);
}

void VSettingsFormView::CopyFromDocument() {
    for (size_t i = 0; i < fields.size(); ++i)
        values[i] = fields[i].get(settings);
}

namespace {
/// Exchanges an integer field through a member of its stored width, so that typing and
/// range messages are those of the document's member.
template <class T>
void ExchangeInteger(VDataExchange& dx, QLineEdit* edit, const VSettingsField& field,
                     double& number) {
    // The value makes a round trip through the member's type, such as 80.0 to 80 and back to 80.0.
    T value = static_cast<T>(number);
    dx.Integer(edit, value, static_cast<int64_t>(field.minimum),
               static_cast<int64_t>(field.maximum));
    number = double(value);
}
} // namespace

void VSettingsFormView::DoDataExchange(VDataExchange& dx) {
    for (size_t i = 0; i < fields.size(); ++i) {
        // Stops at the first refused control, so later fields cannot replace its message.
        if (dx.Failed()) return;
        const VSettingsField& field = fields[i];
        VSettingsValue& value = values[i];
        switch (field.kind) {
        case VExchangeKind::Integer:
            ExchangeInteger<int16_t>(dx, EditControl(field.controlId), field, value.number);
            break;
        case VExchangeKind::Unsigned:
            ExchangeInteger<uint16_t>(dx, EditControl(field.controlId), field, value.number);
            break;
        case VExchangeKind::Number:
            dx.Number(EditControl(field.controlId), value.number, field.minimum, field.maximum);
            break;
        case VExchangeKind::Check: {
            // A loaded flag of 2 shows as checked and comes back as 1.
            bool checked = value.number != 0;
            dx.Check(ButtonControl(field.controlId), checked);
            value.number = checked ? 1 : 0;
            break;
        }
        case VExchangeKind::Text:
            dx.Text(EditControl(field.controlId), value.text);
            break;
        case VExchangeKind::Colour:
            ExchangeColour(dx, field, value.colour);
            break;
        }
    }
}

// A table with colour rows needs an override; without one the vector keeps the colour copied from
// the document.
void VSettingsFormView::ExchangeColour(VDataExchange&, const VSettingsField&, CVector&) {}

bool VSettingsFormView::TransferToDocument() {
    if (!UpdateData(true)) return false;
    // Runs only after the whole exchange has succeeded, so the document never receives part of a
    // form.
    for (size_t i = 0; i < fields.size(); ++i)
        fields[i].set(settings, values[i]);
    return true;
}
