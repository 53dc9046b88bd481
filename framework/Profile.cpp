// Reading and writing the private profile file.
#include "framework/Profile.h"

#include "framework/FileError.h"
#include "framework/FileServices.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {
// A profile holds a few hundred short lines; anything far larger is not one of ours.
constexpr uint64_t kMaxProfileSize = 1u << 20;
// Parse skips a longer line whole instead of cutting it, so no half value gets in. The length is
// taken before trimming, so padding and a trailing carriage return count towards it.
constexpr size_t kMaxLineLength = 4096;

// The four-iterator form of std::equal also compares lengths, so "File1" never matches "File10".
// The casts matter because std::tolower is undefined for negative char values, which bytes above
// 127 can be.
bool SameName(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

// Returns a view into the caller's text, so it must not outlive that text. Carriage returns count
// as blanks, which lets files with CRLF line ends parse like those with plain line feeds. Text of
// blanks alone gives an empty view.
std::string_view Trim(std::string_view text) {
    size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Names and values are single lines; line breaks in them would split the entry.
std::string OneLine(std::string_view text) {
    std::string line(text);
    std::replace_if(
        line.begin(), line.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return line;
}
} // namespace

// Only stores the path. The usual order is Load, then reads and changes in memory, then Save; a
// Save without a Load first replaces the file with just what was written since construction.
VProfile::VProfile(std::string path) : path(std::move(path)) {}

std::string VProfile::DefaultPath() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string dir;
    // A relative XDG_CONFIG_HOME is ignored and HOME is used instead. With HOME unset or empty the
    // result is "./.config/VELTRAX.INI", which depends on the working directory.
    if (config && config[0] == '/') {
        dir = config;
    } else {
        const char* home = std::getenv("HOME");
        dir = std::string(home && home[0] ? home : ".") + "/.config";
    }
    return dir + "/VELTRAX.INI";
}

bool VProfile::Load() {
    // Clearing first means a failed read leaves an empty profile, never the entries of an earlier
    // Load.
    sections.clear();
    if (!FileExists(path)) return true;
    try {
        std::vector<uint8_t> bytes = ReadFileBytes(path, kMaxProfileSize);
        // The view covers the local byte buffer. That is enough because Parse copies the names and
        // values it keeps into strings of their own.
        Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        return true;
    } catch (const VFileError&) {
        return false;
    }
}

bool VProfile::Save() const {
    std::string text = Format();
    try {
        size_t slash = path.find_last_of('/');
        // A bare file name has no directory to create, and a file directly under "/" has its slash
        // at position 0, so both skip this step.
        if (slash != std::string::npos && slash > 0) {
            std::error_code ignored; // a missing directory shows as the write's failure
            std::filesystem::create_directories(path.substr(0, slash), ignored);
        }
        WriteFileAtomically(path, reinterpret_cast<const uint8_t*>(text.data()), text.size());
        return true;
    } catch (const VFileError&) {
        return false;
    }
}

// Replaces whatever was held. Comment lines and lines without a usable name or section are
// dropped, so a later Format does not bring them back.
void VProfile::Parse(std::string_view text) {
    sections.clear();
    // Points into the sections vector, which may move its elements when it grows. That is harmless
    // here because only SectionNamed adds sections during parsing, and its result replaces this
    // pointer at once.
    Section* current = nullptr;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The rest is cut off before any of the skips below, so each pass consumes a line and the
        // loop ends. A last line without a line feed is still handled.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (line.size() > kMaxLineLength) continue;
        line = Trim(line);
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            size_t close = line.find(']');
            // A header without its closing bracket is skipped, and the keys after it go on into
            // the section before it.
            if (close == std::string_view::npos) continue;
            // A section name met twice leads back to the first section, so the keys of both blocks
            // are merged.
            current = &SectionNamed(Trim(line.substr(1, close - 1)));
            continue;
        }
        // The first equals sign splits the line, so "a=b=c" gives the name "a" and the value
        // "b=c". Keys ahead of the first section header have no place to go and are skipped.
        size_t equals = line.find('=');
        if (!current || equals == std::string_view::npos) continue;
        std::string_view name = Trim(line.substr(0, equals));
        if (name.empty()) continue;
        std::string_view value = Trim(line.substr(equals + 1));
        auto it = std::find_if(current->keys.begin(), current->keys.end(),
                               [&](const Key& k) { return SameName(k.name, name); });
        // The first of two equal keys is the one that is read.
        if (it == current->keys.end())
            current->keys.push_back({std::string(name), std::string(value)});
    }
}

