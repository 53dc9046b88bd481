// The image document: opening with its status texts and messages, reduction on palette
// displays, the frame size, saving that writes nothing, and reading a rewritten file again.
#include "ImageTestSupport.h"

#include "framework/DocumentManager.h"
#include "framework/RecentFileList.h"
#include "framework/RecordingShell.h"
#include "render/image/ImageDoc.h"
#include "render/image/JpegFile.h"

#include <filesystem>

using namespace imagetest;

namespace {

// Each test starts in its own temporary directory holding a 160 x 120 picture twice: as the dump
// DUREVI.DMP and as ROOM.JPG, written from that dump. The recording shell keeps the messages,
// status texts and wait cursor calls that the tests compare.
class ImageDocs : public TempDirTest {
protected:
    void SetUp() override {
        // The base class goes first, because Path() needs the directory.
        TempDirTest::SetUp();
        WriteDump(Path("DUREVI.DMP"), SmoothPicture(160, 120));
        ASSERT_TRUE(WriteJpeg(Path("ROOM.JPG"), 75, Path("DUREVI.DMP"), shell));
    }
    std::vector<std::string> Messages() const {
        std::vector<std::string> texts;
        for (const auto& m : shell.messages)
            texts.push_back(m.text);
        return texts;
    }
    VRecordingShell shell;
};

} // namespace

TEST_F(ImageDocs, AnIncompletePictureOpensAndSaysSoInTheStatus) {
    std::vector<uint8_t> whole = ReadBytes(Path("ROOM.JPG"));
    // Two thirds of the file keep the header and with it the full size, so the picture still opens
    // at 160 wide; the data breaks off later.
    WriteBytes(Path("CUT.JPG"), {whole.begin(), whole.begin() + long(whole.size() * 2 / 3)});
    CImageDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(Path("CUT.JPG"), shell));
    EXPECT_EQ(doc.GetImage().GetWidth(), 160);
    EXPECT_EQ(doc.GetDamage(), "Premature end of JPEG file");
    EXPECT_EQ(doc.GetReadyText(), "The picture is incomplete: Premature end of JPEG file.");
    EXPECT_EQ(shell.statusTexts.back(), doc.GetReadyText());
    EXPECT_TRUE(shell.messages.empty());
    // Opening the whole file in the same document must also clear the damage left by the cut one.
    ASSERT_TRUE(doc.OnOpenDocument(Path("ROOM.JPG"), shell));
    EXPECT_EQ(doc.GetReadyText(), "Ready");
}

TEST_F(ImageDocs, OpeningOnATrueColourScreenKeepsTheExactColours) {
    CImageDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(Path("ROOM.JPG"), shell));
    EXPECT_EQ(shell.statusTexts, (std::vector<std::string>{"Opening Image...", "Ready"}));
    EXPECT_EQ(shell.waitCursorShown, 1);
    EXPECT_EQ(shell.waitDepth, 0);
    EXPECT_TRUE(shell.messages.empty());
    EXPECT_EQ(doc.GetPathName(), Path("ROOM.JPG"));
    EXPECT_EQ(doc.GetTitle(), "ROOM.JPG");
    // The frame is the picture plus 10 in width and 30 in height: 160 + 10 and 120 + 30.
    EXPECT_EQ(doc.GetFrameSize(), (CImageDoc::FrameSize{170, 150}));

    const VImage& image = doc.GetImage();
    EXPECT_FALSE(image.IsPaletteValid());
    // A second, direct decoding of the same file serves as the reference for the document's
    // pixels.
    VImage direct;
    ASSERT_TRUE(ReadJpeg(direct, Path("ROOM.JPG"), shell));
    EXPECT_EQ(PixelBytes(image), PixelBytes(direct));
    const uint8_t* p = image.Pixel(5, 7);
    EXPECT_EQ(image.GetDisplayColor(5, 7), (VRgb{p[0], p[1], p[2]}));

    // The reduced picture offered as a view option is a reduced copy.
    shell.statusTexts.clear();
    // The first call does the reduction and reports it in the status. The second one below returns
    // the same object, and as the status texts are compared only after it, a repeated reduction
    // would show there as well.
    const VImage& reduced = doc.GetReducedImage(shell);
    EXPECT_TRUE(reduced.IsPaletteValid());
    EXPECT_FALSE(image.IsPaletteValid());
    EXPECT_EQ(PixelBytes(image), PixelBytes(direct));
    EXPECT_EQ(&doc.GetReducedImage(shell), &reduced); // reduced once
    EXPECT_EQ(shell.statusTexts, (std::vector<std::string>{"Choosing Best Palette...", "Ready"}));
}

