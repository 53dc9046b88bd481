// The recent-file list: order, profile keys and menu texts.
#include "framework/RecentFileList.h"

#include "framework/Profile.h"

#include <algorithm>

// Keeps a short list of distinct, non-empty paths with the newest first, and turns it into profile
// keys and menu texts. Adding removes an equal path before inserting at the front, then cuts the
// list to its limit. Reading and writing only touch the profile in memory, so the profile has to
// be loaded before Read and saved after Write. Indexes count from 0, while keys and menu numbers
// count from 1.
void VRecentFileList::Add(const std::string& path) {
    if (path.empty()) return;
    std::erase(paths, path);
    paths.insert(paths.begin(), path);
    if (paths.size() > kSize) paths.resize(kSize);
}

void VRecentFileList::Remove(int index) {
    // An index outside the list is ignored here, whereas Path throws std::out_of_range for one.
    if (index >= 0 && index < Count()) paths.erase(paths.begin() + index);
}

void VRecentFileList::Read(const VProfile& profile) {
    paths.clear();
    for (int i = 1; i <= kSize; ++i) {
        std::string path = profile.GetString(kSection, "File" + std::to_string(i));
        // Gaps and repeats close up: with only File1 and File3 present, the entries get indexes 0
        // and 1, and the next Write stores them as File1 and File2 and removes File3.
        if (!path.empty() && std::find(paths.begin(), paths.end(), path) == paths.end())
            paths.push_back(path);
    }
}

void VRecentFileList::Write(VProfile& profile) const {
    for (int i = 1; i <= kSize; ++i) {
        std::string key = "File" + std::to_string(i);
        if (i <= Count())
            profile.WriteString(kSection, key, paths[i - 1]);
        else
            profile.RemoveKey(kSection, key);
    }
}

// With a limit of 30, "/home/user/projects/models/part.dat" (35 characters) becomes
// "/home/.../models/part.dat" (25), because adding "/projects" would make 34.
std::string AbbreviatePath(const std::string& path, size_t maxLength) {
    if (path.size() <= maxLength) return path;
    size_t nameStart = path.find_last_of('/');
    if (nameStart == std::string::npos) return path;
    std::string name = path.substr(nameStart); // with its slash
    // The root part kept in front: the first directory ("/home").
    size_t headEnd = path.find('/', path[0] == '/' ? 1 : 0);
    std::string head = path.substr(0, headEnd) + "/...";
    // When even the first directory, the dots and the name do not fit, the name stands alone, and
    // it may then be longer than the limit.
    if (head.size() + name.size() > maxLength) return name.substr(1);
    // Add whole trailing directories while they fit.
    size_t tailStart = nameStart;
    while (tailStart > headEnd) {
        size_t previous = path.find_last_of('/', tailStart - 1);
        if (previous == std::string::npos || previous < headEnd) break;
        if (head.size() + (path.size() - previous) > maxLength) break;
        tailStart = previous;
    }
    return head + path.substr(tailStart);
}

std::string VRecentFileList::MenuText(int index, const std::string& currentDirectory) const {
    const std::string& path = Path(index);
    std::string name;
    std::string dir = currentDirectory;
    // The added slash keeps the directory "/home/a" from matching a file in "/home/ab".
    if (!dir.empty() && dir.back() != '/') dir += '/';
    if (!dir.empty() && path.size() > dir.size() && path.compare(0, dir.size(), dir) == 0 &&
        path.find('/', dir.size()) == std::string::npos)
        name = path.substr(dir.size());
    else
        name = AbbreviatePath(path, 30);
    std::string text = "&" + std::to_string(index + 1) + " ";
    for (char c : name) {
        // A single ampersand marks the menu's shortcut letter. Doubling comes after shortening, so
        // the extra characters do not count towards the 30.
        if (c == '&') text += '&';
        text += c;
    }
    return text;
}
