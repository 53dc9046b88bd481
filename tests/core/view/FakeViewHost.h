// A headless window for view tests: records invalidations, scroll bars and placements, and
// answers the view dialogs with scripted edits.
#pragma once

#include "framework/RecordingShell.h"
#include "framework/RecordingSurface.h"
#include "model/AppDirectory.h"
#include "model/NewRootCounters.h"
#include "model/ViewRecord.h"
#include "model/ViewTran.h"
#include "model/WorkspaceDoc.h"
#include "view/ViewHost.h"
#include "view/WorkspaceView.h"
#include "view/WorkspaceViewList.h"

#include <functional>
#include <list>
#include <memory>
#include <optional>

namespace viewtest {

// Stands in for the window around a view. Calls from the view end up in public fields that a test
// reads afterwards, and answers come from public fields that a test sets beforehand.
class FakeViewHost : public VViewHost {
public:
    struct Bar {
        int min = 0, max = 0, pos = 0;
    };

    int ClientWidth() const override { return width; }
    int ClientHeight() const override { return height; }
    // The surface handed out passes its operations on to drawn when it is destroyed, so a test
    // sees them there only after the view has let go of it.
    std::unique_ptr<VSurface> CreateClientSurface() override {
        ++surfacesMade;
        return std::make_unique<Kept>(drawn);
    }
    void Invalidate() override { ++invalidations; }
    void ShowScrollBars() override { scrollBarsShown = true; }
    void SetScrollRange(ScrollBar bar, int min, int max) override {
        Get(bar).min = min;
        Get(bar).max = max;
    }
    void SetScrollPos(ScrollBar bar, int pos) override { Get(bar).pos = pos; }
    VWindowPlacement GetFramePlacement() const override { return placement; }
    void SetFramePlacement(const VWindowPlacement& p) override { placement = p; }

    bool RunViewTypeDialog(VViewTypeDialogData& data) override {
        return Answer(viewTypeEdit, data);
    }
    bool RunParallelViewPropertiesDialog(VParallelViewPropertiesData& data) override {
        // Copied before the script edits the data, so it shows what the view offered, and it is
        // filled even when the dialog is cancelled.
        seenParallel = data;
        return Answer(parallelEdit, data);
    }
    bool RunCameraViewPropertiesDialog(VCameraViewPropertiesData& data) override {
        seenCamera = data;
        return Answer(cameraEdit, data);
    }
    CVeltraxView* OpenNewWindow() override { return newWindow ? newWindow() : nullptr; }
    VRenderCommandHost* GetRenderHost() override { return renderHost; }
    void SetMouseCapture(bool on) override { captured = on; }
    void ShowPlacement(const VPlacementVector& absolute,
                       const VPlacementVector& relative) override {
        placementShown.push_back({absolute, relative});
    }
    void SyncRootList() override { ++rootListSyncs; }
    void RebuildRootList() override { ++rootListRebuilds; }
    VAddRootChoice RunAddRootChooser(int x, int y) override {
        // The position is narrowed to 16 bits to fit VPixel.
        chooserAt.push_back({int16_t(x), int16_t(y)});
        return chooserAnswer;
    }
    bool RunCurvedDragDialog(VCurvedDragDialogData& data) override {
        return Answer(curvedDragEdit, data);
    }

    Bar& Get(ScrollBar bar) { return bar == ScrollBar::Horizontal ? horizontal : vertical; }

    int width = 400, height = 300;
    int invalidations = 0;
    int surfacesMade = 0;
    bool scrollBarsShown = false;
    Bar horizontal, vertical;
    VWindowPlacement placement;
    VRecordingSurface drawn; // what the surfaces it made recorded, all together
    /// Dialog scripts: edit the data and return true for OK; unset means Cancel.
    std::function<void(VViewTypeDialogData&)> viewTypeEdit;
    std::function<void(VParallelViewPropertiesData&)> parallelEdit;
    std::function<void(VCameraViewPropertiesData&)> cameraEdit;
    // Empty until the dialog is first run, so a test can tell a dialog that never opened from one
    // that was cancelled.
    std::optional<VParallelViewPropertiesData> seenParallel;
    std::optional<VCameraViewPropertiesData> seenCamera;
    std::function<CVeltraxView*()> newWindow;
    VRenderCommandHost* renderHost = nullptr; // null: the window cannot render
    bool captured = false;
    // One entry for each call, in order, holding the absolute values and then the relative ones.
    std::vector<VPlacementSource::Values> placementShown;
    int rootListSyncs = 0;
    int rootListRebuilds = 0;
    std::vector<VPixel> chooserAt;
    VAddRootChoice chooserAnswer = VAddRootChoice::Cancel;
    std::function<void(VCurvedDragDialogData&)> curvedDragEdit;

private:
    /// Records into the host's surface when it is deleted.
    class Kept : public VRecordingSurface {
    public:
        explicit Kept(VRecordingSurface& into) : into(into) {}
        // Appends at destruction, so with several surfaces alive the order in drawn is the order
        // in which they end, not the order in which they were made. Transparency is carried over
        // only when set; an opaque surface leaves an earlier true as it is. The target is held by
        // reference and must outlive this surface.
        ~Kept() override {
            into.ops.insert(into.ops.end(), ops.begin(), ops.end());
            if (IsBackgroundTransparent()) into.SetBackgroundTransparent(true);
        }

    private:
        VRecordingSurface& into;
    };

    // Shared by the scripted dialogs. Without a script it returns false and leaves the data
    // untouched, which the view sees as Cancel.
    template <typename Data>
    static bool Answer(const std::function<void(Data&)>& edit, Data& data) {
        if (!edit) return false;
        edit(data);
        return true;
    }
};

/// A workspace with view windows on fake hosts, in a temporary application directory.
class WorkspaceFixture {
public:
    WorkspaceFixture();
    ~WorkspaceFixture();

    /// Opens a window for a new view record of the given kind.
    CVeltraxView& AddView(int kind, int width = 400, int height = 300);
    /// Opens a window for an existing record.
    CVeltraxView& OpenView(VViewRecord& record, int width = 400, int height = 300);
    // Gives access to the recorded calls and scripts of a view that this fixture opened.
    FakeViewHost& HostOf(const CVeltraxView& view);

    std::string root;
    std::unique_ptr<VAppDirectory> app;
    // Declared before doc, which is constructed with it, so it is also destroyed after doc.
    VNewRootCounters counters;
    std::unique_ptr<CVeltraxDoc> doc;
    VRecordingShell shell;
    std::unique_ptr<VWorkspaceViewList> views;

private:
    // Members are destroyed in reverse order, so the view goes before the host it was given.
    struct Window {
        FakeViewHost host;
        std::unique_ptr<CVeltraxView> view;
    };
    // A list, because views and callers hold references to hosts inside its elements; a vector
    // would move them when it grows.
    std::list<Window> windows;
};

} // namespace viewtest
