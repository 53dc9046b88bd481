// Feeds arbitrary bytes to the workspace reader as a .WSP file inside a populated
// installation: linked form files are resolved through the case-insensitive lookup and
// the tried paths, and read from disk; then --info's summary of it must be valid JSON.
#include "cli/DocumentInfo.h"
#include "cli/InfoTree.h"
#include "framework/RecordingShell.h"
#include "tests/fuzz/FuzzTree.h"

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzztree::App();
    fuzztree::WriteSeedWhenAsked();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const VAppDirectory& app = fuzztree::App();
    const std::string path =
        fuzztree::PutFile(app.GetKindDirectory(VFileKind::Workspace) + "F.WSP", data, size);
    VNewRootCounters counters;
    CVeltraxDoc doc(app, counters);
    VRecordingShell shell;
    if (doc.OnOpenDocument(path, shell)) {
        // Every form with a file name was looked up in the tree; clones follow masters.
        for (VDrawable* root : doc.Roots())
            if (root->IsKindOf(VObject::classInfo)) static_cast<VObject*>(root)->GetFilePath(app);
    }
    VInfo summary;
    std::string error;
    if (DescribeFile(path, summary, error) == 0) {
        if (!nlohmann::json::accept(summary.ToJson())) __builtin_trap(); // valid UTF-8 JSON
        summary.ToText();
    }
    return 0;
}
