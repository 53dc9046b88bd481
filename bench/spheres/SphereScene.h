// Sphere-grid test scenes: a k x k grid of 1024-triangle spheres on a floor, as an installation.
#pragma once

#include <cstddef>
#include <string>

/// A k x k grid of 1024-triangle spheres on a floor, written into an installation
/// directory: WORKSPCE/SPHERES.WSP, one form file per sphere (a form file holds fewer
/// than 0x7FFE numbered entries, so a large mesh is many forms), 640 x 480, depth 5,
/// shadows on, two lights.
struct VSphereScene {
    std::string root;      // the installation directory
    std::string workspace; // root/WORKSPCE/SPHERES.WSP
    size_t triangles = 0;
    bool removeOnExit = true;

    /// Writes the scene below `root` (created; an existing tree there is replaced).
    VSphereScene(const std::string& root, int k, int octreeLimit);
    ~VSphereScene();
    VSphereScene(const VSphereScene&) = delete;
    VSphereScene& operator=(const VSphereScene&) = delete;
};

/// The Octree Limit the benchmarks use for a k x k grid.
int SphereSceneOctreeLimit(int k);
