// Textures inside a material: the stored material with a texture, a material holding every
// texture class, and textures prepared and applied through the material at a hit.
#include "material/CheckTexture.h"
#include "material/GraniteTexture.h"
#include "material/MarbleTexture.h"
#include "material/MaterialDoc.h"
#include "material/TextureKinds.h"
#include "material/WoodTexture.h"
#include "model/Layer.h"

#include "TextureTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Saves materials with textures and reads them back, then asks materials for their channels at
// chosen points. The storage tests compare whole byte images, so a changed field order or width
// shows even when writing and reading still agree with each other. The shading tests depend on
// order: a noise texture adds nothing until PrepareTextures has run, ApplyTextures then fills
// colour, filter, reflection and normal, and ReleaseTextures comes after the last hit. PutWord and
// PutDouble append the expected fields, a word going low byte first.
void PutWord(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

// The bytes are copied as the machine holds them, so they match PutWord's low-byte-first order
// only on a little-endian machine.
void PutDouble(std::vector<uint8_t>& b, double d) {
    uint8_t raw[8];
    std::memcpy(raw, &d, 8);
    b.insert(b.end(), raw, raw + 8);
}

} // namespace

TEST(MaterialTexturesTest, NewMaterialWithOneDefaultWoodIs219Bytes) {
    CMaterialDoc doc;
    doc.textures.push_back(std::make_unique<VWoodTexture>());
    const std::vector<uint8_t> bytes = doc.SaveToBytes();
    // The sum is 2 + 2 + 8 + 8 + 1 + 12 * 8 = 117 bytes before the texture count, 2 for the count,
    // 6 + 12 for the class header and name, 2 for the word after it and 10 * 8 for the doubles:
    // 219.
    ASSERT_EQ(bytes.size(), 219u);

    std::vector<uint8_t> expected;
    PutWord(expected, 1);
    PutWord(expected, 1);
    PutDouble(expected, 1.0);
    PutDouble(expected, 10.0);
    expected.push_back(0);
    for (int i = 0; i < 12; ++i)
        PutDouble(expected, 0.0);
    PutWord(expected, 1);      // one texture
    PutWord(expected, 0xFFFF); // new class, schema 0, name length 12
    PutWord(expected, 0);
    PutWord(expected, 12);
    // The name is stored without a closing zero; the length word before it is what ends it.
    for (char c : std::string("VWoodTexture"))
        expected.push_back(static_cast<uint8_t>(c));
    PutWord(expected, 1);
    for (double d : {0.0, 1.0, 0.7, 0.2, 255.0, 128.0, 64.0, 128.0, 64.0, 32.0})
        PutDouble(expected, d);
    EXPECT_EQ(bytes, expected);

    CMaterialDoc back;
    back.LoadFromBytes(bytes);
    ASSERT_EQ(back.textures.size(), 1u);
    ASSERT_TRUE(back.textures[0]->IsKindOf(VWoodTexture::classInfo));
    EXPECT_EQ(back.textures[0]->GetName(), "Wood");
}

TEST(MaterialTexturesTest, AMaterialHoldingEveryTextureClassRoundTrips) {
    CMaterialDoc doc;
    // Walking the table of kinds means that a kind added there is tested here without a change.
    for (const VTextureKind& kind : AllTextureKinds()) {
        std::unique_ptr<VTexture> texture = CreateTextureByClassName(kind.className);
        ASSERT_TRUE(texture) << kind.className;
        // Only the start of the name is compared, because a name may go on after the kind, as a
        // bitmap's does with its file name.
        EXPECT_EQ(texture->GetName().substr(0, std::strlen(kind.chooserName)), kind.chooserName)
            << kind.className;
        doc.textures.push_back(std::move(texture));
    }
    const std::vector<uint8_t> bytes = doc.SaveToBytes();
    CMaterialDoc back;
    back.LoadFromBytes(bytes);
    ASSERT_EQ(back.textures.size(), AllTextureKinds().size());
    for (size_t i = 0; i < back.textures.size(); ++i)
        EXPECT_STREQ(back.textures[i]->GetRuntimeClass().name, AllTextureKinds()[i].className);
    // The loop above compares classes only. Saving again and comparing bytes also shows that the
    // stored values came back.
    EXPECT_EQ(back.SaveToBytes(), bytes);
}

TEST(MaterialTexturesTest, PreparedNoiseTexturesColourTheMaterialAtAHit) {
    VTextureTestContext test("material_textures");
    CMaterialDoc doc;
    doc.color = CVector(50, 60, 70);
    auto granite = std::make_unique<VGraniteTexture>();
    granite->color = CVector(200, 100, 0);
    doc.textures.push_back(std::move(granite));
    VLayer layer;

    // Before Prepare the texture has no noise and leaves the base colour, which still counts.
    CVector colour, filter, reflect, normal;
    doc.ApplyTextures(&layer, CVector(0, 0, 0), CVector(0, 0, 1), colour, filter, reflect, normal);
    EXPECT_EQ(colour, CVector(50, 60, 70));

    // The same point is asked again after this call, so the change from the base colour to black
    // comes from the noise alone.
    doc.PrepareTextures(test.Context());
    doc.ApplyTextures(&layer, CVector(0, 0, 0), CVector(0, 0, 1), colour, filter, reflect, normal);
    EXPECT_EQ(colour, CVector(0, 0, 0)); // every octave samples a lattice point
    doc.ApplyTextures(&layer, CVector(0.3, 0.1, 0.2), CVector(0, 0, 1), colour, filter, reflect,
                      normal);
    EXPECT_GT(colour.x, 0.0);
    // Granite scales its whole colour by one factor, so the 200 : 100 ratio of red to green
    // survives at any strength.
    EXPECT_DOUBLE_EQ(colour.x, 2 * colour.y);
    doc.ReleaseTextures();
}

TEST(MaterialTexturesTest, FilterOnlyCheckerboardMakesTheMaterialTransmit) {
    CMaterialDoc doc;
    auto check = std::make_unique<VCheckTexture>();
    // With colour off and filter on, the texture must leave the colour to the material and write
    // only the filter. No PrepareTextures call is needed, since the result does not wait for any
    // noise.
    check->colorFlag = 0;
    check->filterFlag = 1;
    doc.textures.push_back(std::move(check));
    EXPECT_TRUE(doc.CanTransmit());
    VLayer layer;
    CVector colour, filter, reflect, normal;
    doc.ApplyTextures(&layer, CVector(0, 0, 0), CVector(0, 0, 1), colour, filter, reflect, normal);
    EXPECT_EQ(colour, doc.color);              // left to the material
    EXPECT_EQ(filter, CVector(255, 255, 255)); // the second colour at the centre
}

TEST(MaterialTexturesTest, NewMarbleRendersBlack) {
    VTextureTestContext test("material_marble");
    CMaterialDoc doc;
    // The base is grey so that a black result can only have been written by the marble, whose new
    // colour map is black everywhere.
    doc.color = CVector(90, 90, 90);
    doc.textures.push_back(std::make_unique<VMarbleTexture>());
    doc.PrepareTextures(test.Context());
    VLayer layer;
    CVector colour, filter, reflect, normal;
    doc.ApplyTextures(&layer, CVector(0.3, 0.2, 0.1), CVector(0, 0, 1), colour, filter, reflect,
                      normal);
    EXPECT_EQ(colour, CVector(0, 0, 0));
}
