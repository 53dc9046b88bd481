// The Window > Arrange Windows commands over the active workspace's windows.
#pragma once

#include "framework/CommandTarget.h"
#include "framework/WindowArrangement.h"

#include <array>
#include <string>
#include <vector>

class VDocument;
class VShell;

/// What the main frame offers the arrangement commands.
class VArrangementHost {
public:
    virtual ~VArrangementHost() = default;
    /// The active workspace, or null when no workspace is active.
    virtual VDocument* ActiveWorkspace() = 0;
    /// The windows of the active workspace in the order of its views.
    virtual std::vector<VFrameWindow*> WorkspaceWindows() = 0;
    /// The size of the client area that holds the document windows.
    virtual VSize ClientSize() const = 0;
    /// Runs the "Custom Arrangement" dialog on the name; false on Cancel.
    virtual bool RunCustomArrangementDialog(std::string& name) = 0;
};

/// Handles Quad View, the two Custom arrangements, their Snapshots, Restore and
/// Minimize; the two stores belong to the application.
class VArrangementCommands : public VCommandTarget {
public:
    VArrangementCommands(VArrangementHost& host, VShell& shell,
                         std::array<VWinSnapshot, 2>& stores);

    void QuadView();
    void Snapshot(int store);
    void ApplyCustom(int store);
    void Restore();
    void Minimize();

private:
    VArrangementHost& host;
    VShell& shell;
    std::array<VWinSnapshot, 2>& stores;
};
