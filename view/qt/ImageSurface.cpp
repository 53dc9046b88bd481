// VImageSurface: wireframe drawing with QPainter on a view's backing picture.
#include "view/qt/ImageSurface.h"

#include <QFontMetrics>
#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

QColor ToQColor(VColor c) {
    return QColor(c.r, c.g, c.b);
}

QPen ToQPen(const VPen& pen) {
    if (pen.style == VPen::Style::Null) return QPen(Qt::NoPen);
    QPen q(ToQColor(pen.color));
    q.setCosmetic(true);
    q.setWidth(std::max(pen.width, 1));
    // Flat ends leave out the end pixel of every line, as the line drawing does.
    q.setCapStyle(Qt::FlatCap);
    q.setJoinStyle(Qt::MiterJoin);
    if (pen.style == VPen::Style::Dot) q.setDashPattern({3, 3});
    if (pen.style == VPen::Style::Dash) q.setDashPattern({18, 6});
    return q;
}

} // namespace

VImagePainter::VImagePainter(QImage& image) : image(image), painter(&image) {
    // The painter has made the picture's pixels its own: these are the ones it draws on.
    if (image.format() == QImage::Format_RGB32 ||
        image.format() == QImage::Format_ARGB32_Premultiplied) {
        pixels = image.bits();
        bytesPerLine = image.bytesPerLine();
    }
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setFont(VImageSurface::LabelFont());
}

VImagePainter::~VImagePainter() {
    DrawQueuedLines();
    painter.end();
}

void VImagePainter::QueueLine(int x0, int y0, int x1, int y1, QRgb rgb) {
    // QPainter draws a batch of lines with one stroker, and a line that runs against the
    // one before it gets half a pixel more at its start; one call per line starts each as
    // if after a line running left to right. So a batch holds lines of one direction, and
    // lines running right to left (which always get that half pixel), or lines the
    // stroker would clip first, are drawn one by one.
    const QRect inside = image.rect();
    const bool unclipped = inside.contains(x0, y0) && inside.contains(x1, y1);
    const int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
    const bool vertical = dx < dy;
    if (unclipped && dx <= 1 && dy <= 1 && dx + dy > 0 && pixels) {
        // Most lines of a big form are one pixel long (half of them none). QPainter draws
        // such a line as the one pixel at its left end, or at its top end when it is
        // vertical; set straight, it costs nothing.
        const bool fromStart = x0 < x1 || (x0 == x1 && y0 < y1);
        const int x = fromStart ? x0 : x1, y = fromStart ? y0 : y1;
        reinterpret_cast<QRgb*>(pixels + qsizetype(y) * bytesPerLine)[x] = rgb | 0xff000000u;
        return;
    }
    if (!unclipped || (!vertical && x0 > x1)) {
        painter.drawLine(x0, y0, x1, y1);
        return;
    }
    const size_t direction = !vertical ? 0 : (y0 <= y1 ? 1 : 2);
    queued[direction].emplace_back(x0, y0, x1, y1);
    // Enough lines per call that the call costs nothing next to them.
    constexpr size_t kBatch = 4096;
    if (++queuedCount >= kBatch) DrawQueuedLines();
}

void VImagePainter::DrawQueuedLines() {
    if (queuedCount == 0) return;
    for (std::vector<QLine>& lines : queued) {
        if (!lines.empty()) painter.drawLines(lines.data(), int(lines.size()));
        lines.clear();
    }
    queuedCount = 0;
}

