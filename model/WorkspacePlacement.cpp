// What the placement bar shows of a workspace: its roots, their selection and the
// placement of the first selected element in the current edit mode.
#include "model/Drawable.h"
#include "model/ObList.h"
#include "model/UpdateHintCode.h"
#include "model/WorkspaceDoc.h"

namespace {
enum EditMode { kSelectMode = 1, kScaleMode = 2, kRotateMode = 3, kMoveMode = 4 };

VPlacementVector ToPlacement(const CVector& v) {
    return {v.x, v.y, v.z};
}
} // namespace

std::vector<VPlacementSource::Entry> CVeltraxDoc::PlacementEntries() const {
    std::vector<Entry> entries;
    for (const VDrawable* root : roots)
        entries.push_back({root->GetName(), root, bool(root->IsSelected())});
    return entries;
}

bool CVeltraxDoc::PlacementListEnabled() const {
    return editState.level == 0;
}

void CVeltraxDoc::PlacementSelectionChanged(
    const std::vector<std::pair<const void*, bool>>& selection) {
    for (const auto& [key, selected] : selection) {
        // Keys come back from the list; only roots still in the workspace are touched.
        for (VDrawable* root : roots) {
            if (root != key) continue;
            if (bool(root->IsSelected()) != selected) {
                roots.Select(root, selected);
                UpdateAllViews(kHintDrawHandle, root);
            }
            break;
        }
    }
}

std::optional<VPlacementSource::Values> CVeltraxDoc::PlacementValues() const {
    if (editState.editMode == kSelectMode) return Values{};
    for (VDrawable* item : roots) {
        if (!item->IsSelected()) continue;
        VObList* list = static_cast<VRoot*>(item)->GetLevelList(editState.level);
        if (!list) continue;
        for (VDrawable* element : *list) {
            if (!element->IsSelected()) continue;
            switch (editState.editMode) {
            case kScaleMode:
                return Values{ToPlacement(element->GetScale()), {1, 1, 1}};
            case kRotateMode:
                return Values{ToPlacement(element->GetRotation()), {}};
            case kMoveMode:
                return Values{ToPlacement(element->GetPosition()), {}};
            default:
                return std::nullopt;
            }
        }
    }
    return std::nullopt;
}
