// The bitmap texture: texel look-up, tiling, bumps with wrap-around, loading and its record.
#include "material/BitmapTexture.h"
#include "material/SurfaceMapping.h"

#include "StreamHelpers.h"
#include "TextureTestSupport.h"
#include "framework/RecordingShell.h"
#include "model/Layer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>

namespace {

/// A picture given row by row as red values (green and blue are 0).
VImage RedPicture(std::initializer_list<std::initializer_list<int>> rows) {
    VImage image;
    // The first row sets the width, so there must be at least one row, and no row may be longer
    // than the first.
    image.Create(static_cast<uint16_t>(rows.begin()->size()), static_cast<uint16_t>(rows.size()));
    int y = 0;
    for (const auto& row : rows) {
        int x = 0;
        for (int red : row) {
            // A pixel is three bytes in the order red, green, blue.
            uint8_t* p = image.Pixel(x++, y);
            p[0] = static_cast<uint8_t>(red);
            p[1] = p[2] = 0;
        }
        ++y;
    }
    return image;
}

/// A plane-mapped texture over the given picture.
VBitmapTexture PlaneTexture(VImage image) {
    // The picture is handed over directly, so these tests need no image file.
    VBitmapTexture texture;
    texture.mapping = MappingPlane;
    texture.SetPicture(std::move(image));
    return texture;
}

/// The layer-local point that plane mapping sends to (u, v).
CVector PlanePoint(double u, double v) {
    // Note the swap: x follows v and y follows u, each stretched from 0..1 to -1..1. For example
    // (0.75, 0.5) becomes the point (0, 0.5, 0).
    return CVector(2 * v - 1, 2 * u - 1, 0);
}

// Creates the directory but not the file, so a test can also use the path of a file that must not
// exist.
std::string TempPath(const std::string& name) {
    std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "veltrax_bitmap_test";
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

} // namespace

TEST(BitmapTextureTest, DefaultsNameAndChannels) {
    VBitmapTexture texture;
    // The name is built from the file name, and PLAIN.JPG is the default even though no picture is
    // loaded.
    EXPECT_EQ(texture.GetName(), "Bitmap PLAIN.JPG");
    EXPECT_TRUE(texture.ModifiesColor());
    EXPECT_FALSE(texture.ModifiesFilter() || texture.ModifiesReflect() || texture.ModifiesNormal());
    texture.bumpNormalFlag = 1;
    texture.reflectFlag = 1;
    EXPECT_TRUE(texture.ModifiesNormal() && texture.ModifiesReflect());
    EXPECT_FALSE(texture.IsLoaded());
    // Left without values on purpose: they may only be read after a look-up that returned true.
    int column, row;
    EXPECT_FALSE(texture.TexelAt(CVector(0, 0, 0), column, row)); // nothing loaded
}

TEST(BitmapTextureTest, TexelLookUpAndTiling) {
    VBitmapTexture texture = PlaneTexture(RedPicture({{10, 20, 30, 40}, {50, 60, 70, 80}}));
    int column = -1, row = -1;
    ASSERT_TRUE(texture.TexelAt(CVector(-1, -1, 0), column, row)); // u = v = 0
    EXPECT_EQ(column, 0);
    EXPECT_EQ(row, 0);
    // The picture covers 0 up to but not including 1. Letting 1 in would give row 2 of a picture
    // with rows 0 and 1.
    EXPECT_FALSE(texture.TexelAt(CVector(1, 0, 0), column, row)); // v = 1 is outside
    EXPECT_FALSE(texture.TexelAt(CVector(0, 1, 0), column, row)); // u = 1 is outside
    // Here v is -0.005. Truncating to a row before testing the range would wrongly turn this into
    // row 0.
    EXPECT_FALSE(texture.TexelAt(CVector(-1.01, 0, 0), column, row));
    // Comparisons with NaN are false, so a test that only looks for values too small or too large
    // would let it through.
    EXPECT_FALSE(texture.TexelAt(CVector(NAN, 0, 0), column, row));
    // Four columns and two rows: 0.99 * 4 = 3.96 gives column 3, and 0.6 * 2 = 1.2 gives row 1,
    // where red is 80.
    ASSERT_TRUE(texture.TexelAt(PlanePoint(0.99, 0.6), column, row));
    EXPECT_EQ(column, 3);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(texture.TexelColour(column, row), CVector(80, 0, 0));

    // With two repetitions u = 0.25 becomes 0.5 and u = 0.75 becomes 1.5, whose fraction is again
    // 0.5. Both read column 0.5 * 4 = 2.
    texture.horizontalRepetitions = 2;
    int c1, c2;
    ASSERT_TRUE(texture.TexelAt(PlanePoint(0.25, 0.1), c1, row));
    ASSERT_TRUE(texture.TexelAt(PlanePoint(0.75, 0.1), c2, row));
    EXPECT_EQ(c1, 2);
    EXPECT_EQ(c1, c2);
    texture.verticalRepetitions = 0; // only a file holds this: every v reads row 0
    ASSERT_TRUE(texture.TexelAt(PlanePoint(0.75, 0.9), c2, row));
    EXPECT_EQ(row, 0);
}

TEST(BitmapTextureTest, BumpVectorFromRedDifferences) {
    // A flat picture leaves the normal as it is.
    VBitmapTexture flat = PlaneTexture(RedPicture({{90, 90}, {90, 90}}));
    // Equal heights cancel out, so only the z part is left.
    EXPECT_EQ(flat.BumpVector(0, 0), CVector(0, 0, 1));

    // Red 255 above two texels of red 0: B = (h, 0, 1) before normalising.
    VBitmapTexture peak = PlaneTexture(RedPicture({{0, 255, 0}, {0, 0, 0}}));
    peak.bumpHeight = 1000.0;
    // The texel's own height is 255 / 255 = 1 and both neighbours in the next row are 0, so x is
    // 1000 * (1 - 0) before normalising.
    CVector b = peak.BumpVector(1, 0);
    EXPECT_NEAR(b.x, 1000 / std::sqrt(1000.0 * 1000 + 1), 1e-15);
    EXPECT_EQ(b.y, 0.0);

    // Rows and columns wrap: on a one-texel-wide picture px - 1, px and px + 1 are one column,
    // and the row below the last is the first.
    VBitmapTexture narrow = PlaneTexture(RedPicture({{255}, {51}}));
    narrow.bumpHeight = 1.0;
    b = narrow.BumpVector(0, 1); // hA = 0.2, hB = hC = 1 (row 0)
    // The x part is the bump height times the difference between the texel and the mean of its two
    // neighbours in the next row, here 1 * (0.2 - 1) = -0.8.
    const CVector expected(0.2 - 1.0, 0.0, 1.0);
    const double length = std::sqrt(expected.x * expected.x + 1.0);
    EXPECT_NEAR(b.x, expected.x / length, 1e-15);
    EXPECT_EQ(b.y, 0.0);
    EXPECT_NEAR(b.z, 1.0 / length, 1e-15);

    // Different texels in the next row tilt along T: B.y = -h (hC - hB).
    VBitmapTexture slope = PlaneTexture(RedPicture({{0, 0, 0}, {0, 0, 255}}));
    slope.bumpHeight = 2.0;
    // In the next row the left neighbour is 0 and the right one is 1. So y is -2 * (1 - 0) = -2
    // and x is 2 * (0 - 0.5) = -1. The checks divide by z to undo the normalising.
    b = slope.BumpVector(1, 0);
    EXPECT_LT(b.y, 0.0);
    EXPECT_NEAR(b.y / b.z, -2.0, 1e-15);
    EXPECT_NEAR(b.x / b.z, -0.5 * 2.0, 1e-15);
}

TEST(BitmapTextureTest, EvaluateWritesTheTexelToAllColourOutputs) {
    VImage image;
    image.Create(1, 1);
    image.Pixel(0, 0)[0] = 200;
    image.Pixel(0, 0)[1] = 100;
    image.Pixel(0, 0)[2] = 50;
    VBitmapTexture texture = PlaneTexture(std::move(image));
    texture.colorFlag = 0;
    texture.filterFlag = 1;
    VLayer layer; // the new layer's axis scales by 50
    CVector colour(1, 1, 1), filter, reflect, normal(0, 0, 1);
    // The origin maps to u = v = 0.5, which lies on the single texel.
    texture.Evaluate(&layer, CVector(0, 0, 0), CVector(0, 0, 1), colour, filter, reflect, normal);
    EXPECT_EQ(filter, CVector(200, 100, 50));
    // Evaluate writes the colour whatever the flag says, so the caller has to ask ModifiesColor
    // before using it.
    EXPECT_EQ(colour, CVector(200, 100, 50)); // written, but the Color flag is off
    EXPECT_FALSE(texture.ModifiesColor());
    EXPECT_EQ(normal, CVector(0, 0, 1));

    // Outside the picture nothing is written.
    CVector untouched(7, 7, 7);
    // The layer's scale turns 500 into 10, far outside the picture. One vector stands for all four
    // outputs, so a write to any of them would show.
    texture.Evaluate(&layer, CVector(500, 0, 0), CVector(0, 0, 1), untouched, untouched, untouched,
                     untouched);
    EXPECT_EQ(untouched, CVector(7, 7, 7));

    texture.Release();
    EXPECT_FALSE(texture.IsLoaded());
    // The origin hit the texel before; after Release the same call writes nothing.
    texture.Evaluate(&layer, CVector(0, 0, 0), CVector(0, 0, 1), untouched, untouched, untouched,
                     untouched);
    EXPECT_EQ(untouched, CVector(7, 7, 7));
}

TEST(BitmapTextureTest, MissingFileIsReportedAndTheTextureHasNoEffect) {
    VRecordingShell shell;
    VBitmapTexture texture;
    const std::string path = TempPath("NOSUCH.JPG");
    // An earlier run could have left a file here, and then the load would not fail for the reason
    // under test.
    std::filesystem::remove(path);
    EXPECT_FALSE(texture.LoadPicture(path, shell));
    ASSERT_EQ(shell.messages.size(), 1u);
    // The message names the path exactly as it was passed in.
    EXPECT_EQ(shell.messages[0].text, "Unable to load bitmap " + path + " for texture.");
    EXPECT_EQ(shell.messages[0].buttons, VMessageButtons::Ok);
    EXPECT_FALSE(texture.IsLoaded());
}

TEST(BitmapTextureTest, UndecodableFilesLeaveTheTextureUnloaded) {
    VRecordingShell shell;
    VBitmapTexture texture;
    const std::string other = TempPath("PICTURE.BMP");
    std::ofstream(other) << "BM not a picture this system reads";
    EXPECT_FALSE(texture.LoadPicture(other, shell));
    // The file exists but cannot be decoded: the load fails without a message, unlike for a
    // missing file.
    EXPECT_TRUE(shell.messages.empty());

    const std::string damaged = TempPath("DAMAGED.JPG");
    // Starts with the bytes of a JPEG header but has no valid data after them, so the failure
    // comes from the decoding and not from an unknown type.
    std::ofstream(damaged, std::ios::binary) << "\xFF\xD8\xFF\xE0 broken";
    EXPECT_FALSE(texture.LoadPicture(damaged, shell));
    EXPECT_FALSE(texture.IsLoaded());
}

TEST(BitmapTextureTest, DumpFilesLoad) {
    VRecordingShell shell;
    const std::string path = TempPath("TWO.DMP");
    // Width 2 and height 1 as 16-bit words, low byte first, then three bytes per texel: one red
    // and one blue.
    const unsigned char dump[] = {2, 0, 1, 0, 255, 0, 0, 0, 0, 255};
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(dump), sizeof dump);
    VBitmapTexture texture;
    texture.mapping = MappingPlane;
    ASSERT_TRUE(texture.LoadPicture(path, shell));
    int column, row;
    // 0.75 * 2 = 1.5 gives column 1, the blue texel.
    ASSERT_TRUE(texture.TexelAt(PlanePoint(0.75, 0.5), column, row));
    EXPECT_EQ(texture.TexelColour(column, row), CVector(0, 0, 255));
}

