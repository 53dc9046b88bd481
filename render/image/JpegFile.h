// JPEG pictures through libjpeg: compressing a dump file, decompressing into a VImage.
#pragma once

#include "render/image/Image.h"

#include <cstddef>
#include <cstdint>
#include <string>

class VShell;

/// Reads a colour or greyscale JPEG file into image: colour files as red, green, blue,
/// greyscale files with the grey value in all three. A file that cannot be opened gives
/// "Cant open <path> to read from."; a damaged, unsupported or too large picture gives
/// "Cant read <path>: <reason>". Every failure is shown through shell in an OK box, leaves
/// image as it was and returns false.
bool ReadJpeg(VImage& image, const std::string& path, VShell& shell);

/// Decodes a JPEG held in memory the way ReadJpeg decodes a file. On failure returns false,
/// leaves image as it was and puts the reason into error.
bool DecodeJpeg(VImage& image, const uint8_t* data, size_t size, std::string& error,
                size_t maxPixels = kMaxImagePixels);

/// Compresses a dump file into a JPEG file with libjpeg's default compression parameters for
/// RGB input and the given quality (25..100). Failures are shown through shell in an OK box:
/// "Can't open <picture> to write image to." when the picture cannot be created, "Can't open
/// <dump> to read from.  Internal error." when the dump cannot be opened, and messages for
/// an incomplete dump, a write error (a full disk) or a libjpeg error. The picture is written
/// beside its target and moved over it when complete, so a failure leaves no picture file
/// (and an older picture of that name untouched). Returns true when the picture was written.
bool WriteJpeg(const std::string& picturePath, int quality, const std::string& dumpPath,
               VShell& shell);
