// Printing document summaries as text and as JSON.
#include "cli/InfoTree.h"

#include "framework/TextEncoding.h"

#include <cmath>
#include <cstdio>

// Holds a document summary as a tree of tagged values and prints it. The factory functions set the
// kind and the member that goes with it; Add and Append grow groups and lists in an order both
// printers keep. ToJsonValue and ToText walk the tree recursively and convert text to UTF-8 only
// on output.
VInfo VInfo::Text(std::string s) {
    VInfo v;
    v.kind = Kind::Text;
    v.text = std::move(s);
    return v;
}
VInfo VInfo::Number(double n) {
    VInfo v;
    v.kind = Kind::Number;
    v.number = n;
    return v;
}
VInfo VInfo::Flag(bool b) {
    VInfo v;
    v.kind = Kind::Flag;
    v.flag = b;
    return v;
}
VInfo VInfo::List() {
    VInfo v;
    v.kind = Kind::List;
    return v;
}
VInfo VInfo::Group() {
    return VInfo();
}
VInfo VInfo::Triple(double x, double y, double z) {
    VInfo v = List();
    v.Append(Number(x));
    v.Append(Number(y));
    v.Append(Number(z));
    return v;
}

// The returned reference is good until the next Add on the same group, which may reallocate the
// vector. Append has the same limit.
VInfo& VInfo::Add(const std::string& key, VInfo value) {
    fields.emplace_back(key, std::move(value));
    return fields.back().second;
}
VInfo& VInfo::Append(VInfo value) {
    items.push_back(std::move(value));
    return items.back();
}

std::string FormatInfoNumber(double v) {
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
    char buf[40];
    // Whole numbers below 1e15 print in full, so 250 gives 250. Others use up to 15 digits: 0.1
    // gives 0.1, and 1e15 itself gives 1e+15.
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        std::snprintf(buf, sizeof buf, "%.0f", v);
    else
        std::snprintf(buf, sizeof buf, "%.15g", v);
    return buf;
}

std::string JsonQuote(const std::string& s) {
    // The JSON library throws when it dumps invalid UTF-8, so the text is converted first.
    return nlohmann::json(TextToUtf8(s)).dump();
}

namespace {
bool IsFlatList(const std::vector<VInfo>& items) {
    // An empty list counts as flat and prints nothing after its key.
    for (const VInfo& i : items)
        if (i.GetKind() == VInfo::Kind::List || i.GetKind() == VInfo::Kind::Group) return false;
    return true;
}
} // namespace

nlohmann::ordered_json VInfo::ToJsonValue() const {
    switch (kind) {
    case Kind::Text:
        // Names from old files are 8-bit text: always UTF-8 here, so the JSON is valid.
        return TextToUtf8(text);
    case Kind::Number:
        // JSON has no infinities or NaN; whole numbers print without a fraction.
        if (!std::isfinite(number)) return nullptr;
        // The bound keeps the cast within int64_t. Left as a double, 3 would print as 3.0.
        if (number == std::floor(number) && std::fabs(number) < 1e15) return int64_t(number);
        return number;
    case Kind::Flag:
        return flag;
    case Kind::List: {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const VInfo& item : items)
            list.push_back(item.ToJsonValue());
        return list;
    }
    case Kind::Group: {
        nlohmann::ordered_json group = nlohmann::ordered_json::object();
        // A key added twice gives one JSON member with the later value, whereas ToText prints
        // both.
        for (const auto& [key, value] : fields)
            group[TextToUtf8(key)] = value.ToJsonValue();
        return group;
    }
    }
    return nullptr;
}

std::string VInfo::ToJson() const {
    return ToJsonValue().dump(2);
}

std::string VInfo::ToText(int indent) const {
    // Groups and lists of groups go on lines of their own, one level deeper; flat
    // values follow their key on the same line.
    std::string pad(size_t(indent) * 2, ' ');
    switch (kind) {
    case Kind::Text:
        return TextToUtf8(text);
    case Kind::Number:
        return FormatInfoNumber(number);
    case Kind::Flag:
        return flag ? "yes" : "no";
    case Kind::List: {
        if (IsFlatList(items)) {
            std::string out;
            for (size_t i = 0; i < items.size(); ++i)
                out += (i ? " " : "") + items[i].ToText(0);
            return out;
        }
        std::string out;
        for (const VInfo& item : items) {
            out += "\n" + pad + "-";
            if (item.kind == Kind::Group)
                out += item.ToText(indent + 1);
            else
                out += " " + item.ToText(indent + 1);
        }
        return out;
    }
    case Kind::Group: {
        std::string out;
        for (const auto& [key, value] : fields) {
            bool nested =
                value.kind == Kind::Group || (value.kind == Kind::List && !IsFlatList(value.items));
            // Each field starts with its own line break. At indent 0 a list of groups gives
            // "views:", then "  -" from the list at indent 1, then "    kind: Top" from the group
            // at indent 2; a flat list gives "position: 1 2 3".
            out += "\n" + pad + key + ":";
            out += nested ? value.ToText(indent + 1) : " " + value.ToText(0);
        }
        return out;
    }
    }
    return "";
}
