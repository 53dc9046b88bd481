// The dump file, and loading pictures by extension with their failure messages.
#include "ImageTestSupport.h"

#include "framework/FileError.h"
#include "framework/RecordingShell.h"
#include "render/image/DumpFile.h"
#include "render/image/ImageError.h"
#include "render/image/ImageFile.h"

#include <stdexcept>

using namespace imagetest;

namespace {

// Small files are written byte by byte into a directory that lasts for one test, then the dump
// writer, the dump reader and the loader that picks a reader by extension run on them. Direct
// reader calls report failure by throwing, while LoadImageFile returns false and leaves its text
// in the recording shell, so the tests check both routes. Failed loads start from a picture with
// known contents, which exposes a partly overwritten result. Checks on memory use run in child
// processes, where peak memory can be measured apart from the test's own.
class ImageFiles : public TempDirTest {
protected:
    VRecordingShell shell;
};

// Two different primary colours make a swap of channels or of pixels visible in the bytes.
VImage RedThenBlue() {
    return MakeImage(2, 1, [](int x, int) { return x == 0 ? VRgb{255, 0, 0} : VRgb{0, 0, 255}; });
}

/// A picture that every failed load must leave exactly as it was.
VImage Sentinel() {
    return MakeImage(3, 2, [](int x, int y) { return VRgb{1, uint8_t(x), uint8_t(y)}; });
}

// Sizes are compared first because the bytes alone cannot tell a 2 x 1 picture from a 1 x 2 one.
void ExpectSame(const VImage& a, const VImage& b) {
    ASSERT_EQ(a.GetWidth(), b.GetWidth());
    ASSERT_EQ(a.GetHeight(), b.GetHeight());
    EXPECT_EQ(PixelBytes(a), PixelBytes(b));
}

} // namespace

TEST_F(ImageFiles, TwoByOneDumpIsTenBytesAndReadsBack) {
    WriteDump(Path("RB.DMP"), RedThenBlue());
    // Width 2 and height 1 as 16-bit little-endian values, then 2 * 1 * 3 colour bytes in red,
    // green, blue order: 4 + 6 = 10.
    EXPECT_EQ(ReadBytes(Path("RB.DMP")),
              (std::vector<uint8_t>{0x02, 0x00, 0x01, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF}));

    VImage image;
    ReadDumpFile(image, Path("RB.DMP"));
    ExpectSame(image, RedThenBlue());
    EXPECT_FALSE(image.IsPaletteValid());
}

TEST_F(ImageFiles, DumpWriterTakesWholeRowsInOrderAndFillsTheRest) {
    {
        VDumpWriter writer(Path("W.DMP"), 2, 3);
        const uint8_t row[6] = {1, 2, 3, 4, 5, 6};
        // A row of 2 pixels is 6 bytes, so a span of 3 is refused, not padded.
        EXPECT_THROW(writer.WriteRow({row, 3}), std::logic_error);
        writer.WriteRow(row);
        EXPECT_THROW(writer.Close(), std::logic_error); // two rows missing
    }
    {
        // A cancelled render: one traced row, the rest white.
        VDumpWriter writer(Path("W.DMP"), 2, 3);
        const uint8_t row[6] = {1, 2, 3, 4, 5, 6};
        writer.WriteRow(row);
        writer.FillRemainingRows(255, 255, 255);
        // Filled rows count as written: 1 traced + 2 filled reaches the height of 3, so a further
        // row is refused and Close succeeds.
        EXPECT_EQ(writer.GetRowsWritten(), 3);
        EXPECT_THROW(writer.WriteRow(row), std::logic_error);
        writer.Close();
    }
    // Header and traced row make 10 bytes; growing to 4 + 3 * 6 = 22 adds the 12 white ones. The
    // exact match also shows that nothing remains of the unfinished file written earlier under
    // this name.
    std::vector<uint8_t> expected = {2, 0, 3, 0, 1, 2, 3, 4, 5, 6};
    expected.resize(4 + 18, 255);
    EXPECT_EQ(ReadBytes(Path("W.DMP")), expected);
}

