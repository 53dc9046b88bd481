// VPictureLayers: clear layers over a view's picture, and laying them over it.
#include "view/qt/PictureLayers.h"

#include "view/qt/ImageSurface.h"

#include <QPainter>

VPictureLayers::VPictureLayers(std::shared_ptr<VImagePainter> picturePainter, size_t count)
    : picture(std::move(picturePainter)), size(picture->Image().size()), layers(count) {}

VPictureLayers::~VPictureLayers() = default;

std::unique_ptr<VSurface> VPictureLayers::NewLayer(size_t number) {
    if (number >= layers.size()) return nullptr;
    QImage& layer = layers[number];
    layer = QImage(size, QImage::Format_ARGB32_Premultiplied);
    if (layer.isNull()) return nullptr;
    layer.fill(Qt::transparent);
    return std::make_unique<VImageSurface>(std::make_shared<VImagePainter>(layer));
}

void VPictureLayers::LayOver(size_t number) {
    if (number >= layers.size() || layers[number].isNull()) return;
    QPainter& painter = picture->Painter();
    const QPainter::CompositionMode before = painter.compositionMode();
    // Over a transparent pixel the picture's stays; an opaque one replaces it exactly.
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(0, 0, layers[number]);
    painter.setCompositionMode(before);
    picture->owner = nullptr; // whoever draws next sets their pen again
    layers[number] = QImage();
}
