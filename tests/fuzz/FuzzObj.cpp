// Feeds arbitrary bytes to the OBJ and MTL readers; a model that reads is built into
// forms, and every form must save and read back whole.
#include "edit/ObjImport.h"
#include "edit/ObjReader.h"
#include "model/AppDirectory.h"
#include "model/NewRootCounters.h"
#include "model/Object.h"
#include "model/WorkspaceDoc.h"
#include "render/RenderRegistration.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Reading a form back needs its element classes in the registry.
    RegisterRenderLayer();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        ParseMtl(text, "fuzz.mtl");
    } catch (const VObjError&) {
    }
    VObjModel model;
    try {
        model = ParseObj(text, "fuzz.obj");
    } catch (const VObjError&) {
        return 0;
    }
    static VAppDirectory app("/nonexistent-veltrax-fuzz");
    VNewRootCounters counters;
    CVeltraxDoc workspace(app, counters);
    VObjImportResult result;
    std::map<std::string, std::string> materials;
    for (const VObjGroup& g : model.groups)
        for (const VObjRun& r : g.runs)
            materials[r.material] = "M.MAT";
    BuildImportedForms(model, materials, workspace, result);
    for (auto& form : result.forms) {
        if (form->Points().GetCount() + form->PolygonCount() + form->Layers().GetCount() >
            kImportFormEntryLimit)
            std::abort();
        VObject copy;
        if (!copy.ReadBody(form->BodyBytes())) std::abort();
    }
    return 0;
}
