// File name resolution against the kind directories, with both separators and a
// case-insensitive fallback for names written on a case-insensitive system.
#include "model/FileRef.h"

#include "model/AppDirectory.h"
#include "model/ArchiveStream.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {
char FoldAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return FoldAscii(x) == FoldAscii(y);
           });
}

bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec)) && !ec;
}

std::vector<std::string> SplitComponents(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        if (slash > start) parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return parts;
}

/// The entry of `directory` whose name matches `name` ignoring letter case; the
/// alphabetically first when several do; "" when none.
std::string FindEntryIgnoringCase(const std::string& directory, const std::string& name) {
    std::error_code ec;
    fs::directory_iterator it(directory.empty() ? "." : directory, ec);
    std::string best;
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::string entry = it->path().filename().string();
        if (EqualsIgnoringCase(entry, name) && (best.empty() || entry < best)) best = entry;
    }
    return best;
}

bool StartsWith(const std::string& s, const std::string& prefix) {
    return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}
} // namespace

std::string ResolveCaseInsensitive(const std::string& path) {
    if (path.empty() || Exists(path)) return path;
    std::vector<std::string> parts = SplitComponents(path);
    std::string resolved = path[0] == '/' ? "/" : "";
    size_t i = 0;
    for (; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        std::string candidate = resolved + part;
        if (part != "." && part != ".." && !Exists(candidate)) {
            std::string match = FindEntryIgnoringCase(resolved, part);
            if (match.empty()) break;
            candidate = resolved + match;
        }
        resolved = candidate;
        if (i + 1 < parts.size()) resolved += '/';
    }
    if (i == parts.size()) return resolved;
    // The rest does not exist in any letter case: keep it as written, below the part
    // that was found (so a new file goes into the existing directory).
    for (; i < parts.size(); ++i) {
        resolved += parts[i];
        if (i + 1 < parts.size()) resolved += '/';
    }
    return resolved;
}

VFileRef::VFileRef(VFileKind kind) : kind(kind), fileName(GetFileKindInfo(kind).defaultFileName) {}

VFileRef::VFileRef(VFileKind kind, std::string fileName)
    : kind(kind), fileName(std::move(fileName)) {}

std::string VFileRef::GetDirectory(const VAppDirectory& app) const {
    return app.GetKindDirectory(kind);
}

void VFileRef::SerializeName(VArchiveStream& ar) {
    if (ar.IsLoading())
        fileName = ar.ReadString();
    else
        ar.WriteString(fileName);
}

bool VFileRef::HasDriveLetter(const std::string& name) {
    return name.size() >= 2 && name[1] == ':';
}

std::string VFileRef::GetFilePath(const VAppDirectory& app) const {
    if (fileName.empty()) return "";
    // A drive-letter name comes from the original platform and names no file here;
    // it is kept as written, so the failure message shows the user's own name.
    if (HasDriveLetter(fileName)) return fileName;
    std::string name = fileName;
    std::replace(name.begin(), name.end(), '\\', '/');
    std::string path = name[0] == '/' ? name : GetDirectory(app) + name;
    return ResolveCaseInsensitive(path);
}

void VFileRef::Normalize(const VAppDirectory& app) {
    std::string directory = GetDirectory(app);
    if (StartsWith(fileName, directory)) {
        fileName.erase(0, directory.size());
        return;
    }
    // A chooser may hand over the same directory through another spelling (a symbolic
    // link, "." or ".." components); compare the canonical forms too.
    if (fileName.empty() || fileName[0] != '/') return;
    std::error_code ec1, ec2;
    std::string canonicalName = fs::weakly_canonical(fileName, ec1).string();
    std::string canonicalDirectory = fs::weakly_canonical(directory, ec2).string();
    if (ec1 || ec2 || canonicalDirectory.empty()) return;
    if (canonicalDirectory.back() != '/') canonicalDirectory += '/';
    if (StartsWith(canonicalName, canonicalDirectory) &&
        canonicalName.size() > canonicalDirectory.size())
        fileName = canonicalName.substr(canonicalDirectory.size());
}
