// A drawing surface over an in-memory RGB picture, for headless drawing and pixel tests.
#pragma once

#include "framework/SurfaceState.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

/// Draws into a white picture of its own the way a screen surface does: lines
/// leave out their end pixel, dotted pens are 3 pixels on and 3 off, dashed
/// pens 18 on and 6 off (the pattern restarts at every MoveTo), the invert
/// operation inverts every touched pixel once, rectangles exclude their right
/// and bottom edges and FillRect always copies. Text is not rasterised (glyphs
/// belong to the platform's fonts); it is only counted.
class VRasterSurface : public VStatefulSurface {
public:
    /// A white picture of the given size with a surface over it.
    VRasterSurface(int width, int height);
    /// Another surface over the same picture, in the state of a new surface.
    std::unique_ptr<VRasterSurface> FreshSurface() const;

    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void Rectangle(int left, int top, int right, int bottom) override;
    void FillRect(int left, int top, int right, int bottom, const VBrush& brush) override;
    void TextOut(int x, int y, const std::string& text) override;
    void SetPixel(int x, int y, VColor color) override;

    int Width() const { return width; }
    int Height() const { return height; }
    /// The pixel at (x, y); white outside the picture.
    VColor Pixel(int x, int y) const;
    /// Fills the whole picture with one colour (the state is unchanged).
    void Clear(VColor color = {255, 255, 255});
    /// How many TextOut calls were made.
    int TextCount() const { return textCount; }
    /// Writes the picture as a binary PPM file; false when it cannot be written.
    bool WritePpm(const std::string& path) const;

private:
    /// Applies a colour (or, with the invert operation, the inversion) to one pixel inside
    /// the picture.
    void Plot(int x, int y, VColor color, VRasterOp op);

    int width, height;
    std::shared_ptr<std::vector<uint8_t>>
        picture; // RGB rows, top to bottom, shared by fresh surfaces
    int currentX = 0, currentY = 0;
    int stylePosition = 0; // pixels of the pen pattern used since the last MoveTo
    int textCount = 0;
};
