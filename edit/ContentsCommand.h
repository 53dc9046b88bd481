// "Contents": read-only summaries of the selection, or of the whole workspace.
#pragma once

#include "framework/Shell.h"

#include <vector>

class CVeltraxDoc;
struct VEditContext;

/// Whether Contents is enabled: some selected element at the level has contents, or
/// nothing is selected at the root level.
bool CanShowContents(CVeltraxDoc& doc);
/// The "Workspace Contents" lines: points, polygons, layers, objects, cameras, lights, forms.
std::vector<VContentsLine> WorkspaceContents(const CVeltraxDoc& doc);
/// Shows the contents of every selected element at the level (the workspace's when
/// nothing is selected at the root level).
void ContentsCommand(VEditContext& ctx);
