// The kinds of file the system keeps in directories of their own, with their names.
#pragma once

#include <span>

/// A kind of file with its own directory below the application directory.
enum class VFileKind { Form, Render, Environment, Material, Texture, Workspace, Image };

/// What belongs to one kind: its directory name and its default file name ("" if none).
struct VFileKindInfo {
    VFileKind kind;
    const char* directoryName;
    const char* defaultFileName;
};

/// The directory name and default file name of a kind.
const VFileKindInfo& GetFileKindInfo(VFileKind kind);
/// Every kind, in a fixed order (the order the installation tree is laid out in).
std::span<const VFileKindInfo> AllFileKinds();
