// Finding the application directory on this platform and seeding a per-user copy.
#include "model/AppDirectory.h"

#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
// Finds the directory that holds one subdirectory per file kind. ForRunningProgram works out the
// candidate paths and passes them to Locate, which uses the program's own directory if it is
// complete and otherwise fills a per-user one from the installed defaults. Paths are joined as
// plain strings, so WithSlash must end a directory before a name is added.
std::string WithSlash(std::string dir) {
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir;
}

// A relative or missing HOME falls through to the user database, and /tmp is the last resort.
std::string HomeDirectory() {
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return "/tmp";
}
} // namespace

VAppDirectory::VAppDirectory(std::string root) : root(WithSlash(std::move(root))) {}

std::string VAppDirectory::GetKindDirectory(VFileKind kind) const {
    return root + GetFileKindInfo(kind).directoryName + "/";
}

// One failure does not stop the loop, so the other directories are still made. A directory that
// already exists is no error.
bool VAppDirectory::CreateKindDirectories() const {
    bool ok = true;
    for (const VFileKindInfo& info : AllFileKinds()) {
        std::error_code ec;
        fs::create_directories(root + info.directoryName, ec);
        if (ec) ok = false;
    }
    return ok;
}

// A single missing kind is enough for false, so a partly filled directory does not count.
bool VAppDirectory::HoldsKindDirectories(const std::string& directory) {
    std::string dir = WithSlash(directory);
    for (const VFileKindInfo& info : AllFileKinds()) {
        std::error_code ec;
        if (!fs::is_directory(dir + info.directoryName, ec)) return false;
    }
    return true;
}

VAppDirectory VAppDirectory::Locate(const std::string& executableDir, const std::string& dataHome,
                                    const std::string& installedDefaults) {
    if (HoldsKindDirectories(executableDir)) return VAppDirectory(executableDir);
    VAppDirectory user(WithSlash(dataHome) + "veltrax");
    user.CreateKindDirectories();
    std::string defaults = WithSlash(installedDefaults);
    for (const VFileKindInfo& info : AllFileKinds()) {
        std::error_code ec;
        std::string from = defaults + info.directoryName;
        // A kind without installed defaults is skipped, leaving the user's directory for it as it
        // is.
        if (!fs::is_directory(from, ec)) continue;
        // Files the user already has (edited defaults, own scenes) are never replaced.
        fs::copy(from, user.root + info.directoryName,
                 fs::copy_options::recursive | fs::copy_options::skip_existing, ec);
    }
    return user;
}

VAppDirectory VAppDirectory::ForRunningProgram() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    std::string exeDir = ec ? std::string(".") : exe.parent_path().string();
    std::string dataHome;
    // A relative XDG_DATA_HOME is ignored, as the base directory specification asks.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        dataHome = xdg;
    else
        dataHome = HomeDirectory() + "/.local/share";
    // The defaults lie beside the program's directory: a program in /usr/bin looks under
    // /usr/share.
    std::string defaults = (fs::path(exeDir).parent_path() / "share" / "veltrax").string();
    return Locate(exeDir, dataHome, defaults);
}
