// Loading a picture file by its extension.
#include "render/image/ImageFile.h"

#include "framework/Document.h"
#include "framework/FileError.h"
#include "framework/Shell.h"
#include "render/image/DumpFile.h"
#include "render/image/ImageError.h"
#include "render/image/JpegFile.h"
#include "render/image/PngFile.h"

#include <algorithm>
#include <cctype>
#include <new>

namespace {
/// The extension of the path's file name with its dot, upper-cased; empty when none.
std::string ExtensionOf(const std::string& path) {
    size_t name = path.find_last_of("/\\");
    name = name == std::string::npos ? 0 : name + 1;
    size_t dot = path.find_last_of('.');
    // A dot before the file name belongs to a directory: in "/a.b/pic" the dot is at 2 and the
    // name starts at 5, so there is no extension.
    if (dot == std::string::npos || dot < name) return {};
    std::string extension = path.substr(dot);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    return extension;
}
} // namespace

bool LoadImageFile(VImage& image, const std::string& path, VShell& shell, std::string* damage) {
    // Cleared before the reader is chosen, so a reason left from an earlier load cannot outlast a
    // PNG, a dump or a failure.
    if (damage) damage->clear();
    std::string extension = ExtensionOf(path);
    if (extension == ".JPG") return ReadJpeg(image, path, shell, damage);
    if (extension == ".PNG") return ReadPng(image, path, shell);
    // ReadJpeg and ReadPng are given the shell, but ReadDumpFile reports by throwing, so only
    // dumps need the handlers below.
    if (extension != ".DMP") return false;
    std::string message;
    try {
        ReadDumpFile(image, path);
        return true;
    } catch (const VFileError& e) {
        message = FileErrorMessage(e, true);
    } catch (const VImageError& e) {
        message = e.what();
    } catch (const std::bad_alloc&) {
        message = "Cant read " + path + ", there is not enough memory.";
    }
    shell.MessageBox(message, VMessageButtons::Ok, VMessageIcon::Exclamation);
    return false;
}
