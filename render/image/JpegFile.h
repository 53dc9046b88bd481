// JPEG pictures through libjpeg: compressing a dump file, decompressing into a VImage.
#pragma once

#include "render/image/Image.h"

#include <cstddef>
#include <cstdint>
#include <string>

class VShell;

/// Reads a colour or greyscale JPEG file into image: colour files as red, green, blue,
/// greyscale files with the grey value in all three. A file that cannot be opened (missing,
/// not a regular file) gives "Cant open <path> to read from."; a damaged, unsupported or too
/// large picture, or one whose header claims more pixels than its data could hold, gives
/// "Cant read <path>: <reason>". Every failure is shown through shell in an OK box, leaves
/// image as it was and returns false. A picture whose data ends early or is corrupt is
/// decoded as far as libjpeg can (the rest grey) and returned with libjpeg's warning in
/// damage; damage is emptied for a whole picture.
bool ReadJpeg(VImage& image, const std::string& path, VShell& shell, std::string* damage = nullptr);

/// Decodes a JPEG held in memory the way ReadJpeg decodes a file. On failure returns false,
/// leaves image as it was and puts the reason into error.
bool DecodeJpeg(VImage& image, const uint8_t* data, size_t size, std::string& error,
                size_t maxPixels = kMaxImagePixels, std::string* damage = nullptr);

/// What checking a JPEG file found.
struct VJpegCheck {
    bool opened = true;   // false: missing or not a regular file (error says which)
    bool decoded = false; // the whole data could be decoded (perhaps with damage)
    VImageSize size;      // the size the header gives, when it was read
    std::string error;    // why it could not be opened or decoded
    std::string damage;   // libjpeg's warning that the data ends early or is corrupt
};

/// Checks a JPEG file without holding its picture: the header's size against the limits
/// and the file's length, then every row decoded through a one-row buffer to find damage.
VJpegCheck CheckJpegFile(const std::string& path);

/// Compresses a dump file into a JPEG file with libjpeg's default compression parameters for
/// RGB input and the given quality (25..100). Failures are shown through shell in an OK box:
/// "Can't open <picture> to write image to." when the picture cannot be created (also when
/// it names something that is not a regular file), "Can't open <dump> to read from.
/// Internal error." when the dump cannot be opened, and messages for an incomplete dump, a
/// write error (a full disk) or a libjpeg error. The picture is written beside its target
/// and moved over it when complete, so a failure leaves no picture file (and an older
/// picture of that name untouched). Returns true when the picture was written.
bool WriteJpeg(const std::string& picturePath, int quality, const std::string& dumpPath,
               VShell& shell);

/// WriteJpeg from a dump already open for reading (a render's private dump file); it is
/// read from its start through a descriptor of its own, so dumpDescriptor stays usable.
/// dumpName is used in messages.
bool WriteJpegFromDump(const std::string& picturePath, int quality, int dumpDescriptor,
                       const std::string& dumpName, VShell& shell);
