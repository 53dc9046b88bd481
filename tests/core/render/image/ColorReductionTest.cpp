// Wu's colour reduction to the 236-colour palette.
#include "ImageTestSupport.h"

#include "render/image/ColorReduction.h"

#include <map>
#include <random>
#include <set>

using namespace imagetest;

namespace {

constexpr VPaletteEntry kUnusedEntry{0, 0, 0, kPaletteNoCollapse};

/// The palette colour shown for every pixel must be its own colour (pictures whose cells
/// each hold one colour).
void ExpectEveryPixelKeepsItsColour(const VImage& original, const VImage& reduced) {
    for (int y = 0; y < original.GetHeight(); ++y)
        for (int x = 0; x < original.GetWidth(); ++x) {
            const uint8_t* o = original.Pixel(x, y);
            const uint8_t* r = reduced.Pixel(x, y);
            ASSERT_EQ(reduced.GetDisplayColor(x, y), (VRgb{o[0], o[1], o[2]})) << x << "," << y;
            ASSERT_EQ(r[1], o[1]);
            ASSERT_EQ(r[2], o[2]);
        }
}

} // namespace

TEST(ColorReduction, FewColoursEndTheCuttingEarlyAndTheRestOfThePaletteStaysBlack) {
    // Five colours in five different 5-bit cells, in unequal amounts.
    const VRgb colours[] = {
        {250, 10, 10}, {10, 250, 10}, {10, 10, 250}, {200, 200, 40}, {90, 90, 90}};
    VImage original = MakeImage(20, 7, [&](int x, int y) { return colours[(x * y + x) % 5]; });
    VImage image = original;
    ReduceColors(image);

    ASSERT_TRUE(image.IsPaletteValid());
    ExpectEveryPixelKeepsItsColour(original, image);
    std::set<VRgb, bool (*)(const VRgb&, const VRgb&)> used([](const VRgb& a, const VRgb& b) {
        return std::tie(a.red, a.green, a.blue) < std::tie(b.red, b.green, b.blue);
    });
    const auto& palette = image.GetPalette();
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(palette[k].flags, kPaletteNoCollapse);
        used.insert({palette[k].red, palette[k].green, palette[k].blue});
    }
    EXPECT_EQ(used.size(), 5u);
    for (int k = 5; k < VImage::reducedColors; ++k)
        EXPECT_EQ(palette[k], kUnusedEntry) << k;
    for (int k = VImage::reducedColors; k < VImage::paletteSize; ++k)
        EXPECT_EQ(palette[k], VPaletteEntry{}) << k;

    // A second reduction would take the indices for red: it leaves the picture alone.
    VImage again = image;
    ReduceColors(again);
    EXPECT_EQ(PixelBytes(again), PixelBytes(image));
}

TEST(ColorReduction, BoxesKeepTheLowerPartFirstAndAverageTheirCell) {
    // Grey 8 and 15 share a cell and become one colour, their integer mean 11. The first cut
    // goes along red (red wins the tie with green and blue) between the greys and white:
    // black and the greys keep box 0, white gets box 1; the next cut takes the greys from
    // black's box into box 2.
    VImage image = MakeImage(4, 1, [](int x, int) {
        const VRgb colours[] = {{0, 0, 0}, {255, 255, 255}, {8, 8, 8}, {15, 15, 15}};
        return colours[x];
    });
    ReduceColors(image);
    const auto& palette = image.GetPalette();
    auto rgb = [&](int k) { return VRgb{palette[k].red, palette[k].green, palette[k].blue}; };
    EXPECT_EQ(image.Pixel(2, 0)[0], image.Pixel(3, 0)[0]);
    EXPECT_EQ(image.GetDisplayColor(2, 0), (VRgb{11, 11, 11}));
    EXPECT_EQ(image.GetDisplayColor(0, 0), (VRgb{0, 0, 0}));
    EXPECT_EQ(image.GetDisplayColor(1, 0), (VRgb{255, 255, 255}));
    EXPECT_EQ(image.Pixel(0, 0)[0], 0);
    EXPECT_EQ(image.Pixel(1, 0)[0], 1);
    EXPECT_EQ(image.Pixel(2, 0)[0], 2);
    EXPECT_EQ(rgb(3), (VRgb{0, 0, 0})); // three boxes only
    EXPECT_EQ(palette[3], kUnusedEntry);

    // One colour: no cut at all, one box.
    VImage flat = MakeImage(3, 3, [](int, int) { return VRgb{100, 150, 200}; });
    ReduceColors(flat);
    EXPECT_EQ(flat.GetPalette()[0], (VPaletteEntry{100, 150, 200, kPaletteNoCollapse}));
    EXPECT_EQ(flat.GetPalette()[1], kUnusedEntry);
    EXPECT_EQ(flat.Pixel(2, 2)[0], 0);
}

