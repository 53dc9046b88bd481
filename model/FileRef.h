// VFileRef: a file name of one kind, resolved against that kind's directory.
#pragma once

#include "model/FileKind.h"

#include <string>

class VAppDirectory;
class VArchiveStream;

/// A file name as a scene object stores it. Names may use '\' (files written on the
/// original platform) or '/' as separators; a name with a drive letter or a leading '/'
/// is absolute, any other name lies below the kind directory.
class VFileRef {
public:
    /// A reference of `kind` holding the kind's default file name.
    explicit VFileRef(VFileKind kind);
    VFileRef(VFileKind kind, std::string fileName);
    virtual ~VFileRef() = default;
    VFileRef(const VFileRef&) = default;
    VFileRef& operator=(const VFileRef&) = default;

    /// The kind directory, ending in '/'.
    virtual std::string GetDirectory(const VAppDirectory& app) const;
    /// Reads or writes the file name as one string (no version word).
    virtual void SerializeName(VArchiveStream& ar);
    /// Replaces the file name.
    virtual void SetFileName(const std::string& name) { fileName = name; }

    const std::string& GetFileName() const { return fileName; }
    VFileKind GetKind() const { return kind; }

    /// The full path of the file: "" for an empty name; a drive-letter name unchanged;
    /// otherwise the name (below the kind directory unless it starts with '/') with '\'
    /// read as '/'. When that exact file does not exist but a case-insensitive match of
    /// each path component does, the matching path is returned.
    std::string GetFilePath(const VAppDirectory& app) const;
    /// Makes a chosen full path relative to the kind directory when it lies inside it
    /// (the prefix is removed); any other name is kept as it is. Letter case is kept.
    void Normalize(const VAppDirectory& app);

    /// True when `name` has a drive letter (':' as its second character).
    static bool HasDriveLetter(const std::string& name);

private:
    VFileKind kind;
    std::string fileName;
};

/// Finds an existing file for `path` ('/'-separated): the path itself when it exists,
/// else the path whose components match case-insensitively, else `path` unchanged.
std::string ResolveCaseInsensitive(const std::string& path);
