// The in-memory picture.
#include "render/image/Image.h"

void VImage::Create(uint16_t newWidth, uint16_t newHeight) {
    // Release the old pixels before taking the new ones, so a reload never holds both.
    std::vector<uint8_t>().swap(pixels);
    width = newWidth;
    height = newHeight;
    pixels.assign(3 * size_t(width) * height, 0);
    palette.fill(VPaletteEntry{});
    paletteValid = false;
}

VRgb VImage::GetDisplayColor(int x, int y) const {
    const uint8_t* p = Pixel(x, y);
    if (paletteValid) {
        const VPaletteEntry& entry = palette[p[0]];
        return {entry.red, entry.green, entry.blue};
    }
    return {p[0], p[1], p[2]};
}
