// VSettingsFormView: a form view over a settings document, bound field by field by the
// document's table of fields.
#pragma once

#include "framework/qt/FormView.h"
#include "render/settings/SettingsField.h"

#include <span>
#include <vector>

class VSettingsDocument;

/// Keeps a copy of every field of the document's table, exchanges them with their controls
/// in the table's order (integers, numbers and their ranges, check boxes, texts; colours
/// through ExchangeColour) and copies them back into the document before it is stored.
class VSettingsFormView : public VFormView {
    Q_OBJECT
public:
    VSettingsFormView(VSettingsDocument& document, std::span<const VSettingsField> fields,
                      VShell& shell, QRect frameRect, QSize formSize, QWidget* parent = nullptr);
    ~VSettingsFormView() override;

    /// Runs the exchange in the saving direction, then copies the view's values into the
    /// document; false (nothing copied) when a control was refused.
    bool TransferToDocument();

protected:
    void DoDataExchange(VDataExchange& dx) override;
    void CopyFromDocument() override;
    /// A label with the table's text of field `id`, placed in dialog units.
    QLabel* AddFieldLabel(int id, int x, int y, int w);
    /// The check box of field `id`, titled with the table's text.
    QAbstractButton* AddFieldCheckBox(int id, int x, int y, int w);
    /// Exchanges a colour field with its control; the base has no colour controls.
    virtual void ExchangeColour(VDataExchange& dx, const VSettingsField& field, CVector& colour);

private:
    VSettingsDocument& settings;
    std::span<const VSettingsField> fields;
    std::vector<VSettingsValue> values; // the view's copies, one per field
};
