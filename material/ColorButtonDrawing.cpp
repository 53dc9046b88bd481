// Drawing a colour button with the drawing system's stock pens and brushes.
#include "material/ColorButtonDrawing.h"

#include "model/Vector.h"

#include <cmath>

namespace {
// Paints a colour button as a gray face with a raised or sunken edge, a swatch of the colour and
// an optional focus outline, or as one flat rectangle when disabled. Colour components are first
// brought into the byte range. The surface keeps its selected pen and brush between calls, so the
// order of selections decides how each shape looks, and the caller's pair is put back at the end.
uint8_t ToByte(double component) {
    if (!(component > 0.0)) return 0; // negative and NaN
    // Limited before the cast, because converting a double that does not fit the byte is
    // undefined; what remains is cut, so 254.9 becomes 254.
    if (component >= 255.0) return 255;
    return static_cast<uint8_t>(component);
}
} // namespace

VColor ToSurfaceColor(const CVector& colour) {
    return {ToByte(colour.x), ToByte(colour.y), ToByte(colour.z)};
}

// The first pen draws the left and top edges and the second the right and bottom ones. White
// before black looks raised, the reverse sunken. The corners are the pixels to draw on, hence the
// callers' right - 1 and bottom - 1.
void DrawThreeDFrame(VSurface& surface, int l, int t, int r, int b, bool sunken) {
    const VPen& first = sunken ? stock::kBlackPen : stock::kWhitePen;
    const VPen& second = sunken ? stock::kWhitePen : stock::kBlackPen;
    surface.MoveTo(l, b);
    surface.SelectPen(first);
    surface.LineTo(l, t);
    surface.LineTo(r, t);
    surface.SelectPen(second);
    surface.LineTo(r, b);
    surface.LineTo(l, b);
}

void DrawColorButton(VSurface& surface, const VRect& item, const CVector& colour,
                     const VButtonDrawState& state) {
    const VBrush colourBrush{VBrush::Style::Solid, ToSurfaceColor(colour)};
    const VBrush lightGray{VBrush::Style::Solid, kLightGray};
    const VBrush oldBrush = surface.SelectBrush(colourBrush);
    const VPen oldPen = surface.SelectPen(stock::kBlackPen);

    if (state.disabled) {
        // The colour fills the whole button here, and pressed and focused have no effect.
        surface.Rectangle(item.left, item.top, item.right, item.bottom);
    } else {
        surface.SelectBrush(lightGray);
        surface.Rectangle(item.left, item.top, item.right, item.bottom);
        surface.SelectBrush(colourBrush);
        DrawThreeDFrame(surface, item.left, item.top, item.right - 1, item.bottom - 1,
                        state.pressed);

        // The swatch moves one pixel down and right while the button is held down.
        VRect swatch{item.left + 5, item.top + 5, item.right - 5, item.bottom - 5};
        // Both edges move together, so the size is kept: in a button 40 wide the swatch goes from
        // 5..35 to 6..36.
        if (state.pressed) swatch = {item.left + 6, item.top + 6, item.right - 4, item.bottom - 4};
        surface.SelectPen(stock::kBlackPen);
        surface.Rectangle(swatch.left, swatch.top, swatch.right, swatch.bottom);
        DrawThreeDFrame(surface, swatch.left, swatch.top, swatch.right - 1, swatch.bottom - 1,
                        true);

        if (state.focused) {
            surface.SetBackgroundTransparent(true);
            // A hollow brush leaves the inside alone; a filled one would paint over the swatch.
            surface.SelectBrush(stock::kHollowBrush);
            surface.SelectPen(VPen{VPen::Style::Solid, 1, kColorButtonFocus});
            surface.Rectangle(item.left + 2, item.top + 2, item.right - 2, item.bottom - 2);
        }
    }
    surface.SelectPen(oldPen);
    surface.SelectBrush(oldBrush);
}
