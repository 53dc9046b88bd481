// Wireframe drawing of a polygon: its closed outline, clipped at the near plane in Camera views,
// and its markers.
#include "framework/Surface.h"
#include "model/Camera.h"
#include "model/DrawMode.h"
#include "model/Point.h"
#include "model/Polygon.h"
#include "model/ViewTran.h"

// Draws a polygon as one connected line, projecting its points directly in a parallel view and
// clipping them against the lens distance otherwise. The clipped path first stores camera-space
// positions in the points' scratch fields, then walks the edges reading them back. DrawHandle adds
// the point markers before the polygon's own marker, except when erasing.
void VPolygon::Draw(const VViewTran& view, VSurface& surface, int mode) {
    if (mode == kDrawRepeat) {
        mode = lastDrawMode;
        // A polygon last erased stays invisible until something draws it in another mode.
        if (mode == kDrawErase) return;
    }
    mode = ResolveDrawMode(mode);
    // An empty list has no head or tail to start the outline from.
    if (points.IsEmpty()) return;
    VPen previous = view.SelectDrawPen(surface, mode, kPenBlack);
    if (view.IsParallel()) {
        VPixel first = view.WorldToScreenPoint(*static_cast<VPoint*>(points.GetHead()));
        surface.MoveTo(first.x, first.y);
        for (auto it = std::next(points.begin()); it != points.end(); ++it) {
            VPixel p = view.WorldToScreenPoint(*static_cast<VPoint*>(*it));
            surface.LineTo(p.x, p.y);
        }
        surface.LineTo(first.x, first.y);
    } else {
        const VCamera& camera = *view.GetCamera();
        for (VDrawable* d : points) {
            VPoint* p = static_cast<VPoint*>(d);
            p->scratch = camera.ToCameraSpace(p->worldPosition);
        }
        const double f = camera.LensDistance();
        bool started = false;
        auto emit = [&](const CVector& c) {
            VPixel p = view.WorldToScreenPoint(c);
            if (started) {
                surface.LineTo(p.x, p.y);
            } else {
                surface.MoveTo(p.x, p.y);
                started = true;
            }
        };
        // Starting from the last point makes the loop's first step the closing edge, from last to
        // first.
        const CVector& last = static_cast<VPoint*>(points.GetTail())->scratch;
        if (last.z > f) emit(last);
        const CVector* before = &last;
        for (VDrawable* d : points) {
            const CVector& q = static_cast<VPoint*>(d)->scratch;
            const CVector& p = *before;
            // The ends lie on different sides of f, so the divisor cannot be zero. With f = 3, p.z
            // = 2 and q.z = 6 the factor is 1/4, which gives a point at z = 3.
            if ((p.z > f) != (q.z > f)) emit(p + (q - p) * ((f - p.z) / (q.z - p.z)));
            if (q.z > f) emit(q);
            before = &q;
        }
    }
    surface.SelectPen(previous);
}

void VPolygon::DrawHandle(const VViewTran& view, VSurface& surface, int mode) {
    mode = ResolveHandleMode(mode);
    if (mode != kDrawErase)
        for (VDrawable* p : points)
            p->DrawHandle(view, surface, kDrawOutline);
    VDrawable::DrawHandle(view, surface, mode);
}
