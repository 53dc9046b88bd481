// The Color Map dialog's state and rules, and the drawing of its segment bar and of map ramps.
#pragma once

#include "framework/Rect.h"
#include "material/ColorMap.h"
#include "model/Vector.h"

#include <cstdint>

class VSurface;

/// What the Color Map dialog holds while it is open: a copy of the map, the selected
/// segment, and the current colour and kind (the selected segment's when it was selected).
class VColorMapEditor {
public:
    /// Control ids of the dialog's bar, colour button and kind radio buttons.
    static constexpr int kBarId = 294, kModifyColorId = 295, kSolidId = 296, kLinearId = 297,
                         kEmptyId = 218;

    explicit VColorMapEditor(const ColorMap& map);

    const ColorMap& Map() const { return map; }
    int Selected() const { return selected; }
    const CVector& CurrentColor() const { return currentColor; }
    std::int16_t CurrentKind() const { return currentKind; }

    /// A click on the bar at (x, y) of a bar of the given client size: selects the segment
    /// under it when the click is in the cells' part. True when the selection changed.
    bool Click(int x, int y, int width, int height);
    /// Selects a segment; the current colour and kind become its own.
    void Select(int segment);
    /// "Modify Color" ended with OK: the colour becomes current and the selected segment takes
    /// the current kind and colour.
    void SetColor(const CVector& colour);
    /// A kind radio button: the selected segment takes the kind and the current colour.
    void SetKind(std::int16_t kind);

    /// The width of one cell of a bar `width` pixels wide.
    static int CellWidth(int width) { return width / ColorMap::segmentCount; }
    /// The bottom of the cells (60 % of the height).
    static int CellsBottom(int height) { return int(height * 0.6); }

private:
    ColorMap map;
    int selected = 0;
    CVector currentColor;
    std::int16_t currentKind = ColorMapSegment::Empty;
};

/// Draws the segment bar in a client area of the given size: the 21 cells in their colours
/// (light grey for Empty), the ticks at the inner cell boundaries, a frame around the selected
/// cell and, below the cells, the ramp from the first cell's centre (value 0) to the last's
/// (value 1).
void DrawColorMapBar(VSurface& surface, const ColorMap& map, int selected, int width, int height);
/// Fills the rectangle with the ramp of the map: one column per pixel, the value growing from
/// 0 by 1 / width per column.
void DrawColorMapRamp(VSurface& surface, const ColorMap& map, const VRect& rect);
