// Wireframe drawing of a camera: lines from the eye to its look and up points.
#include "framework/Surface.h"
#include "model/Camera.h"
#include "model/DrawMode.h"
#include "model/ViewTran.h"

// Projects the eye, look and up points to pixels and joins the eye to the other two, adding
// letters unless a rubber mode is active. The mode is resolved before the visibility test, which
// skips a camera in its own view. Draw puts back the pen it found, and DrawHandle hands one
// resolved marker mode to the three points.
void VCamera::Draw(const VViewTran& view, VSurface& surface, int mode) {
    mode = ResolveDrawMode(mode);
    if (view.IsCameraView() && (!view.ShowsEditingObjects() || view.GetCamera() == this)) return;
    VPen previous = view.SelectDrawPen(surface, mode, kPenGrey);
    const VPixel e = view.WorldToScreenPoint(view.ToViewSpace(eye.worldPosition));
    const VPixel l = view.WorldToScreenPoint(view.ToViewSpace(look.worldPosition));
    const VPixel u = view.WorldToScreenPoint(view.ToViewSpace(up.worldPosition));
    surface.MoveTo(e.x, e.y);
    surface.LineTo(l.x, l.y);
    // LineTo left the position at the look point, so the second line must start from the eye
    // again.
    surface.MoveTo(e.x, e.y);
    surface.LineTo(u.x, u.y);
    if (mode != kDrawRubber && mode != kDrawRubberBox) {
        surface.SetTextAlign({VTextAlign::Horizontal::Center, VTextAlign::Vertical::Baseline});
        surface.TextOut(e.x, e.y, "C");
        surface.TextOut(l.x, l.y, "*");
        surface.TextOut(u.x, u.y, "U");
    }
    surface.SelectPen(previous);
}

void VCamera::DrawHandle(const VViewTran& view, VSurface& surface, int mode) {
    mode = ResolveHandleMode(mode);
    eye.DrawHandle(view, surface, mode);
    up.DrawHandle(view, surface, mode);
    look.DrawHandle(view, surface, mode);
}
