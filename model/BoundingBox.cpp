// VBoundingBox: bounds, corners and their world positions.
#include "model/BoundingBox.h"

#include "model/Axis.h"

// Gathers the extent of points and derives the eight corners of the box from it. Call Reset, then
// Include for the points, then SetOtherCorners, and only then UpdateWorldPositions, which maps the
// corners as they stand.
VELTRAX_IMPLEMENT_ABSTRACT(VBoundingBox, VDrawable::classInfo);

const std::array<std::array<int, 2>, VBoundingBox::kEdgeCount> VBoundingBox::kEdges = {{
    {0, 1},
    {2, 3},
    {4, 5},
    {6, 7}, // along x
    {0, 2},
    {1, 3},
    {4, 6},
    {5, 7}, // along y
    {0, 4},
    {1, 5},
    {2, 6},
    {3, 7}, // along z
}};

void VBoundingBox::Reset() {
    corners[0].localPosition.Set(1e14, 1e14, 1e14);
    corners[7].localPosition.Set(-1e14, -1e14, -1e14);
}

// Both bounds are tested separately because the first value after Reset must set both: x = 5
// exceeds -1e14 and also lies below 1e14.
void VBoundingBox::Include(const CVector& v) {
    CVector& lo = corners[0].localPosition;
    CVector& hi = corners[7].localPosition;
    if (v.x > hi.x) hi.x = v.x;
    if (v.x < lo.x) lo.x = v.x;
    if (v.y > hi.y) hi.y = v.y;
    if (v.y < lo.y) lo.y = v.y;
    if (v.z > hi.z) hi.z = v.z;
    if (v.z < lo.z) lo.z = v.z;
}

bool VBoundingBox::IsEmpty() const {
    return Maximum().x < Minimum().x;
}

void VBoundingBox::SetOtherCorners() {
    const CVector lo = Minimum();
    const CVector hi = Maximum();
    // Corners 0 and 7 hold the bounds and are skipped; 5 is binary 101, which gives (hi.x, lo.y,
    // hi.z).
    for (int i = 1; i < 7; ++i)
        corners[size_t(i)].localPosition.Set(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y,
                                             i & 4 ? hi.z : lo.z);
}

void VBoundingBox::UpdateWorldPositions(const VAxis& axis) {
    for (VPoint& corner : corners)
        axis.UpdateWorldPosition(corner);
}
