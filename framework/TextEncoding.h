// Text from old files in UTF-8: names written on the original platform are 8-bit text in
// its Western code page, names written by this system are UTF-8.
#pragma once

#include <string>

/// True when text is well-formed UTF-8 (no overlong forms, surrogates or values past
/// U+10FFFF).
bool IsValidUtf8(const std::string& text);

/// text itself when it is valid UTF-8; otherwise its bytes read as Windows code page 1252
/// (the 8-bit text of files from the original platform), in UTF-8. The result is always
/// valid UTF-8.
std::string TextToUtf8(const std::string& text);
