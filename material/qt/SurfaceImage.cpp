// Copies raster surfaces and pictures into Qt images, row by row.
#include "material/qt/SurfaceImage.h"

#include "framework/RasterSurface.h"
#include "render/image/Image.h"

// Copies pixels into new Format_RGB32 images, one 32-bit QRgb per pixel, from either a raster
// surface or a picture of packed three-byte rows.
QImage ToQImage(const VRasterSurface& surface) {
    const int w = surface.Width(), h = surface.Height();
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const VColor c = surface.Pixel(x, y);
            line[x] = qRgb(c.r, c.g, c.b);
        }
    }
    return image;
}

QImage ToQImage(const VImage& picture) {
    const int w = picture.GetWidth(), h = picture.GetHeight();
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        // The line pointer is fetched anew for each row, as QImage decides how far apart its rows
        // lie.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        // Each pixel takes three bytes: x = 2 reads bytes 6, 7 and 8 of the row.
        const uint8_t* row = picture.Row(y);
        for (int x = 0; x < w; ++x)
            line[x] = qRgb(row[3 * x], row[3 * x + 1], row[3 * x + 2]);
    }
    return image;
}