TEST(ColorReduction, ManyColoursUseAll236EntriesEachTheMeanOfItsPixels) {
    // Every 5-bit cell once, plus random colours: far more cells than palette entries.
    std::mt19937 random(11);
    VImage original = MakeImage(256, 256, [&](int x, int y) {
        int cell = y * 256 + x;
        if (cell < 32768)
            return VRgb{uint8_t((cell >> 10) * 8 + 4), uint8_t((cell >> 5 & 31) * 8 + 4),
                        uint8_t((cell & 31) * 8 + 4)};
        return VRgb{uint8_t(random()), uint8_t(random()), uint8_t(random())};
    });
    VImage image = original;
    ReduceColors(image);
    ASSERT_TRUE(image.IsPaletteValid());

    // Recompute each palette entry from the pixels that took it, and check that all pixels
    // of one cell took the same entry.
    std::map<int, std::array<int64_t, 4>> sums; // index -> count, red, green, blue
    std::map<int, int> indexOfCell;
    double squaredError = 0;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const uint8_t* o = original.Pixel(x, y);
            int index = image.Pixel(x, y)[0];
            ASSERT_LT(index, VImage::reducedColors);
            int cell = (o[0] >> 3) << 10 | (o[1] >> 3) << 5 | o[2] >> 3;
            auto [it, fresh] = indexOfCell.emplace(cell, index);
            ASSERT_EQ(it->second, index) << "cell " << cell;
            auto& s = sums[index];
            s[0] += 1, s[1] += o[0], s[2] += o[1], s[3] += o[2];
            VRgb shown = image.GetDisplayColor(x, y);
            squaredError += (shown.red - o[0]) * (shown.red - o[0]) +
                            (shown.green - o[1]) * (shown.green - o[1]) +
                            (shown.blue - o[2]) * (shown.blue - o[2]);
        }
    EXPECT_EQ(sums.size(), size_t(VImage::reducedColors));
    for (const auto& [index, s] : sums) {
        const VPaletteEntry& entry = image.GetPalette()[size_t(index)];
        EXPECT_EQ(entry, (VPaletteEntry{uint8_t(s[1] / s[0]), uint8_t(s[2] / s[0]),
                                        uint8_t(s[3] / s[0]), kPaletteNoCollapse}))
            << index;
    }
    // 236 boxes over a uniformly filled cube: about 5 cells a side, an error of some 20 per
    // pixel.
    EXPECT_LT(std::sqrt(squaredError / (256.0 * 256.0)), 25.0);
}

TEST(ColorReduction, LargePictureSumsDoNotOverflow) {
    // 4096 x 4096 white pixels sum to 255 x 2^24 per channel, past 32 bits.
    VImage image = MakeImage(4096, 4096, [](int, int) { return VRgb{255, 255, 255}; });
    ReduceColors(image);
    EXPECT_EQ(image.GetPalette()[0], (VPaletteEntry{255, 255, 255, kPaletteNoCollapse}));
    EXPECT_EQ(image.GetDisplayColor(4095, 4095), (VRgb{255, 255, 255}));
}

TEST(ColorReduction, EmptyPictureGetsABlackPalette) {
    VImage image;
    ReduceColors(image);
    EXPECT_TRUE(image.IsPaletteValid());
    EXPECT_EQ(image.GetPalette()[0], kUnusedEntry);
}
