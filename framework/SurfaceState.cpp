// The selectable state of a drawing surface: selection with the previous value returned.
#include "framework/SurfaceState.h"

#include <utility>

// Each selection copies the current state, replaces one field in the copy and passes it through
// Change, which runs the OnStateChange hook before storing it. Selecting a value equal to the
// current one still runs the hook.
void VStatefulSurface::Change(VSurfaceStateChange what, const VSurfaceState& next) {
    OnStateChange(what, next);
    // Stored last, so if the hook throws, the old selection stays in force.
    state = next;
}

VPen VStatefulSurface::SelectPen(const VPen& pen) {
    VSurfaceState next = state;
    next.pen = pen;
    // Copied before Change, which overwrites the state; passing the returned pen back restores the
    // earlier selection.
    VPen previous = state.pen;
    Change(VSurfaceStateChange::Pen, next);
    return previous;
}

VBrush VStatefulSurface::SelectBrush(const VBrush& brush) {
    VSurfaceState next = state;
    next.brush = brush;
    VBrush previous = state.brush;
    Change(VSurfaceStateChange::Brush, next);
    return previous;
}

VRasterOp VStatefulSurface::SetRasterOp(VRasterOp op) {
    VSurfaceState next = state;
    next.rasterOp = op;
    VRasterOp previous = state.rasterOp;
    Change(VSurfaceStateChange::RasterOp, next);
    return previous;
}

VColor VStatefulSurface::SetTextColor(VColor color) {
    VSurfaceState next = state;
    next.textColor = color;
    VColor previous = state.textColor;
    Change(VSurfaceStateChange::TextColor, next);
    return previous;
}

// Replaces both axes: an align with only Center set also puts vertical back to Top.
VTextAlign VStatefulSurface::SetTextAlign(VTextAlign align) {
    VSurfaceState next = state;
    next.align = align;
    VTextAlign previous = state.align;
    Change(VSurfaceStateChange::TextAlign, next);
    return previous;
}

// Returns no previous value, so a caller that restores it must read IsBackgroundTransparent first.
void VStatefulSurface::SetBackgroundTransparent(bool transparent) {
    VSurfaceState next = state;
    next.transparentBackground = transparent;
    Change(VSurfaceStateChange::Background, next);
}
