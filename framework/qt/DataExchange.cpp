// Exchanging values with edit fields, check boxes and lists.
#include "framework/qt/DataExchange.h"

#include "framework/DataValidation.h"
#include "framework/Shell.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

// Moves values between controls and variables in the one direction fixed at construction. Each
// exchange returns at once after an earlier failure, so only the first refusal shows a message and
// later variables stay untouched. The edit exchanges record their control in lastEdit, which the
// range checks pass to Fail; a range check must therefore come right after the exchange of its own
// edit, or the focus goes to the wrong field.
VDataExchange::VDataExchange(VShell& shell, bool saveAndValidate)
    : shell(shell), saving(saveAndValidate) {}

void VDataExchange::Fail(QWidget* control, const std::string& message) {
    if (failed) return;
    failed = true;
    shell.MessageBox(message, VMessageButtons::Ok, VMessageIcon::Exclamation);
    // A range check made before any edit was exchanged passes null here: the message appears, but
    // no focus moves.
    if (!control) return;
    control->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->selectAll();
}

void VDataExchange::Text(QLineEdit* edit, std::string& value, int maxLength) {
    if (failed) return;
    lastEdit = edit;
    if (!saving) {
        edit->setText(QString::fromStdString(value));
        return;
    }
    QString text = edit->text();
    // Longer text is cut without a message, and the length counts UTF-16 units, not the UTF-8
    // bytes stored: with maxLength 4, "abcdef" is saved as "abcd".
    if (maxLength > 0 && text.size() > maxLength) text.truncate(maxLength);
    value = text.toStdString();
}

template <typename T> void VDataExchange::IntegerText(QLineEdit* edit, T& value) {
    if (failed) return;
    lastEdit = edit;
    if (!saving) {
        edit->setText(QString::number(value));
        return;
    }
    auto parsed = ParseDialogInteger<T>(edit->text().toStdString());
    // Returning here leaves the variable as it was, and the range check that follows in Integer
    // stays silent because failed is set.
    if (!parsed) return Fail(edit, kEnterIntegerMessage);
    value = *parsed;
}

void VDataExchange::Text(QLineEdit* edit, int16_t& value) {
    IntegerText(edit, value);
}
void VDataExchange::Text(QLineEdit* edit, int32_t& value) {
    IntegerText(edit, value);
}
void VDataExchange::Text(QLineEdit* edit, uint16_t& value) {
    IntegerText(edit, value);
}

void VDataExchange::Text(QLineEdit* edit, double& value) {
    if (failed) return;
    lastEdit = edit;
    if (!saving) {
        edit->setText(QString::fromStdString(FormatDialogNumber(value, kDoubleDigits)));
        return;
    }
    auto parsed = ParseDialogNumber(edit->text().toStdString());
    if (!parsed) return Fail(edit, kEnterNumberMessage);
    value = *parsed;
}

void VDataExchange::Text(QLineEdit* edit, float& value) {
    if (failed) return;
    lastEdit = edit;
    if (!saving) {
        edit->setText(QString::fromStdString(FormatDialogNumber(value, kFloatDigits)));
        return;
    }
    auto parsed = ParseDialogNumber(edit->text().toStdString(), true);
    if (!parsed) return Fail(edit, kEnterNumberMessage);
    value = static_cast<float>(*parsed);
}

void VDataExchange::MinMax(int64_t value, int64_t min, int64_t max) {
    if (failed || !saving) return;
    // Both limits are allowed: for 1 to 10, 10 passes and 11 is refused. The exchange has already
    // stored the refused value in the caller's variable by now.
    if (value < min || value > max) Fail(lastEdit, IntegerRangeMessage(min, max));
}

void VDataExchange::MinMax(double value, double min, double max) {
    if (failed || !saving) return;
    if (value < min || value > max) Fail(lastEdit, NumberRangeMessage(min, max, kDoubleDigits));
}

void VDataExchange::MinMaxFloat(float value, float min, float max) {
    if (failed || !saving) return;
    // Comparing in float matters at the limits: 0.1f widened to double is slightly above 0.1, so a
    // double comparison would refuse a value equal to its maximum.
    if (value < min || value > max) Fail(lastEdit, NumberRangeMessage(min, max, kFloatDigits));
}

void VDataExchange::Check(QAbstractButton* box, bool& value) {
    if (failed) return;
    if (saving)
        value = box->isChecked();
    else
        box->setChecked(value);
}

void VDataExchange::Radio(const std::vector<QAbstractButton*>& group, int& index) {
    if (failed) return;
    if (saving) {
        // Stays -1 when no button is checked; if several are, the last one in the group wins.
        index = -1;
        for (size_t i = 0; i < group.size(); ++i)
            if (group[i]->isChecked()) index = static_cast<int>(i);
        return;
    }
    for (size_t i = 0; i < group.size(); ++i)
        group[i]->setChecked(static_cast<int>(i) == index);
}

void VDataExchange::ListIndex(QComboBox* list, int& index) {
    if (failed) return;
    if (saving)
        index = list->currentIndex();
    else
        list->setCurrentIndex(index);
}
