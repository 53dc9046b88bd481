// Centring views on the selection: the box of what is selected and where it puts a view.
#pragma once

#include <string>

class VBoundingBox;
class VObList;
class VViewTran;

/// True when some selected root has a selected element in its list for the
/// level (at the Root level: when any root is selected). Enables the four
/// centring commands.
bool HasSelectionToCenter(VObList& roots, int level);

/// Gathers the extent of the selection: at the Root level every selected
/// root's extent, below it every selected element of the selected roots'
/// lists for the level.
void GatherSelectionBox(VObList& roots, int level, VBoundingBox& box);

/// True when the box is enough to centre on: without zoom it must not be
/// empty, with zoom it must have a positive extent on all three axes.
bool CanCenterOnBox(const VBoundingBox& box, bool zoom);

/// Centres a parallel view on the box (with zoom, the View Width takes the
/// box's width or its height at the window's proportions, whichever is larger,
/// kept within 1 to 30000). Camera views are left alone; false for them.
bool CenterViewOnBox(VViewTran& view, const VBoundingBox& box, bool zoom);

/// The status text of a centring command: for this view or all views, with or
/// without zoom, done or refused for too little selected.
std::string CenterStatusText(bool zoom, bool allViews, bool done);