TEST(BitmapTextureTest, RecordKeepsTheFlagsInItsOwnOrder) {
    VBitmapTexture texture;
    std::vector<uint8_t> bytes = StoreRecord(texture);
    // 21 fixed bytes plus the nine characters of PLAIN.JPG.
    ASSERT_EQ(bytes.size(), 30u);
    texture.imageFile.SetFileName("SUB\\WOOD GRAIN.JPG");
    // The four flags get four different values, so two swapped fields cannot go unnoticed.
    texture.colorFlag = 0;
    texture.filterFlag = 1;
    texture.reflectFlag = 2;
    texture.bumpNormalFlag = 3;
    texture.mapping = 1;
    texture.horizontalRepetitions = 4;
    texture.verticalRepetitions = 5;
    texture.bumpHeight = 0.25;
    bytes = StoreRecord(texture);
    const size_t n = texture.imageFile.GetFileName().size();
    // The fixed part is the version (2), the name length (1), four flags (4), the mapping (2), two
    // repetitions (4) and the bump height (8), which makes 21.
    ASSERT_EQ(bytes.size(), 21 + n);
    EXPECT_EQ(bytes[2], n);
    EXPECT_EQ(bytes[3 + n], 0); // Color
    EXPECT_EQ(bytes[4 + n], 2); // Reflect
    EXPECT_EQ(bytes[5 + n], 1); // Filter
    EXPECT_EQ(bytes[6 + n], 3); // Bump Normal
    EXPECT_EQ(bytes[7 + n], 1); // mapping
    EXPECT_EQ(bytes[9 + n], 4); // Horizonal before Vertical
    EXPECT_EQ(bytes[11 + n], 5);

    VBitmapTexture loaded;
    EXPECT_EQ(LoadRecord(loaded, bytes), 0u);
    EXPECT_EQ(StoreRecord(loaded), bytes);
    EXPECT_EQ(loaded.GetName(), "Bitmap SUB\\WOOD GRAIN.JPG");
    // The record holds the file name but not the pixels, so a loaded texture has no picture until
    // it is prepared.
    EXPECT_FALSE(loaded.IsLoaded());

    bytes[0] = 2;
    VBitmapTexture other;
    // With another version the reading stops after the two bytes of the version word, and the
    // defaults stay.
    EXPECT_EQ(LoadRecord(other, bytes), bytes.size() - 2);
    EXPECT_EQ(other.imageFile.GetFileName(), "PLAIN.JPG");
}

