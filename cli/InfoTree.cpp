// Printing document summaries as text and as JSON.
#include "cli/InfoTree.h"

#include <cmath>
#include <cstdio>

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
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        std::snprintf(buf, sizeof buf, "%.0f", v);
    else
        std::snprintf(buf, sizeof buf, "%.15g", v);
    return buf;
}

std::string JsonQuote(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += char(c); // bytes above 0x7F pass as they are
            }
        }
    }
    return out + "\"";
}

namespace {
bool IsFlatList(const std::vector<VInfo>& items) {
    for (const VInfo& i : items)
        if (i.GetKind() == VInfo::Kind::List || i.GetKind() == VInfo::Kind::Group) return false;
    return true;
}
} // namespace

std::string VInfo::ToJson(int indent) const {
    std::string pad(size_t(indent) * 2, ' '), inner(size_t(indent + 1) * 2, ' ');
    switch (kind) {
    case Kind::Text:
        return JsonQuote(text);
    case Kind::Number:
        // JSON has no infinities or NaN.
        return std::isfinite(number) ? FormatInfoNumber(number) : "null";
    case Kind::Flag:
        return flag ? "true" : "false";
    case Kind::List: {
        if (items.empty()) return "[]";
        if (IsFlatList(items)) {
            std::string out = "[";
            for (size_t i = 0; i < items.size(); ++i)
                out += (i ? ", " : "") + items[i].ToJson(0);
            return out + "]";
        }
        std::string out = "[\n";
        for (size_t i = 0; i < items.size(); ++i)
            out += inner + items[i].ToJson(indent + 1) + (i + 1 < items.size() ? ",\n" : "\n");
        return out + pad + "]";
    }
    case Kind::Group: {
        if (fields.empty()) return "{}";
        std::string out = "{\n";
        for (size_t i = 0; i < fields.size(); ++i)
            out += inner + JsonQuote(fields[i].first) + ": " + fields[i].second.ToJson(indent + 1) +
                   (i + 1 < fields.size() ? ",\n" : "\n");
        return out + pad + "}";
    }
    }
    return "null";
}

std::string VInfo::ToText(int indent) const {
    // Groups and lists of groups go on lines of their own, one level deeper; flat
    // values follow their key on the same line.
    std::string pad(size_t(indent) * 2, ' ');
    switch (kind) {
    case Kind::Text:
        return text;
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
            out += "\n" + pad + key + ":";
            out += nested ? value.ToText(indent + 1) : " " + value.ToText(0);
        }
        return out;
    }
    }
    return "";
}
