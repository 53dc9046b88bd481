// PNG pictures through libpng's simplified interface, which reports errors without longjmp
// reaching our code.
#include "render/image/PngFile.h"

#include "framework/AtomicFile.h"
#include "framework/Document.h"
#include "framework/FileError.h"
#include "framework/FileServices.h"
#include "framework/Shell.h"
#include "render/image/DumpFile.h"
#include "render/image/ImageError.h"

#include <png.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <memory>
#include <new>

namespace {

// Moves pictures between PNG data and VImage pixels, and shows the failures of the file functions
// in a message box. Reading loads the whole file into memory and passes it to the decoder, which
// fills a private image and hands it over only on success. Writing creates the target first, then
// loads the dump, compresses it in memory and commits the finished file as the last step. Both
// directions hold libpng's state in a structure that frees it on every return.
void ShowMessage(VShell& shell, const std::string& text) {
    shell.MessageBox(text, VMessageButtons::Ok, VMessageIcon::Exclamation);
}

/// Frees what libpng holds for an image on every way out.
struct PngImage {
    png_image image{};
    // libpng rejects a structure whose version is not set, so this must come before any call on
    // it.
    PngImage() { image.version = PNG_IMAGE_VERSION; }
    ~PngImage() { png_image_free(&image); }
};

} // namespace

bool IsPngPath(const std::string& path) {
    // For a shorter path size() - 4 would wrap round to a huge position and substr would throw.
    // "a.PNG" yields ".PNG", which is lowered to ".png" and matches.
    if (path.size() < 4) return false;
    std::string ext = path.substr(path.size() - 4);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return ext == ".png";
}

bool DecodePng(VImage& image, const uint8_t* data, size_t size, std::string& error,
               size_t maxPixels) {
    PngImage png;
    if (!png_image_begin_read_from_memory(&png.image, data, size)) {
        error = png.image.message[0] ? png.image.message : "not a PNG picture";
        return false;
    }
    // Two 32-bit factors fit in 64 bits, so the product cannot overflow. The limit of 65535 a side
    // keeps the uint16_t casts below from losing bits.
    uint64_t pixels = uint64_t(png.image.width) * png.image.height;
    if (png.image.width == 0 || png.image.height == 0 || png.image.width > 65535 ||
        png.image.height > 65535 || pixels > maxPixels) {
        error = "the picture is too large";
        return false;
    }
    // Deflate cannot pack a row into less than about a thousandth of its size: a file far
    // smaller than that for its claimed size is damaged, and is refused before allocating.
    if (pixels / 1032 > size) {
        // A 4000 x 3000 picture gives 12,000,000 / 1032 = 11,627: with 11,626 bytes of data it is
        // refused here, with 11,627 it goes on.
        error = "the picture's data is too short for its size";
        return false;
    }
    png.image.format = PNG_FORMAT_RGB;
    VImage decoded;
    try {
        decoded.Create(uint16_t(png.image.width), uint16_t(png.image.height));
    } catch (const std::bad_alloc&) {
        error = "there is not enough memory";
        return false;
    }
    png_color black{0, 0, 0};
    // libpng counts the stride in colour components, which are one byte each in this format, so
    // the row's byte count fits. The format has no alpha channel, hence the background colour.
    if (!png_image_finish_read(&png.image, &black, decoded.Row(0), png_int_32(decoded.RowBytes()),
                               nullptr)) {
        error = png.image.message[0] ? png.image.message : "the picture is damaged";
        return false;
    }
    // The caller's image is first touched here, so the returns above leave it unchanged.
    image = std::move(decoded);
    return true;
}

bool ReadPng(VImage& image, const std::string& path, VShell& shell) {
    std::vector<uint8_t> bytes;
    try {
        bytes = ReadFileBytes(path);
    } catch (const VFileError& e) {
        // A missing file needs no more words; any other refusal names its cause.
        std::string cause;
        if (e.GetCause() != VFileError::Cause::NotFound)
            cause = " (" + VFileError::Describe(e.GetCause(), e.Errno()) + ")";
        ShowMessage(shell, "Cant open " + path + " to read from." + cause);
        return false;
    }
    std::string error;
    if (!DecodePng(image, bytes.data(), bytes.size(), error)) {
        ShowMessage(shell, "Cant read " + path + ": " + error);
        return false;
    }
    return true;
}

bool WritePng(const std::string& picturePath, const std::string& dumpPath, VShell& shell,
              const std::string& dumpName) {
    const std::string& name = dumpName.empty() ? dumpPath : dumpName;
    std::unique_ptr<VAtomicFile> picture;
    try {
        // Created before the dump is read, so an unwritable target is reported without loading any
        // pixels. The failure returns below destroy this object without Commit.
        picture = std::make_unique<VAtomicFile>(picturePath);
    } catch (const VFileError&) {
        ShowMessage(shell, "Can't open " + picturePath + " to write image to.");
        return false;
    }
    VImage pixels;
    try {
        ReadDumpFile(pixels, dumpPath, kMaxImagePixels, name);
    } catch (const VFileError&) {
        ShowMessage(shell, "Can't open " + name + " to read from.  Internal error.");
        return false;
    } catch (const VImageError& e) {
        ShowMessage(shell, e.what());
        return false;
    } catch (const std::bad_alloc&) {
        ShowMessage(shell, "Can't write image to " + picturePath + ": not enough memory");
        return false;
    }
    PngImage png;
    png.image.width = pixels.GetWidth();
    png.image.height = pixels.GetHeight();
    png.image.format = PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    // This first pass has no output buffer and only finds the encoded size. The second pass fills
    // a buffer of that size and sets size to the bytes written, which is the count passed to
    // Write.
    if (!png_image_write_get_memory_size(png.image, size, 0, pixels.Row(0), 0, nullptr)) {
        ShowMessage(shell, "Can't write image to " + picturePath + ": " + png.image.message);
        return false;
    }
    std::vector<uint8_t> encoded(size);
    if (!png_image_write_to_memory(&png.image, encoded.data(), &size, 0, pixels.Row(0), 0,
                                   nullptr)) {
        ShowMessage(shell, "Can't write image to " + picturePath + ": " + png.image.message);
        return false;
    }
    try {
        // Write reports failure by its result, so errno is turned into an exception at once and
        // shares the handler with a failing Commit.
        if (!picture->Write(encoded.data(), size)) throw VFileError::FromErrno(errno, picturePath);
        picture->Commit();
    } catch (const VFileError& e) {
        ShowMessage(shell, FileErrorMessage(e, false));
        return false;
    }
    return true;
}
