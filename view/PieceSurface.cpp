// VPieceSurface: passing drawing on while noting what it took from the starting state.
#include "view/PieceSurface.h"

// Passes drawing on to a target surface while noting which parts of an assumed starting state the
// drawing relied on and which it set itself. Selections are reported through Own, drawing and
// queries through Use. Afterwards DrewAsFrom tells whether another starting state would have given
// the same drawing, and EndStateFrom what state the piece leaves behind. VPaintInPieces::Finish
// calls them in that order for each piece, handing the state from one to the next.
VSurfaceState StateOf(const VSurface& surface) {
    VSurfaceState s;
    s.pen = surface.CurrentPen();
    s.brush = surface.CurrentBrush();
    s.rasterOp = surface.CurrentRasterOp();
    s.textColor = surface.CurrentTextColor();
    s.align = surface.CurrentTextAlign();
    s.transparentBackground = surface.IsBackgroundTransparent();
    return s;
}

// The drawing position is not part of VSurfaceState, so a caller that needs it must follow with
// MoveTo, as VPaintInPieces::Finish does.
void SelectState(VSurface& surface, const VSurfaceState& s) {
    surface.SelectPen(s.pen);
    surface.SelectBrush(s.brush);
    surface.SetRasterOp(s.rasterOp);
    surface.SetTextColor(s.textColor);
    surface.SetTextAlign(s.align);
    surface.SetBackgroundTransparent(s.transparentBackground);
}

VPieceSurface::VPieceSurface(VSurface& target, const VSurfaceState& assumedStart)
    : target(target), start(assumedStart), state(assumedStart) {
    // Brings the target in line with `state`. It goes to the target directly, so these selections
    // do not count as the piece's own.
    SelectState(target, assumedStart);
}

VPen VPieceSurface::SelectPen(const VPen& pen) {
    // Own is also told whether the pen equals the assumed one, since such a selection may only be
    // putting the starting pen back, and so still depend on the start. The other setters do the
    // same.
    Own(kPen, pen == start.pen);
    state.pen = pen;
    return target.SelectPen(pen);
}

VBrush VPieceSurface::SelectBrush(const VBrush& brush) {
    Own(kBrush, brush == start.brush);
    state.brush = brush;
    return target.SelectBrush(brush);
}

VRasterOp VPieceSurface::SetRasterOp(VRasterOp op) {
    Own(kRasterOp, op == start.rasterOp);
    state.rasterOp = op;
    return target.SetRasterOp(op);
}

VColor VPieceSurface::SetTextColor(VColor color) {
    Own(kTextColor, color == start.textColor);
    state.textColor = color;
    return target.SetTextColor(color);
}

VTextAlign VPieceSurface::SetTextAlign(VTextAlign align) {
    Own(kTextAlign, align == start.align);
    state.align = align;
    return target.SetTextAlign(align);
}

void VPieceSurface::SetBackgroundTransparent(bool transparent) {
    Own(kBackground, transparent == start.transparentBackground);
    state.transparentBackground = transparent;
    target.SetBackgroundTransparent(transparent);
}

// The raster operation is added for every kind of drawing, as it affects them all. `inverted` is
// never cleared here: one inverting call makes Finish draw a later piece again, because a layer
// does not hold the pixels below it.
void VPieceSurface::Drawing(uint8_t parts) {
    Use(parts | kRasterOp);
    if (state.rasterOp == VRasterOp::Invert) inverted = true;
}

void VPieceSurface::MoveTo(int px, int py) {
    // Setting the position takes nothing from the start, so no use is noted.
    ownParts |= kPosition;
    x = px;
    y = py;
    target.MoveTo(px, py);
}

void VPieceSurface::LineTo(int px, int py) {
    // Noted before the position becomes the piece's own, since the line begins at the old one.
    Drawing(kPen | kPosition);
    ownParts |= kPosition;
    x = px;
    y = py;
    target.LineTo(px, py);
}

void VPieceSurface::Rectangle(int left, int top, int right, int bottom) {
    Drawing(kPen | kBrush);
    target.Rectangle(left, top, right, bottom);
}

void VPieceSurface::FillRect(int left, int top, int right, int bottom, const VBrush& brush) {
    // The brush comes as an argument, so the selected pen and brush do not matter.
    Drawing(0);
    target.FillRect(left, top, right, bottom, brush);
}

void VPieceSurface::TextOut(int px, int py, const std::string& text) {
    Drawing(kTextColor | kTextAlign | kBackground);
    target.TextOut(px, py, text);
}

void VPieceSurface::SetPixel(int px, int py, VColor color) {
    Drawing(0);
    target.SetPixel(px, py, color);
}

VPen VPieceSurface::CurrentPen() const {
    // Asking counts as using, because the caller may act on the answer.
    Use(kPen);
    return state.pen;
}

VBrush VPieceSurface::CurrentBrush() const {
    Use(kBrush);
    return state.brush;
}

VRasterOp VPieceSurface::CurrentRasterOp() const {
    Use(kRasterOp);
    return state.rasterOp;
}

VColor VPieceSurface::CurrentTextColor() const {
    Use(kTextColor);
    return state.textColor;
}

VTextAlign VPieceSurface::CurrentTextAlign() const {
    Use(kTextAlign);
    return state.align;
}

bool VPieceSurface::IsBackgroundTransparent() const {
    Use(kBackground);
    return state.transparentBackground;
}

bool VPieceSurface::DrewAsFrom(const VSurfaceState& actual) const {
    // Only parts in this mask are compared. If the actual text colour differs but the piece never
    // relied on it, the piece still fits; a differing pen it drew with makes it fail.
    const uint8_t used = usedFromStart | lastSelectedAsStart;
    // The position it started at is nobody's to know: a piece must move before it draws.
    return !(used & kPosition) && (!(used & kPen) || actual.pen == start.pen) &&
           (!(used & kBrush) || actual.brush == start.brush) &&
           (!(used & kRasterOp) || actual.rasterOp == start.rasterOp) &&
           (!(used & kTextColor) || actual.textColor == start.textColor) &&
           (!(used & kTextAlign) || actual.align == start.align) &&
           (!(used & kBackground) || actual.transparentBackground == start.transparentBackground);
}

// Parts the piece never set pass through from `actual`. If it set only the text colour to blue and
// `actual` has a red pen, the result has the red pen and blue text.
VSurfaceState VPieceSurface::EndStateFrom(const VSurfaceState& actual) const {
    VSurfaceState end = actual;
    if (ownParts & kPen) end.pen = state.pen;
    if (ownParts & kBrush) end.brush = state.brush;
    if (ownParts & kRasterOp) end.rasterOp = state.rasterOp;
    if (ownParts & kTextColor) end.textColor = state.textColor;
    if (ownParts & kTextAlign) end.align = state.align;
    if (ownParts & kBackground) end.transparentBackground = state.transparentBackground;
    return end;
}
