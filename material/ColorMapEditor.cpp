// The Color Map dialog's selection rules and the drawing of the bar and of ramps.
#include "material/ColorMapEditor.h"

#include "framework/Surface.h"
#include "material/ColorButtonDrawing.h"

namespace {
/// A segment colour for a brush: each component truncated, its low 8 bits used.
VColor LowBits(const CVector& colour) {
    auto byte = [](double c) {
        // Converting a double outside the range of int is undefined, so the test comes first; it
        // also turns NaN into 0.
        if (!(c > -2147483648.0 && c < 2147483648.0)) return uint8_t(0);
        // Values wrap here instead of being held in range: 256 gives 0 and -1 gives 255.
        return uint8_t(static_cast<int>(c) & 0xFF);
    };
    return {byte(colour.x), byte(colour.y), byte(colour.z)};
}

} // namespace

VColorMapEditor::VColorMapEditor(const ColorMap& map) : map(map) {
    // Loads segment 0's colour and kind, because the setters write both back together.
    Select(0);
}

void VColorMapEditor::Select(int segment) {
    if (segment < 0 || segment >= ColorMap::segmentCount) return;
    selected = segment;
    currentColor = map.Segment(segment).colour;
    currentKind = map.Segment(segment).kind;
}

bool VColorMapEditor::Click(int x, int y, int width, int height) {
    const int w = CellWidth(width);
    // A bar narrower than 21 pixels has cells of width 0, which would divide by zero below.
    if (w <= 0 || x < 0 || y < 0) return false;
    // Pixels left over by the integer division belong to no cell: at width 215, w is 10 and x from
    // 210 on is refused.
    if (!(y < height * 0.6) || x >= ColorMap::segmentCount * w) return false;
    const int segment = x / w;
    if (segment == selected) return false;
    Select(segment);
    return true;
}

void VColorMapEditor::SetColor(const CVector& colour) {
    currentColor = colour;
    // The segment is replaced whole, so an Empty one stays Empty but remembers the colour until
    // SetKind makes it visible.
    map.Segment(selected) = ColorMapSegment(currentKind, currentColor);
}

void VColorMapEditor::SetKind(std::int16_t kind) {
    currentKind = kind;
    map.Segment(selected) = ColorMapSegment(currentKind, currentColor);
}

void DrawColorMapBar(VSurface& surface, const ColorMap& map, int selected, int width, int height) {
    const int w = VColorMapEditor::CellWidth(width);
    const int cellsBottom = VColorMapEditor::CellsBottom(height);
    const VBrush grey{VBrush::Style::Solid, kLightGray};
    surface.FillRect(0, 0, width, height, grey);
    if (w <= 0) return;
    for (int i = 0; i < ColorMap::segmentCount; ++i) {
        const ColorMapSegment& segment = map.Segment(i);
        const VBrush brush =
            segment.IsUsed() ? VBrush{VBrush::Style::Solid, LowBits(segment.colour)} : grey;
        // Starting two pixels in leaves a strip of the grey background between neighbouring cells.
        surface.FillRect(i * w + 2, 2, (i + 1) * w, cellsBottom, brush);
    }
    const VPen oldPen = surface.SelectPen(stock::kWhitePen);
    for (int i = 1; i < ColorMap::segmentCount; ++i) {
        // Needed on each pass, since the previous one ended with the black pen.
        surface.SelectPen(stock::kWhitePen);
        surface.MoveTo(i * w, 0);
        surface.LineTo(i * w, 4);
        surface.SelectPen(stock::kBlackPen);
        surface.MoveTo(i * w, cellsBottom);
        surface.LineTo(i * w, cellsBottom - 4);
    }
    if (selected >= 0 && selected < ColorMap::segmentCount) {
        const VBrush oldBrush = surface.SelectBrush(stock::kHollowBrush);
        surface.SelectPen(stock::kBlackPen);
        surface.Rectangle(selected * w + 1, 1, (selected + 1) * w - 1, cellsBottom);
        surface.SelectBrush(oldBrush);
    }
    // oldPen was taken before the first change, so this gives back the caller's pen whichever was
    // selected last.
    surface.SelectPen(oldPen);
    DrawColorMapRamp(surface, map,
                     {w / 2 + 1, cellsBottom + 4, ColorMap::segmentCount * w - w / 2, height});
}

void DrawColorMapRamp(VSurface& surface, const ColorMap& map, const VRect& rect) {
    const int width = rect.Width();
    // An empty rectangle would otherwise make the step a division by zero.
    if (width <= 0 || rect.Height() <= 0) return;
    const double step = 1.0 / width;
    double x = 0.0;
    for (int column = rect.left; column < rect.right; ++column) {
        const VBrush brush{VBrush::Style::Solid, ToSurfaceColor(map.Lookup(x))};
        surface.FillRect(column, rect.top, column + 1, rect.bottom, brush);
        // x belongs to the column's left edge, so a ramp 200 pixels wide runs from 0 to about
        // 0.995 and stops one step short of 1.
        x += step;
    }
}
