// Feeds arbitrary bytes to Paste as the desktop clipboard's data (another running instance,
// or any program, may have put them there): at each editing level into a workspace with a
// selected form. A paste either is refused or leaves forms that save and read back whole,
// and undoing it gives back the workspace as it was.
#include "edit/Clipboard.h"
#include "edit/EditContext.h"
#include "edit/EditDialogs.h"
#include "framework/RecordingShell.h"
#include "model/AppDirectory.h"
#include "model/Layer.h"
#include "model/NewRootCounters.h"
#include "model/Object.h"
#include "model/Point.h"
#include "model/Polygon.h"
#include "model/WorkspaceDoc.h"
#include "render/RenderRegistration.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdlib.h>
#include <string>
#include <vector>

namespace {

/// The fuzz input, as the desktop clipboard holds it.
class FuzzDesktop : public VSystemClipboard {
public:
    void Put(const std::vector<uint8_t>& p) override { payload = p; }
    std::optional<std::vector<uint8_t>> Get() const override { return payload; }
    std::vector<uint8_t> payload;
};

/// Paste opens no dialog; every one would be a fault of the target.
class NoDialogs : public VEditDialogs {
public:
    VPrimitiveKind ChoosePrimitive() override { std::abort(); }
    bool Run(VSphereDefinition&) override { std::abort(); }
    bool Run(VCylinderDefinition&) override { std::abort(); }
    bool Run(VConeDefinition&) override { std::abort(); }
    bool Run(VDiskDefinition&) override { std::abort(); }
    bool Run(VPlaneDefinition&) override { std::abort(); }
    bool Run(VBoxDefinition&) override { std::abort(); }
    bool Run(VExtrudeData&) override { std::abort(); }
    bool Run(VLatheData&) override { std::abort(); }
    bool Run(VFormPropertiesData&) override { std::abort(); }
    bool Run(VCameraPropertiesData&) override { std::abort(); }
    bool Run(VLightPropertiesData&) override { std::abort(); }
    bool Run(VLayerPropertiesData&) override { std::abort(); }
    bool Run(VWorkspacePropertiesData&) override { std::abort(); }
};

class NoViews : public VEditViews {
public:
    void Update(uint32_t, VDrawable*) override {}
    void InvalidateAll() override {}
    void ForgetCamera(VCamera*) override {}
};

/// An installation tree of its own, so that pasted forms get file names in it.
const VAppDirectory& Installation() {
    static char base[] = "/tmp/veltrax-fuzz-clip-XXXXXX";
    static const VAppDirectory* app = [] {
        if (!::mkdtemp(base)) std::abort();
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(base, ignored);
        });
        auto* made = new VAppDirectory(base);
        made->CreateKindDirectories();
        return made;
    }();
    return *app;
}

/// A selected form with a layer holding a square, its point and polygon selected.
VObject* AddTarget(CVeltraxDoc& doc) {
    auto form = doc.MakeNewForm();
    form->SetName("target");
    VObject* raw = form.release();
    doc.AddRoot(raw);
    doc.Roots().Select(raw, true);
    auto* layer = new VLayer;
    layer->SetName("Layer");
    raw->AddLayer(layer);
    layer->ComposeWithParent(raw->Axis());
    auto* polygon = new VPolygon;
    layer->AddPolygon(polygon);
    for (const CVector& at : {CVector{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}) {
        auto* p = new VPoint(at);
        raw->AddPoint(p);
        raw->Axis().UpdateWorldPosition(*p);
        polygon->AddPoint(p);
    }
    return raw;
}

/// The workspace file and every form body, as saving would write them.
std::vector<std::vector<uint8_t>> Saved(CVeltraxDoc& doc) {
    std::vector<std::vector<uint8_t>> out{doc.SaveToBytes()};
    for (VDrawable* d : doc.Roots())
        if (d->IsKindOf(VObject::classInfo) && !static_cast<VObject*>(d)->IsClone())
            out.push_back(static_cast<VObject*>(d)->BodyBytes());
    return out;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    RegisterRenderLayer();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    // The first byte picks the level; the second whether the rest is the whole desktop
    // payload or the object stream under a well-formed header of that kind.
    const int level = data[0] % 4;
    const int wrapKind = data[1] % 6; // 0: raw payload; 1..5: kinds 1..4 and a foreign 5
    VNewRootCounters counters;
    CVeltraxDoc doc(Installation(), counters);
    AddTarget(doc);
    doc.BeginEdit("set-up").Commit();
    doc.Journal().Forget();
    doc.History().Clear();
    doc.History().MarkSaved();
    doc.SetModifiedFlag(false);
    doc.EditState().level = level;

    VClipboard clipboard;
    FuzzDesktop desktop;
    clipboard.SetSystemClipboard(&desktop);
    std::vector<uint8_t> rest(data + 2, data + size);
    desktop.payload = wrapKind == 0 ? rest : clipboard.MakePayload(wrapKind, rest);

    const std::vector<std::vector<uint8_t>> before = Saved(doc);
    VRecordingShell shell;
    NoDialogs dialogs;
    NoViews views;
    VEditContext ctx{doc, shell, dialogs, views, {}};
    CanPaste(doc, clipboard);
    if (!PasteCommand(ctx, clipboard)) {
        if (Saved(doc) != before) std::abort(); // a refused paste changes nothing
        return 0;
    }
    for (VDrawable* d : doc.Roots()) {
        if (!d->IsKindOf(VObject::classInfo)) continue;
        auto* form = static_cast<VObject*>(d);
        VObject copy;
        if (!copy.ReadBody(form->BodyBytes())) std::abort();
    }
    if (doc.History().CanUndo()) {
        doc.Undo();
        if (Saved(doc) != before) std::abort();
    }
    return 0;
}
