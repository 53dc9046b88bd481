// Wireframe drawing of a form: its frame with its polygons or its box, its markers by level
// and the redraw of polygons touched by moved points.
#include "model/Camera.h"
#include "model/DrawMode.h"
#include "model/Layer.h"
#include "model/Object.h"
#include "model/Point.h"
#include "model/Polygon.h"
#include "model/ViewTran.h"

void VObject::Draw(const VViewTran& view, VSurface& surface, int mode) {
    const int resolved = ResolveDrawMode(mode);
    const bool asBox = resolved == kDrawRubberBox || resolved == kDrawPlain || quickDraw;
    if (asBox && !box.IsValid()) RecomputeBounds();
    if (view.IsCameraView()) {
        const VCamera& camera = *view.GetCamera();
        for (VDrawable* d : points) {
            VPoint* point = static_cast<VPoint*>(d);
            point->scratch = camera.ToCameraSpace(point->worldPosition);
        }
        if (asBox)
            for (int i = 0; i < VBoundingBox::kCornerCount; ++i)
                box.Corner(i).scratch = camera.ToCameraSpace(box.Corner(i).worldPosition);
    }
    // The frame, the box and the polygons get the mode as received, so a repeat
    // lets each of them use the mode it remembers.
    axis.Draw(view, surface, mode);
    if (asBox) {
        box.Draw(view, surface, mode);
        return;
    }
    for (VDrawable* layer : layers)
        static_cast<VLayer*>(layer)->DrawPolygons(view, surface, mode);
}

void VObject::DrawHandle(const VViewTran& view, VSurface& surface, int mode) {
    axis.DrawHandle(view, surface, mode);
}

void VObject::DrawLevel(int level, const VViewTran& view, VSurface& surface, int mode) {
    if (level == 0) {
        Draw(view, surface, mode);
        return;
    }
    if (level != 1 || mode == kDrawRubber || mode == kDrawRubberBox) return;
    for (VDrawable* layer : layers)
        for (VDrawable* d : static_cast<VLayer*>(layer)->Polygons())
            if (static_cast<VPolygon*>(d)->IsMarked()) d->Draw(view, surface, mode);
}

void VObject::DrawLevelHandles(int level, const VViewTran& view, VSurface& surface, int mode) {
    if (level == 3) {
        const int pointMode = mode == kDrawErase ? kDrawErase : kDrawOutline;
        for (VDrawable* point : points)
            point->DrawHandle(view, surface, pointMode);
    }
    VRoot::DrawLevelHandles(level, view, surface, mode);
}
