// "Add Primitive": the chooser, the kind's definition dialog and the mesh built into the form.
#include "edit/PrimitiveCommand.h"

#include "edit/Clones.h"
#include "edit/EditContext.h"
#include "edit/EditDialogs.h"
#include "framework/Shell.h"
#include "model/Layer.h"
#include "model/Object.h"
#include "model/WorkspaceDoc.h"

namespace {

// Looks at the head of the root list only; the result is null when the list is empty or its head
// is another kind of drawable. The kind test must come before the cast.
VObject* FirstRootForm(CVeltraxDoc& doc) {
    VDrawable* head = doc.Roots().GetHead();
    return head && head->IsKindOf(VObject::classInfo) ? static_cast<VObject*>(head) : nullptr;
}

/// Runs the kind's dialog and, on "Create", builds the mesh; null when nothing was built.
template <class Definition>
VLayer* DefineAndBuild(VEditContext& ctx, VObject& form,
                       VLayer* (*build)(VObject&, const Definition&)) {
    // The Definition type picks both the dialog that Run shows and the size estimate.
    Definition definition; // every dialog starts from its defaults
    if (!ctx.dialogs.Run(definition)) return nullptr;
    // Tested against the entries the form already holds, and before building, so a refusal leaves
    // the form untouched.
    if (auto tooLarge = TooLargeMessage(EstimateSize(definition), form.EntryCount())) {
        ctx.shell.MessageBox(*tooLarge, VMessageButtons::Ok, VMessageIcon::Exclamation);
        return nullptr;
    }
    // Created after the dialog and the size message, so it covers only the build and ends on
    // return.
    VWaitCursor wait(ctx.shell);
    return build(form, definition);
}

} // namespace

bool CanAddPrimitive(CVeltraxDoc& doc) {
    VObject* form = FirstRootForm(doc);
    return doc.Roots().GetSelectedCount() > 0 && form && !form->IsClone();
}

// Returns true only if a layer was built; a missing form, no choice, a cancelled dialog and a mesh
// that is too large all give false.
bool AddPrimitive(VEditContext& ctx) {
    ctx.EnterSelectMode();
    VObject* form = FirstRootForm(ctx.doc);
    if (!form) {
        ctx.shell.MessageBox(kPrimitiveNeedsFormMessage, VMessageButtons::Ok,
                             VMessageIcon::Exclamation);
        return false;
    }
    VPrimitiveKind kind = ctx.dialogs.ChoosePrimitive();
    // Opened before the form can change and held until the function returns, so the build and the
    // clone refresh both fall within it.
    VWorkspaceEdit edit = ctx.doc.BeginEdit("Add Primitive");
    VLayer* layer = nullptr;
    switch (kind) {
    case VPrimitiveKind::None:
        return false;
    case VPrimitiveKind::Sphere:
        layer = DefineAndBuild<VSphereDefinition>(ctx, *form, AddSphere);
        break;
    case VPrimitiveKind::Cylinder:
        layer = DefineAndBuild<VCylinderDefinition>(ctx, *form, AddCylinder);
        break;
    case VPrimitiveKind::Cone:
        layer = DefineAndBuild<VConeDefinition>(ctx, *form, AddCone);
        break;
    case VPrimitiveKind::Disk:
        layer = DefineAndBuild<VDiskDefinition>(ctx, *form, AddDisk);
        break;
    case VPrimitiveKind::Plane:
        layer = DefineAndBuild<VPlaneDefinition>(ctx, *form, AddPlane);
        break;
    case VPrimitiveKind::Box:
        layer = DefineAndBuild<VBoxDefinition>(ctx, *form, AddBox);
        break;
    }
    // Null when the dialog was cancelled or the size refused, so there is no layer to report or
    // draw.
    if (layer) {
        ctx.shell.SetStatusText(AddedLayerStatus(*layer));
        ctx.views.Update(edithint::kDraw, form);
    }
    ctx.doc.SetModifiedFlag();
    // Comes after the build, so the refresh sees the form with its new layer.
    if (form->IsMaster()) RefreshClonesOf(ctx, form, true);
    return layer != nullptr;
}
