// Feeds arbitrary bytes to the JPEG reader, through libjpeg with our error handling.
#include "render/RenderRegistration.h"
#include "render/image/JpegFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool registered = (RegisterRenderLayer(), true);
    (void)registered;
    // A smaller picture limit than the application's keeps each run fast: a few bytes can
    // claim a large picture, which libjpeg then fills in completely.
    constexpr size_t maxPixels = size_t(1) << 20;
    VImage image;
    std::string error;
    if (DecodeJpeg(image, data, size, error, maxPixels)) {
        // Touch every pixel so a wrong row size shows up.
        unsigned sum = 0;
        for (int y = 0; y < image.GetHeight(); ++y)
            for (size_t i = 0; i < image.RowBytes(); ++i)
                sum += image.Row(y)[i];
        volatile unsigned sink = sum;
        (void)sink;
    }
    return 0;
}
