// Feeds arbitrary bytes to the render-settings, environment and material readers.
#include "material/MaterialDoc.h"
#include "model/StreamError.h"
#include "render/RenderRegistration.h"
#include "render/settings/Environment.h"
#include "render/settings/RenderDoc.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

namespace {
/// Reads the bytes as one document; a successful read must store and read back to the
/// same bytes it stores.
template <class Doc> void ReadAs(const std::vector<uint8_t>& bytes) {
    Doc doc;
    try {
        doc.LoadFromBytes(bytes);
    } catch (const VStreamError&) {
        return;
    }
    std::vector<uint8_t> stored = doc.SaveToBytes();
    Doc again;
    again.LoadFromBytes(stored);
    if (again.SaveToBytes() != stored) __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool registered = (RegisterRenderLayer(), true);
    (void)registered;
    std::vector<uint8_t> bytes(data, data + size);
    ReadAs<CRenderDoc>(bytes);
    ReadAs<CEnvironment>(bytes);
    ReadAs<CMaterialDoc>(bytes);
    return 0;
}
