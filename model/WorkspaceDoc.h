// CVeltraxDoc: the workspace document (roots, links, view records, editing state) and its .wsp
// file.
#pragma once

#include "framework/Document.h"
#include "framework/PlacementSource.h"
#include "model/ChangeJournal.h"
#include "model/Link.h"
#include "model/NewRootCounters.h"
#include "model/ObList.h"
#include "model/Vector.h"
#include "model/ViewRecord.h"
#include "model/WorkspaceEdit.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class VAppDirectory;
class VFormLoadObserver;
class VObject;
class VPolygon;
class VRoot;
class VWorkspaceViews;

/// The editing state the views of a workspace share; none of it is stored.
struct VWorkspaceEditState {
    int16_t level = 0;           // 0 roots, 1 points, 2 layers, 3 polygons
    int16_t editMode = 1;        // 1 Select, 2 Scale, 3 Rotate, 4 Move
    uint64_t transformStart = 0; // the history state when the transform mode was entered
    int16_t curveType = 0;
    double radius = 50.0;
    double exponent = 1.0;
    int16_t extrudeDivisions = 1;
    int16_t latheDivisions = 12;
    int16_t latheSealedCenter = 1;
    CVector extrudeTranslation{-50, 0, 0};
    CVector extrudeScale{1, 1, 1};
    CVector extrudeRotation;
};

/// A workspace: forms, cameras and lights (the roots, owned), the render and
/// environment links, and one record per view window. Saving also writes the
/// form file of every form that is not a clone, into the form directory.
class CVeltraxDoc : public VDocument, public VPlacementSource, public VValueHolder {
    VELTRAX_DECLARE_CLASS(CVeltraxDoc)
public:
    /// `app` resolves file names; `counters` numbers new roots for the whole application.
    CVeltraxDoc(const VAppDirectory& app, VNewRootCounters& counters);
    ~CVeltraxDoc() override;
    CVeltraxDoc(const CVeltraxDoc&) = delete;
    CVeltraxDoc& operator=(const CVeltraxDoc&) = delete;

    /// Four views (Top, Front, Right, Camera) reset for a new workspace; marked modified.
    bool OnNewDocument() override;
    /// Opens a .wsp file; form files that cannot be read are reported one by one.
    bool OnOpenDocument(const std::string& path, VShell& shell) override;
    /// Writes every form file, then the workspace file; a failure of either is
    /// reported and leaves the workspace file as it was.
    bool OnSaveDocument(const std::string& path, VShell& shell) override;
    /// Deletes the roots and the view records and restores the initial state.
    void DeleteContents() override;

    /// WORD 1, name, description, the view records, the roots, the two link names.
    /// Loading also reads every form's geometry from its form file.
    void Serialize(VArchiveStream& ar) override;

    const std::string& GetName() const { return name; }
    const std::string& GetDescription() const { return description; }
    void SetName(const std::string& s) { name = s; }
    void SetDescription(const std::string& s) { description = s; }
    VObList& Roots() { return roots; }
    const VObList& Roots() const { return roots; }
    /// Appends a root, which the workspace then owns.
    void AddRoot(VRoot* root);
    VObList& RenderLights() { return renderLights; }
    VRenderLink& RenderSettings() { return renderSettings; }
    VEnvironmentLink& Environment() { return environment; }
    VWorkspaceEditState& EditState() { return editState; }
    VPolygon* GetPendingPolygon() const { return pendingPolygon; }
    /// The root whose layer holds the pending polygon.
    VRoot* GetPendingOwner() const { return pendingOwner; }
    /// Sets the polygon being built and the root that holds it (null, null: none).
    void SetPendingPolygon(VPolygon* polygon, VRoot* owner = nullptr) {
        pendingPolygon = polygon;
        pendingOwner = polygon ? owner : nullptr;
    }

    // Undo. Every command that changes the workspace's content runs inside an
    // edit: `auto edit = doc.BeginEdit("Move"); ...changes...; edit.Commit();`
    // The edit records what changed (see WorkspaceEdit.h) and becomes one step
    // of the history; undoing it restores the lists, the values and the
    // selection exactly as they were after the step before, without reading
    // any file. Selection changes between steps belong to the next step.
    /// Starts an edit named `label` (or joins the edit in progress).
    VWorkspaceEdit BeginEdit(std::string label);
    /// Starts or continues the long edit of a drag or a transform mode, which
    /// lasts over many mouse events until CommitOpenEdit.
    void OpenEdit(const std::string& label);
    /// Ends the long edit, making it a step (nothing when none is open).
    void CommitOpenEdit();
    bool HasOpenEdit() const { return openEdit; }
    /// The history's current state (VUndoHistory::StateId).
    uint64_t HistoryState() const { return History().StateId(); }
    /// Ends an edit begun outside any other so that its change joins the newest
    /// step when that step was made after `state`: the commit of a transform
    /// mode completes the step of its last drag. Otherwise as edit.Commit().
    void CommitJoining(VWorkspaceEdit& edit, uint64_t state);
    /// The journal the workspace's lists report to.
    VChangeJournal& Journal() { return journal; }
    /// Deletes an element taken out of the workspace, unless the journal keeps
    /// it for undo (then the journal deletes it when no step needs it).
    void DestroyElement(VDrawable* element);
    /// Commits an open edit, then undoes the newest step (stray changes since
    /// it, such as selections, are reverted first).
    bool Undo() override;
    /// The same for redo.
    bool Redo() override;
    /// The label of the step Undo would undo (the open edit's when one is open).
    std::string UndoLabel() const;
    std::string RedoLabel() const;
    /// True when there is a step to undo, or a change not yet made a step.
    bool CanUndo() const;
    bool CanRedo() const;

