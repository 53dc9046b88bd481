// Wireframe drawing of a placement frame: three labelled arms.
#include "framework/Surface.h"
#include "model/Axis.h"
#include "model/DrawMode.h"
#include "model/ViewTran.h"

// Projects the frame's origin and its three arm tips into the view and draws a line from the
// origin to each tip, with the resolved mode choosing the pen.
void VAxis::Draw(const VViewTran& view, VSurface& surface, int mode) {
    mode = ResolveDrawMode(mode);
    // A view that is not parallel draws the frame only while it shows editing objects.
    if (!view.IsParallel() && !view.ShowsEditingObjects()) return;
    VPen previous = view.SelectDrawPen(surface, mode, penKind);
    surface.SetTextAlign({VTextAlign::Horizontal::Center, VTextAlign::Vertical::Baseline});
    const double length = armLength;
    const VPixel origin = view.WorldToScreenPoint(view.ToViewSpace(ToWorld(CVector())));
    const CVector arms[3] = {{length, 0, 0}, {0, length, 0}, {0, 0, length}};
    const char* labels[3] = {"x", "y", "z"};
    // The two rubber modes draw bare lines without letters.
    const bool labelled = mode != kDrawRubber && mode != kDrawRubberBox;
    for (int i = 0; i < 3; ++i) {
        VPixel end = view.WorldToScreenPoint(view.ToViewSpace(ToWorld(arms[i])));
        surface.MoveTo(origin.x, origin.y);
        surface.LineTo(end.x, end.y);
        if (labelled) surface.TextOut(end.x, end.y, labels[i]);
    }
    surface.SelectPen(previous);
}
