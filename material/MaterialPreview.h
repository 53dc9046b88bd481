// What the material window asks of the renderer: the Preview command and live thumbnails.
#pragma once

#include "render/image/Image.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

/// The three prepared preview scenes.
enum class VPreviewScene { Sphere, Box, Complex };

/// The workspace file of a scene: "PREVSPH.WSP", "PREVBOX.WSP" or "PREVCPX.WSP".
const char* PreviewWorkspaceFile(VPreviewScene scene);
/// The environment file of a preview background: 1 "PREVBLK.ENV" (black), 2 "PREVWHT.ENV"
/// (white), 3 "PREVCLR.ENV" (colour gradient); any other value is black.
const char* PreviewBackgroundFile(uint8_t background);

/// A thumbnail request: the material as the bytes of its file, the background and the size.
struct VThumbnailRequest {
    std::vector<uint8_t> material;
    uint8_t background = 1;
    int width = 0;
    int height = 0;
};

/// The renderer as the material window reaches it; the render layer registers one. The
/// material is handed over as the bytes of its file, as the window's values stand.
class VMaterialPreviewHost {
public:
    virtual ~VMaterialPreviewHost() = default;
    /// The Preview command: renders the material on the scene against the background through
    /// the render command (its questions, progress window and picture as the settings say).
    /// False when it did not render (cancelled, or a file could not be read: reported).
    virtual bool Preview(const std::vector<uint8_t>& material, VPreviewScene scene,
                         uint8_t background) = 0;
    /// Renders a thumbnail of the material on the sphere scene without showing anything and
    /// without touching files others use; called on a worker thread. Gives up early (an
    /// empty picture) once `cancel` is set.
    virtual VImage RenderThumbnail(const VThumbnailRequest& request,
                                   const std::atomic<bool>& cancel) = 0;
};