TEST_F(ImageDocs, OpeningOnAPaletteDisplayReducesThePicture) {
    shell.paletteDisplay = true;
    CImageDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(Path("ROOM.JPG"), shell));
    EXPECT_EQ(shell.statusTexts,
              (std::vector<std::string>{"Opening Image...", "Choosing Best Palette...", "Ready"}));
    // The wait cursor is shown once for the reading and once for the reduction; a depth of 0 means
    // both have ended.
    EXPECT_EQ(shell.waitCursorShown, 2);
    EXPECT_EQ(shell.waitDepth, 0);
    EXPECT_TRUE(doc.GetImage().IsPaletteValid());
    // The opened picture is already reduced, so the document returns that very object instead of a
    // copy. Reducing it again would take the palette indices for red values.
    EXPECT_EQ(&doc.GetReducedImage(shell), &doc.GetImage());
}

TEST_F(ImageDocs, PictureThatCannotBeReadFailsTheOpen) {
    // The bytes are those of a good JPEG, so it is the name that makes this open fail, and only
    // the general message appears.
    WriteBytes(Path("PHOTO.BMP"), ReadBytes(Path("ROOM.JPG")));
    // The first two bytes, 1 and 2, come back in the expected message as 0x01 0x02.
    WriteBytes(Path("BROKEN.JPG"), {1, 2, 3, 4});
    struct Case {
        const char* name;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"NONE.JPG", {"Cant open " + Path("NONE.JPG") + " to read from.", "Image Read Failed."}},
        {"PHOTO.BMP", {"Image Read Failed."}},
        {"BROKEN.JPG",
         {"Cant read " + Path("BROKEN.JPG") + ": Not a JPEG file: starts with 0x01 0x02",
          "Image Read Failed."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shell.messages.clear();
        shell.statusTexts.clear();
        CImageDoc doc;
        EXPECT_FALSE(doc.OnOpenDocument(Path(c.name), shell));
        EXPECT_EQ(Messages(), c.messages);
        // A failed open has to leave the shell as a good one does: status back to "Ready", wait
        // cursor ended. The document stays empty and takes no path.
        EXPECT_EQ(shell.statusTexts.back(), "Ready");
        EXPECT_EQ(shell.waitDepth, 0);
        EXPECT_TRUE(doc.GetImage().IsEmpty());
        EXPECT_EQ(doc.GetPathName(), "");
    }
}

TEST_F(ImageDocs, SavingWritesNothing) {
    CImageDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(Path("ROOM.JPG"), shell));
    std::vector<uint8_t> before = ReadBytes(Path("ROOM.JPG"));
    EXPECT_TRUE(doc.OnSaveDocument(Path("ROOM.JPG"), shell));
    // Saving under a new name reports success too, yet the file list below shows no COPY.JPG.
    EXPECT_TRUE(doc.OnSaveDocument(Path("COPY.JPG"), shell));
    EXPECT_EQ(ReadBytes(Path("ROOM.JPG")), before);
    EXPECT_EQ(Files(), (std::vector<std::string>{"DUREVI.DMP", "ROOM.JPG"}));
    EXPECT_TRUE(shell.messages.empty());

    // A new image document is empty and its frame holds no picture.
    CImageDoc fresh;
    EXPECT_TRUE(fresh.OnNewDocument());
    EXPECT_TRUE(fresh.GetImage().IsEmpty());
    // With no picture only the margins remain: 0 + 10 and 0 + 30.
    EXPECT_EQ(fresh.GetFrameSize(), (CImageDoc::FrameSize{10, 30}));
}

