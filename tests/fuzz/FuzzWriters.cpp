// Drives every writer with arbitrary content and reads back what it wrote: dump files,
// JPEG and PNG pictures, atomic files and the profile.
#include "framework/AtomicFile.h"
#include "framework/Profile.h"
#include "render/image/PngFile.h"
#include "tests/fuzz/FuzzTree.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {
void Check(bool condition) {
    if (!condition) __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzztree::App();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const std::string dir = fuzztree::App().GetRoot();
    VRecordingShell shell;

    // A dump of up to 64 x 64 pixels taken from the input, written row by row.
    const uint16_t width = uint16_t(1 + data[0] % 64), height = uint16_t(1 + data[1] % 64);
    const int quality = 25 + data[2] % 76;
    std::vector<uint8_t> pixels(3 * size_t(width) * height);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = size > 3 ? data[3 + i % (size - 3)] : 0;
    {
        VDumpWriter writer(dir + "W.DMP", width, height);
        for (int y = 0; y < height; ++y)
            writer.WriteRow({pixels.data() + size_t(y) * 3 * width, 3 * size_t(width)});
        writer.Close();
    }
    VImage dump;
    ReadDumpFile(dump, dir + "W.DMP");
    Check(dump.GetWidth() == width && dump.GetHeight() == height &&
          std::memcmp(dump.Row(0), pixels.data(), pixels.size()) == 0);

    // Pictures from it: the JPEG is whole and of its size, the PNG holds the pixels exactly.
    Check(WriteJpeg(dir + "W.JPG", quality, dir + "W.DMP", shell));
    VJpegCheck check = CheckJpegFile(dir + "W.JPG");
    Check(check.decoded && check.damage.empty() && check.size.width == width &&
          check.size.height == height);
    Check(WritePng(dir + "W.PNG", dir + "W.DMP", shell));
    VImage png;
    Check(ReadPng(png, dir + "W.PNG", shell));
    Check(png.GetWidth() == width && std::memcmp(png.Row(0), pixels.data(), pixels.size()) == 0);

    // Atomic files hold exactly what was written.
    WriteFileAtomically(dir + "W.BIN", data, size, data[0] & 1);
    Check(ReadFileBytes(dir + "W.BIN") == std::vector<uint8_t>(data, data + size));

    // The profile: the application's sections and keys with values from the input (one
    // line each), written and read back.
    std::string text(reinterpret_cast<const char*>(data), size);
    VProfile profile(dir + "W.INI");
    profile.Parse(text);
    std::string value = text.substr(3);
    for (char& c : value)
        if (c == '\n' || c == '\r' || c == '\0') c = ' ';
    profile.WriteString("Recent File List", "File1", value);
    profile.WriteInt("Settings", "BackupOnSave", int(data[0]) - 128);
    Check(profile.Save());
    VProfile again(dir + "W.INI");
    Check(again.Load());
    Check(again.Format() == profile.Format());
    Check(again.GetInt("Settings", "BackupOnSave", 0) == int(data[0]) - 128);
    return 0;
}
