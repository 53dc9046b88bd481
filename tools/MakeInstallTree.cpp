// Lays out the bundled installation tree beside the binaries: the kind
// directories and the files generated from the core library.
#include <cstdio>
#include <filesystem>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: veltrax-mktree OUTPUT_DIR\n");
        return 2;
    }
    std::filesystem::path root = argv[1];
    for (const char* kind :
         {"WORKSPCE", "RENDER", "ENVIRONM", "MATERIAL", "IMAGE", "FORM", "TEXTURE"})
        std::filesystem::create_directories(root / kind);
    return 0;
}
