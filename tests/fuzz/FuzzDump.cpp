// Feeds arbitrary bytes to the dump reader, then reduces the colours of what it read.
#include "render/RenderRegistration.h"
#include "render/image/ColorReduction.h"
#include "render/image/DumpFile.h"
#include "render/image/ImageError.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool registered = (RegisterRenderLayer(), true);
    (void)registered;
    VImage image;
    try {
        ReadDump(image, {data, size}, "FUZZ.DMP");
    } catch (const VImageError&) {
        return 0;
    }
    // Any picture that reads must also reduce: every pixel lands in a box of the palette.
    ReduceColors(image);
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (image.Pixel(x, y)[0] >= VImage::reducedColors) __builtin_trap();
    return 0;
}
