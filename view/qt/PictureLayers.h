// VPictureLayers: the layers of a workspace view's picture on which pieces of its paint are
// drawn side by side.
#pragma once

#include "view/PaintLayers.h"

#include <QImage>
#include <memory>
#include <vector>

class VImagePainter;

/// Layers the size of a picture, clear until drawn on (transparent premultiplied pixels);
/// laying one over the picture copies every pixel drawn on it, as every drawing on a layer
/// is opaque (no antialiasing, and inverting pieces are drawn again on the picture itself).
class VPictureLayers : public VPaintLayers {
public:
    /// Layers numbered below `count` over the picture `picture` draws on.
    VPictureLayers(std::shared_ptr<VImagePainter> picture, size_t count);
    ~VPictureLayers() override;

    std::unique_ptr<VSurface> NewLayer(size_t number) override;
    void LayOver(size_t number) override;

private:
    std::shared_ptr<VImagePainter> picture;
    QSize size;
    std::vector<QImage> layers;
};
