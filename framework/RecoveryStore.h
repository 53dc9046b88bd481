// Recovery files of unsaved documents: written by autosave, offered again after a crash.
#pragma once

#include "framework/DocumentSnapshot.h"

#include <cstdint>
#include <string>
#include <vector>

/// What a recovery file says about the document it holds.
struct VRecoveryInfo {
    std::string originalPath; // the document's own file; empty for one never saved
    std::string title;        // the title without the modified marker
    std::string extension;    // of the document's kind, for example ".wsp"
    int64_t savedAt = 0;      // seconds since the epoch
};

/// A recovery file found on disk.
struct VRecoveryEntry {
    std::string path;
    VRecoveryInfo info;
};

/// The recovery folder of one running instance, below a base folder (the user's data home):
/// `<base>/<instance>/` with a lock file the instance holds while it runs, so another
/// instance never takes its files for a crashed session's. Files are private (0600).
class VRecoveryStore {
public:
    /// Creates this instance's folder below `base` and takes its lock. A store whose
    /// folder cannot be made stays unusable (IsUsable is false) and writes nothing.
    explicit VRecoveryStore(std::string base);
    /// Removes this instance's folder: a clean exit leaves nothing to recover.
    ~VRecoveryStore();
    VRecoveryStore(const VRecoveryStore&) = delete;
    VRecoveryStore& operator=(const VRecoveryStore&) = delete;

    bool IsUsable() const { return lockFd >= 0; }
    const std::string& Folder() const { return folder; }

    /// Writes (atomically) the recovery file `<id>.rec`; throws VFileError.
    void Write(const std::string& id, const VRecoveryInfo& info,
               const std::vector<VSnapshotPart>& parts);
    /// Removes the recovery file `<id>.rec` if there is one.
    void Remove(const std::string& id);

    /// The recovery files of instances that are no longer running, newest first. Files
    /// that cannot be read, and those older than their document's own file (the document
    /// was saved afterwards), are removed instead of listed.
    std::vector<VRecoveryEntry> FindOrphans() const;
    /// Reads a recovery file; false when it is missing or damaged (every length is
    /// checked against what the file holds).
    static bool Read(const std::string& path, VRecoveryInfo& info,
                     std::vector<VSnapshotPart>* parts);
    /// Removes a recovery file and, once it is empty, its crashed instance's folder.
    static void Discard(const std::string& path);

    /// `$XDG_DATA_HOME/veltrax/recovery` (else `~/.local/share/veltrax/recovery`).
    static std::string DefaultBase();

private:
    std::string base;
    std::string folder;
    int lockFd = -1;
};
