// Private temporary files that say what they are, and the clean-up of those a killed
// process left behind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

/// A private temporary file: created exclusively (never through a link, never an existing
/// name) with mode 0600 in a given directory, named ".<name>.veltrax-<purpose>-XXXXXX" so
/// that anyone can see what it is. The file is locked for as long as this object holds it,
/// which is how a later clean-up tells a live file from one whose process was killed. It
/// is removed when the object goes, unless it was moved to its final name.
class VTempFile {
public:
    /// Whether the file has its name while it is written.
    enum class Naming {
        Named,
        /// No name until MoveTo, where the file system allows it (else Named): the file
        /// then goes with its process however that ends, even by SIGKILL.
        UnnamedWherePossible,
    };

    /// Cleans stale temporary files of ours in directory, then creates the file. forName
    /// is the name of the file it stands for (shortened in the temporary name when long).
    /// Throws VFileError (naming directory/forName) when it cannot be created.
    VTempFile(const std::string& directory, const std::string& forName, const char* purpose,
              Naming naming = Naming::Named);
    ~VTempFile();
    VTempFile(const VTempFile&) = delete;
    VTempFile& operator=(const VTempFile&) = delete;

    int Descriptor() const { return fd; }
    /// The file's name; for a file without a name, what it would be called without the
    /// random part ("<directory>/.<name>.veltrax-<purpose>"), for messages.
    const std::string& GetPath() const { return path; }
    /// A path that opens this very file, also when it has no name.
    std::string OpenablePath() const;
    bool IsOpen() const { return fd >= 0; }
    bool IsUnnamed() const { return unnamed; }

    /// Writes all bytes at the current position; false with errno set when they could not.
    bool Write(const uint8_t* data, size_t size) noexcept;
    /// Flushes the data to disk, sets the permissions and renames the file to target,
    /// closing it afterwards. With refuseNonRegular a target that exists and is not a
    /// regular file is refused (VFileError, Cause::NotRegular) and left alone. Throws
    /// VFileError on failure, after which the temporary file is gone.
    void MoveTo(const std::string& target, unsigned mode, bool refuseNonRegular);
    /// Closes and removes the file (the destructor does the same).
    void Remove() noexcept;

private:
    /// Links the unnamed file under a fresh temporary name; false with errno set.
    bool GiveName();

    std::string directory; // with a trailing slash
    std::string prefix;    // the temporary name without its random part
    std::string path;
    int fd = -1;
    bool unnamed = false;
};

/// Removes the temporary files of ours in directory whose process has ended: names of
/// the VTempFile form, regular files owned by this user and not locked by any process. A
/// live file (another render, another save) is locked and stays. Returns how many went.
int CleanStaleTempFiles(const std::string& directory);

/// The name a VTempFile for forName with the given purpose gets, without the random part.
std::string TempFilePrefix(const std::string& forName, const char* purpose);