TEST(BitmapTextureTest, PrepareReadsThePictureFromTheTextureDirectory) {
    VTextureTestContext test("bitmap_prepare");
    // One texel: width 1, height 1, then its red, green and blue.
    const unsigned char dump[] = {1, 0, 1, 0, 10, 20, 30};
    std::ofstream(test.TextureDirectory() + "Tile.dmp", std::ios::binary)
        .write(reinterpret_cast<const char*>(dump), sizeof dump);
    VBitmapTexture texture;
    texture.imageFile.SetFileName("TILE.DMP"); // found by a case-insensitive match
    texture.mapping = MappingPlane;
    texture.Prepare(test.Context());
    EXPECT_TRUE(test.shell.messages.empty());
    ASSERT_TRUE(texture.IsLoaded());
    VLayer layer;
    CVector colour, filter, reflect, normal;
    texture.Evaluate(&layer, CVector(0, 0, 0), CVector(0, 0, 1), colour, filter, reflect, normal);
    EXPECT_EQ(colour, CVector(10, 20, 30));
    texture.Release();
    EXPECT_FALSE(texture.IsLoaded());

    // Once per Prepare, with the full path, for a default texture whose file is missing.
    VBitmapTexture missing;
    // A failed Prepare is not remembered, so the second call tries again and reports again.
    missing.Prepare(test.Context());
    missing.Prepare(test.Context());
    ASSERT_EQ(test.shell.messages.size(), 2u);
    EXPECT_EQ(test.shell.messages[0].text,
              "Unable to load bitmap " + test.TextureDirectory() + "PLAIN.JPG for texture.");
}
