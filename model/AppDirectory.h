// The application directory: the root below which every kind of file has its directory.
#pragma once

#include "model/FileKind.h"

#include <string>

/// Where the kind directories (RENDER/, MATERIAL/, ...) live. One object is made at
/// start-up and passed to whatever resolves file names; tests point it at a temporary
/// directory by constructing it with that path.
class VAppDirectory {
public:
    /// Uses `root` as the application directory; a missing trailing '/' is added.
    explicit VAppDirectory(std::string root);

    /// The application directory, ending in '/'.
    const std::string& GetRoot() const { return root; }
    /// The directory of one kind, ending in '/' (for example root + "RENDER/").
    std::string GetKindDirectory(VFileKind kind) const;
    /// Creates every kind directory that is missing; false when one cannot be made.
    bool CreateKindDirectories() const;

    /// True when `directory` holds every kind directory.
    static bool HoldsKindDirectories(const std::string& directory);

    /// Chooses the application directory: `executableDir` when it holds the kind
    /// directories; otherwise `dataHome` + "/veltrax", whose kind directories are
    /// created and filled from `installedDefaults` (files already there are kept).
    static VAppDirectory Locate(const std::string& executableDir, const std::string& dataHome,
                                const std::string& installedDefaults);
    /// Locate for the running program: the executable's own directory, the XDG data
    /// home ($XDG_DATA_HOME, else ~/.local/share) and the installed defaults in
    /// <prefix>/share/veltrax beside the executable's bin directory.
    static VAppDirectory ForRunningProgram();

private:
    std::string root;
};
