// The workspace document kind: workspace documents, their view windows, and how a new or
// opened workspace opens its windows.
#pragma once

#include <cstddef>

class VApplication;

/// The most windows an opened workspace shows; records beyond them are kept
/// (and saved again) without a window.
inline constexpr size_t kMaxWorkspaceWindows = 64;

/// Gives the application's workspace kind its view windows and its way of
/// opening them: four windows arranged as a quad view for a new workspace, one
/// per view record (placed as recorded) for an opened one.
void PlugInWorkspaceKind(VApplication& app);
