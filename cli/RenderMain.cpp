// veltrax-render: renders a workspace's camera to a JPEG picture from the command line.
#include "cli/RenderOptions.h"

#include <cstdio>

int main(int argc, char** argv) {
    VRenderOptions options;
    std::string error;
    if (!ParseRenderOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "veltrax-render: %s\n%s", error.c_str(), RenderUsage().c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(RenderUsage().c_str(), stdout);
        return 0;
    }
    std::fprintf(stderr, "veltrax-render: rendering is not available in this build yet\n");
    return 1;
}
