// Pixels of a colour button in its states: face, frames, swatch shift, focus, disabled.
#include "material/ColorButtonDrawing.h"

#include "framework/RasterSurface.h"
#include "model/Vector.h"

#include <gtest/gtest.h>

namespace {

// Draws a colour button into a small raster surface and compares single pixels with the expected
// colours. Draw prepares the surface, calls the drawing function once and returns the result;
// ExpectPixels then goes through a list of probes and names those that differ. Most probe
// positions are written relative to the button size, so they follow it when it changes. Every test
// draws on a surface of its own.
constexpr VColor kWhite{255, 255, 255}, kBlack{0, 0, 0}, kGray = kLightGray;
// Draw's default colour (200.7, 40.2, 10.9) with the fractions cut off; rounding would give 201
// and 11.
constexpr VColor kSwatch{200, 40, 10};
// The right and bottom edges are exclusive, so the last column is 29 and the last row is 19.
constexpr int W = 30, H = 20;

VRasterSurface Draw(VButtonDrawState state, CVector colour = CVector(200.7, 40.2, 10.9)) {
    // Four pixels larger than the button each way, so that drawing past its right or bottom edge
    // lands on pixels that can be read.
    VRasterSurface surface(W + 4, H + 4);
    surface.Clear({1, 2, 3});
    // A pen and a brush the button itself has no use for, so the checks below notice if the
    // drawing leaves its own selected.
    surface.SelectPen(VPen{VPen::Style::Dot, 1, {9, 9, 9}});
    surface.SelectBrush(VBrush{VBrush::Style::Solid, {8, 8, 8}});
    DrawColorButton(surface, VRect{0, 0, W, H}, colour, state);
    // The caller's pen and brush are back.
    EXPECT_EQ(surface.CurrentPen(), (VPen{VPen::Style::Dot, 1, {9, 9, 9}}));
    EXPECT_EQ(surface.CurrentBrush(), (VBrush{VBrush::Style::Solid, {8, 8, 8}}));
    return surface;
}

struct Probe {
    int x, y;
    VColor expected;
    const char* what;
};

// Goes on after a mismatch, so one run shows all the wrong pixels. The components are cast to int
// to print as numbers.
void ExpectPixels(const VRasterSurface& s, std::initializer_list<Probe> probes) {
    for (const Probe& p : probes) {
        VColor c = s.Pixel(p.x, p.y);
        EXPECT_EQ(c, p.expected) << p.what << " at (" << p.x << ", " << p.y << ") is " << int(c.r)
                                 << "," << int(c.g) << "," << int(c.b);
    }
}

} // namespace

TEST(ColorButtonDrawing, RaisedButtonHasAFaceAFrameAndASunkenSwatch) {
    // A raised frame is white at the top and left and black at the bottom and right; a sunken one
    // is the reverse. The swatch frame runs from column 5 to W - 6 = 24, leaving columns 6 to 23
    // for the colour.
    VRasterSurface s = Draw({});
    ExpectPixels(s, {
                        {0, 0, kWhite, "raised frame top-left"},
                        {0, H - 1, kWhite, "raised frame left edge bottom"},
                        {W - 1, 0, kBlack, "raised frame right edge"},
                        {W / 2, H - 1, kBlack, "raised frame bottom edge"},
                        {1, 1, kGray, "face"},
                        {4, 4, kGray, "face just outside the swatch"},
                        {5, 5, kBlack, "swatch sunken frame top-left"},
                        {5, H - 7, kBlack, "swatch frame left edge"},
                        {W - 6, 5, kWhite, "swatch frame right edge"},
                        {W / 2, H - 6, kWhite, "swatch frame bottom edge"},
                        {6, 6, kSwatch, "swatch, components truncated"},
                        {W - 7, H - 7, kSwatch, "swatch bottom-right"},
                        {W - 5, H - 5, kGray, "face below the swatch"},
                        {2, 2, kGray, "no focus rectangle"},
                        {W, H, {1, 2, 3}, "nothing outside the item"},
                    });
}

TEST(ColorButtonDrawing, PressedButtonIsSunkenAndItsSwatchMovesDownAndRight) {
    // Both edges of the swatch move by one, so it keeps its size: the frame now runs from column 6
    // to W - 5 = 25 and the colour from 7 to 24.
    VRasterSurface s = Draw({.pressed = true});
    ExpectPixels(s, {
                        {0, 0, kBlack, "sunken frame top-left"},
                        {0, H / 2, kBlack, "sunken frame left edge"},
                        {W - 1, H / 2, kWhite, "sunken frame right edge"},
                        {W / 2, H - 1, kWhite, "sunken frame bottom edge"},
                        {5, 5, kGray, "the unpressed swatch corner is face now"},
                        {6, 6, kBlack, "shifted swatch frame"},
                        {7, 7, kSwatch, "shifted swatch"},
                        {W - 5, H / 2, kWhite, "shifted swatch right edge"},
                        {W - 6, H - 6, kSwatch, "swatch reaches one pixel further"},
                    });
}

TEST(ColorButtonDrawing, FocusDrawsAGreyRectangleInsetByTwoWithoutFilling) {
    // The rectangle runs from column 2 to W - 3 = 27, between the outer frame and the swatch
    // frame, and so touches neither.
    VRasterSurface s = Draw({.focused = true});
    ExpectPixels(s, {
                        {2, 2, kColorButtonFocus, "focus top-left"},
                        {W - 3, H - 3, kColorButtonFocus, "focus bottom-right"},
                        {W / 2, 2, kColorButtonFocus, "focus top edge"},
                        {3, 3, kGray, "hollow inside"},
                        {6, 6, kSwatch, "swatch untouched"},
                    });
}

TEST(ColorButtonDrawing, DisabledButtonIsOnlyAnOutlinedRectangleOfTheColour) {
    // Disabled wins over focused. The colour lies outside the byte range on purpose: 300 becomes
    // 255 and -4 becomes 0, where a plain cast could wrap.
    VRasterSurface s = Draw({.disabled = true, .focused = true}, CVector(300, -4, 12));
    const VColor clamped{255, 0, 12};
    ExpectPixels(s, {
                        {0, 0, kBlack, "outline"},
                        {W - 1, H - 1, kBlack, "outline bottom-right"},
                        {1, 1, clamped, "colour up to the outline"},
                        {2, 2, clamped, "no focus rectangle"},
                        {5, 5, clamped, "no swatch frame"},
                        {W - 2, H - 2, clamped, "colour everywhere inside"},
                    });
}
