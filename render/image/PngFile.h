// PNG pictures through libpng: a lossless copy of a dump file, and decoding into a VImage.
#pragma once

#include "render/image/Image.h"

#include <cstddef>
#include <cstdint>
#include <string>

class VShell;

/// Decodes a PNG held in memory into image as red, green, blue (grey, palette and alpha
/// pictures are converted; alpha is dropped over black). A picture larger than maxPixels,
/// or whose data cannot hold its claimed size, is refused before its pixels are allocated.
/// On failure returns false, leaves image as it was and puts the reason into error.
bool DecodePng(VImage& image, const uint8_t* data, size_t size, std::string& error,
               size_t maxPixels = kMaxImagePixels);
/// Reads a PNG file the way ReadJpeg reads a JPEG: failures are shown through shell ("Cant
/// open <path> to read from." or "Cant read <path>: <reason>") and leave image as it was.
bool ReadPng(VImage& image, const std::string& path, VShell& shell);
/// Writes the picture of a dump file as an 8-bit RGB PNG, pixel for pixel, written beside
/// its target and moved over it when complete. Failures are shown through shell with the
/// messages WriteJpeg uses, naming the dump dumpName (when given) rather than dumpPath;
/// returns true when the picture was written.
bool WritePng(const std::string& picturePath, const std::string& dumpPath, VShell& shell,
              const std::string& dumpName = {});
/// True when the path names a PNG picture (".png", letter case ignored).
bool IsPngPath(const std::string& path);
