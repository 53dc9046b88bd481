// A render's private dump file and the disk space a render needs.
#pragma once

#include "framework/TempFile.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

/// The dump of one render: a private temporary file in the picture's directory, or in the
/// user's cache directory when the picture's directory cannot take it. It has no name where
/// the file system allows that, so it goes with the render however the render ends (even
/// by SIGKILL); elsewhere it is ".<picture>.veltrax-dump-XXXXXX", removed unless Keep moved
/// it, and a killed render's one goes with the next save into that directory. No other
/// process or user can have or plant its name, and two renders never share it.
class VRenderDump {
public:
    /// Creates the dump for the picture at picturePath; throws VFileError.
    explicit VRenderDump(const std::string& picturePath);

    int Descriptor() const { return file->Descriptor(); }
    /// What messages call the dump (its name, when it has one).
    const std::string& GetPath() const { return file->GetPath(); }
    /// A path that opens the dump for reading.
    std::string OpenablePath() const { return file->OpenablePath(); }

    /// Moves the dump to target (atomically; an existing regular file there is replaced,
    /// anything else is refused and left alone). Throws VFileError.
    void Keep(const std::string& target);

private:
    std::unique_ptr<VTempFile> file;
};

/// The directory for a user's temporary render files when a picture's own directory
/// cannot take them: $XDG_CACHE_HOME/veltrax, else ~/.cache/veltrax (made, mode 0700).
std::string RenderCacheDirectory();

/// Bytes a render of width x height writes: the dump and, at most, the picture.
uint64_t RenderDiskBytes(int width, int height);

/// Checks that the file systems of the dump and the picture have room for a render of
/// width x height before it starts; the message for the user when they do not. Where the
/// free space cannot be found out, the render goes ahead.
std::optional<std::string> CheckRenderDiskSpace(const std::string& dumpPath,
                                                const std::string& picturePath, int width,
                                                int height);
