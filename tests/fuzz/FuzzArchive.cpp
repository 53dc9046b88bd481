// Feeds arbitrary bytes to the archive stream as an object of any registered class.
#include "model/ArchiveStream.h"
#include "model/MemoryFile.h"
#include "render/RenderRegistration.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool registered = (RegisterRenderLayer(), true);
    (void)registered;
    // Reading with no expected class lets the first tag choose any registered class,
    // so one target drives the reader of every class.
    VMemoryFile file(std::vector<uint8_t>(data, data + size));
    VArchiveStream ar(file, VArchiveStream::Mode::Load);
    CObject* object = nullptr;
    try {
        object = ar.ReadObject(nullptr);
        if (object) {
            ar.ClaimOwnership(object);
            ar.FinishLoad();
        }
    } catch (const VStreamError&) {
    }
    // A claimed object is ours to delete; the stream deletes everything unclaimed.
    if (object && !ar.IsUnclaimed(object)) delete object;
    return 0;
}
