// The table of file kinds with their directory names and default file names.
#include "model/FileKind.h"

#include <array>

namespace {
constexpr std::array<VFileKindInfo, 7> kKinds{{
    {VFileKind::Workspace, "WORKSPCE", ""},
    {VFileKind::Render, "RENDER", "RENDER.RDR"},
    {VFileKind::Environment, "ENVIRONM", "ENVIRONM.ENV"},
    {VFileKind::Material, "MATERIAL", "MATERIAL.MAT"},
    {VFileKind::Image, "IMAGE", ""},
    {VFileKind::Form, "FORM", "FORM.FRM"},
    {VFileKind::Texture, "TEXTURE", ""},
}};
} // namespace

const VFileKindInfo& GetFileKindInfo(VFileKind kind) {
    for (const VFileKindInfo& info : kKinds)
        if (info.kind == kind) return info;
    return kKinds[0]; // unreachable: every enumerator is in the table
}

std::span<const VFileKindInfo> AllFileKinds() {
    return kKinds;
}
