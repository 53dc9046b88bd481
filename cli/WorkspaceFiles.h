// Finding the installation, opening a workspace and choosing its camera for veltrax-render.
#pragma once

#include "model/AppDirectory.h"

#include <memory>
#include <string>

class CVeltraxDoc;
class VFileError;
class VFormLoadObserver;
class VCamera;
class VShell;
struct VNewRootCounters;

/// The exit codes of veltrax-render.
enum VExitCode : int {
    kExitOk = 0,
    kExitFailed = 1,      // the render ran but the picture could not be written
    kExitUsage = 2,       // a wrong command line
    kExitMissingFile = 3, // the file does not exist or cannot be read
    kExitDamagedFile = 4, // the file is not a valid document of its kind
    kExitNoCamera = 5,    // the workspace has no camera (or none of that name)
};

/// The application directory for a file: the directory above it when the file lies in
/// a WORKSPCE (or FORM, RENDER, ...) directory of an installation, else the running
/// program's own.
VAppDirectory AppDirectoryFor(const std::string& path);

/// Checks that path names a readable regular file without blocking on it (a FIFO or a
/// device is refused at once); otherwise gives kExitMissingFile and the reason, such as
/// "cannot open F.WSP: it is not a regular file".
bool ProbeReadable(const std::string& path, int& exitCode, std::string& error);
/// The one-line reason for a file that could not be opened.
std::string CannotOpen(const std::string& path, const VFileError& e);

/// Opens a workspace document, reading its form files on `threads` threads (0: one per
/// core), each form told to `formObserver` once read; on failure gives the exit code and a
/// one-line reason.
std::unique_ptr<CVeltraxDoc> OpenWorkspace(const std::string& path, const VAppDirectory& app,
                                           VNewRootCounters& counters, VShell& shell, int& exitCode,
                                           std::string& error, int threads = 0,
                                           VFormLoadObserver* formObserver = nullptr);

/// The camera to render: the one named, or the first Camera view's camera that is one of
/// the workspace's cameras, or the first camera among the roots; null when there is none.
VCamera* ChooseCamera(CVeltraxDoc& workspace, const std::string& name);
