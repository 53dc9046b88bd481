// VPolygon: an ordered ring of references to points of its form, with its render-time plane data.
#pragma once

#include "model/Drawable.h"
#include "model/ObList.h"
#include "model/Vector.h"

class VPoint;

/// A polygon of a layer. Its point list refers to points owned by the form;
/// the ring closes from the last point back to the first.
class VPolygon : public VDrawable {
    VELTRAX_DECLARE_CLASS(VPolygon)
public:
    VPolygon() = default;
    VPolygon(const VPolygon&) = delete;
    VPolygon& operator=(const VPolygon&) = delete;

    /// Average of the points' world positions ((0, 0, 0) without points).
    CVector GetPosition() const override;
    /// Average of the points' local positions ((0, 0, 0) without points).
    CVector LocalCentroid() const;
    bool Contains(const VPoint* point) const;
    /// Three points always; more when every further point lies within 0.001 of
    /// the plane through the first three (whose unit normal is stored); fewer never.
    bool IsPlanar();
    bool IsPolygon() const override { return true; }
    bool HasContents() const override { return true; }
    /// "Polygon Contents": the number of points.
    void ShowContents(VShell& shell) override;

    /// Computes normal, plane constant, dominant axis and projected bounds, and
    /// adds the normal to every point's scratch vector (the vertex normal sum).
    void PrepareForRender() override;

    /// Appends a point to the ring.
    void AddPoint(VPoint* point);
    VObList& Points() { return points; }
    const VObList& Points() const { return points; }
    /// The polygon with its ring (the points belong to the form).
    size_t HeldBytes() const override { return sizeof(VPolygon) + points.HeldBytes(false); }

    bool IsMarked() const { return marked != 0; }
    void SetMarked(bool flag) { marked = flag ? 1 : 0; }

    void AttachJournal(VChangeJournal* journal) override { points.SetJournal(journal); }

    /// WORD 1, the drawable part, then the point list (references, ring order).
    void Serialize(VArchiveStream& ar) override;

    CVector normal;
    int16_t dominantAxis = 3;
    double planeD = 0.0;
    double maxU = 0.0, minU = 0.0, maxV = 0.0, minV = 0.0;

private:
    VObList points;
    uint8_t marked = 0;
};
