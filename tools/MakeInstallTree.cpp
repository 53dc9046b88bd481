// Lays out the bundled installation tree beside the binaries: the kind
// directories and the files generated from the core library.
#include "framework/FileError.h"
#include "model/AppDirectory.h"
#include "render/RenderRegistration.h"
#include "render/settings/DefaultSettingsFiles.h"
#include "tools/DemoScenes.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    RegisterRenderLayer();
    if (argc != 2) {
        std::fprintf(stderr, "usage: veltrax-mktree OUTPUT_DIR\n");
        return 2;
    }
    VAppDirectory app(argv[1]);
    if (!app.CreateKindDirectories()) {
        std::fprintf(stderr, "veltrax-mktree: cannot create the kind directories in %s\n",
                     app.GetRoot().c_str());
        return 1;
    }
    try {
        WriteDefaultSettingsFiles(app);
        WriteDemoWorkspace(app);
        WritePreviewScenes(app);
    } catch (const VFileError& e) {
        std::fprintf(stderr, "veltrax-mktree: cannot write %s\n", e.Path().c_str());
        return 1;
    }
    return 0;
}
