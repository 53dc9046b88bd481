// VPolygon: centroids, the planarity test, its contents and its stream record.
#include "model/Polygon.h"

#include "framework/Shell.h"
#include "model/ArchiveStream.h"
#include "model/Point.h"

#include <algorithm>
#include <cmath>
#include <string>

// Works on a ring of shared points and reads their positions afresh on each call, so a moved point
// needs no update here. The centroids average the whole ring, while the planarity test takes its
// plane from the first three points and measures the rest against it. The archive record keeps the
// ring order, which that choice of plane depends on.
VELTRAX_IMPLEMENT_SERIAL(VPolygon, VDrawable::classInfo, 0);

CVector VPolygon::GetPosition() const {
    CVector sum;
    // Without this exit the zero sum would be multiplied by 1/0, giving NaN components.
    if (points.IsEmpty()) return sum;
    for (const VDrawable* p : points)
        sum.AddTo(static_cast<const VPoint*>(p)->worldPosition);
    return sum * (1.0 / double(points.GetCount()));
}

CVector VPolygon::LocalCentroid() const {
    CVector sum;
    if (points.IsEmpty()) return sum;
    for (const VDrawable* p : points)
        sum.AddTo(static_cast<const VPoint*>(p)->localPosition);
    return sum * (1.0 / double(points.GetCount()));
}

bool VPolygon::Contains(const VPoint* point) const {
    return points.Contains(point);
}

bool VPolygon::IsPlanar() {
    size_t n = points.GetCount();
    if (n == 3) return true;
    if (n < 3) return false;
    auto it = points.begin();
    const CVector p1 = static_cast<VPoint*>(*it++)->worldPosition;
    const CVector p2 = static_cast<VPoint*>(*it++)->worldPosition;
    const CVector p3 = static_cast<VPoint*>(*it++)->worldPosition;
    CVector a = p3 - p2, b = p2 - p1;
    normal = CVector::Cross(a, b);
    if (!std::isfinite(CVector::Length(normal))) {
        // Huge coordinates overflow the product (or its length): the edges are
        // scaled down first, which keeps their direction and so the plane.
        const double largest = std::max({std::fabs(a.x), std::fabs(a.y), std::fabs(a.z),
                                         std::fabs(b.x), std::fabs(b.y), std::fabs(b.z)});
        // Edges of length 1e100 give a finite product near 1e200, but Length squares it past the
        // double range; divided by 1e100 they have length 1. An infinite edge cannot be scaled
        // this way and is skipped.
        if (std::isfinite(largest) && largest > 0.0) {
            a = a * (1.0 / largest);
            b = b * (1.0 / largest);
            normal = CVector::Cross(a, b);
        }
    }
    normal.Normalize();
    for (; it != points.end(); ++it) {
        const CVector& p = static_cast<VPoint*>(*it)->worldPosition;
        // With a unit normal the dot product is a distance in world units. For (0,0,0), (1,0,0),
        // (1,1,0) the normal is (0,0,-1), so a fourth point (0,1,0.002) gives 0.002 and fails.
        if (std::fabs(CVector::Dot(normal, p - p1)) > 0.001) return false;
    }
    return true;
}

void VPolygon::ShowContents(VShell& shell) {
    shell.ShowContentsDialog("Polygon Contents", {{"Points", std::to_string(points.GetCount())}});
}

void VPolygon::AddPoint(VPoint* point) {
    points.AddTail(point);
}

void VPolygon::Serialize(VArchiveStream& ar) {
    if (ar.IsStoring()) {
        ar.WriteWord(1);
        VDrawable::Serialize(ar);
        points.SerializeRefs(ar, VPoint::classInfo);
        return;
    }
    if (ar.ReadWord() != 1) return;
    VDrawable::Serialize(ar);
    points.SerializeRefs(ar, VPoint::classInfo);
}
