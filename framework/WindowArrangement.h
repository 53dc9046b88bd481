// Window arrangements in the client area: quad view, custom stores, restore,
// minimise, proportional rescaling and icon rows.
#pragma once

#include "framework/FrameWindow.h"
#include "framework/WinSnapshot.h"

#include <span>
#include <string>
#include <vector>

using VFrameWindows = std::span<VFrameWindow* const>;

/// The quad-view rectangle of a view kind: half the client area less two pixels
/// each way, Top at the top left, Camera top right, Front bottom left, Right
/// bottom right. An empty rectangle for windows of no view kind.
VRect QuadRect(VViewKind kind, VSize client);

/// Restores every window and places it on its kind's quadrant.
void PlaceQuadView(VFrameWindows windows, VSize client);

/// Records the windows' normal rectangles into the store under the given name,
/// at most four per kind (later windows of a full kind are left out). Does
/// nothing and returns false when there are no windows or the client area is empty.
bool TakeSnapshot(VWinSnapshot& store, const std::string& name, VFrameWindows windows,
                  VSize client);

/// Places the windows from the store, in order and per kind, while the kind
/// has rectangles left; the others stay where they are.
void ApplySnapshot(const VWinSnapshot& store, VFrameWindows windows, VSize client);

void RestoreAll(VFrameWindows windows);
void MinimizeAll(VFrameWindows windows);

/// A rectangle scaled with the client area: left and right by the change of
/// width, top and bottom by the change of height, truncated.
VRect RescaleRect(const VRect& rect, VSize oldClient, VSize newClient);

/// Where a recorded window opens in a client area: at least the minimum size and
/// at most the client area's; a window that reaches past the right or bottom edge
/// is first made smaller where it stands (down to the minimum), so that a tiled
/// arrangement recorded on a larger screen stays tiled, and only then moved in.
/// An empty client area (not laid out yet) only applies the minimum size.
VRect KeepInsideClient(const VRect& rect, VSize client, VSize minimum);

/// Moves and sizes every window that is neither minimised nor maximised in
/// proportion to the change of the client area.
void RescaleNormalWindows(VFrameWindows windows, VSize oldClient, VSize newClient);

/// The menu text of "&1 Custom" / "&2 Custom" for store 0 or 1: the store's
/// name in place of "Custom" when it holds an arrangement.
std::string CustomArrangementText(const VWinSnapshot& store, int index);

/// Where minimised windows go when icons are arranged: rows along the bottom
/// of the client area, left to right, each row above the previous one.
std::vector<VRect> IconPositions(int count, VSize iconSize, VSize client);
