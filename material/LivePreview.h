// VLivePreview: renders thumbnails of a material on a worker thread, newest request first.
#pragma once

#include "material/MaterialPreview.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

/// Keeps at most one thumbnail render running on its own thread. A new request cancels the
/// render in progress and takes its place, so only the newest state of the material is
/// rendered to the end; the caller never waits for a render.
class VLivePreview {
public:
    /// Delivers a finished picture with the number of the request it belongs to; called on
    /// the worker thread (the user interface passes it on to its own thread).
    using Delivery = std::function<void(VImage picture, uint64_t request)>;

    VLivePreview(VMaterialPreviewHost& host, Delivery deliver);
    /// Cancels the render in progress and waits for the worker to end.
    ~VLivePreview();
    VLivePreview(const VLivePreview&) = delete;
    VLivePreview& operator=(const VLivePreview&) = delete;

    /// Asks for a thumbnail of this state; returns its number (numbers grow).
    uint64_t Request(VThumbnailRequest request);
    /// Cancels what is pending or running; nothing more is delivered for it.
    void Cancel();
    /// The number of the latest request.
    uint64_t Latest() const { return latest.load(); }
    /// How many renders were started and how many were cancelled before their end.
    uint64_t Started() const { return started.load(); }
    uint64_t Cancelled() const { return cancelledRenders.load(); }

private:
    void Work();

    VMaterialPreviewHost& host;
    Delivery deliver;
    std::mutex mutex;
    std::condition_variable wake;
    std::optional<VThumbnailRequest> pending;
    std::atomic<bool> cancel{false};
    std::atomic<uint64_t> latest{0};
    std::atomic<uint64_t> started{0};
    std::atomic<uint64_t> cancelledRenders{0};
    bool stopping = false;
    std::thread worker;
};

class VProfile;

/// The live preview's settings, kept in the profile's "Material Preview" section: whether it
/// runs ("Live", 1 or 0) and the thumbnail's size in pixels ("Width", "Height").
struct VLivePreviewSettings {
    static constexpr int kMinSize = 16, kMaxSize = 400;
    bool enabled = true;
    int width = 120;
    int height = 90;

    /// Reads the settings; sizes outside kMinSize..kMaxSize fall back to the defaults.
    static VLivePreviewSettings Read(const VProfile& profile);
    void Write(VProfile& profile) const;
    /// Writes the settings into the profile and at once into its file: the application
    /// writes back only keys of its own when it ends.
    void Store(VProfile& profile) const;
};
