// One field of a settings document: its control, exchange kind, range, summary name and the
// member it stands for. The documents' tables are the one list of their fields.
#pragma once

#include "model/Vector.h"

#include <span>
#include <string>
#include <type_traits>

class VSettingsDocument;

/// How a form-view control exchanges its value with the document.
enum class VExchangeKind {
    Text,     // free text
    Integer,  // signed 16-bit integer within [minimum, maximum]
    Unsigned, // unsigned 16-bit integer within [minimum, maximum]
    Number,   // double within [minimum, maximum]
    Check,    // check box, 0 or 1
    Colour,   // colour button (red, green, blue 0..255)
};

/// A field's value, in the member that its kind uses: `number` for the integer, number and
/// check kinds (0 or 1), `colour` for colours, `text` for text.
struct VSettingsValue {
    double number = 0.0;
    CVector colour;
    std::string text;
};

/// A control of a settings form view. The tables list them in data-exchange order, so
/// the first field that fails validation is the one whose message is shown.
struct VSettingsField {
    const char* label;
    int controlId;
    VExchangeKind kind;
    double minimum; // only for Integer, Unsigned and Number
    double maximum;
    /// The field's name in document summaries ("depth_limit").
    const char* infoKey;
    /// Reads and writes the member of a document of the table's class.
    VSettingsValue (*get)(const VSettingsDocument& document);
    void (*set)(VSettingsDocument& document, const VSettingsValue& value);
};

/// The field of `fields` with control id `id`; the first field when none has it.
inline const VSettingsField& FindField(std::span<const VSettingsField> fields, int id) {
    for (const VSettingsField& field : fields)
        if (field.controlId == id) return field;
    return fields.front();
}

/// Table helpers: the accessors of a number, text or colour member of a document class.
template <class Doc, auto Member> VSettingsValue GetNumber(const VSettingsDocument& d) {
    VSettingsValue v;
    v.number = double(static_cast<const Doc&>(d).*Member);
    return v;
}
template <class Doc, auto Member> void SetNumber(VSettingsDocument& d, const VSettingsValue& v) {
    auto& member = static_cast<Doc&>(d).*Member;
    member = static_cast<std::remove_reference_t<decltype(member)>>(v.number);
}
template <class Doc, auto Member> VSettingsValue GetText(const VSettingsDocument& d) {
    VSettingsValue v;
    v.text = static_cast<const Doc&>(d).*Member;
    return v;
}
template <class Doc, auto Member> void SetText(VSettingsDocument& d, const VSettingsValue& v) {
    static_cast<Doc&>(d).*Member = v.text;
}
template <class Doc, auto Member> VSettingsValue GetColour(const VSettingsDocument& d) {
    VSettingsValue v;
    v.colour = static_cast<const Doc&>(d).*Member;
    return v;
}
template <class Doc, auto Member> void SetColour(VSettingsDocument& d, const VSettingsValue& v) {
    static_cast<Doc&>(d).*Member = v.colour;
}
