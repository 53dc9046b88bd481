// The drawing surface the wireframe code draws on: pens, brushes, raster
// operations, text and lines in client-area pixels.
#pragma once

#include <cstdint>
#include <string>

/// An RGB colour of a pen, brush or text.
struct VColor {
    uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const VColor&, const VColor&) = default;
};

/// A pen: how lines and rectangle outlines are drawn.
struct VPen {
    enum class Style : uint8_t { Solid, Dash, Dot, Null };
    Style style = Style::Solid;
    int width = 1;
    VColor color;
    friend bool operator==(const VPen&, const VPen&) = default;
};

/// A brush: how rectangle interiors are filled. A hollow brush fills nothing.
struct VBrush {
    enum class Style : uint8_t { Solid, Hollow };
    Style style = Style::Solid;
    VColor color;
    friend bool operator==(const VBrush&, const VBrush&) = default;
};

/// How drawn pixels combine with the pixels already there.
enum class VRasterOp : uint8_t {
    Copy,   // the pen or brush colour replaces the pixel
    Invert, // the pixel is inverted whatever the colour; drawing twice restores it
};

/// Where text is placed relative to its reference point.
struct VTextAlign {
    enum class Horizontal : uint8_t { Left, Center, Right };
    enum class Vertical : uint8_t { Top, Baseline, Bottom };
    Horizontal horizontal = Horizontal::Left;
    Vertical vertical = Vertical::Top;
    friend bool operator==(const VTextAlign&, const VTextAlign&) = default;
};

/// The light grey of button faces and form views (the stock light grey brush).
inline constexpr VColor kLightGray{192, 192, 192};

/// The stock objects of the drawing system.
namespace stock {
inline constexpr VPen kBlackPen{VPen::Style::Solid, 1, {0, 0, 0}};
inline constexpr VPen kWhitePen{VPen::Style::Solid, 1, {255, 255, 255}};
inline constexpr VBrush kBlackBrush{VBrush::Style::Solid, {0, 0, 0}};
inline constexpr VBrush kWhiteBrush{VBrush::Style::Solid, {255, 255, 255}};
inline constexpr VBrush kHollowBrush{VBrush::Style::Hollow, {0, 0, 0}};
} // namespace stock

/// A drawing surface over a window's client area (or a picture, or a metafile).
/// Coordinates are pixels; rectangles exclude their right and bottom edges.
/// A new surface has the black pen, the white brush, the copy operation, black
/// text, left-top alignment and an opaque background.
class VSurface {
public:
    virtual ~VSurface() = default;

    /// Selects a pen and returns the one selected before.
    virtual VPen SelectPen(const VPen& pen) = 0;
    /// Selects a brush and returns the one selected before.
    virtual VBrush SelectBrush(const VBrush& brush) = 0;
    /// Sets the raster operation of lines and rectangles; returns the previous one.
    virtual VRasterOp SetRasterOp(VRasterOp op) = 0;
    /// Sets the colour of text; returns the previous one.
    virtual VColor SetTextColor(VColor color) = 0;
    /// Sets the alignment of text; returns the previous one.
    virtual VTextAlign SetTextAlign(VTextAlign align) = 0;
    /// Transparent text background leaves the pixels between glyphs alone.
    virtual void SetBackgroundTransparent(bool transparent) = 0;

    /// Moves the current position without drawing.
    virtual void MoveTo(int x, int y) = 0;
    /// Draws a line from the current position to (x, y), excluding the end
    /// pixel, with the current pen; (x, y) becomes the current position.
    virtual void LineTo(int x, int y) = 0;
    /// Outlines the rectangle with the current pen and fills it with the current brush.
    virtual void Rectangle(int left, int top, int right, int bottom) = 0;
    /// Fills the rectangle with the given brush (no outline).
    virtual void FillRect(int left, int top, int right, int bottom, const VBrush& brush) = 0;
    /// Draws text at the reference point with the current colour and alignment.
    virtual void TextOut(int x, int y, const std::string& text) = 0;
    /// Sets one pixel.
    virtual void SetPixel(int x, int y, VColor color) = 0;

    /// The pen, brush, raster operation and text colour now selected.
    virtual VPen CurrentPen() const = 0;
    virtual VBrush CurrentBrush() const = 0;
    virtual VRasterOp CurrentRasterOp() const = 0;
    virtual VColor CurrentTextColor() const = 0;
    /// The alignment of text and whether its background is transparent.
    virtual VTextAlign CurrentTextAlign() const = 0;
    virtual bool IsBackgroundTransparent() const = 0;
};