TEST_F(ImageFiles, DumpWriterReportsAFileThatCannotBeCreated) {
    try {
        // The file is opened in the constructor, so the error arrives before any row is written.
        VDumpWriter writer(Path("missing/DUREVI.DMP"), 2, 2);
        FAIL() << "no error";
    } catch (const VFileError& e) {
        EXPECT_EQ(e.GetCause(), VFileError::Cause::NotFound);
    }
}

TEST_F(ImageFiles, DamagedDumpsAreRefusedBeforeAllocatingAndLeaveTheImage) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* message; // after "Cant read <name>, "
    };
    // A 2 x 1 dump needs 10 bytes, so 9 are one short. The oversized headers have no pixels
    // either, yet must be reported as too large, which fixes the order: the size limit is checked
    // before completeness.
    std::vector<Case> cases = {
        {"empty file", {}, "the dump file is incomplete."},
        {"short header", {2, 0, 1}, "the dump file is incomplete."},
        {"one byte short", {2, 0, 1, 0, 255, 0, 0, 0, 0}, "the dump file is incomplete."},
        {"huge size, no pixels",
         {0xFF, 0xFF, 0xFF, 0xFF},
         "its picture of 65535 x 65535 pixels is too large."},
        {"size past the limit",
         {0x00, 0x40, 0x01, 0x40}, // 16384 x 16385
         "its picture of 16384 x 16385 pixels is too large."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(Path("BAD.DMP"), c.bytes);
        VImage image = Sentinel();
        try {
            ReadDumpFile(image, Path("BAD.DMP"));
            ADD_FAILURE() << "accepted";
        } catch (const VImageError& e) {
            EXPECT_EQ(e.what(), "Cant read " + Path("BAD.DMP") + ", " + c.message);
        }
        ExpectSame(image, Sentinel());
        // The in-memory reader must refuse the same bytes and also leave the picture alone.
        EXPECT_THROW(ReadDump(image, c.bytes, "BAD.DMP"), VImageError);
        ExpectSame(image, Sentinel());
    }
}

// A header claiming 16000 x 16000 pixels (within the limit) on a file of a few bytes: the
// file cannot hold them, so it is refused before the 732 MiB the claim would take.
TEST_F(ImageFiles, ASmallDumpClaimingAHugePictureTakesNoMemory) {
    // 0x3E80 is 16000, low byte first. Only 4092 bytes follow the header, against the 768,000,000
    // claimed.
    std::vector<uint8_t> claim = {0x80, 0x3E, 0x80, 0x3E}; // 16000 x 16000
    claim.resize(4096, 0x7F);
    WriteBytes(Path("CLAIM.DMP"), claim);
    // Expectations failing in the child would not reach this process, so the outcome travels as an
    // exit code: 0 for the right message, 1 for another message, 2 if the dump was accepted.
    ChildRun read = RunInChild([&] {
        VImage image;
        try {
            ReadDumpFile(image, Path("CLAIM.DMP"));
        } catch (const VImageError& e) {
            return e.what() == "Cant read " + Path("CLAIM.DMP") + ", the dump file is incomplete."
                       ? 0
                       : 1;
        }
        return 2;
    });
    const uint64_t claimed = 16000ull * 16000ull * 3;
    ExpectEndedFarBelow(read, 0, claimed);
    ExpectEndedFarBelow(RunInfoInChild(Path("CLAIM.DMP")), 4, claimed);
}

TEST_F(ImageFiles, DumpWithExtraBytesOrNoPixelsIsRead) {
    // A 1 x 1 picture ends after 7, 8, 9; the two trailing bytes are ignored.
    WriteBytes(Path("X.DMP"), {1, 0, 1, 0, 7, 8, 9, 99, 99});
    VImage image;
    ReadDumpFile(image, Path("X.DMP"));
    ExpectSame(image, MakeImage(1, 1, [](int, int) { return VRgb{7, 8, 9}; }));

    // Width 0 by height 5 needs no pixel bytes, so the header alone is complete. The image still
    // holds the previous picture, which must be replaced by an empty one.
    WriteBytes(Path("E.DMP"), {0, 0, 5, 0});
    ReadDumpFile(image, Path("E.DMP"));
    EXPECT_TRUE(image.IsEmpty());
}

