// The private profile file VELTRAX.INI: sections of keys with string and integer values.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// An INI-style profile held in memory and written back as a whole. Section and
/// key names compare without regard to letter case; sections and keys the
/// application does not know are kept as they are.
class VProfile {
public:
    /// A profile stored in the given file (not read yet).
    explicit VProfile(std::string path);

    /// The profile file of the application: VELTRAX.INI in the user's
    /// configuration directory ($XDG_CONFIG_HOME, else ~/.config).
    static std::string DefaultPath();

    const std::string& Path() const { return path; }

    /// Reads the file; a missing or unreadable file gives an empty profile.
    /// Returns false only when a file exists but could not be read.
    bool Load();
    /// Writes the whole profile atomically; false when it could not be written.
    bool Save() const;

    /// Reads text: the parsed contents of an INI file.
    void Parse(std::string_view text);
    /// The contents as they would be written.
    std::string Format() const;

    /// The value of a key, or the default when the section or key is missing.
    std::string GetString(std::string_view section, std::string_view key,
                          std::string_view defaultValue = {}) const;
    /// The leading decimal integer of a key's value (an optional sign, then
    /// digits), or the default when the key is missing or does not start with one.
    int GetInt(std::string_view section, std::string_view key, int defaultValue) const;

    /// Sets a key, creating its section when needed.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInt(std::string_view section, std::string_view key, int value);
    /// Removes a key; the section stays.
    void RemoveKey(std::string_view section, std::string_view key);

private:
    struct Key {
        std::string name;
        std::string value;
    };
    struct Section {
        std::string name;
        std::vector<Key> keys;
    };

    const Key* Find(std::string_view section, std::string_view key) const;
    Section& SectionNamed(std::string_view section);

    std::string path;
    std::vector<Section> sections;
};
