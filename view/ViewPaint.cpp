// The paint of a workspace view.
#include "view/ViewPaint.h"

#include "framework/Surface.h"
#include "model/Camera.h"
#include "model/DrawMode.h"
#include "model/Drawable.h"
#include "model/ObList.h"
#include "model/ViewTran.h"
#include "view/ElementPainter.h"
#include "view/Grid.h"

void PrepareSurface(VSurface& surface) {
    surface.SetBackgroundTransparent(true);
}

void DrawAxisIndicator(const VViewTran& view, VSurface& surface) {
    if (view.IsCameraView()) return;
    const int h = view.GetClientBottom();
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
    const VViewTran& view = request.view;
    DrawGrid(view, request.gridSize, surface);
    surface.SetTextAlign({VTextAlign::Horizontal::Left, VTextAlign::Vertical::Baseline});
    DrawAxisIndicator(view, surface);
    DrawViewLabels(view, surface);
    if (view.IsCameraView() && view.ShowsOwnCamera()) return;

    const int mode = request.thumbTracking ? kDrawPlain : kDrawRepeat;
    for (VDrawable* root : request.roots)
        painter.Draw(*root, view, surface, mode);
    if (request.thumbTracking || !freshSurface) return;

    std::unique_ptr<VSurface> markers = freshSurface();
    if (!markers) return;
    PrepareSurface(*markers);
    for (VDrawable* d : request.roots) {
        // Roots lists hold roots only (the workspace reads them as such).
        if (request.level != 0 && !d->IsSelected()) continue;
        painter.DrawLevelHandles(*static_cast<VRoot*>(d), request.level, view, *markers,
                                 kDrawRepeat);
    }
}
