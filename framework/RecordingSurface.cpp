// A drawing surface that records every drawing call with the state it was made in.
#include "framework/RecordingSurface.h"

#include <utility>

// Turns each drawing call into an entry that holds its coordinates and a copy of the drawing state
// at that moment, so later state changes do not alter earlier entries. The drawing methods start
// from this common entry, add their own values and append it in call order. Moves and lines also
// keep a current position, which gives each line its start. Lines and Texts then pick their kinds
// out of the list.
VRecordingSurface::Op VRecordingSurface::Record(Op::Kind kind) const {
    Op op;
    op.kind = kind;
    op.pen = State().pen;
    op.brush = State().brush;
    op.rasterOp = State().rasterOp;
    op.textColor = State().textColor;
    op.align = State().align;
    return op;
}

void VRecordingSurface::MoveTo(int x, int y) {
    Op op = Record(Op::Kind::MoveTo);
    op.x1 = x;
    op.y1 = y;
    ops.push_back(op);
    currentX = x;
    currentY = y;
}

void VRecordingSurface::LineTo(int x, int y) {
    Op op = Record(Op::Kind::LineTo);
    op.x1 = currentX;
    op.y1 = currentY;
    op.x2 = x;
    op.y2 = y;
    ops.push_back(op);
    // The end becomes the next start: a move to (0, 0) and lines to (5, 0) and (5, 5) record the
    // segments (0, 0, 5, 0) and (5, 0, 5, 5).
    currentX = x;
    currentY = y;
}

void VRecordingSurface::Rectangle(int left, int top, int right, int bottom) {
    Op op = Record(Op::Kind::Rectangle);
    op.x1 = left;
    op.y1 = top;
    op.x2 = right;
    op.y2 = bottom;
    ops.push_back(op);
}

void VRecordingSurface::FillRect(int left, int top, int right, int bottom, const VBrush& fill) {
    Op op = Record(Op::Kind::FillRect);
    op.x1 = left;
    op.y1 = top;
    op.x2 = right;
    op.y2 = bottom;
    // The given brush replaces the selected one that Record copied.
    op.brush = fill;
    ops.push_back(op);
}

void VRecordingSurface::TextOut(int x, int y, const std::string& text) {
    Op op = Record(Op::Kind::Text);
    op.x1 = x;
    op.y1 = y;
    op.text = text;
    ops.push_back(op);
}

void VRecordingSurface::SetPixel(int x, int y, VColor color) {
    Op op = Record(Op::Kind::Pixel);
    op.x1 = x;
    op.y1 = y;
    op.pixelColor = color;
    ops.push_back(op);
}

std::vector<VRecordingSurface::Segment> VRecordingSurface::Lines() const {
    std::vector<Segment> lines;
    for (const Op& op : ops)
        if (op.kind == Op::Kind::LineTo) lines.push_back({op.x1, op.y1, op.x2, op.y2});
    return lines;
}

std::vector<std::string> VRecordingSurface::Texts() const {
    std::vector<std::string> texts;
    for (const Op& op : ops)
        if (op.kind == Op::Kind::Text) texts.push_back(op.text);
    return texts;
}
