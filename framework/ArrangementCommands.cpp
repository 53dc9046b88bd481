// The arrangement commands: status texts, the snapshot dialog and the modified marks.
#include "framework/ArrangementCommands.h"

#include "framework/Document.h"
#include "framework/Shell.h"

// Binds each arrangement command to a method and to an updater that greys its menu item while no
// workspace is active. The methods test for the workspace again, then fetch windows and client
// size from the host at the moment of the call and hand them to the layout functions. Custom
// layouts pass through the shared stores: Snapshot fills one, ApplyCustom lays the windows out
// from it.
VArrangementCommands::VArrangementCommands(VArrangementHost& host, VShell& shell,
                                           std::array<VWinSnapshot, 2>& stores)
    : host(host), shell(shell), stores(stores) {
    using enum VCommandId;
    // Plain host would name the constructor's parameter, which the lambda doesn't capture, hence
    // this->host.
    auto needsWorkspace = [this](VCmdUI& ui) {
        ui.Enable(this->host.ActiveWorkspace() != nullptr);
    };
    Commands().On(
        ArrangeQuad, [this] { QuadView(); }, needsWorkspace);
    Commands().On(
        ArrangeRestore, [this] { Restore(); }, needsWorkspace);
    Commands().On(
        ArrangeMinimize, [this] { Minimize(); }, needsWorkspace);
    Commands().On(
        ArrangeSnapshot1, [this] { Snapshot(0); }, needsWorkspace);
    Commands().On(
        ArrangeSnapshot2, [this] { Snapshot(1); }, needsWorkspace);
    for (int k = 0; k < 2; ++k) {
        // k is captured by value because the handlers outlive the loop; the store is looked up at
        // each update, so the text follows the latest snapshot.
        Commands().On(
            k == 0 ? ArrangeCustom1 : ArrangeCustom2, [this, k] { ApplyCustom(k); },
            [this, k](VCmdUI& ui) {
                ui.SetText(CustomArrangementText(this->stores[k], k));
                ui.Enable(!this->stores[k].IsEmpty() && this->host.ActiveWorkspace() != nullptr);
            });
    }
}

void VArrangementCommands::QuadView() {
    VDocument* workspace = host.ActiveWorkspace();
    if (!workspace) return;
    shell.SetStatusText("Arranging workspace windows into a quad-view");
    PlaceQuadView(host.WorkspaceWindows(), host.ClientSize());
    workspace->SetModifiedFlag();
}

void VArrangementCommands::Snapshot(int store) {
    if (!host.ActiveWorkspace()) return;
    std::vector<VFrameWindow*> windows = host.WorkspaceWindows();
    if (windows.empty()) return;
    // The client size is taken before the dialog, as the layout is now.
    const VSize client = host.ClientSize();
    // The dialog edits this copy, so Cancel leaves the store as it was. A filled store offers its
    // present name again.
    std::string name = stores[store].IsEmpty() ? "Custom" : stores[store].name;
    if (!host.RunCustomArrangementDialog(name)) return;
    TakeSnapshot(stores[store], name, windows, client);
}

void VArrangementCommands::ApplyCustom(int store) {
    if (!host.ActiveWorkspace()) return;
    shell.SetStatusText("Arranging workspace windows into " + stores[store].name +
                        " configuration");
    ApplySnapshot(stores[store], host.WorkspaceWindows(), host.ClientSize());
}

void VArrangementCommands::Restore() {
    VDocument* workspace = host.ActiveWorkspace();
    if (!workspace) return;
    shell.SetStatusText("Restoring all workspace windows");
    RestoreAll(host.WorkspaceWindows());
    workspace->SetModifiedFlag();
}

void VArrangementCommands::Minimize() {
    VDocument* workspace = host.ActiveWorkspace();
    // Returning before the status text means that without a workspace nothing is announced or
    // marked modified.
    if (!workspace) return;
    shell.SetStatusText("Minimizing all workspace windows");
    MinimizeAll(host.WorkspaceWindows());
    workspace->SetModifiedFlag();
}