// Sections and keys come out in the order they were first met, with a blank line between sections:
// two sections with one key each give "[A]\nx=1\n\n[B]\ny=2\n".
std::string VProfile::Format() const {
    std::string text;
    for (const Section& section : sections) {
        if (!text.empty()) text += '\n';
        text += '[' + section.name + "]\n";
        for (const Key& key : section.keys)
            text += key.name + '=' + key.value + '\n';
    }
    return text;
}

const VProfile::Key* VProfile::Find(std::string_view section, std::string_view key) const {
    for (const Section& s : sections) {
        if (!SameName(s.name, section)) continue;
        for (const Key& k : s.keys)
            if (SameName(k.name, key)) return &k;
        // Section names are unique in the list because SectionNamed adds them, so no later section
        // needs searching.
        return nullptr;
    }
    return nullptr;
}

// Finds or creates. The reference is good only until another section is added, since that can move
// the vector's elements.
VProfile::Section& VProfile::SectionNamed(std::string_view section) {
    // Compare the name as it will be written, so two names that differ only in
    // their line breaks are one section, before and after a save.
    std::string name = OneLine(section);
    for (Section& s : sections)
        if (SameName(s.name, name)) return s;
    sections.push_back({std::move(name), {}});
    return sections.back();
}

std::string VProfile::GetString(std::string_view section, std::string_view key,
                                std::string_view defaultValue) const {
    const Key* k = Find(section, key);
    // A key that is present with an empty value gives an empty string, not the default.
    return k ? k->value : std::string(defaultValue);
}

// Text after the digits is ignored: "12px" gives 12 and "+7" gives 7, while "px12" and "-" give
// the default.
int VProfile::GetInt(std::string_view section, std::string_view key, int defaultValue) const {
    const Key* k = Find(section, key);
    if (!k) return defaultValue;
    const std::string& value = k->value;
    size_t i = 0;
    bool negative = false;
    if (i < value.size() && (value[i] == '-' || value[i] == '+')) negative = value[i++] == '-';
    if (i >= value.size() || !std::isdigit(static_cast<unsigned char>(value[i])))
        return defaultValue;
    long long number = 0;
    for (; i < value.size() && std::isdigit(static_cast<unsigned char>(value[i])); ++i) {
        number = number * 10 + (value[i] - '0');
        // The limit is one above INT_MAX because the sign is not applied yet: "-2147483648" must
        // pass here, while "2147483648" fails the range check below. Testing after each digit also
        // keeps the long long from overflowing on long digit strings.
        if (number > static_cast<long long>(INT_MAX) + 1) return defaultValue;
    }
    if (negative) number = -number;
    if (number < INT_MIN || number > INT_MAX) return defaultValue;
    return static_cast<int>(number);
}

void VProfile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    Section& s = SectionNamed(section);
    // Parse trims values, so trimming here makes the value read before a save the same as the one
    // read after loading again.
    std::string line = std::string(Trim(OneLine(value)));
    for (Key& k : s.keys) {
        if (SameName(k.name, key)) {
            // Replacing the value in place keeps the key's position and the spelling of its name.
            k.value = line;
            return;
        }
    }
    s.keys.push_back({OneLine(key), line});
}

void VProfile::WriteInt(std::string_view section, std::string_view key, int value) {
    WriteString(section, key, std::to_string(value));
}

// Does nothing when the section or key is missing, so callers need not check first.
void VProfile::RemoveKey(std::string_view section, std::string_view key) {
    for (Section& s : sections) {
        if (!SameName(s.name, section)) continue;
        std::erase_if(s.keys, [&](const Key& k) { return SameName(k.name, key); });
    }
}
