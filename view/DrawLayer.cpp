// Wireframe drawing of a layer: its polygons, its frame and its marker.
#include "model/Layer.h"

void VLayer::Draw(const VViewTran& view, VSurface& surface, int mode) {
    DrawPolygons(view, surface, mode);
}

void VLayer::DrawPolygons(const VViewTran& view, VSurface& surface, int mode) {
    for (VDrawable* polygon : polygons)
        polygon->Draw(view, surface, mode);
}

void VLayer::DrawAxis(const VViewTran& view, VSurface& surface, int mode) {
    VAxis::Draw(view, surface, mode);
}

void VLayer::DrawHandle(const VViewTran& view, VSurface& surface, int mode) {
    DrawAxis(view, surface, mode);
    VDrawable::DrawHandle(view, surface, mode);
}
