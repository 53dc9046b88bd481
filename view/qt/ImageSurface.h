// VImageSurface: the drawing surface of a workspace view, drawing with QPainter on the
// view's backing picture.
#pragma once

#include "framework/SurfaceState.h"

#include <QFont>
#include <QPainter>
#include <QRgb>
#include <array>
#include <memory>
#include <vector>

class QImage;

/// The painter of one picture, shared by every surface drawing on it at the
/// same time (a picture takes one painter at a time). It remembers which
/// surface set its state last, so each surface gets its own pens back.
class VImagePainter {
public:
    explicit VImagePainter(QImage& image);
    ~VImagePainter();
    VImagePainter(const VImagePainter&) = delete;
    VImagePainter& operator=(const VImagePainter&) = delete;

    /// The painter, once the lines queued before are drawn.
    QPainter& Painter() {
        DrawQueuedLines();
        return painter;
    }
    QImage& Image() {
        DrawQueuedLines();
        return image;
    }
    /// Draws a line in the painter's current solid, one-pixel pen (of colour `rgb`) in copy
    /// mode, maybe later: a view draws millions of them, and one call per line costs
    /// QPainter more than drawing it. Such lines are the same colour, so their order does
    /// not matter; anything else drawn on the painter draws the queued lines first.
    void QueueLine(int x0, int y0, int x1, int y1, QRgb rgb);
    /// Draws the queued lines (before the picture is shown while surfaces still draw).
    void DrawQueuedLines();
    const void* owner = nullptr; // the surface whose state the painter holds

private:
    QImage& image;
    QPainter painter;
    /// The picture's pixels as the painter has them (32 bits each), null for other formats.
    uchar* pixels = nullptr;
    qsizetype bytesPerLine = 0;
    /// Lines by the direction they run in: left to right, top to bottom, bottom to top.
    std::array<std::vector<QLine>, 3> queued;
    size_t queuedCount = 0;
};

/// A surface over a picture: lines leave out their end pixel, dotted pens are
/// 3 pixels on and 3 off, dashed ones 18 on and 6 off, the invert operation is
/// RasterOp_NotDestination, rectangles exclude their right and bottom edges and
/// FillRect always copies. Text is drawn with the view font in copy mode.
class VImageSurface : public VStatefulSurface {
public:
    /// A new surface (in the state every new surface has) on a picture's painter.
    explicit VImageSurface(std::shared_ptr<VImagePainter> painter);
    ~VImageSurface() override;

    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void Rectangle(int left, int top, int right, int bottom) override;
    void FillRect(int left, int top, int right, int bottom, const VBrush& brush) override;
    void TextOut(int x, int y, const std::string& text) override;
    void SetPixel(int x, int y, VColor color) override;

    /// The font of view labels.
    static QFont LabelFont();

protected:
    /// A new pen or raster operation must reach the painter before the next line.
    void OnStateChange(VSurfaceStateChange what, const VSurfaceState& next) override;

private:
    /// Gives the painter this surface's pen and raster operation when another
    /// surface (or another pen) was used last.
    void ApplyPen();
    void SetComposition(QPainter::CompositionMode mode);

    std::shared_ptr<VImagePainter> shared;
    bool penApplied = false;
    int currentX = 0, currentY = 0;
};
