// The recent-file list of the File menu, kept in the profile.
#pragma once

#include <string>
#include <vector>

class VProfile;

/// The most recently opened or saved files, newest first, at most four.
class VRecentFileList {
public:
    static constexpr int kSize = 4;
    static constexpr const char* kSection = "Recent File List";

    /// Puts the file first; a file already in the list moves to the front.
    void Add(const std::string& path);
    /// Takes the entry out of the list (a file that could not be opened).
    void Remove(int index);

    int Count() const { return static_cast<int>(paths.size()); }
    const std::string& Path(int index) const { return paths.at(index); }

    /// Reads keys "File1" to "File4" of the section "Recent File List".
    void Read(const VProfile& profile);
    /// Writes the entries as "File1"...; keys of entries that no longer exist are removed.
    void Write(VProfile& profile) const;

    /// The menu text of an entry: "&1 " and the name, the name shortened to the
    /// file name alone when it lies in the current directory and to at most 30
    /// characters otherwise, with any "&" doubled.
    std::string MenuText(int index, const std::string& currentDirectory) const;

private:
    std::vector<std::string> paths;
};

/// Shortens a path to at most maxLength characters by putting "..." in place of
/// its middle directories; the file name itself is always kept whole.
std::string AbbreviatePath(const std::string& path, size_t maxLength);
