// The material previews: the prepared scenes rendered with a material and a background.
#pragma once

#include "material/MaterialPreview.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CVeltraxDoc;
class VAppDirectory;
struct VNewRootCounters;
class VNoise;
class VRandom;
class VRenderCommandHost;
class VShell;

/// The private files of one preview: the material stored for it, in a directory of its own
/// (made with mode 0700 in the temporary directory), removed with the object. Previews never
/// rename or write the bundled files, so they survive whatever happens to a preview, and two
/// previews at once do not share a file. The directory holds a locked LOCK file while the
/// preview lives, so that one a killed process left behind can be told and removed.
class VPreviewFiles {
public:
    /// Makes the directory (the first time in a temporary directory, after removing the stale
    /// ones there); throws VFileError when it cannot.
    VPreviewFiles();
    /// Removes the material file and the directory.
    ~VPreviewFiles();
    VPreviewFiles(const VPreviewFiles&) = delete;
    VPreviewFiles& operator=(const VPreviewFiles&) = delete;

    const std::string& Directory() const { return directory; }
    /// The full path of the preview's material file ("<directory>/PREVIEW.MAT").
    std::string MaterialPath() const { return directory + "PREVIEW.MAT"; }
    /// A full path for a file of the preview's own ("<directory>/<name>").
    std::string PathFor(const std::string& name) const { return directory + name; }
    /// Writes the material's bytes into MaterialPath; throws VFileError when it cannot.
    void StoreMaterial(const std::vector<uint8_t>& bytes) const;

private:
    std::string directory;
    int lockDescriptor = -1;
};

/// Removes the preview directories in `base` that ended processes left behind (a kill -9 in
/// the middle of a preview): named as ours, owned by this user, with a LOCK file that no one
/// holds. Directories without a LOCK file are left alone. Returns how many went.
int CleanStalePreviewDirectories(const std::string& base);

/// Opens a preview scene for a render: WORKSPCE/<scene's file> read as File Open reads it,
/// its environment pointed at the background's file in ENVIRONM and every layer that uses
/// PREVIEW.MAT pointed at the preview's own material file. Null (the reason reported through
/// the shell) when the scene or the background file cannot be read.
std::unique_ptr<CVeltraxDoc> OpenPreviewScene(const VAppDirectory& app, VNewRootCounters& counters,
                                              VShell& shell, VPreviewScene scene,
                                              uint8_t background, const VPreviewFiles& files);

/// The Preview command: stores the material into private files, opens the scene and runs
/// the render command of its first view (a camera view), which asks, shows its progress and
/// the picture as the scene's render settings say. False when nothing was rendered.
bool RunMaterialPreview(const VAppDirectory& app, VNewRootCounters& counters, VShell& shell,
                        VRenderCommandHost& renderHost, const std::vector<uint8_t>& material,
                        VPreviewScene scene, uint8_t background);

/// Renders a thumbnail of the material on the sphere scene, headless: private files, its own
/// random sequence, messages kept away from the user, one thread. An empty picture when it
/// was cancelled or could not be made.
VImage RenderMaterialThumbnail(const VAppDirectory& app, const VNoise& noise,
                               const VThumbnailRequest& request, const std::atomic<bool>& cancel,
                               int threads = 1);

/// The application's preview host: the Preview command through its render host, thumbnails
/// headless.
class VRenderPreviewHost : public VMaterialPreviewHost {
public:
    VRenderPreviewHost(const VAppDirectory& app, VNewRootCounters& counters, VShell& shell,
                       VRenderCommandHost& renderHost, const VNoise& noise)
        : app(app), counters(counters), shell(shell), renderHost(renderHost), noise(noise) {}

    bool Preview(const std::vector<uint8_t>& material, VPreviewScene scene,
                 uint8_t background) override;
    VImage RenderThumbnail(const VThumbnailRequest& request,
                           const std::atomic<bool>& cancel) override;

private:
    const VAppDirectory& app;
    VNewRootCounters& counters;
    VShell& shell;
    VRenderCommandHost& renderHost;
    const VNoise& noise;
};
