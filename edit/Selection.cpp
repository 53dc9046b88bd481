// Select All and Select All Components: the two walks of Select All and the polygons'
// points.
#include "edit/Selection.h"

#include "edit/LevelsAndModes.h"
#include "framework/CommandTarget.h"
#include "framework/Shell.h"
#include "model/ObList.h"
#include "model/Polygon.h"
#include "model/UpdateHintCode.h"
#include "model/WorkspaceDoc.h"

#include <vector>

namespace {
bool CrossedZero(int before, int after) {
    return (before == 0) != (after == 0);
}

/// Selects every element of a root's level list, from the head, drawing each
/// marker; at the Root level the root list follows the root's state.
void SelectFully(CVeltraxDoc& doc, const VScopeEntry& entry, int level) {
    // Selecting moves a member to the head; its node stays valid, so the walk
    // takes the next node first (and visits each member once, in list order).
    VObList& list = *entry.list;
    const size_t count = list.GetCount();
    VObList::Node node = list.begin();
    for (size_t i = 0; i < count; ++i) {
        VObList::Node next = std::next(node);
        VDrawable* element = *node;
        const bool rootBefore = entry.root->IsSelected();
        list.SelectAt(node, true);
        node = next;
        if (level == kLevelRoot && entry.root->IsSelected() != rootBefore)
            doc.Roots().FollowSelection(entry.root, rootBefore ? -1 : 1);
        doc.UpdateAllViews(kHintDrawHandle, element);
    }
}
} // namespace

void SelectAll(VLevelContext& context) {
    CVeltraxDoc& doc = context.doc;
    ChangeMode(context, kModeSelect);
    const int level = doc.EditState().level;
    const std::vector<VScopeEntry> scope = EditScope(doc);
    // The first walk stops at the first root whose selection changed (R).
    size_t r = scope.size();
    int rBefore = 0;
    for (size_t i = 0; i < scope.size(); ++i) {
        const int before = scope[i].list->GetSelectedCount();
        SelectFully(doc, scope[i], level);
        if (scope[i].list->GetSelectedCount() != before) {
            r = i;
            rBefore = before;
            break;
        }
    }
    // The second walk goes over every root again; R has nothing left to select.
    for (const VScopeEntry& entry : scope) {
        const int before = entry.list->GetSelectedCount();
        SelectFully(doc, entry, level);
        const int after = entry.list->GetSelectedCount();
        if (after != before) {
            context.shell.SetStatusText("Selected all");
            if (CrossedZero(before, after)) doc.SetModifiedFlag();
        }
    }
    context.host.SyncRootList();
    if (r < scope.size() && CrossedZero(rBefore, scope[r].list->GetSelectedCount()))
        doc.SetModifiedFlag();
    // The first walk then goes on over the remaining roots, where nothing changes.
    for (size_t i = r + 1; i < scope.size(); ++i)
        SelectFully(doc, scope[i], level);
    context.host.SyncRootList();
}

void SelectAllComponents(VLevelContext& context) {
    CVeltraxDoc& doc = context.doc;
    ChangeMode(context, kModeSelect);
    const int level = doc.EditState().level;
    for (VDrawable* d : doc.Roots()) {
        if (!d->IsSelected()) continue;
        VRoot* root = static_cast<VRoot*>(d);
        VObList* list = root->GetLevelList(level);
        if (!list) continue;
        std::vector<VDrawable*> selected;
        for (VDrawable* element : *list)
            if (element->IsSelected()) selected.push_back(element);
        for (VDrawable* element : selected)
            if (element->IsPolygon())
                root->SelectPolygonPoints(level, static_cast<VPolygon*>(element));
    }
    context.shell.SetStatusText("Selected all componet sub-parts of the selection");
}

void UpdateSelectAll(CVeltraxDoc& doc, VCmdUI& ui) {
    for (const VScopeEntry& entry : EditScope(doc))
        if (entry.list->GetSelectedCount() < int(entry.list->GetCount())) {
            ui.Enable();
            return;
        }
    ui.Enable(false);
}

void UpdateSelectAllComponents(CVeltraxDoc& doc, VCmdUI& ui) {
    for (const VScopeEntry& entry : EditScope(doc))
        for (VDrawable* element : *entry.list)
            if (element->IsSelected() && element->IsPolygon()) {
                ui.Enable();
                return;
            }
    ui.Enable(false);
}