    /// Name, description and the link names (undo records of the workspace itself).
    void SaveValues(VValueWriter& out) const override;
    void RestoreValues(VValueReader& in) override;
    bool IsClosing() const { return closing; }
    /// The live views of the workspace while it has windows (null otherwise):
    /// edits send their update hints to them (view/WorkspaceViewList.h).
    VWorkspaceViews* GetViewList() const { return viewList; }
    void SetViewList(VWorkspaceViews* list) { viewList = list; }
    /// Sends an update hint about an object (or null) to every view of the workspace;
    /// nothing when it has no windows.
    void UpdateAllViews(uint32_t hint, VDrawable* object);
    void SetClosing(bool flag) { closing = flag; }
    const VAppDirectory& App() const { return app; }

    /// The view records, in the order of the workspace's views.
    std::vector<std::unique_ptr<VViewRecord>>& Views() { return views; }
    /// Adds a view record (a new view window), returning it.
    VViewRecord& AddView();

    /// "Cam" + the next camera number not used as a root name.
    std::string NextCameraName();
    /// "Lht" + the next light number not used as a root name.
    std::string NextLightName();
    /// "FRM" + the next form number + ".FRM", used neither as a root's file name
    /// nor by a file in the form directory.
    std::string NextFormFileName();
    /// A new form with the next form file name and, as its name and external
    /// name, that file name in lower case up to its first dot. Not yet a root.
    std::unique_ptr<VObject> MakeNewForm();

    // The placement bar's view of the workspace (WorkspacePlacement.cpp).
    std::vector<Entry> PlacementEntries() const override;
    bool PlacementListEnabled() const override;
    void
    PlacementSelectionChanged(const std::vector<std::pair<const void*, bool>>& selection) override;
    std::optional<Values> PlacementValues() const override;

    /// Sets every form's clone count to the number of forms that name it as master
    /// (a form naming itself stops being a clone): the counts a file holds are not trusted.
    void RecountClones();
    /// Autosave: the workspace file, then one form file body per step (forms whose file
    /// could not be read are left out: their files stay the user's).
    std::unique_ptr<VSnapshotJob> BeginSnapshot() override;
    /// Recovery: the workspace file, with the form bodies of the snapshot in place of the
    /// form files on disk (a form the snapshot lacks reads its file as usual).
    void RestoreSnapshot(const std::vector<VSnapshotPart>& parts) override;

    /// Messages of the last load that had no shell to go to (form files that
    /// could not be read); taken by the caller.
    std::vector<std::string> TakeLoadMessages();
    /// Threads that read form files on opening (0: one per core, 1: one after another).
    void SetLoadThreads(int threads) { loadThreads = threads; }
    /// Told of every form once it has read its file, while opening (null: nobody).
    void SetFormLoadObserver(VFormLoadObserver* observer) { formLoadObserver = observer; }

private:
    /// Gives the views the cameras they read: workspace cameras stay the roots',
    /// any other camera a view read becomes that view's own placeholder.
    void ResolveViewCameras(VArchiveStream& ar);
    void LoadFormFiles();
    void Report(const std::string& message);
    bool HasRootNamed(const std::string& candidate) const;
    /// `prefix` + the next value of `counter` not used as a root name (the last
    /// one tried when every number is taken).
    std::string NextRootName(const std::string& prefix, uint32_t& counter) const;

    const VAppDirectory& app;
    VNewRootCounters& counters;
    int loadThreads = 0;
    VFormLoadObserver* formLoadObserver = nullptr;
    std::string name;
    std::string description;
    VObList roots{VObList::Owning{}};
    VObList renderLights;
    VRenderLink renderSettings;
    VEnvironmentLink environment;
    VWorkspaceEditState editState;
    VPolygon* pendingPolygon = nullptr;
    VRoot* pendingOwner = nullptr;
    bool closing = false;

    friend class VWorkspaceEdit;
    friend class VWorkspaceStep;
    /// Makes a step of what the journal recorded since the last one.
    void CommitEdit(const std::string& label);
    /// The history drops everything and the journal forgets what it recorded
    /// (before the roots are deleted).
    void ForgetHistory();
    /// The label of changes not yet made a step: the open edit's, else the mode's.
    std::string PendingLabel() const;
    VChangeJournal journal;
    int editDepth = 0;
    bool openEdit = false;
    std::string openLabel;
    std::optional<uint64_t> joinAfter; // see CommitJoining
    /// The selections made after the newest step, put back by undoing it and
    /// brought back when Redo returns to it.
    std::unique_ptr<VJournalRecord> selectionsAfterNewest;
    void DropSelectionsAfterNewest();
    // The pending polygon when the journal's current record began.
    VPolygon* pendingAtCut = nullptr;
    VRoot* pendingOwnerAtCut = nullptr;
    VWorkspaceViews* viewList = nullptr;
    std::vector<std::unique_ptr<VViewRecord>> views;
    VShell* loadShell = nullptr;
    /// While a snapshot is restored: form file bodies by form file name.
    const std::vector<VSnapshotPart>* formBodies = nullptr;
    std::vector<std::string> loadMessages;
};

/// The key under which two forms' files count as one file: the resolved path with
/// letters folded to lower case (names from the original platform ignore case).
std::string FormFileKey(const VObject& form, const VAppDirectory& app);

/// The message shown when a form file cannot be read while a workspace opens.
std::string FormFileUnreadableMessage(const std::string& path);
/// True when `path` names a file below `directory` (after removing "." and
/// ".." components); drive-letter names are never inside.
bool IsPathInsideDirectory(const std::string& path, const std::string& directory);
