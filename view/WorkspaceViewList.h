// The live views of one workspace, and what the workspace does to all of them.
#pragma once

#include "model/WorkspaceViews.h"

#include <cstdint>
#include <vector>

class CVeltraxDoc;
class CVeltraxView;
class VCamera;
class VDrawable;
class VShell;

/// The views of one open workspace in the order of its view records. Views
/// join and leave it themselves; the list never owns them.
class VWorkspaceViewList : public VWorkspaceViews {
public:
    /// The workspace knows its list (GetViewList) for as long as the list lives.
    explicit VWorkspaceViewList(CVeltraxDoc& doc);
    ~VWorkspaceViewList() override;
    VWorkspaceViewList(const VWorkspaceViewList&) = delete;
    VWorkspaceViewList& operator=(const VWorkspaceViewList&) = delete;

    CVeltraxDoc& GetDocument() const { return doc; }
    const std::vector<CVeltraxView*>& Views() const { return views; }

    void Add(CVeltraxView* view);
    void Remove(CVeltraxView* view);

    /// Sends an update hint about an object (or null) to every view but the sender.
    void UpdateAllViews(CVeltraxView* sender, uint32_t hint, VDrawable* object);
    /// The same from the workspace itself: to every view.
    void SendUpdate(uint32_t hint, VDrawable* object) override {
        UpdateAllViews(nullptr, hint, object);
    }
    /// Invalidates every view.
    void InvalidateAll();
    /// Invalidates every Camera view that looks through the camera (it moved).
    void InvalidateCameraViews(const VCamera* camera);
    /// "Redraw All": the status text, then every view is invalidated.
    void RedrawAll(VShell& shell);
    /// "Center All" / "Center & Zoom All" on the selection, with the status text.
    void CenterAll(bool zoom, VShell& shell);
    /// Stores every frame window's placement in its record (before saving).
    void RecordPlacements();

private:
    CVeltraxDoc& doc;
    std::vector<CVeltraxView*> views;
};

/// For its lifetime, every view of the workspace draws its update hints on one
/// surface (an edit that sends many hints at once: a drag step, a band).
class VHintBatch {
public:
    explicit VHintBatch(CVeltraxDoc& doc);
    ~VHintBatch();
    VHintBatch(const VHintBatch&) = delete;
    VHintBatch& operator=(const VHintBatch&) = delete;

private:
    CVeltraxDoc& doc;
    std::vector<CVeltraxView*> views;
};

/// The live views of a workspace, or null while it has no windows.
VWorkspaceViewList* ViewListOf(CVeltraxDoc& doc);

/// Sends an update hint about an object (or null) to every view of the
/// workspace; nothing when it has no windows.
void UpdateAllViews(CVeltraxDoc& doc, uint32_t hint, VDrawable* object);

/// Centres the given views (all, or one) on the workspace's selection; false
/// when too little is selected, and then nothing changes.
bool CenterOnSelection(CVeltraxDoc& doc, const std::vector<CVeltraxView*>& views, bool zoom);
