// Centring views on the selection.
#include "view/CenterOnSelection.h"

#include "model/BoundingBox.h"
#include "model/Drawable.h"
#include "model/ObList.h"
#include "model/ViewTran.h"

#include <algorithm>

namespace {

/// The list of elements the level addresses in a root, or null.
VObList* LevelList(VDrawable* root, int level) {
    // The cast is unchecked: the list passed in must hold nothing but roots.
    return static_cast<VRoot*>(root)->GetLevelList(level);
}

} // namespace

bool HasSelectionToCenter(VObList& roots, int level) {
    for (VDrawable* root : roots) {
        // Elements count only under a selected root, even if they are selected themselves.
        if (!root->IsSelected()) continue;
        if (level == 0) return true;
        // A root without a list for this level adds nothing and the search goes on.
        if (VObList* list = LevelList(root, level))
            for (VDrawable* element : *list)
                if (element->IsSelected()) return true;
    }
    return false;
}

// Follows the same selection rules as HasSelectionToCenter. The box is only expanded, never
// cleared, so the caller decides what it starts from.
void GatherSelectionBox(VObList& roots, int level, VBoundingBox& box) {
    for (VDrawable* root : roots) {
        if (!root->IsSelected()) continue;
        if (level == 0) {
            root->ExpandBox(box);
            continue;
        }
        if (VObList* list = LevelList(root, level))
            for (VDrawable* element : *list)
                if (element->IsSelected()) element->ExpandBox(box);
    }
}

bool CanCenterOnBox(const VBoundingBox& box, bool zoom) {
    const CVector& lo = box.Minimum();
    const CVector& hi = box.Maximum();
    // Relies on an empty box having its minimum above its maximum. A single point passes here but
    // fails with zoom, as does a flat plane.
    if (!zoom) return lo.x <= hi.x;
    return lo.x < hi.x && lo.y < hi.y && lo.z < hi.z;
}

bool CenterViewOnBox(VViewTran& view, const VBoundingBox& box, bool zoom) {
    const CVector& lo = box.Minimum();
    const CVector& hi = box.Maximum();
    double hMin = 0, hExtent = 0, vMin = 0, vExtent = 0;
    switch (view.GetKind()) {
    case VViewTran::kTop:
        hMin = lo.y, hExtent = hi.y - lo.y, vMin = lo.x, vExtent = hi.x - lo.x;
        break;
    case VViewTran::kFront:
        // Screen vertical runs against z, so the range is negated and its ends swap: z from 10 to
        // 50 gives vMin -50, extent 40 and centre -30.
        hMin = lo.y, hExtent = hi.y - lo.y, vMin = -hi.z, vExtent = hi.z - lo.z;
        break;
    case VViewTran::kRight:
        hMin = -hi.x, hExtent = hi.x - lo.x, vMin = -hi.z, vExtent = hi.z - lo.z;
        break;
    default:
        return false;
    }
    if (zoom) {
        // A window without height has no proportions: the width alone decides.
        const int w = view.GetClientRight(), h = view.GetClientBottom();
        // The width at which the box's height just fits. Extents of 100 by 80 in a 400 by 200
        // window give 80 * 400 / 200 = 160, which exceeds 100 and becomes the View Width.
        const double heightAtWidth = h > 0 ? vExtent * double(w) / double(h) : 0.0;
        const double width = std::max(hExtent, heightAtWidth);
        // Every projection divides by the View Width, and the other ways of
        // setting it keep it within 1 to 30000.
        view.SetViewWidth(std::clamp<int>(TruncateToShort(width), 1, 30000));
    }
    view.SetCenter(TruncateToShort(hMin + 0.5 * hExtent), TruncateToShort(vMin + 0.5 * vExtent));
    return true;
}

// A refusal reads the same for one view or all.
std::string CenterStatusText(bool zoom, bool allViews, bool done) {
    if (!done)
        return zoom ? "Not enough selected to center and zoom" : "Not enough selected to center";
    if (zoom)
        return allViews ? "Centered and zoomed all views onto the selection"
                        : "Centered and zoomed current view onto the selection";
    return allViews ? "Centered all views onto the selection"
                    : "Centered current view onto the selection";
}
