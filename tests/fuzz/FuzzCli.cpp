// Feeds arbitrary bytes to the command-line layer: the option parser (arguments split at
// NUL bytes) and --info on a file of any kind, whose JSON must parse as valid UTF-8.
#include "cli/DocumentInfo.h"
#include "cli/InfoTree.h"
#include "cli/RenderOptions.h"
#include "tests/fuzz/FuzzTree.h"

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzztree::App();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The arguments: the input up to its first 0xFF byte, split at NUL bytes.
    std::vector<std::string> args = {"veltrax-render"};
    size_t end = 0;
    while (end < size && data[end] != 0xFF)
        ++end;
    std::string current;
    for (size_t i = 0; i < end; ++i) {
        if (data[i] == 0) {
            args.push_back(current);
            current.clear();
        } else {
            current += char(data[i]);
        }
    }
    args.push_back(current);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    VRenderOptions options;
    std::string error;
    ParseRenderOptions(int(args.size()), argv.data(), options, error);

    // The rest is a file; its first byte picks the kind.
    if (end + 1 >= size) return 0;
    static const char* const kinds[] = {".WSP", ".FRM", ".RDR", ".ENV", ".MAT", ".JPG", ".DMP"};
    const uint8_t* file = data + end + 2;
    const size_t fileSize = size - end - 2;
    const char* extension = kinds[data[end + 1] % 7];
    const VAppDirectory& app = fuzztree::App();
    const std::string path = fuzztree::PutFile(
        app.GetKindDirectory(VFileKind::Workspace) + "CLI" + extension, file, fileSize);
    VInfo summary;
    if (DescribeFile(path, summary, error) == 0) {
        if (!nlohmann::json::accept(summary.ToJson())) __builtin_trap(); // valid UTF-8 JSON
        summary.ToText();
    }
    return 0;
}
