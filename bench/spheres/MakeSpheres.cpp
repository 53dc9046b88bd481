// veltrax-spheres: writes a sphere-grid installation for whole-process measurements.
#include "bench/spheres/SphereScene.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    // The argument count is tested first, so argv[2] is read only when present; atoi gives 0 for
    // text without a leading number, which the range refuses.
    if (argc != 3 || std::atoi(argv[2]) < 1 || std::atoi(argv[2]) > 100) {
        std::fprintf(stderr, "usage: veltrax-spheres DIRECTORY K (K x K spheres of 1024 "
                             "triangles, K from 1 to 100)\n");
        return 2;
    }
    const int k = std::atoi(argv[2]);
    VSphereScene scene(argv[1], k, SphereSceneOctreeLimit(k));
    // Cleared before the scene is destroyed, so the installation outlives this process.
    scene.removeOnExit = false;
    std::printf("%s %zu\n", scene.workspace.c_str(), scene.triangles);
    return 0;
}
