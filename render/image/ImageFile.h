// Loading a picture file into a VImage, choosing the reader by the file's extension.
#pragma once

#include <string>

class VImage;
class VShell;

/// Loads a picture by the extension of path, ignoring letter case: ".JPG" is read with
/// ReadJpeg, ".PNG" with ReadPng, ".DMP" as a dump file; any other extension returns false and leaves image as it
/// was. Every failure is shown through shell (ReadJpeg's messages; for a dump the framework's
/// file message or the dump's own) and leaves image as it was. A JPEG whose data ends early
/// or is corrupt loads as far as it decodes, with the reason in damage (see ReadJpeg).
bool LoadImageFile(VImage& image, const std::string& path, VShell& shell,
                   std::string* damage = nullptr);
