// "Contents": read-only summaries of the selection, or of the whole workspace.
#include "edit/ContentsCommand.h"

#include "edit/EditContext.h"
#include "model/Layer.h"
#include "model/Light.h"
#include "model/Object.h"
#include "model/WorkspaceDoc.h"

#include <string>

namespace {

/// Calls `visit`(root, element) for every selected element at the level, in root-list order.
template <class Visit> void ForEachSelectedElement(CVeltraxDoc& doc, Visit visit) {
    // Selection is tested on two levels: the root must be selected first, and below level 0 the
    // element in its level list as well. A selected element inside an unselected root is therefore
    // not visited.
    const int level = doc.EditState().level;
    for (VDrawable* d : doc.Roots()) {
        if (!d->IsSelected()) continue;
        VRoot* root = static_cast<VRoot*>(d);
        // At level 0 the root is its own element, so it is passed in both places.
        if (level == 0) {
            visit(root, root);
            continue;
        }
        VObList* list = root->GetLevelList(level);
        // A root may have no list for this level; it is then skipped.
        if (!list) continue;
        for (VDrawable* element : *list)
            if (element->IsSelected()) visit(root, element);
    }
}

} // namespace

bool CanShowContents(CVeltraxDoc& doc) {
    // This is the same test that makes ContentsCommand show the workspace summary, so the two must
    // change together.
    if (doc.EditState().level == 0 && doc.Roots().GetSelectedCount() == 0) return true;
    bool any = false;
    ForEachSelectedElement(
        doc, [&](VRoot*, VDrawable* element) { any = any || element->HasContents(); });
    return any;
}

std::vector<VContentsLine> WorkspaceContents(const CVeltraxDoc& doc) {
    size_t points = 0, polygons = 0, layers = 0, cameras = 0, lights = 0, forms = 0;
    for (const VDrawable* d : doc.Roots()) {
        if (d->IsKindOf(VObject::classInfo)) {
            const VObject* form = static_cast<const VObject*>(d);
            ++forms;
            points += form->Points().GetCount();
            polygons += form->PolygonCount();
            layers += form->Layers().GetCount();
        } else if (d->IsKindOf(VLight::classInfo)) {
            ++lights;
        } else {
            // Whatever is neither an object nor a light counts as a camera, so a new kind of root
            // would need its own branch here.
            ++cameras;
        }
    }
    auto line = [](const char* label, size_t n) { return VContentsLine{label, std::to_string(n)}; };
    // "Objects" counts roots of every kind, while "Forms" counts the VObject roots: 2 forms, 1
    // camera and 1 light give Objects 4, Forms 2.
    return {line("Points", points),   line("Polygons", polygons),
            line("Layers", layers),   line("Objects", doc.Roots().GetCount()),
            line("Cameras", cameras), line("Lights", lights),
            line("Forms", forms)};
}

void ContentsCommand(VEditContext& ctx) {
    const int level = ctx.doc.EditState().level;
    if (level == 0 && ctx.doc.Roots().GetSelectedCount() == 0) {
        ctx.shell.ShowContentsDialog("Workspace Contents", WorkspaceContents(ctx.doc));
        return;
    }
    ForEachSelectedElement(ctx.doc, [&](VRoot* root, VDrawable* element) {
        root->ShowContentsAt(level, element, ctx.shell);
    });
}
