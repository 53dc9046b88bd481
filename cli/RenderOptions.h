// The command line of veltrax-render.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct VRenderOptions {
    std::string workspace; // the .WSP file to render
    std::string camera;    // --camera NAME
    std::string out;       // --out FILE.JPG
    int threads = 0;       // --threads N (0: all cores)
    int width = 0;         // --size WxH overrides the settings' size
    int height = 0;
    bool keepDump = false;          // --keep-dump
    uint64_t octreeMemory = 0;      // --octree-memory SIZE (0: the build's default)
    bool estimate = false;          // --estimate: forecast the render time, render nothing
    bool stats = false;             // --stats
    std::string info;               // --info FILE
    bool json = false;              // --json
    bool help = false;              // --help
    std::string importObj;          // --import-obj MODEL.obj (with --out NEW.WSP)
    std::string exportObj;          // --export-obj WORKSPACE.WSP (with --out MODEL.obj)
    int band = 0, bands = 0;        // --band I/N: the I-th of N bands into a partial result
    std::vector<std::string> merge; // --merge PART...: partial results into --out
};

/// Parses argv; false with a one-line reason when the call is wrong.
bool ParseRenderOptions(int argc, char** argv, VRenderOptions& options, std::string& error);
/// True for a name ending in .jpg, .jpeg or .png (any letter case): the pictures a render
/// writes.
bool HasPictureExtension(const std::string& path);
/// The usage text printed by --help and after a wrong call.
std::string RenderUsage();
