// A drawing surface over an in-memory RGB picture.
#include "framework/RasterSurface.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>

namespace {

/// Whether the pattern of a pen style is on at a position along the line.
bool StyleIsOn(VPen::Style style, int position) {
    // Position counts pixels from the start of the pattern. A dotted pen draws positions 0 to 2
    // and skips 3 to 5; a dashed pen draws 0 to 17 and skips 18 to 23. Position 24 starts the dash
    // again.
    switch (style) {
    case VPen::Style::Dot:
        return position % 6 < 3;
    case VPen::Style::Dash:
        return position % 24 < 18;
    case VPen::Style::Null:
        return false;
    default:
        return true;
    }
}

} // namespace

// Negative sizes become 0, giving an empty picture on which Plot rejects every pixel. The buffer
// size uses the members through "this" because the plain names mean the unclamped parameters. The
// product is formed in size_t so that large pictures do not overflow int.
VRasterSurface::VRasterSurface(int width, int height)
    : width(std::max(width, 0)), height(std::max(height, 0)),
      picture(std::make_shared<std::vector<uint8_t>>(size_t(this->width) * size_t(this->height) * 3,
                                                     uint8_t(255))) {}

std::unique_ptr<VRasterSurface> VRasterSurface::FreshSurface() const {
    // The empty picture made by this constructor is replaced below by the shared one. Position,
    // pattern and text count start at zero, while pixels drawn through either surface show in
    // both. The pixels live until the last surface sharing them is gone.
    auto fresh = std::unique_ptr<VRasterSurface>(new VRasterSurface(0, 0));
    fresh->width = width;
    fresh->height = height;
    fresh->picture = picture;
    return fresh;
}

void VRasterSurface::Plot(int x, int y, VColor color, VRasterOp op) {
    // This is the clipping for all drawing in the class, so callers may pass coordinates outside
    // the picture. It must come before the index is formed, as a negative coordinate would turn
    // into a huge size_t.
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    // Rows follow each other without padding, three bytes to a pixel: in a picture 100 wide, (2,
    // 1) starts at byte (100 + 2) * 3 = 306.
    uint8_t* p = &(*picture)[(size_t(y) * size_t(width) + size_t(x)) * 3];
    if (op == VRasterOp::Invert) {
        // Inverting ignores the colour given. Doing it twice restores the pixel, since 255 - (255
        // - v) is v, so callers must touch a pixel exactly once per drawing.
        p[0] = uint8_t(255 - p[0]);
        p[1] = uint8_t(255 - p[1]);
        p[2] = uint8_t(255 - p[2]);
    } else {
        p[0] = color.r;
        p[1] = color.g;
        p[2] = color.b;
    }
}

void VRasterSurface::MoveTo(int x, int y) {
    currentX = x;
    currentY = y;
    // Only a move restarts the pattern. Joined LineTo calls carry it on, so dashes run around the
    // corners of a polyline.
    stylePosition = 0;
}

void VRasterSurface::LineTo(int x, int y) {
    // Bresenham from the current position, leaving out the end pixel.
    const int x0 = currentX, y0 = currentY;
    // The position moves before the test for a null pen, so an invisible line still sets where the
    // next one starts.
    currentX = x;
    currentY = y;
    if (State().pen.style == VPen::Style::Null) return;
    const int dx = std::abs(x - x0), dy = std::abs(y - y0);
    const int sx = x0 < x ? 1 : -1, sy = y0 < y ? 1 : -1;
    // One pixel is taken per step along the longer axis. A line to its own start has no steps, so
    // a thin pen draws nothing for it, while a wide pen still covers the end point added below.
    const int steps = std::max(dx, dy);
    std::vector<std::pair<int, int>> path;
    path.reserve(size_t(steps));
    int px = x0, py = y0;
    // The error term decides when the shorter axis steps. From (0, 0) to (4, 2) it starts at 4 - 2
    // = 2 and the path is (0, 0), (1, 0), (2, 1), (3, 1); the end (4, 2) is reached but not
    // stored.
    int error = dx - dy;
    for (int i = 0; i < steps; ++i) {
        path.emplace_back(px, py);
        const int e2 = 2 * error;
        if (e2 > -dy) {
            error -= dy;
            px += sx;
        }
        if (e2 < dx) {
            error += dx;
            py += sy;
        }
    }
    if (State().pen.width <= 1) {
        for (const auto& [qx, qy] : path)
            if (StyleIsOn(State().pen.style, stylePosition++))
                Plot(qx, qy, State().pen.color, State().rasterOp);
        return;
    }
    // A wide pen covers a square of its width around every point, end included;
    // each covered pixel is touched once so that inverting twice restores it.
    path.emplace_back(x, y);
    std::vector<std::pair<int, int>> covered;
    // An even width puts its extra pixel to the right and below: width 2 gives 0 before and 1
    // after, width 3 gives 1 and 1, width 4 gives 1 and 2.
    const int before = (State().pen.width - 1) / 2, after = State().pen.width / 2;
    for (const auto& [qx, qy] : path)
        if (StyleIsOn(State().pen.style, stylePosition++))
            for (int oy = -before; oy <= after; ++oy)
                for (int ox = -before; ox <= after; ++ox)
                    covered.emplace_back(qx + ox, qy + oy);
    // Squares of neighbouring points overlap. std::unique removes only adjacent equals, so the
    // sort has to come first.
    std::sort(covered.begin(), covered.end());
    covered.erase(std::unique(covered.begin(), covered.end()), covered.end());
    for (const auto& [qx, qy] : covered)
        Plot(qx, qy, State().pen.color, State().rasterOp);
}

