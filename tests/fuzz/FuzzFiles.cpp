// Feeds arbitrary bytes to the readers through the file system: the stdio JPEG source of
// bitmap textures and image windows, the dump file reader, the checks of --info, the
// form file reader and the one opener every reader uses.
#include "framework/FileError.h"
#include "render/image/ImageError.h"
#include "render/image/ImageFile.h"
#include "render/image/PngFile.h"
#include "tests/fuzz/FuzzTree.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzztree::App();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A few kilobytes can honestly claim millions of pixels; this keeps each run short.
    if (size > 16 * 1024) return 0;
    const VAppDirectory& app = fuzztree::App();
    const std::string dir = app.GetRoot();
    VRecordingShell shell;
    for (const char* name : {"F.JPG", "F.DMP", "F.PNG"}) {
        const std::string path = fuzztree::PutFile(dir + name, data, size);
        VImage image;
        std::string damage;
        bool loaded = LoadImageFile(image, path, shell, &damage);
        if (!loaded && !damage.empty()) __builtin_trap(); // damage only comes with a picture
        if (!loaded && shell.messages.empty()) __builtin_trap(); // every failure is said
        shell.messages.clear();
    }
    const std::string jpeg = dir + "F.JPG";
    VJpegCheck check = CheckJpegFile(jpeg);
    VImage image;
    std::string damage;
    bool read = ReadJpeg(image, jpeg, shell, &damage);
    // The check without pixels and the reader agree on every file.
    if (read != check.decoded || (read && damage != check.damage)) __builtin_trap();
    if (read && (image.GetWidth() != check.size.width || image.GetHeight() != check.size.height))
        __builtin_trap();
    try {
        VImageSize size = ReadDumpFileSize(dir + "F.DMP");
        VImage dump;
        ReadDumpFile(dump, dir + "F.DMP");
        if (dump.GetWidth() != size.width || dump.GetHeight() != size.height) __builtin_trap();
    } catch (const VFileError&) {
    } catch (const VImageError&) {
    }
    // A form file named by a workspace, read from disk into a form.
    fuzztree::PutFile(app.GetKindDirectory(VFileKind::Form) + "FUZZ.FRM", data, size);
    VObject form;
    form.SetFileName("fuzz.frm");
    std::string tried;
    form.LoadFormFile(app, tried);
    return 0;
}
