// Dialog data exchange: values into controls and back, with the standard range messages.
#pragma once

#include <QString>
#include <cstdint>
#include <string>
#include <vector>

class QAbstractButton;
class QComboBox;
class QLineEdit;
class QWidget;
class VShell;

/// One exchange between a dialog's controls and its data. When loading, values
/// are written into the controls; when saving, the controls' texts are checked
/// and taken. The first refused control gets its message ("Please enter an
/// integer." ...) through the shell and the focus; every exchange after it is
/// skipped and Failed() tells the dialog to stay open.
class VDataExchange {
public:
    VDataExchange(VShell& shell, bool saveAndValidate);

    bool IsSaving() const { return saving; }
    bool Failed() const { return failed; }

    /// Free text, cut to maxLength characters when saving (0: any length).
    void Text(QLineEdit* edit, std::string& value, int maxLength = 0);
    /// Whole numbers of the field's type; text that is no such number asks for an integer.
    void Text(QLineEdit* edit, int16_t& value);
    void Text(QLineEdit* edit, int32_t& value);
    void Text(QLineEdit* edit, uint16_t& value);
    /// Numbers, shown with 15 significant digits (single precision: 6).
    void Text(QLineEdit* edit, double& value);
    void Text(QLineEdit* edit, float& value);

    /// Range checks of the value just exchanged with the last edit (when saving).
    void MinMax(int64_t value, int64_t min, int64_t max);
    void MinMax(double value, double min, double max);
    /// The range check made in single precision, with 6-digit limits in the message.
    void MinMaxFloat(float value, float min, float max);

    /// The exchange and range check in one call.
    template <typename T> void Integer(QLineEdit* edit, T& value, int64_t min, int64_t max) {
        Text(edit, value);
        MinMax(static_cast<int64_t>(value), min, max);
    }
    void Number(QLineEdit* edit, double& value, double min, double max) {
        Text(edit, value);
        MinMax(value, min, max);
    }

    void Check(QAbstractButton* box, bool& value);
    /// A group of radio buttons: the index of the checked one (-1 for none).
    void Radio(const std::vector<QAbstractButton*>& group, int& index);
    /// The index of a drop-down list's selection (-1 for none).
    void ListIndex(QComboBox* list, int& index);

    /// Refuses the exchange: the message, then the focus on the control.
    void Fail(QWidget* control, const std::string& message);

private:
    template <typename T> void IntegerText(QLineEdit* edit, T& value);

    VShell& shell;
    bool saving;
    bool failed = false;
    QLineEdit* lastEdit = nullptr;
};
