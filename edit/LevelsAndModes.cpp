// Level and mode changes of a workspace: what they commit, reduce, redraw and report.
#include "edit/LevelsAndModes.h"

#include "framework/CommandTarget.h"
#include "framework/Shell.h"
#include "model/Camera.h"
#include "model/ObList.h"
#include "model/Object.h"
#include "model/Point.h"
#include "model/UpdateHintCode.h"
#include "model/WorkspaceDoc.h"

namespace {
// Moves a workspace between editing levels and edit modes, and works out the ticks and enabling of
// the matching menu items. A level change first passes through ChangeMode to Select, so a
// transform in progress is committed while the old level is still stored. ChangeMode commits the
// mode being left, stores the new one, then starts it on the selected elements. These steps find
// their elements through EditScope, which reads the level from the document, so the moment at
// which level and mode are stored decides what gets committed and redrawn.
bool IsTransform(int mode) {
    return mode != kModeSelect;
}

std::vector<VDrawable*> SelectedOf(const VObList& list) {
    std::vector<VDrawable*> selected;
    for (VDrawable* element : list)
        if (element->IsSelected()) selected.push_back(element);
    return selected;
}

// The cast relies on the root list holding only VRoot objects. ChangeLevel tests the result for
// null before it uses it.
VRoot* FirstRoot(CVeltraxDoc& doc) {
    return static_cast<VRoot*>(doc.Roots().GetHead());
}

/// Commits the transforms of the mode being left (steps 3a to 3d of a mode change).
void CommitTransforms(VLevelContext& context, int oldMode, bool same) {
    CVeltraxDoc& doc = context.doc;
    const int level = doc.EditState().level;
    // The edit is opened before the first ...AtDone call, under the name of the mode being left,
    // so going from Scale to Move records "Scale".
    VWorkspaceEdit edit = doc.BeginEdit(ModeLabel(oldMode));
    for (const VScopeEntry& entry : EditScope(doc)) {
        const std::vector<VDrawable*> selected = SelectedOf(*entry.list);
        // With `same` set, one transform mode follows another and the rubber drawing stays in use,
        // so neither the rubber nor the normal drawing is touched here.
        if (!same && !selected.empty()) doc.UpdateAllViews(kHintRubberLevel, entry.root);
        for (VDrawable* element : selected) {
            if (!same) doc.UpdateAllViews(kHintRubberHandle, element);
            switch (oldMode) {
            case kModeScale:
                // The value handed over is the one the element holds now, at the end of the drags.
                entry.root->ScaleAtDone(level, element, element->GetScale());
                break;
            case kModeRotate:
                entry.root->RotateAtDone(level, element, element->GetRotation());
                break;
            default:
                entry.root->MoveAtDone(level, element, element->GetPosition());
                break;
            }
        }
        // What the mode erased (a whole form, or the polygons of its selected
        // points) is drawn again where the commit left it.
        if (!same && !selected.empty()) doc.UpdateAllViews(kHintDrawLevel, entry.root);
        for (VDrawable* element : selected)
            if (!same) doc.UpdateAllViews(kHintDrawHandle, element);
        // A camera's own views are repainted even when `same` is set or none of its points is
        // selected, because the test looks only at the kind of root.
        if (entry.root->IsKindOf(VCamera::classInfo))
            context.host.InvalidateCameraViews(static_cast<VCamera*>(entry.root));
    }
    doc.CommitOpenEdit();
    // Each drag of the mode was a step; the commit completes the last one, so
    // that one Undo takes back the commit with the drag before it.
    doc.CommitJoining(edit, doc.EditState().transformStart);
}

const char* EnteredText(int mode) {
    switch (mode) {
    case kModeScale:
        return "Entered scale mode";
    case kModeRotate:
        return "Entered rotate mode";
    case kModeMove:
        return "Entered move mode";
    default:
        return "Entered select mode";
    }
}
} // namespace

std::vector<VScopeEntry> EditScope(CVeltraxDoc& doc) {
    const int level = doc.EditState().level;
    std::vector<VScopeEntry> scope;
    for (VDrawable* d : doc.Roots()) {
        // Below the Root level an unselected root is skipped. At the Root level it stays in, and
        // callers filter by the selection of the elements in its list.
        if (level != kLevelRoot && !d->IsSelected()) continue;
        VRoot* root = static_cast<VRoot*>(d);
        // A root that has no list for this level is left out, so the list of an entry is never
        // null.
        if (VObList* list = root->GetLevelList(level)) scope.push_back({root, list});
    }
    return scope;
}

VRoot* FirstSelectedRoot(CVeltraxDoc& doc) {
    for (VDrawable* d : doc.Roots())
        if (d->IsSelected()) return static_cast<VRoot*>(d);
    return nullptr;
}

std::string ModeLabel(int mode) {
    switch (mode) {
    case kModeScale:
        return "Scale";
    case kModeRotate:
        return "Rotate";
    case kModeMove:
        return "Move";
    default:
        return "Select";
    }
}

