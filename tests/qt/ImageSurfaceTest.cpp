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
    for (int i = 0; i < 500; ++i) { // closed outlines, as views draw polygons
        pen(VPen::Style::Solid, false);
        const int x = (i * 53) % 140, y = (i * 29) % 140;
        const int px[4] = {x, x + 3 + i % 11, x + 1 + i % 7, x - i % 5};
        const int py[4] = {y, y + i % 3, y + 4 + i % 9, y + 2 + i % 6};
        for (int k = 0; k < 4; ++k)
            line(px[k], py[k], px[(k + 1) % 4], py[(k + 1) % 4]);
    }
    uint32_t seed = 12345; // random outlines of 3 to 6 corners, some leaving the picture
    auto next = [&seed](int range) {
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % uint32_t(range));
    };
    for (int i = 0; i < 2000; ++i) {
        pen(VPen::Style::Solid, false);
        const int corners = 3 + next(4), x = next(200) - 20, y = next(200) - 20;
        int px[6], py[6];
        for (int k = 0; k < corners; ++k) {
            px[k] = x + next(25) - 12;
            py[k] = y + next(25) - 12;
        }
        for (int k = 0; k < corners; ++k)
            line(px[k], py[k], px[(k + 1) % corners], py[(k + 1) % corners]);
    }
    for (int i = 0; i < 3000; ++i) { // tiny outlines of one-pixel lines, as far views draw
        pen(VPen::Style::Solid, false);
        const int x = next(164) - 2, y = next(164) - 2;
        int px[3], py[3];
        for (int k = 0; k < 3; ++k) {
            px[k] = x + next(3) - 1;
            py[k] = y + next(3) - 1;
        }
        for (int k = 0; k < 3; ++k)
            line(px[k], py[k], px[(k + 1) % 3], py[(k + 1) % 3]);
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
        DrawScene(
            [&](int x0, int y0, int x1, int y1) {
                if (x0 != x1 || y0 != y1) p.drawLine(x0, y0, x1, y1); // as the surface
            },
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

TEST(ImageSurface, OnePixelLinesAreThePixelsQPainterDraws) {
    // Every one-pixel line anywhere in a small picture, in each of the eight directions,
    // through the surface and through QPainter alone.
    constexpr int kSize = 6;
    QPen pen(QColor(0, 0, 128));
    pen.setCosmetic(true);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    int differing = 0;
    for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied})
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        if (dx == 0 && dy == 0) continue;
                        QImage drawn(kSize, kSize, format), reference(kSize, kSize, format);
                        drawn.fill(Qt::white);
                        reference.fill(Qt::white);
                        {
                            VImageSurface surface(std::make_shared<VImagePainter>(drawn));
                            surface.SelectPen({VPen::Style::Solid, 1, {0, 0, 128}});
                            surface.MoveTo(x, y);
                            surface.LineTo(x + dx, y + dy);
                        }
                        QPainter p(&reference);
                        p.setPen(pen);
                        p.drawLine(x, y, x + dx, y + dy);
                        p.end();
                        differing += drawn != reference;
                    }
    EXPECT_EQ(differing, 0);
}

} // namespace
