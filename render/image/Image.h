// The in-memory picture: rows of 3-byte pixels and the 236-colour display palette.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

/// One entry of the display palette.
struct VPaletteEntry {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t flags = 0;

    bool operator==(const VPaletteEntry&) const = default;
};

/// The palette flag asking the display not to merge an entry with a system colour.
inline constexpr uint8_t kPaletteNoCollapse = 0x04;

/// A red, green, blue colour on the 0..255 scale.
struct VRgb {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;

    bool operator==(const VRgb&) const = default;
};

/// The size of a picture as its file's header gives it.
struct VImageSize {
    uint16_t width = 0;
    uint16_t height = 0;
    bool operator==(const VImageSize&) const = default;
};

/// The largest picture the readers accept (width x height). Sizes come from file headers,
/// so they are checked against this before any pixel memory is taken; 2^28 pixels
/// (16384 x 16384, 768 MiB of pixels) is far beyond any texture or render anyone opens.
inline constexpr size_t kMaxImagePixels = size_t(1) << 28;

/// A picture of width x height pixels, each three bytes red, green, blue, rows from top to
/// bottom. After colour reduction the first byte of every pixel holds an index into the
/// palette instead of red, and the palette is valid.
class VImage {
public:
    /// Entries of the logical palette; the first reducedColors receive the reduced colours
    /// and the rest stay black, leaving room for the display's static colours.
    static constexpr int paletteSize = 256;
    static constexpr int reducedColors = 236;

    /// Frees the old pixels and makes a width x height picture of black pixels with an empty
    /// (all black, not valid) palette. The caller checks the size against kMaxImagePixels.
    void Create(uint16_t newWidth, uint16_t newHeight);
    /// Makes the picture empty (0 x 0) and frees its pixels.
    void Clear() { Create(0, 0); }

    uint16_t GetWidth() const { return width; }
    uint16_t GetHeight() const { return height; }
    /// True for a 0 x 0 picture (also after Clear and before the first Create).
    bool IsEmpty() const { return width == 0 || height == 0; }

    /// The 3 x width bytes of row y (0 is the top row); y must be below the height.
    uint8_t* Row(int y) { return pixels.data() + size_t(y) * RowBytes(); }
    const uint8_t* Row(int y) const { return pixels.data() + size_t(y) * RowBytes(); }
    /// The three bytes of the pixel in column x of row y.
    uint8_t* Pixel(int x, int y) { return Row(y) + 3 * size_t(x); }
    const uint8_t* Pixel(int x, int y) const { return Row(y) + 3 * size_t(x); }
    size_t RowBytes() const { return 3 * size_t(width); }

    const std::array<VPaletteEntry, paletteSize>& GetPalette() const { return palette; }
    /// Sets one palette entry (used by colour reduction).
    void SetPaletteEntry(int index, VPaletteEntry entry) { palette[size_t(index)] = entry; }
    /// True once colour reduction has filled the palette and put indices into the pixels.
    bool IsPaletteValid() const { return paletteValid; }
    void SetPaletteValid(bool valid) { paletteValid = valid; }

    /// The colour a display shows for a pixel: its palette entry once the palette is valid,
    /// otherwise its own red, green and blue.
    VRgb GetDisplayColor(int x, int y) const;

private:
    uint16_t width = 0;
    uint16_t height = 0;
    std::vector<uint8_t> pixels;
    std::array<VPaletteEntry, paletteSize> palette{};
    bool paletteValid = false;
};