void ChangeMode(VLevelContext& context, int mode) {
    CVeltraxDoc& doc = context.doc;
    const int oldMode = doc.EditState().editMode;
    // Past this point the modes differ, and Select is the only one that is not a transform, so
    // `same` below can only mean two transform modes.
    if (mode == oldMode) return;
    doc.SetModifiedFlag();
    const bool same = IsTransform(oldMode) == IsTransform(mode);
    // This must come before the new mode is stored and before transformStart is overwritten, since
    // the commit joins its step to the old value of transformStart.
    if (IsTransform(oldMode)) CommitTransforms(context, oldMode, same);
    doc.EditState().editMode = int16_t(mode);
    // Taken after the commit above, so the new mode's start lies behind whatever the old mode
    // added to the history.
    if (IsTransform(mode)) doc.EditState().transformStart = doc.HistoryState();
    const int level = doc.EditState().level;
    for (const VScopeEntry& entry : EditScope(doc)) {
        // Marks are cleared for Select too, which is how the marks of a left transform mode
        // disappear.
        entry.root->ClearPolygonMarks(level);
        const std::vector<VDrawable*> selected = SelectedOf(*entry.list);
        if (IsTransform(mode)) {
            for (VDrawable* element : selected) {
                // Only forms at the Point level mark anything; the element is then a point.
                entry.root->MarkPolygonsWithPoint(
                    level, level == kLevelPoint ? static_cast<VPoint*>(element) : nullptr);
                // Coming from Select, handles and level drawing are erased before the ...AtDrag
                // calls below and come back as rubber drawing after them.
                if (!same) doc.UpdateAllViews(kHintEraseHandle, element);
            }
            if (!same && !selected.empty()) doc.UpdateAllViews(kHintEraseLevel, entry.root);
        }
        for (VDrawable* element : selected) {
            // Set inside the loop, so a mode change with nothing selected leaves the status text
            // as it was.
            context.shell.SetStatusText(EnteredText(mode));
            switch (mode) {
            case kModeScale:
                entry.root->ScaleAtDrag(level, element, element->GetScale());
                break;
            case kModeRotate:
                entry.root->RotateAtDrag(level, element, element->GetRotation());
                break;
            case kModeMove:
                entry.root->MoveAtDrag(level, element, element->GetPosition());
                break;
            default:
                break;
            }
            if (IsTransform(mode) && !same) doc.UpdateAllViews(kHintRubberHandle, element);
        }
        if (IsTransform(mode) && !same && !selected.empty())
            doc.UpdateAllViews(kHintRubberLevel, entry.root);
    }
}

void ChangeLevel(VLevelContext& context, int level, bool onlyWhenDifferent) {
    CVeltraxDoc& doc = context.doc;
    const int oldLevel = doc.EditState().level;
    if (level == oldLevel) {
        if (!onlyWhenDifferent) doc.SetModifiedFlag();
        return;
    }
    // Must run while the old level is still stored: the commit inside takes both its scope and its
    // level argument from the edit state.
    ChangeMode(context, kModeSelect);
    if (level == kLevelRoot) {
        VRoot* first = FirstRoot(doc);
        // Only the first root is considered as a master; its clones are found below by comparing
        // their GetMaster with it.
        if (first && first->IsMaster()) {
            // The master may have been edited below the Root level: its clones
            // take its geometry again (a change of content, so an undo step).
            VWorkspaceEdit edit = doc.BeginEdit("Update Clones");
            for (VDrawable* d : doc.Roots()) {
                VRoot* root = static_cast<VRoot*>(d);
                if (root == first || static_cast<VRoot*>(root->GetMaster()) != first) continue;
                context.shell.SetStatusText("Updating Clones");
                // The erase hint goes out before the geometry is replaced and the draw hint after
                // it, so the old shape is removed from where it was drawn.
                doc.UpdateAllViews(kHintErase, root);
                root->RefreshFromMaster();
                doc.UpdateAllViews(kHintDraw, root);
            }
        }
    }
    // Leaving a lower level reduces the old level's list of the first root only. Leaving Root
    // reduces the root list itself, and its window must then be told.
    if (oldLevel != kLevelRoot) {
        if (VRoot* first = FirstRoot(doc))
            if (VObList* list = first->GetLevelList(oldLevel)) list->KeepFirstSelected();
    } else {
        doc.Roots().KeepFirstSelected();
        context.host.SyncRootList();
    }
    // The old level's handles are erased before the new level is stored and the new ones drawn
    // after it; swapping the steps would send the erase hint with the wrong level in place.
    doc.UpdateAllViews(kHintEraseLevelHandles, nullptr);
    doc.EditState().level = int16_t(level);
    doc.UpdateAllViews(kHintDrawLevelHandles, nullptr);
    // The root list window is enabled only at the Root level.
    context.host.RebuildRootList();
    VRoot* first = FirstRoot(doc);
    context.shell.SetStatusText("Changed to " + (first ? first->GetLevelName(level) : "") +
                                " level");
    doc.SetModifiedFlag();
}

void UpdateLevelCommand(CVeltraxDoc& doc, int level, VCmdUI& ui) {
    const int current = doc.EditState().level;
    ui.SetCheck(current == level);
    if (level == kLevelRoot) {
        ui.Enable();
        return;
    }
    VRoot* first = FirstSelectedRoot(doc);
    ui.Enable(first && first->CanEditAt(level, current));
}

void UpdateModeCommand(CVeltraxDoc& doc, int mode, VCmdUI& ui) {
    ui.SetCheck(doc.EditState().editMode == mode);
    if (mode == kModeSelect) {
        ui.Enable();
        return;
    }
    auto answers = [mode](const VDrawable* d) {
        return mode == kModeScale    ? d->CanScale()
               : mode == kModeRotate ? d->CanRotate()
                                     : d->CanMove();
    };
    // At the Root level a form's list holds its frame and a camera's its three
    // points: the root itself answers for them.
    const bool rootLevel = doc.EditState().level == kLevelRoot;
    bool can = false;
    for (const VScopeEntry& entry : EditScope(doc)) {
        for (VDrawable* element : *entry.list) {
            if (!element->IsSelected()) continue;
            // At the Root level a selected list element is still needed, but the question goes to
            // its root.
            can = answers(rootLevel ? static_cast<VDrawable*>(entry.root) : element);
            if (can) break;
        }
        if (can) break;
    }
    ui.Enable(can);
}
