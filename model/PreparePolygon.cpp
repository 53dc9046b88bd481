// Scene preparation of a polygon: plane normal, plane constant, dominant axis and projected bounds.
#include "model/Point.h"
#include "model/Polygon.h"

#include <cmath>

void VPolygon::PrepareForRender() {
    // A polygon of fewer than three points has no plane: it gets the zero
    // normal, which no ray hits, and adds nothing to its points' normals.
    if (points.GetCount() < 3) {
        normal = CVector();
        planeD = 0.0;
        dominantAxis = 1;
        maxU = minU = maxV = minV = 0.0;
        return;
    }
    auto it = points.begin();
    const CVector p1 = static_cast<VPoint*>(*it++)->worldPosition;
    const CVector p2 = static_cast<VPoint*>(*it++)->worldPosition;
    const CVector p3 = static_cast<VPoint*>(*it)->worldPosition;
    normal = CVector::Cross(p3 - p2, p2 - p1);
    normal.Normalize();
    planeD = CVector::Dot(normal, p1);

    dominantAxis = 1;
    double largest = std::fabs(normal.x);
    if (std::fabs(normal.y) > largest) {
        dominantAxis = 2;
        largest = std::fabs(normal.y);
    }
    if (std::fabs(normal.z) > largest) dominantAxis = 3;

    bool first = true;
    for (VDrawable* d : points) {
        VPoint* p = static_cast<VPoint*>(d);
        p->scratch.AddTo(normal);
        double u = 0.0, v = 0.0;
        CVector::DropAxis(p->worldPosition, dominantAxis, u, v);
        if (first) {
            minU = maxU = u;
            minV = maxV = v;
            first = false;
            continue;
        }
        if (u < minU) minU = u;
        if (u > maxU) maxU = u;
        if (v < minV) minV = v;
        if (v > maxV) maxV = v;
    }
}
