// VPaintLayers: transparent layers over a view's picture, for drawing pieces of a paint side
// by side and laying them over the picture in order.
#pragma once

#include <cstddef>
#include <memory>

class VSurface;

/// What the window drawing a paint in pieces offers: layers the size of its picture, each
/// clear, whose drawn pixels replace the picture's where they lie over it.
class VPaintLayers {
public:
    virtual ~VPaintLayers() = default;
    /// A fresh surface over a new clear layer with a number of its own; callable from any
    /// thread, once per number. Null when no layer can be made.
    virtual std::unique_ptr<VSurface> NewLayer(size_t number) = 0;
    /// Lays the pixels drawn on a layer (its surface gone) over the picture and frees it.
    virtual void LayOver(size_t number) = 0;
};
