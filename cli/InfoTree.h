// A small ordered tree of named values, printed as indented text or as JSON.
#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

/// One value of a document summary: text, a number, a flag, a list or a group of fields.
class VInfo {
public:
    enum class Kind { Text, Number, Flag, List, Group };

    static VInfo Text(std::string s);
    static VInfo Number(double v);
    static VInfo Flag(bool b);
    static VInfo List();
    static VInfo Group();
    /// Three numbers as a list (a position or a colour).
    static VInfo Triple(double x, double y, double z);

    /// Adds a field to a group; returns the added value.
    VInfo& Add(const std::string& key, VInfo value);
    /// Appends an element to a list; returns it.
    VInfo& Append(VInfo value);

    /// JSON text (two-space indentation), always valid UTF-8: text that is not UTF-8 (8-bit
    /// names of old files) is read as Windows-1252, control characters are escaped.
    std::string ToJson() const;
    /// The value as a JSON tree.
    nlohmann::ordered_json ToJsonValue() const;
    /// Indented "key: value" text for people.
    std::string ToText(int indent = 0) const;

    Kind GetKind() const { return kind; }

private:
    Kind kind = Kind::Group;
    std::string text;
    double number = 0.0;
    bool flag = false;
    std::vector<std::pair<std::string, VInfo>> fields; // groups
    std::vector<VInfo> items;                          // lists
};

/// A number the way both printers show it: integers without a fraction, others with
/// up to 15 significant digits.
std::string FormatInfoNumber(double v);
/// A string as a JSON string literal (UTF-8 as ToJson makes it).
std::string JsonQuote(const std::string& s);
