// Feeds arbitrary bytes to the reader of a band's partial result: the header, the whole-file
// check and every row must be read or refused without a crash, and a file the check takes
// must give all its rows.
#include "cli/BandFile.h"
#include "tests/fuzz/FuzzTree.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzztree::App();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const VAppDirectory& app = fuzztree::App();
    const std::string path = fuzztree::PutFile(
        app.GetKindDirectory(VFileKind::Image) + "P.band-1-of-2.part", data, size);
    std::string error;
    auto reader = VBandReader::Open(path, error);
    if (!reader) return 0;
    if (!reader->Check(error)) return 0;
    const size_t width = static_cast<size_t>(reader->Source().width);
    std::vector<uint8_t> rgb(width * 3);
    std::vector<uint32_t> escapes(width);
    for (int r = 0; r < reader->Rows(); ++r)
        if (!reader->ReadRow(rgb.data(), escapes.data())) __builtin_trap(); // checked whole
    return 0;
}
