// The paint of a workspace view.
#include "view/ViewPaint.h"

#include "framework/Surface.h"
#include "model/Camera.h"
#include "model/ViewTran.h"
#include "view/ElementPainter.h"
#include "view/PaintPieces.h"

// Draws the fixed marks in a view's bottom-left corner and runs a whole paint in one go. The
// indicator and the labels measure from the same corner, so that the letters sit just past the
// ends of the axis lines and the offsets of both must change together. PaintView passes its
// request on to VPaintInPieces.
void PrepareSurface(VSurface& surface) {
    surface.SetBackgroundTransparent(true);
}

void DrawAxisIndicator(const VViewTran& view, VSurface& surface) {
    if (view.IsCameraView()) return;
    const int h = view.GetClientBottom();
    // SelectPen returns the pen it replaces, which goes back at the end so that later drawing
    // keeps it. With h = 300 the lines meet at (4, 296).
    const VPen previous = surface.SelectPen({VPen::Style::Solid, 2, {0, 0, 0}});
    surface.MoveTo(4, h - 4);
    surface.LineTo(34, h - 4);
    surface.MoveTo(4, h - 4);
    surface.LineTo(4, h - 34);
    surface.SelectPen(previous);
}

void DrawViewLabels(const VViewTran& view, VSurface& surface) {
    const int h = view.GetClientBottom();
    const char* across = nullptr;
    const char* up = nullptr;
    switch (view.GetKind()) {
    case VViewTran::kTop:
        across = "Y";
        up = "X-";
        break;
    case VViewTran::kFront:
        across = "Y";
        up = "Z";
        break;
    case VViewTran::kRight:
        across = "X-";
        up = "Z";
        break;
    case VViewTran::kCamera:
        surface.TextOut(4, h - 4, view.GetCamera()->GetName());
        return;
    default:
        return;
    }
    surface.TextOut(36, h - 4, across);
    surface.TextOut(3, h - 36, up);
}

void PaintView(const VPaintRequest& request, VSurface& surface,
               const VSurfaceFactory& freshSurface) {
    PaintView(request, surface, freshSurface, ElementPainter());
}

void PaintView(const VPaintRequest& request, VSurface& surface, const VSurfaceFactory& freshSurface,
               const VElementPainter& painter) {
    // One piece and null layers, so Draw(0) is the only draw call before Finish.
    VPaintInPieces paint(request, surface, freshSurface, nullptr, 1, painter);
    paint.Draw(0);
    paint.Finish();
}