TEST_F(ImageDocs, ARewrittenFileIsReadAgainWhenOpenedAgain) {
    VRecentFileList recent;
    VDocumentManager manager(recent);
    for (VDocumentType& type : StandardDocumentTypes()) {
        // Only the image type gets a creator here; the other types are registered as they come.
        if (type.menu == VMenuKind::Image)
            type.createDocument = [] { return std::make_unique<CImageDoc>(); };
        manager.AddType(std::move(type));
    }
    // The cast gives null if the open fails or yields another kind of document, so the pointer is
    // checked before use.
    auto* doc = dynamic_cast<CImageDoc*>(manager.OpenDocumentFile(Path("ROOM.JPG"), shell));
    ASSERT_NE(doc, nullptr);
    int told = 0;
    // The listener just counts its calls. Its id is kept to remove it again near the end.
    const int listener = doc->AddReloadListener([&] { ++told; });
    EXPECT_EQ(doc->Revision(), 1u);

    // Opened again unchanged: nothing is read.
    bool already = false;
    EXPECT_EQ(manager.OpenDocumentFile(Path("ROOM.JPG"), shell, nullptr, &already), doc);
    EXPECT_TRUE(already);
    EXPECT_EQ(told, 0);

    // A second render writes another picture over it (a replacing rename).
    const auto rewrite = [&](int width, int height) {
        WriteDump(Path("DUREVI.DMP"), SmoothPicture(width, height));
        // Inside a lambda ASSERT_TRUE leaves only the lambda; the test itself goes on after a
        // failure.
        ASSERT_TRUE(WriteJpeg(Path("ROOM.JPG"), 75, Path("DUREVI.DMP"), shell));
    };
    rewrite(80, 60);
    EXPECT_TRUE(doc->IsFileRewritten());
    // Opening the path again finds the document already open, and since the file has changed,
    // reads it again: one call to the listener, revision 2, and a frame of 80 + 10 by 60 + 30.
    EXPECT_EQ(manager.OpenDocumentFile(Path("ROOM.JPG"), shell), doc);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(doc->Revision(), 2u);
    EXPECT_EQ(doc->GetFrameSize(), (CImageDoc::FrameSize{90, 90}));
    // The new file has just been read, so there is nothing left to reload.
    EXPECT_FALSE(doc->ReloadIfRewritten(shell));

    // A file caught half written (or gone) keeps the picture shown, without a message;
    // the finished file is read on the next ask.
    const std::vector<uint8_t> good = ReadBytes(Path("ROOM.JPG"));
    // The first 100 bytes stand for a file still being written. Neither this nor the removed file
    // may replace the picture, so the frame stays 90 x 90.
    WriteBytes(Path("ROOM.JPG"), {good.begin(), good.begin() + 100});
    EXPECT_FALSE(doc->ReloadIfRewritten(shell));
    ASSERT_TRUE(std::filesystem::remove(Path("ROOM.JPG")));
    EXPECT_FALSE(doc->ReloadIfRewritten(shell));
    EXPECT_EQ(doc->GetFrameSize(), (CImageDoc::FrameSize{90, 90}));
    EXPECT_TRUE(shell.messages.empty());
    rewrite(40, 30);
    // With the listener removed before the reload, the count stays at 1 although the new 40 x 30
    // picture is read and the frame becomes 50 x 60.
    doc->RemoveReloadListener(listener);
    EXPECT_TRUE(doc->ReloadIfRewritten(shell));
    EXPECT_EQ(told, 1);
    EXPECT_EQ(doc->GetFrameSize(), (CImageDoc::FrameSize{50, 60}));
}
