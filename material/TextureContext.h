// What textures use while they get ready for a render.
#pragma once

#include <set>
#include <string>

class VAppDirectory;
class VLinkFileCache;
class VNoise;
class VShell;

/// The application's services a texture may need in Prepare: the application directory (the
/// bitmap texture finds its picture in the texture directory), the shell (to report a missing
/// picture) and the one noise generator built at start-up (the noise textures sample it).
struct VTextureContext {
    const VAppDirectory& app;
    VShell& shell;
    const VNoise& noise;
    /// Picture files already reported as damaged during this render, so that each is said
    /// once however many layers use it; null outside a render (then every load reports).
    std::set<std::string>* reportedDamage = nullptr;
    /// The material files read so far during this render, so that layers sharing one read
    /// it once; null outside a render (then every load reads its file).
    VLinkFileCache* linkFiles = nullptr;
};