void VRasterSurface::Rectangle(int left, int top, int right, int bottom) {
    // Corners may come in either order. After the swaps the right and bottom edges are exclusive,
    // so an equal pair encloses no pixels and nothing is drawn.
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    if (right - left < 1 || bottom - top < 1) return;
    const bool outlined = State().pen.style != VPen::Style::Null;
    // The fill stays inside the outline so that no pixel is drawn by both, which would undo itself
    // when inverting. From left 0 to right 4, the outline takes columns 0 and 3 and the fill
    // columns 1 and 2. Without an outline the fill takes all four.
    const int inset = outlined ? 1 : 0;
    if (State().brush.style != VBrush::Style::Hollow)
        for (int y = top + inset; y < bottom - inset; ++y)
            for (int x = left + inset; x < right - inset; ++x)
                Plot(x, y, State().brush.color, State().rasterOp);
    if (!outlined) return;
    // The outline is one pixel wide in the pen's colour, whatever the pen's width or pattern.
    // These rows include the corners, so the columns below leave them out. A rectangle one pixel
    // high or wide has a single edge there, and the tests against top and left keep it from being
    // drawn twice.
    for (int x = left; x < right; ++x) {
        Plot(x, top, State().pen.color, State().rasterOp);
        if (bottom - 1 != top) Plot(x, bottom - 1, State().pen.color, State().rasterOp);
    }
    for (int y = top + 1; y < bottom - 1; ++y) {
        Plot(left, y, State().pen.color, State().rasterOp);
        if (right - 1 != left) Plot(right - 1, y, State().pen.color, State().rasterOp);
    }
}

// Uses the given brush and neither the selected pen, brush nor raster operation. Edges are not
// swapped, so reversed ones fill nothing. Clamping the loops first avoids walking over pixels Plot
// would reject.
void VRasterSurface::FillRect(int left, int top, int right, int bottom, const VBrush& fill) {
    if (fill.style == VBrush::Style::Hollow) return;
    for (int y = std::max(top, 0); y < std::min(bottom, height); ++y)
        for (int x = std::max(left, 0); x < std::min(right, width); ++x)
            Plot(x, y, fill.color, VRasterOp::Copy);
}

void VRasterSurface::TextOut(int, int, const std::string&) {
    ++textCount;
}

void VRasterSurface::SetPixel(int x, int y, VColor color) {
    Plot(x, y, color, VRasterOp::Copy);
}

VColor VRasterSurface::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {255, 255, 255};
    const uint8_t* p = &(*picture)[(size_t(y) * size_t(width) + size_t(x)) * 3];
    return {p[0], p[1], p[2]};
}

// Writes to the shared buffer, so other surfaces over this picture are cleared too.
void VRasterSurface::Clear(VColor color) {
    std::vector<uint8_t>& pixels = *picture;
    for (size_t i = 0; i < pixels.size(); i += 3) {
        pixels[i] = color.r;
        pixels[i + 1] = color.g;
        pixels[i + 2] = color.b;
    }
}

bool VRasterSurface::WritePpm(const std::string& path) const {
    // The unique_ptr closes the file on every return path.
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file) return false;
    std::fprintf(file.get(), "P6\n%d %d\n255\n", width, height);
    const std::vector<uint8_t>& pixels = *picture;
    // The rows are already in the order and byte layout that binary PPM uses, so the buffer goes
    // out in one piece. A short write gives false.
    return std::fwrite(pixels.data(), 1, pixels.size(), file.get()) == pixels.size();
}
