// The view surface queues its solid lines: the picture is the one of one call per line.
#include "view/qt/ImageSurface.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

/// A fan of lines in each pen, an inverted star drawn over it, a filled box between them:
/// queued lines must come out before the box and the inverted lines over the right pixels.
template <class Line, class Fill, class Pen> void DrawScene(Line line, Fill fill, Pen pen) {
    for (int i = 0; i < 3000; ++i) { // more than one batch
        pen(i % 7 == 0 ? VPen::Style::Dash : VPen::Style::Solid, false);
        line(5 + i % 50, 5, 40 + (i * 37) % 150, 90 + (i * 13) % 60);
    }
    fill(30, 30, 70, 70);
    pen(VPen::Style::Solid, true);
    for (int i = 0; i < 40; ++i)
        line(100, 80, 10 + i * 4, i % 2 ? 10 : 150);
}

TEST(ImageSurface, QueuedLinesGiveThePixelsOfOneCallPerLine) {
    QImage surfaceImage(160, 160, QImage::Format_RGB32), reference(160, 160, QImage::Format_RGB32);
    surfaceImage.fill(Qt::white);
    reference.fill(Qt::white);
    {
        auto shared = std::make_shared<VImagePainter>(surfaceImage);
        VImageSurface surface(shared);
        DrawScene(
            [&](int x0, int y0, int x1, int y1) {
                surface.MoveTo(x0, y0);
                surface.LineTo(x1, y1);
            },
            [&](int l, int t, int r, int b) {
                surface.FillRect(l, t, r, b, {{}, {0, 0, 200}});
            },
            [&](VPen::Style style, bool invert) {
                surface.SelectPen({style, 1, {200, 0, 0}});
                surface.SetRasterOp(invert ? VRasterOp::Invert : VRasterOp::Copy);
            });
    }
    {
        QPainter p(&reference);
        DrawScene([&](int x0, int y0, int x1, int y1) { p.drawLine(x0, y0, x1, y1); },
                  [&](int l, int t, int r, int b) {
                      p.setCompositionMode(QPainter::CompositionMode_SourceOver);
                      p.fillRect(QRect(l, t, r - l, b - t), QColor(0, 0, 200));
                  },
                  [&](VPen::Style style, bool invert) {
                      QPen q(QColor(200, 0, 0));
                      q.setCosmetic(true);
                      q.setWidth(1);
                      q.setCapStyle(Qt::FlatCap);
                      q.setJoinStyle(Qt::MiterJoin);
                      if (style == VPen::Style::Dash) q.setDashPattern({18, 6});
                      p.setPen(q);
                      p.setCompositionMode(invert ? QPainter::RasterOp_NotDestination
                                                  : QPainter::CompositionMode_SourceOver);
                  });
    }
    EXPECT_TRUE(surfaceImage == reference);
}

} // namespace
