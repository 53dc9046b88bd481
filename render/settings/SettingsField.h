// One bound control of a settings form view: its label, control id, exchange kind and range.
#pragma once

#include <span>

/// How a form-view control exchanges its value with the document.
enum class VExchangeKind {
    Text,     // free text
    Integer,  // signed integer within [minimum, maximum]
    Unsigned, // unsigned integer within [minimum, maximum]
    Number,   // double within [minimum, maximum]
    Check,    // check box, 0 or 1
    Colour,   // colour button (red, green, blue 0..255)
};

/// A control of a settings form view. The tables list them in data-exchange order, so
/// the first field that fails validation is the one whose message is shown.
struct VSettingsField {
    const char* label;
    int controlId;
    VExchangeKind kind;
    double minimum; // only for Integer, Unsigned and Number
    double maximum;
};

/// The field of `fields` with control id `id`; the first field when none has it.
inline const VSettingsField& FindField(std::span<const VSettingsField> fields, int id) {
    for (const VSettingsField& field : fields)
        if (field.controlId == id) return field;
    return fields.front();
}
