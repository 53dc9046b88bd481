// How a colour button draws itself: the face, its raised or sunken frame, the swatch and the focus.
#pragma once

#include "framework/Rect.h"
#include "framework/Surface.h"

class CVector;

/// The state the window system hands an owner-drawn button with its rectangle.
struct VButtonDrawState {
    bool pressed = false;
    bool disabled = false;
    bool focused = false;
};

/// The colour of the focus rectangle inside a colour button.
inline constexpr VColor kColorButtonFocus{96, 96, 96};

/// The surface colour of a colour on the 0..255 scale: each component truncated toward
/// zero and held within 0..255.
VColor ToSurfaceColor(const CVector& colour);

/// Draws a raised (white, then black) or sunken (black, then white) frame on (l, t, r, b):
/// the left and top edges with the first pen, the right and bottom edges with the second.
void DrawThreeDFrame(VSurface& surface, int l, int t, int r, int b, bool sunken);

/// Draws a colour button in its item rectangle. A disabled button is only a black-outlined
/// rectangle of the colour; otherwise a light grey face with a raised frame (sunken while
/// pressed), a swatch inset by 5 pixels (shifted one pixel down and right while pressed) in
/// a sunken frame, and, with the focus, a grey rectangle inset by 2 pixels. The surface's
/// pen and brush are restored afterwards.
void DrawColorButton(VSurface& surface, const VRect& item, const CVector& colour,
                     const VButtonDrawState& state);
