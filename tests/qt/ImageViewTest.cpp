// The image window: its frame sized to the picture, exact colours and the 236-colour view.
#include "render/image/qt/ImageView.h"

#include "framework/RecordingShell.h"
#include "render/image/DumpFile.h"
#include "render/image/ImageDoc.h"
#include "render/image/JpegFile.h"
#include "tests/TempDir.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSet>
#include <gtest/gtest.h>

namespace {

/// Writes a w x h JPEG of smooth gradients through a dump, as a render does.
std::string WritePicture(const VTempDir& dir, int w, int h) {
    // The names are fixed, so a second call in the same directory replaces the earlier picture.
    const std::string dump = dir.File("P.DMP"), picture = dir.File("P.JPG");
    {
        VDumpWriter writer(dump, uint16_t(w), uint16_t(h));
        std::vector<uint8_t> row(size_t(w) * 3);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // Scales the column to 0..255: with w = 160, x = 80 gives 128 and x = 159 gives
                // 255. Both w and h must be at least 2, or the division is by zero.
                row[size_t(x) * 3] = uint8_t(x * 255 / (w - 1));
                row[size_t(x) * 3 + 1] = uint8_t(y * 255 / (h - 1));
                // Wraps past 255: at 160 x 120 the last corner has 159 + 119 = 278, stored as 22.
                row[size_t(x) * 3 + 2] = uint8_t((x + y) & 0xFF);
            }
            writer.WriteRow(row);
        }
        // The dump has to be complete on disk before WriteJpeg reads it.
        writer.Close();
    }
    // A shell of its own keeps the messages of the writing out of the test's recording.
    VRecordingShell shell;
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(WriteJpeg(picture, 90, dump, shell));
    return picture;
}

// Holds the document and shell for views that the tests create as locals or inside a local
// QMdiArea, so the views are gone before the document is.
class ImageView : public testing::Test {
protected:
    void Open(int w, int h) {
        ASSERT_TRUE(doc.OnOpenDocument(WritePicture(dir, w, h), shell));
        // Drops the texts recorded while loading, so later checks see only what the view itself
        // reports.
        shell.statusTexts.clear();
    }
    /// A window of the document in an 800 x 600 client area, its frame at (40, 30).
    QMdiSubWindow* ShowWindow(QMdiArea& area, CImageView*& view) {
        area.resize(800, 600);
        view = new CImageView(doc, shell);
        // The area's frame becomes the view's parent and deletes it, so callers must not.
        QMdiSubWindow* frame = area.addSubWindow(view);
        area.show();
        frame->move(40, 30);
        frame->show();
        // Comes last because it sizes the surrounding frame, which must already exist and stand at
        // its place.
        view->OnInitialUpdate();
        return frame;
    }
    VTempDir dir;
    VRecordingShell shell;
    CImageDoc doc;
};

} // namespace

TEST_F(ImageView, TheFrameTakesThePictureSizePlusTenAndThirtyAtItsPlace) {
    Open(160, 120);
    QMdiArea area;
    CImageView* view = nullptr;
    QMdiSubWindow* frame = ShowWindow(area, view);
    EXPECT_EQ(frame->size(), QSize(170, 150));
    EXPECT_EQ(frame->pos(), QPoint(40, 30));
    area.closeAllSubWindows();
}

TEST_F(ImageView, ARewrittenPictureFileShowsTheNewPicture) {
    Open(160, 120);
    QMdiArea area;
    CImageView* view = nullptr;
    QMdiSubWindow* frame = ShowWindow(area, view);
    // Another render of the same camera replaces the file; the window follows by itself.
    WritePicture(dir, 120, 90);
    QElapsedTimer waited;
    waited.start();
    // Pumps events until the new width appears; the five-second limit turns a missed change into a
    // failure below instead of a hang.
    while (view->Picture().width() != 120 && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(view->Picture().size(), QSize(120, 90));
    // The same margins again: 120 + 10 by 90 + 30.
    EXPECT_EQ(frame->size(), QSize(130, 120));
    EXPECT_EQ(doc.Revision(), 2u);
    area.closeAllSubWindows();
}

TEST_F(ImageView, ATrueColourScreenShowsTheExactPixels) {
    Open(64, 48);
    CImageView view(doc, shell);
    // Constructing the view is enough to produce the picture and both texts; OnInitialUpdate is
    // not called here.
    EXPECT_EQ(shell.statusTexts, (std::vector<std::string>{"Displaying Image...", "Ready"}));
    EXPECT_EQ(shell.waitDepth, 0);
    const QImage& shown = view.Picture();
    ASSERT_EQ(shown.size(), QSize(64, 48));
    for (int y : {0, 17, 47})
        for (int x : {0, 31, 63}) {
            // Compared with the decoded document and not with the gradient formula, since JPEG is
            // lossy.
            const uint8_t* p = doc.GetImage().Pixel(x, y);
            EXPECT_EQ(QColor(shown.pixel(x, y)), QColor(p[0], p[1], p[2])) << x << "," << y;
        }
    // The painted window holds the same colours.
    view.resize(64, 48);
    // grab() renders the widget without showing it, and the resize above makes widget and picture
    // coordinates coincide.
    const QImage painted = view.grab().toImage();
    EXPECT_EQ(QColor(painted.pixel(31, 17)), QColor(shown.pixel(31, 17)));
}

TEST_F(ImageView, TheReducedViewShowsAtMost236PaletteColours) {
    Open(96, 64);
    CImageView view(doc, shell);
    ASSERT_TRUE(view.ReducedAction()->isCheckable());
    // Goes through the action, so its connection to the view is tested too.
    view.ReducedAction()->setChecked(true);
    EXPECT_TRUE(view.IsShowingReduced());
    const QImage& shown = view.Picture();
    const VImage& reduced = doc.GetReducedImage(shell);
    ASSERT_TRUE(reduced.IsPaletteValid());
    QSet<QRgb> colours;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            colours.insert(shown.pixel(x, y));
            // A reduced pixel is a one-byte index into the palette, not a colour.
            const VPaletteEntry& e = reduced.GetPalette()[reduced.Pixel(x, y)[0]];
            // Fatal, so a wrong palette stops at the first pixel instead of reporting up to 6144.
            ASSERT_EQ(QColor(shown.pixel(x, y)), QColor(e.red, e.green, e.blue)) << x << "," << y;
        }
    EXPECT_LE(colours.size(), 236);
    EXPECT_GT(colours.size(), 100) << "a gradient picture uses most of the palette";
    EXPECT_FALSE(doc.GetImage().IsPaletteValid()) << "the document keeps its true colours";

    view.ShowReduced(false);
    const uint8_t* p = doc.GetImage().Pixel(5, 5);
    EXPECT_EQ(QColor(view.Picture().pixel(5, 5)), QColor(p[0], p[1], p[2]));
}

TEST_F(ImageView, AnEmptyDocumentDrawsNothing) {
    CImageView view(doc, shell);
    EXPECT_TRUE(view.Picture().isNull());
    EXPECT_TRUE(shell.statusTexts.empty());
    // Must also cope with having neither a picture nor a surrounding frame.
    view.OnInitialUpdate();
}
