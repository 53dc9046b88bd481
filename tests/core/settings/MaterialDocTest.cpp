// The material document: its record, the texture list, ApplyTextures and CanTransmit.
#include "material/MaterialDoc.h"

#include "ProbeTexture.h"
#include "SettingsTestSupport.h"
#include "framework/FileServices.h"
#include "material/TextureKinds.h"
#include "tests/TempDir.h"

#include <cmath>

namespace {

std::vector<uint8_t> NewMaterialRecord() {
    Bytes b;
    b.Word(1).Word(1).Double(1.0).Double(10.0).String("");
    for (int i = 0; i < 4; ++i)
        b.Vector(0, 0, 0);
    b.Word(0);
    return b.data;
}

VProbeTexture* AddProbe(CMaterialDoc& doc, uint16_t channels) {
    auto probe = std::make_unique<VProbeTexture>();
    probe->channels = channels;
    VProbeTexture* raw = probe.get();
    doc.textures.push_back(std::move(probe));
    return raw;
}

TEST(MaterialDoc, ANewMaterialIs119BytesAndStartsModified) {
    CMaterialDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    doc.SetTitle("Material1");
    EXPECT_EQ(doc.GetTitle(), "Material1*");
    std::vector<uint8_t> bytes = doc.SaveToBytes();
    EXPECT_EQ(bytes.size(), 119u);
    EXPECT_EQ(bytes, NewMaterialRecord());
}

TEST(MaterialDoc, RoundTripKeepsEveryFieldAndTheTexturesInOrder) {
    CMaterialDoc doc;
    doc.hardness = 0.1;
    doc.indexOfRefraction = 1.0 / 3.0;
    doc.phong = 0;
    doc.specular = {1, 2, 3};
    doc.reflect = {4, 5, 6};
    doc.filter = {7, 8, 9};
    doc.color = {10, 11, 255};
    doc.name = "Steel";
    doc.previewBackground = 3;
    AddProbe(doc, 1);
    AddProbe(doc, 8);
    std::vector<uint8_t> bytes = doc.SaveToBytes();

    // The list: the count, the new-class tag with the name, then a class back-reference.
    Bytes head;
    head.Word(1).Word(0).Double(1.0 / 3.0).Double(0.1).String("Steel");
    head.Vector(1, 2, 3).Vector(4, 5, 6).Vector(7, 8, 9).Vector(10, 11, 255).Word(2);
    head.Word(0xFFFF).Word(0).Word(13);
    std::vector<uint8_t> expected = head.data;
    for (char c : std::string("VProbeTexture"))
        expected.push_back(static_cast<uint8_t>(c));
    Bytes tail;
    tail.Word(1).Word(1).Word(0x8001).Word(1).Word(8);
    expected.insert(expected.end(), tail.data.begin(), tail.data.end());
    EXPECT_EQ(bytes, expected);

    CMaterialDoc back;
    back.LoadFromBytes(bytes);
    EXPECT_EQ(back.previewBackground, 1); // not stored: back to Black
    EXPECT_EQ(back.name, "Steel");
    EXPECT_EQ(back.color, CVector(10, 11, 255));
    ASSERT_EQ(back.textures.size(), 2u);
    EXPECT_EQ(static_cast<VProbeTexture&>(*back.textures[1]).channels, 8);
    EXPECT_EQ(back.SaveToBytes(), bytes);
}

TEST(MaterialDoc, AnotherVersionOpensAsADefaultMaterial) {
    CMaterialDoc doc;
    std::vector<uint8_t> bytes = NewMaterialRecord();
    bytes[0] = 2;
    bytes[2] = 0; // Phong off, if it were read
    doc.LoadFromBytes(bytes);
    EXPECT_EQ(doc.SaveToBytes(), NewMaterialRecord());
}

TEST(MaterialDoc, HostileTextureListsAreFormatErrors) {
    struct {
        const char* what;
        std::vector<uint8_t> tail; // after the fixed fields
        VStreamCause cause;
    } cases[] = {
        {"a count the file cannot hold", Bytes().Word(40000).data, VStreamCause::EndOfFile},
        {"a null entry", Bytes().Word(1).Word(0).data, VStreamCause::BadClass},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes = NewMaterialRecord();
        bytes.resize(bytes.size() - 2);
        bytes.insert(bytes.end(), c.tail.begin(), c.tail.end());
        CMaterialDoc doc;
        try {
            doc.LoadFromBytes(bytes);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const VStreamError& e) {
            EXPECT_EQ(e.Cause(), c.cause) << c.what;
        }
    }
}

// A newer version's texture class used to fail the whole file; the material now opens with
// its values and the textures before it, and says how many were left out.
TEST(MaterialDoc, UnknownTextureClassesOpenWithWhatCanBeRead) {
    const std::vector<uint8_t> unknown =
        Bytes().Word(0xFFFF).Word(0).Word(3).Byte('V').Byte('X').Byte('Y').data;
    const std::vector<uint8_t> notATexture = Bytes()
                                                 .Word(0xFFFF)
                                                 .Word(0)
                                                 .Word(7)
                                                 .Byte('C')
                                                 .Byte('V')
                                                 .Byte('e')
                                                 .Byte('c')
                                                 .Byte('t')
                                                 .Byte('o')
                                                 .Byte('r')
                                                 .data;
    CMaterialDoc wood;
    wood.name = "kept";
    wood.textures.push_back(CreateTextureByClassName("VWoodTexture"));
    for (const auto& tail : {unknown, notATexture}) {
        std::vector<uint8_t> bytes = wood.SaveToBytes();
        // The count (before the wood record of 100 bytes): wood, the unknown one, one more.
        bytes[bytes.size() - 102] = 3;
        bytes.insert(bytes.end(), tail.begin(), tail.end());
        bytes.insert(bytes.end(), {1, 0, 0, 0}); // whatever follows cannot be read
        VTempDir dir;
        const std::string path = dir.File("NEWER.MAT");
        WriteFileAtomically(path, bytes);
        CMaterialDoc doc;
        VRecordingShell shell;
        ASSERT_TRUE(doc.OnOpenDocument(path, shell));
        EXPECT_EQ(doc.name, "kept");
        ASSERT_EQ(doc.textures.size(), 1u);
        EXPECT_EQ(doc.textures[0]->GetName(), "Wood");
        EXPECT_EQ(doc.UnknownTexturesSkipped(), 2u);
        ASSERT_EQ(shell.messages.size(), 1u);
        EXPECT_EQ(shell.messages[0].text, UnknownTexturesMessage(path, 2));
    }
}

TEST(MaterialDoc, ApplyTexturesSumsChangedChannelsAndKeepsTheRest) {
    const CVector normal(0, 0, 1);
    CMaterialDoc doc;
    doc.color = {10, 20, 30};
    doc.filter = {1, 2, 3};
    doc.reflect = {4, 5, 6};
    CVector colour, filter, reflect, normalOut;

    // No textures: the base values and the given normal.
    doc.ApplyTextures(nullptr, {}, normal, colour, filter, reflect, normalOut);
    EXPECT_EQ(colour, doc.color);
    EXPECT_EQ(filter, doc.filter);
    EXPECT_EQ(reflect, doc.reflect);
    EXPECT_EQ(normalOut, normal);

    struct {
        std::vector<CVector> results;
        CVector expected;
    } colourCases[] = {
        {{{300, -5, 128}}, {255, 0, 128}},
        {{{200, 0, 0}, {200, 0, 0}}, {255, 0, 0}},
        {{{100, 0, 0}, {50, 10, 0}}, {150, 10, 0}},
    };
    for (const auto& c : colourCases) {
        CMaterialDoc m;
        m.color = {10, 20, 30};
        for (const CVector& r : c.results)
            AddProbe(m, 1)->colour = r;
        m.ApplyTextures(nullptr, {}, normal, colour, filter, reflect, normalOut);
        EXPECT_EQ(colour, c.expected);
        EXPECT_EQ(filter, CVector()); // untouched channels keep the base value
        EXPECT_EQ(normalOut, normal);
    }

    // Normals add up and are normalised; a sum of zero stays zero.
    CMaterialDoc bumps;
    AddProbe(bumps, 8)->normal = {1, 0, 0};
    AddProbe(bumps, 8)->normal = {0, 1, 0};
    bumps.ApplyTextures(nullptr, {}, normal, colour, filter, reflect, normalOut);
    EXPECT_NEAR(normalOut.x, std::sqrt(0.5), 1e-15);
    EXPECT_NEAR(normalOut.y, std::sqrt(0.5), 1e-15);
    static_cast<VProbeTexture&>(*bumps.textures[1]).normal = {-1, 0, 0};
    bumps.ApplyTextures(nullptr, {}, normal, colour, filter, reflect, normalOut);
    EXPECT_EQ(normalOut, CVector(0, 0, 0));

    // A texture that claims a channel starts from the base values, not the last result.
    CMaterialDoc pair;
    pair.reflect = {4, 5, 6};
    AddProbe(pair, 1)->colour = {1, 1, 1};
    VProbeTexture* reflector = AddProbe(pair, 4);
    reflector->reflect = {7, 7, 7};
    reflect = {99, 99, 99}; // leftovers in the outputs do not count
    pair.ApplyTextures(nullptr, {}, normal, colour, filter, reflect, normalOut);
    EXPECT_EQ(colour, CVector(1, 1, 1));
    EXPECT_EQ(reflect, CVector(7, 7, 7));
}

TEST(MaterialDoc, CanTransmit) {
    CMaterialDoc black;
    EXPECT_FALSE(black.CanTransmit());
    CMaterialDoc blue;
    blue.filter = {0, 0, 1};
    EXPECT_TRUE(blue.CanTransmit());
    CMaterialDoc textured;
    AddProbe(textured, 1);
    EXPECT_FALSE(textured.CanTransmit());
    AddProbe(textured, 2);
    EXPECT_TRUE(textured.CanTransmit());
}

TEST(TextureKinds, TexturesAreMadeByRegisteredClassName) {
    EXPECT_EQ(AllTextureKinds().size(), 11u);
    EXPECT_NE(CreateTextureByClassName("VProbeTexture"), nullptr);
    EXPECT_EQ(CreateTextureByClassName("CMaterialDoc"), nullptr); // registered, no texture
    EXPECT_EQ(CreateTextureByClassName("vprobetexture"), nullptr);
    EXPECT_EQ(CreateTextureOfKind(0), nullptr);
    EXPECT_EQ(CreateTextureOfKind(2), nullptr);
    // The chooser offers nine kinds; the two file-only classes are not among them.
    for (const VTextureKind& k : ChooserTextureKinds()) {
        EXPECT_NE(k.kind, 0) << k.className;
        // Once the texture classes are linked, each kind makes its own class.
        if (std::unique_ptr<VTexture> t = CreateTextureOfKind(k.kind)) {
            EXPECT_STREQ(t->GetRuntimeClass().name, k.className);
        }
    }
}

} // namespace
