// The render-settings document: its default record, round trip, versions and ranges.
#include "render/settings/RenderDoc.h"

#include "SettingsTestSupport.h"

#include <cmath>

namespace {

// The expected file image, field by field: four words (8 bytes), a double (8), two words (4), a
// byte and a one-byte string length, 22 bytes in all. Bytes writes words low byte first, so the
// version sits at offsets 0 and 1 and the width at 2 and 3, the offsets that other tests here
// patch or read.
std::vector<uint8_t> DefaultRecord() {
    return Bytes()
        .Word(1)
        .Word(160)
        .Word(120)
        .Word(3)
        .Double(1.0)
        .Word(6)
        .Word(80)
        .Byte(1)
        .String("")
        .data;
}

// The asterisk that GetTitle adds to the title is the sign of the modified state.
TEST(RenderDoc, ANewDocumentIsStoredAsTheDefaultRecordAndStartsModified) {
    CRenderDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    doc.SetTitle("Render1");
    EXPECT_EQ(doc.GetTitle(), "Render1*");
    std::vector<uint8_t> bytes = doc.SaveToBytes();
    EXPECT_EQ(bytes.size(), 22u);
    EXPECT_EQ(bytes, DefaultRecord());
}

TEST(RenderDoc, RoundTripKeepsEveryMemberAndTheBytes) {
    CRenderDoc doc;
    doc.width = 640;
    doc.height = -3; // any 16-bit pattern travels unchanged
    doc.depthLimit = 20;
    // The sum is not exactly 0.3 in binary, so the exact comparison below fails if any bit is lost
    // on the way.
    doc.pixelRatio = 0.1 + 0.2;
    doc.octreeLimit = 1;
    doc.jpegQuality = 65535;
    doc.autoDisplayRender = 0;
    // 300 characters do not fit a single length byte, so this name needs a longer form of the
    // length than the one Bytes::String can build.
    doc.name = std::string(300, 'n');
    std::vector<uint8_t> bytes = doc.SaveToBytes();
    CRenderDoc back;
    back.LoadFromBytes(bytes);
    EXPECT_EQ(back.width, 640);
    EXPECT_EQ(back.height, -3);
    EXPECT_EQ(back.depthLimit, 20);
    EXPECT_EQ(back.pixelRatio, 0.1 + 0.2);
    EXPECT_EQ(back.octreeLimit, 1);
    EXPECT_EQ(back.jpegQuality, 65535);
    EXPECT_EQ(back.autoDisplayRender, 0);
    EXPECT_EQ(back.name, doc.name);
    EXPECT_EQ(back.SaveToBytes(), bytes);
}

TEST(RenderDoc, AnotherVersionReadsNothingMoreAndKeepsTheDefaults) {
    // Byte 0 turns the version word into 2, and byte 2 turns the width from 160 (0xA0) into 128
    // (0x80). If the load went on past the version, the saved width would give it away.
    std::vector<uint8_t> bytes = DefaultRecord();
    bytes[0] = 2;
    bytes[2] = 0x80; // a width that must not be taken
    CRenderDoc doc;
    doc.LoadFromBytes(bytes);
    EXPECT_EQ(doc.SaveToBytes(), DefaultRecord());
}

TEST(RenderDoc, TheViewTransferRunsBeforeStoring) {
    CRenderDoc doc;
    doc.SetViewTransfer([&doc] {
        doc.width = 999;
        return true;
    });
    std::vector<uint8_t> bytes = doc.SaveToBytes();
    // The width is put together again from its low and high byte: 999 is 0x03E7, stored as E7 03.
    EXPECT_EQ(bytes[2] | bytes[3] << 8, 999);
}

// A transfer that returns false has to stop the save before the file is touched, although the
// document in memory already holds the new width. The lambda captures the flag by reference, so
// clearing it later lets the same transfer succeed.
TEST_F(AppDirTest, AValueTheViewRefusesEndsTheSaveWithTheOldFileKept) {
    const std::string path = Root() + "RENDER/KEEP.RDR";
    WriteBelowRoot("RENDER/KEEP.RDR", DefaultRecord());
    CRenderDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    bool refuse = true;
    doc.SetViewTransfer([&] {
        doc.width = 640; // what the view took before the refused control
        return !refuse;
    });
    EXPECT_FALSE(doc.OnSaveDocument(path, shell));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(shell.messages.empty()) << "the view has shown its own message";
    // A second document reads the file back, so the width checked is the one on disk (160) and not
    // the 640 already held by doc.
    CRenderDoc onDisk;
    ASSERT_TRUE(onDisk.OnOpenDocument(path, shell));
    EXPECT_EQ(onDisk.width, 160);

    refuse = false;
    EXPECT_TRUE(doc.OnSaveDocument(path, shell));
    EXPECT_FALSE(doc.IsModified());
    ASSERT_TRUE(onDisk.OnOpenDocument(path, shell));
    EXPECT_EQ(onDisk.width, 640);
}

// Each case changes at most one field of a fresh document, so a wrong verdict points to that
// field. The cases with 2, 0.1, 10.0 and 100 show that these limits belong to their ranges. NaN
// compares false with everything, so a check that merely looked for values too small or too large
// would let it through.
TEST(RenderDoc, RangesOfTheFormFieldsJudgeStoredValues) {
    struct {
        void (*set)(CRenderDoc&);
        bool within;
    } cases[] = {
        {[](CRenderDoc&) {}, true},
        {[](CRenderDoc& d) { d.width = 1; }, false},
        {[](CRenderDoc& d) { d.width = 2; }, true},
        {[](CRenderDoc& d) { d.height = 30001; }, false},
        {[](CRenderDoc& d) { d.pixelRatio = 0.05; }, false},
        {[](CRenderDoc& d) { d.pixelRatio = 0.1; }, true},
        {[](CRenderDoc& d) { d.pixelRatio = 10.0; }, true},
        {[](CRenderDoc& d) { d.pixelRatio = std::nan(""); }, false},
        {[](CRenderDoc& d) { d.depthLimit = 0; }, false},
        {[](CRenderDoc& d) { d.octreeLimit = 21; }, false},
        {[](CRenderDoc& d) { d.jpegQuality = 24; }, false},
        {[](CRenderDoc& d) { d.jpegQuality = 100; }, true},
        {[](CRenderDoc& d) { d.autoDisplayRender = 2; }, false},
    };
    int i = 0;
    for (const auto& c : cases) {
        CRenderDoc doc;
        c.set(doc);
        EXPECT_EQ(doc.IsWithinRanges(), c.within) << "case " << i++;
    }
}

} // namespace
