// Feeds arbitrary bytes to the workspace reader (as a .wsp file) and to the form file
// reader (as a .frm body); whatever loads must save again and reload to the same bytes.
#include "model/AppDirectory.h"
#include "model/Layer.h"
#include "model/Object.h"
#include "model/Polygon.h"
#include "model/StreamError.h"
#include "model/WorkspaceDoc.h"
#include "render/RenderRegistration.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <unordered_set>
#include <vector>

namespace {
// An empty application directory of its own, so form names resolve to nothing.
const VAppDirectory& FuzzApp() {
    static const VAppDirectory app = [] {
        char pattern[] = "/tmp/veltrax-fuzz-XXXXXX";
        const char* dir = mkdtemp(pattern);
        VAppDirectory made(dir ? dir : "/tmp/veltrax-fuzz");
        made.CreateKindDirectories();
        return made;
    }();
    return app;
}

void FuzzWorkspace(const std::vector<uint8_t>& bytes) {
    VNewRootCounters counters;
    CVeltraxDoc doc(FuzzApp(), counters);
    try {
        doc.LoadFromBytes(bytes);
    } catch (const VStreamError&) {
        doc.DeleteContents();
        return;
    } catch (const std::bad_alloc&) {
        doc.DeleteContents();
        return;
    }
    std::vector<uint8_t> saved = doc.SaveToBytes();
    CVeltraxDoc again(FuzzApp(), counters);
    again.LoadFromBytes(saved); // what this system wrote, it reads back
    if (again.SaveToBytes() != saved) __builtin_trap();
}

void FuzzFormBody(const std::vector<uint8_t>& bytes) {
    VObject form;
    bool ok = form.ReadBody(bytes);
    // Loaded or not, every polygon uses only the form's own points.
    std::unordered_set<const VDrawable*> own(form.Points().begin(), form.Points().end());
    for (const VDrawable* layer : form.Layers())
        for (const VDrawable* polygon : static_cast<const VLayer*>(layer)->Polygons())
            for (const VDrawable* point : static_cast<const VPolygon*>(polygon)->Points())
                if (!own.count(point)) __builtin_trap();
    std::vector<uint8_t> saved = form.BodyBytes();
    if (!ok) return;
    VObject again;
    if (!again.ReadBody(saved) || again.BodyBytes() != saved) __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool registered = (RegisterRenderLayer(), true);
    (void)registered;
    std::vector<uint8_t> bytes(data, data + size);
    FuzzWorkspace(bytes);
    FuzzFormBody(bytes);
    return 0;
}
