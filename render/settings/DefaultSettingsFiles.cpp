// The default settings files: the record of a new render, environment and material document.
#include "render/settings/DefaultSettingsFiles.h"

#include "framework/FileServices.h"
#include "material/MaterialDoc.h"
#include "model/AppDirectory.h"
#include "render/settings/Environment.h"
#include "render/settings/RenderDoc.h"

namespace {
// Serializes one freshly built, unedited document of each kind and writes its bytes to the kind's
// directory joined with its default file name; the writes run in sequence, so an exception from a
// later one leaves the earlier files in place.
void WriteDefault(const VAppDirectory& app, VFileKind kind, VDocument& doc) {
    std::string path = app.GetKindDirectory(kind) + GetFileKindInfo(kind).defaultFileName;
    WriteFileAtomically(path, doc.SaveToBytes());
}
} // namespace

void WriteDefaultSettingsFiles(const VAppDirectory& app) {
    CRenderDoc render;
    WriteDefault(app, VFileKind::Render, render);
    CEnvironment environment;
    WriteDefault(app, VFileKind::Environment, environment);
    CMaterialDoc material;
    WriteDefault(app, VFileKind::Material, material);
}
