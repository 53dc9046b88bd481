// CVeltraxDoc: the workspace document (roots, links, view records, editing state) and its .wsp
// file.
#pragma once

#include "framework/Document.h"
#include "model/Link.h"
#include "model/NewRootCounters.h"
#include "model/ObList.h"
#include "model/Vector.h"
#include "model/ViewRecord.h"
#include "framework/PlacementSource.h"

#include <memory>
#include <string>
#include <vector>

class VAppDirectory;
class VObject;
class VPolygon;
class VRoot;
class VWorkspaceViewList;

/// The editing state the views of a workspace share; none of it is stored.
struct VWorkspaceEditState {
    int16_t level = 0;    // 0 roots, 1 points, 2 layers, 3 polygons
    int16_t editMode = 1; // 1 Select, 2 Scale, 3 Rotate, 4 Move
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
class CVeltraxDoc : public VDocument, public VPlacementSource {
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
    void SetPendingPolygon(VPolygon* polygon) { pendingPolygon = polygon; }
    bool IsClosing() const { return closing; }
    /// The live views of the workspace while it has windows (null otherwise):
    /// edits send their update hints to them (view/WorkspaceViewList.h).
    VWorkspaceViewList* GetViewList() const { return viewList; }
    void SetViewList(VWorkspaceViewList* list) { viewList = list; }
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

    // The placement bar's view of the workspace (view/WorkspacePlacement.cpp).
    std::vector<Entry> PlacementEntries() const override;
    bool PlacementListEnabled() const override;
    void PlacementSelectionChanged(
        const std::vector<std::pair<const void*, bool>>& selection) override;
    std::optional<Values> PlacementValues() const override;

    /// Sets every form's clone count to the number of forms that name it as master
    /// (a form naming itself stops being a clone): the counts a file holds are not trusted.
    void RecountClones();

    /// Messages of the last load that had no shell to go to (form files that
    /// could not be read); taken by the caller.
    std::vector<std::string> TakeLoadMessages();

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
    std::string name;
    std::string description;
    VObList roots;
    VObList renderLights;
    VRenderLink renderSettings;
    VEnvironmentLink environment;
    VWorkspaceEditState editState;
    VPolygon* pendingPolygon = nullptr;
    bool closing = false;
    VWorkspaceViewList* viewList = nullptr;
    std::vector<std::unique_ptr<VViewRecord>> views;
    VShell* loadShell = nullptr;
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
