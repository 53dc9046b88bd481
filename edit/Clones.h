// Clones and masters: refreshing clones, the master check before deletion, unique form files.
#pragma once

#include <string>
#include <vector>

class CVeltraxDoc;
class VObject;
struct VEditContext;

/// Every form of the workspace whose master is `master`, in root-list order.
std::vector<VObject*> ClonesOf(CVeltraxDoc& doc, const VObject* master);

/// Refreshes every clone of `master` from it under the wait cursor, each with the status
/// text "Updating Clones"; with `draw` each clone is erased before and drawn after.
void RefreshClonesOf(VEditContext& ctx, VObject* master, bool draw);

/// "Update Clones": the clones of every master; then, when there was a master, every view
/// is painted again. Returns whether the workspace has a master.
bool UpdateClones(VEditContext& ctx);

/// Whether some other form of the workspace that is not a clone uses the same form file
/// (compared by resolved path, letter case folded).
bool SharesFileWithOtherForm(CVeltraxDoc& doc, const VObject& form);

/// The forms that `form` may become a clone of: every other form that is not a clone.
std::vector<VObject*> MasterCandidates(CVeltraxDoc& doc, const VObject& form);

/// Makes `newMaster` (or null) the master of `form`, keeping the clone counts; a new
/// master refreshes the form at once. Returns whether the master changed.
bool SetFormMaster(CVeltraxDoc& doc, VObject& form, VObject* newMaster);

/// The check before a form is deleted: a clone leaves its master; a master asks
/// "Form is a master of clones. ..." (once per command: `asked` remembers the masters
/// already answered and the answer) and on Yes deletes its clones. Returns whether the
/// form may be deleted.
struct VMasterAnswers {
    std::vector<std::pair<const VObject*, bool>> answers;
};
bool CheckDeleteForm(VEditContext& ctx, VObject& form, VMasterAnswers& asked);

/// A pasted form that is not a clone gets clone file names (FRMC1.FRM, ...) until no
/// other form shares its file; after 10000 tries "Unable to generate unique name".
void MakePastedFileUnique(VEditContext& ctx, VObject& form);

inline constexpr const char* kMasterDeleteQuestion =
    "Form is a master of clones.  Deleting this object will delete all clones.  Ok to delete?";
inline constexpr const char* kSharedFileMessage =
    "Form shares name with another form in this workspace.  You must open this object as a "
    "clone of that form, or rename it.";