QFont VImageSurface::LabelFont() {
    QFont font("DejaVu Sans");
    font.setPixelSize(11);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

VImageSurface::VImageSurface(std::shared_ptr<VImagePainter> painter) : shared(std::move(painter)) {}

VImageSurface::~VImageSurface() {
    if (shared->owner == this) shared->owner = nullptr;
}

void VImageSurface::OnStateChange(VSurfaceStateChange, const VSurfaceState& next) {
    if (!(next.pen == State().pen) || next.rasterOp != State().rasterOp) penApplied = false;
}

void VImageSurface::SetComposition(QPainter::CompositionMode mode) {
    QPainter& p = shared->Painter();
    if (p.compositionMode() != mode) p.setCompositionMode(mode);
}

void VImageSurface::ApplyPen() {
    if (penApplied && shared->owner == this) return;
    QPainter& p = shared->Painter();
    p.setPen(ToQPen(State().pen));
    p.setBrush(Qt::NoBrush);
    SetComposition(State().rasterOp == VRasterOp::Invert ? QPainter::RasterOp_NotDestination
                                                         : QPainter::CompositionMode_SourceOver);
    shared->owner = this;
    penApplied = true;
}

void VImageSurface::MoveTo(int x, int y) {
    currentX = x;
    currentY = y;
}

void VImageSurface::LineTo(int x, int y) {
    const int x0 = std::exchange(currentX, x), y0 = std::exchange(currentY, y);
    // A line to the current position draws nothing.
    if (x == x0 && y == y0) return;
    ApplyPen();
    const VPen& pen = State().pen;
    // Queued in copy mode with a solid one-pixel pen only: such lines are one opaque
    // colour, so the order they reach the picture in does not change it.
    if (pen.style == VPen::Style::Solid && pen.width <= 1 && State().rasterOp == VRasterOp::Copy)
        shared->QueueLine(x0, y0, x, y, qRgb(pen.color.r, pen.color.g, pen.color.b));
    else
        shared->Painter().drawLine(x0, y0, x, y);
}

void VImageSurface::Rectangle(int left, int top, int right, int bottom) {
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    if (right - left < 1 || bottom - top < 1) return;
    ApplyPen();
    QPainter& p = shared->Painter();
    // Interior and outline are filled as separate areas, so that no pixel is
    // touched twice when the operation inverts.
    const bool outlined = State().pen.style != VPen::Style::Null;
    const int inset = outlined ? 1 : 0;
    const QBrush fill = State().rasterOp == VRasterOp::Invert
                            ? QBrush(Qt::black)
                            : QBrush(ToQColor(State().brush.color));
    if (State().brush.style != VBrush::Style::Hollow && right - left > 2 * inset &&
        bottom - top > 2 * inset)
        p.fillRect(
            QRect(left + inset, top + inset, right - left - 2 * inset, bottom - top - 2 * inset),
            fill);
    if (!outlined) return;
    const QBrush edge(ToQColor(State().pen.color));
    const int w = right - left, h = bottom - top;
    p.fillRect(QRect(left, top, w, 1), edge);
    if (h > 1) p.fillRect(QRect(left, bottom - 1, w, 1), edge);
    if (h > 2) {
        p.fillRect(QRect(left, top + 1, 1, h - 2), edge);
        if (w > 1) p.fillRect(QRect(right - 1, top + 1, 1, h - 2), edge);
    }
}

void VImageSurface::FillRect(int left, int top, int right, int bottom, const VBrush& fill) {
    if (fill.style == VBrush::Style::Hollow || right <= left || bottom <= top) return;
    QPainter& p = shared->Painter();
    SetComposition(QPainter::CompositionMode_SourceOver);
    penApplied = false;
    p.fillRect(QRect(left, top, right - left, bottom - top), ToQColor(fill.color));
}

void VImageSurface::TextOut(int x, int y, const std::string& text) {
    QPainter& p = shared->Painter();
    SetComposition(QPainter::CompositionMode_SourceOver);
    penApplied = false;
    const QString s = QString::fromStdString(text);
    const QFontMetrics metrics(p.font());
    const int width = metrics.horizontalAdvance(s);
    int left = x;
    if (State().align.horizontal == VTextAlign::Horizontal::Center) left = x - width / 2;
    if (State().align.horizontal == VTextAlign::Horizontal::Right) left = x - width;
    int baseline = y;
    if (State().align.vertical == VTextAlign::Vertical::Top) baseline = y + metrics.ascent();
    if (State().align.vertical == VTextAlign::Vertical::Bottom) baseline = y - metrics.descent();
    if (!State().transparentBackground)
        p.fillRect(QRect(left, baseline - metrics.ascent(), width, metrics.height()), Qt::white);
    p.setPen(ToQColor(State().textColor));
    p.drawText(left, baseline, s);
}

void VImageSurface::SetPixel(int x, int y, VColor color) {
    QImage& image = shared->Image();
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) return;
    QPainter& p = shared->Painter();
    SetComposition(QPainter::CompositionMode_SourceOver);
    penApplied = false;
    p.fillRect(QRect(x, y, 1, 1), ToQColor(color));
}
