// The workspace document kind: documents, view windows and their opening.
#include "view/qt/WorkspaceKind.h"

#include "edit/Clipboard.h"
#include "edit/qt/SystemClipboardQt.h"
#include "framework/Shell.h"
#include "framework/WindowArrangement.h"
#include "framework/qt/ChildFrame.h"
#include "framework/qt/DocTemplate.h"
#include "model/ViewRecord.h"
#include "model/WorkspaceDoc.h"
#include "view/WorkspaceView.h"
#include "view/WorkspaceViewList.h"
#include "view/qt/WorkspaceViewWidget.h"

#include <algorithm>
#include <map>
#include <memory>

namespace {

/// What the workspace kind keeps for the run of the application: the view
/// list of every workspace that has windows.
struct VWorkspaceKindState {
    explicit VWorkspaceKindState(std::shared_ptr<VWorkspaceKindHost> app) : app(std::move(app)) {
        clipboard.SetSystemClipboard(&desktop);
    }

    /// The view list of a workspace, made with its first window.
    std::shared_ptr<VWorkspaceViewList> ViewsOf(CVeltraxDoc& doc) {
        std::erase_if(lists, [](const auto& entry) { return entry.second.expired(); });
        if (auto found = lists.find(&doc); found != lists.end())
            if (auto list = found->second.lock()) return list;
        auto list = std::make_shared<VWorkspaceViewList>(doc);
        lists[&doc] = list;
        return list;
    }

    /// The first record of the workspace that no window shows yet; a new record
    /// when every one has its window.
    static VViewRecord& FreeRecord(CVeltraxDoc& doc, const VWorkspaceViewList& list) {
        for (const auto& record : doc.Views()) {
            bool bound = false;
            for (const CVeltraxView* view : list.Views())
                bound = bound || &view->Record() == record.get();
            if (!bound) return *record;
        }
        return doc.AddView();
    }

    std::shared_ptr<VWorkspaceKindHost> app;
    std::map<const CVeltraxDoc*, std::weak_ptr<VWorkspaceViewList>> lists;
    /// The clipboard of every workspace, mirrored on the desktop clipboard; its file
    /// goes when the application ends.
    VQtSystemClipboard desktop;
    VClipboard clipboard;
};

VWorkspaceViewWidget* WidgetOf(VChildFrame* frame) {
    return frame ? dynamic_cast<VWorkspaceViewWidget*>(frame->View()) : nullptr;
}

} // namespace

void PlugInWorkspaceKind(VDocTemplate& workspace, std::shared_ptr<VWorkspaceKindHost> host) {
    auto state = std::make_shared<VWorkspaceKindState>(std::move(host));

    workspace.createView = [state](VDocument& document, QWidget* parent) -> VViewWindow* {
        auto* doc = dynamic_cast<CVeltraxDoc*>(&document);
        if (!doc) return nullptr;
        std::shared_ptr<VWorkspaceViewList> list = state->ViewsOf(*doc);
        VViewRecord& record = VWorkspaceKindState::FreeRecord(*doc, *list);
        VWindowHost* windows = state->app->Windows();
        auto* widget =
            new VWorkspaceViewWidget(list, record, state->app->Shell(), *windows, parent);
        widget->SetRenderHost(state->app->RenderHost());
        widget->SetClipboard(&state->clipboard);
        std::shared_ptr<VWorkspaceKindHost> app = state->app;
        widget->SetPlacementSink([app](const VPlacementVector& a, const VPlacementVector& r) {
            app->ShowPlacementValues(a, r);
        });
        widget->SetRootListSink([app] { app->RefreshRootList(); });
        return widget;
    };

    workspace.openWindows = [state](VDocument& document, bool isNew, VWindowHost& host) {
        auto* doc = dynamic_cast<CVeltraxDoc*>(&document);
        if (!doc) {
            host.OpenWindow(document); // a document of another class: one window
            return;
        }
        VShell& shell = state->app->Shell();
        if (isNew) {
            // The four views of a new workspace: Top, Front, Right and Camera, in a quad view.
            std::vector<VWorkspaceViewWidget*> widgets;
            std::vector<VFrameWindow*> frames;
            const size_t count = doc->Views().size();
            for (size_t i = 0; i < count; ++i) {
                VChildFrame* frame = host.OpenWindow(*doc);
                if (VWorkspaceViewWidget* widget = WidgetOf(frame)) {
                    widgets.push_back(widget);
                    frames.push_back(frame);
                }
            }
            shell.SetStatusText("Arranging workspace windows into a quad-view");
            PlaceQuadView(frames, host.ClientSize());
            doc->SetModifiedFlag();
            for (VWorkspaceViewWidget* widget : widgets) {
                widget->View().ResetView();
                widget->StartRecordingPlacement();
            }
            return;
        }
        // An opened workspace: one window per record (a file without any gets one
        // window of its own), each placed as its record says.
        const size_t records = doc->Views().size();
        const size_t count = std::clamp<size_t>(records, 1, kMaxWorkspaceWindows);
        for (size_t i = 0; i < count; ++i) {
            VWorkspaceViewWidget* widget = WidgetOf(host.OpenWindow(*doc));
            if (!widget) continue;
            // A file without any view record leaves the one window as it was made.
            if (i < records)
                widget->View().ApplyRecord();
            else
                widget->View().SyncScrollBars();
            widget->StartRecordingPlacement();
        }
        if (records > kMaxWorkspaceWindows)
            shell.MessageBox("This workspace records " + std::to_string(records) +
                                 " windows; the first " + std::to_string(kMaxWorkspaceWindows) +
                                 " are shown.",
                             VMessageButtons::Ok, VMessageIcon::Information);
        doc->SetModifiedFlag(false);
    };
}
