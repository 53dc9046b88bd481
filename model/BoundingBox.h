// VBoundingBox: the box around a form, drawn in its place while dragging or in Quick Draw.
#pragma once

#include "model/Drawable.h"
#include "model/Point.h"

#include <array>

class VAxis;

/// An axis-aligned box held as eight corner points: the minimum and maximum
/// corners (their local positions hold the bounds) and the six others. Also
/// used to gather the extent of a selection. Never written to a stream.
class VBoundingBox : public VDrawable {
    VELTRAX_DECLARE_CLASS(VBoundingBox)
public:
    /// Corners are numbered by bits: bit 0 takes x, bit 1 y, bit 2 z from the
    /// maximum (set) or minimum (clear); corner 0 is the minimum, 7 the maximum.
    static constexpr int kCornerCount = 8;
    static constexpr int kEdgeCount = 12;
    /// The corner pairs of the twelve edges, in drawing order.
    static const std::array<std::array<int, 2>, kEdgeCount> kEdges;

    VBoundingBox() { Reset(); }

    /// Minimum (1e14, 1e14, 1e14), maximum (-1e14, -1e14, -1e14): empty.
    void Reset();
    /// Widens the bounds on each axis to include v.
    void Include(const CVector& v);
    /// True while the maximum x lies below the minimum x.
    bool IsEmpty() const;
    const CVector& Minimum() const { return corners[0].localPosition; }
    const CVector& Maximum() const { return corners[7].localPosition; }
    VPoint& MinimumCorner() { return corners[0]; }
    VPoint& MaximumCorner() { return corners[7]; }
    VPoint& Corner(int index) { return corners[size_t(index)]; }
    const VPoint& Corner(int index) const { return corners[size_t(index)]; }

    /// Sets the six other corners from the minimum and maximum.
    void SetOtherCorners();
    /// Every corner's world position = axis applied to its local position.
    void UpdateWorldPositions(const VAxis& axis);

    bool IsValid() const { return valid != 0; }
    void SetValid(bool flag) { valid = flag ? 1 : 0; }

private:
    std::array<VPoint, kCornerCount> corners;
    int16_t valid = 0;
};
