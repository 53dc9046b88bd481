// Painting a colour button with the core's drawing steps on a raster picture.
#include "material/qt/ColorButton.h"

#include "framework/RasterSurface.h"
#include "material/ColorButtonDrawing.h"

#include <QImage>
#include <QPainter>

// Draws the face, swatch and state on an off-screen surface and copies that into a QImage, which
// paintEvent puts on the widget. SetColor only stores the colour and schedules the repaint.
VColorButton::VColorButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
    // Otherwise the button would become the dialog's default on getting the focus, and Enter would
    // press it.
    setAutoDefault(false);
}

void VColorButton::SetColor(const CVector& newColour) {
    colour = newColour;
    update();
}

QSize VColorButton::sizeHint() const {
    return {32, 24};
}

QSize VColorButton::minimumSizeHint() const {
    return {14, 14};
}

QImage VColorButton::Render() const {
    const int w = width(), h = height();
    VRasterSurface surface(w, h);
    surface.Clear(kLightGray);
    VButtonDrawState state;
    state.pressed = isDown();
    state.disabled = !isEnabled();
    state.focused = hasFocus();
    DrawColorButton(surface, VRect{0, 0, w, h}, colour, state);
    QImage picture(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        // Format_RGB32 keeps each pixel as one QRgb, which is what allows writing the row through
        // this pointer.
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < w; ++x) {
            VColor c = surface.Pixel(x, y);
            line[x] = qRgb(c.r, c.g, c.b);
        }
    }
    return picture;
}

void VColorButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, Render());
}