TEST_F(ImageFiles, LoadImageFileChoosesTheReaderByExtension) {
    VImage picture = RedThenBlue();
    WriteDump(Path("rb.dmp"), picture);
    std::vector<uint8_t> dumpBytes = ReadBytes(Path("rb.dmp"));
    // A real JPEG under several names, and a dump under JPEG names.
    std::vector<uint8_t> jpeg;
    {
        std::vector<uint8_t> grey(16 * 8, 200);
        EncodeJpegFixture(Path("g.jpg"), 16, 8, 1, JCS_GRAYSCALE, grey);
        jpeg = ReadBytes(Path("g.jpg"));
    }
    struct Case {
        const char* name;
        const std::vector<uint8_t>* bytes;
        bool loads;
        int width; // of the loaded picture
    };
    // The JPEG bytes are valid under each name, so a refusal can only come from the name. Case is
    // ignored, only the last extension of the file name counts, and a dot in a directory name does
    // not.
    const Case cases[] = {
        {"small.jpg", &jpeg, true, 16},  {"BIG.JPG", &jpeg, true, 16},
        {"Mixed.Jpg", &jpeg, true, 16},  {"rb.dmp", &dumpBytes, true, 2},
        {"RB.DMP", &dumpBytes, true, 2}, {"photo.bmp", &jpeg, false, 0},
        {"photo.jpeg", &jpeg, false, 0}, {"noextension", &jpeg, false, 0},
        {"a.jpg.bak", &jpeg, false, 0},  {"dir.jpg/picture", &jpeg, false, 0},
    };
    // WriteBytes neither creates directories nor reports a failed open, so without this the last
    // case would test a missing file.
    std::filesystem::create_directories(dir / "dir.jpg");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(Path(c.name), *c.bytes);
        VImage image = Sentinel();
        EXPECT_EQ(LoadImageFile(image, Path(c.name), shell), c.loads);
        if (c.loads)
            EXPECT_EQ(image.GetWidth(), c.width);
        else
            ExpectSame(image, Sentinel());
    }
    // An unknown extension fails silently; the shell is not cleared between cases, so this covers
    // them all.
    EXPECT_TRUE(shell.messages.empty());
}

TEST_F(ImageFiles, MissingFilesGiveTheirMessages) {
    struct Case {
        const char* name;
        std::string message;
    };
    const Case cases[] = {
        {"NONE.JPG", "Cant open " + Path("NONE.JPG") + " to read from."},
        {"none.jpg", "Cant open " + Path("none.jpg") + " to read from."},
        {"NONE.DMP", Path("NONE.DMP") +
                         "\nCannot find this file.\nPlease verify that the correct path and file "
                         "name are given."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The shell is shared by the cases, so old messages must go before counting this one's.
        shell.messages.clear();
        VImage image = Sentinel();
        EXPECT_FALSE(LoadImageFile(image, Path(c.name), shell));
        ASSERT_EQ(shell.messages.size(), 1u);
        EXPECT_EQ(shell.messages[0].text, c.message);
        EXPECT_EQ(shell.messages[0].buttons, VMessageButtons::Ok);
        ExpectSame(image, Sentinel());
    }
}

TEST_F(ImageFiles, DamagedDumpIsReportedByLoadImageFile) {
    // A 4 x 4 picture needs 48 pixel bytes and only 3 follow the header.
    WriteBytes(Path("CUT.DMP"), {4, 0, 4, 0, 1, 2, 3});
    VImage image = Sentinel();
    EXPECT_FALSE(LoadImageFile(image, Path("CUT.DMP"), shell));
    ASSERT_EQ(shell.messages.size(), 1u);
    // The same wording that ReadDumpFile throws, here delivered as a message.
    EXPECT_EQ(shell.messages[0].text,
              "Cant read " + Path("CUT.DMP") + ", the dump file is incomplete.");
    ExpectSame(image, Sentinel());
}
