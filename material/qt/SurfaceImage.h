// Turning the core's raster surfaces and pictures into Qt images.
#pragma once

#include <QImage>

class VImage;
class VRasterSurface;

/// The pixels of a raster surface as an RGB image.
QImage ToQImage(const VRasterSurface& surface);
/// A picture (rows of red, green, blue bytes) as an RGB image.
QImage ToQImage(const VImage& picture);
