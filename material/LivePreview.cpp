// The live preview's worker: one render at a time, restarted on every newer request.
#include "material/LivePreview.h"

#include "framework/Profile.h"

#include <exception>

// Renders thumbnails on one worker thread, names the files a preview scene and background use, and
// keeps the preview's settings. Request and Cancel raise latest, replace or drop the pending
// request and set cancel, all under the mutex. Work sleeps until something is pending, renders it
// outside the lock and drops the picture if it was overtaken. The host is held by reference and
// must outlive the worker.
const char* PreviewWorkspaceFile(VPreviewScene scene) {
    switch (scene) {
    case VPreviewScene::Box:
        return "PREVBOX.WSP";
    case VPreviewScene::Complex:
        return "PREVCPX.WSP";
    case VPreviewScene::Sphere:
        break;
    }
    return "PREVSPH.WSP";
}

const char* PreviewBackgroundFile(uint8_t background) {
    switch (background) {
    case 2:
        return "PREVWHT.ENV";
    case 3:
        return "PREVCLR.ENV";
    default:
        return "PREVBLK.ENV";
    }
}

VLivePreview::VLivePreview(VMaterialPreviewHost& host, Delivery deliver)
    : host(host), deliver(std::move(deliver)) {
    // Started in the body, once all members exist, because Work uses them at once.
    worker = std::thread([this] { Work(); });
}

VLivePreview::~VLivePreview() {
    {
        std::lock_guard lock(mutex);
        // Set under the mutex so that the worker cannot miss it between testing its condition and
        // falling asleep.
        stopping = true;
        pending.reset();
        cancel = true;
    }
    wake.notify_all();
    worker.join();
}

uint64_t VLivePreview::Request(VThumbnailRequest request) {
    uint64_t number;
    {
        std::lock_guard lock(mutex);
        number = ++latest;
        // Overwrites a request not yet begun, so of three quick calls perhaps only the third is
        // rendered.
        pending = std::move(request);
        cancel = true; // the render in progress (if any) is of an older state
    }
    wake.notify_all();
    return number;
}

void VLivePreview::Cancel() {
    std::lock_guard lock(mutex);
    ++latest;
    pending.reset();
    cancel = true;
}

void VLivePreview::Work() {
    for (;;) {
        VThumbnailRequest request;
        uint64_t number;
        {
            std::unique_lock lock(mutex);
            wake.wait(lock, [this] { return stopping || pending.has_value(); });
            if (stopping) return;
            request = std::move(*pending);
            pending.reset();
            number = latest.load();
            // Cleared under the lock that takes the request; clearing it later could wipe out the
            // cancel of a newer one.
            cancel = false;
        }
        ++started;
        VImage picture;
        try {
            picture = host.RenderThumbnail(request, cancel);
        } catch (const std::exception&) {
            // An exception leaving the thread function would end the program; an emptied picture
            // is not delivered below.
            picture.Clear(); // a failed render shows nothing new
        }
        if (cancel.load() || number != latest.load()) {
            ++cancelledRenders;
            continue;
        }
        if (!picture.IsEmpty() && deliver) deliver(std::move(picture), number);
    }
}

namespace {
constexpr const char* kSection = "Material Preview";
}

VLivePreviewSettings VLivePreviewSettings::Read(const VProfile& profile) {
    VLivePreviewSettings settings;
    settings.enabled = profile.GetInt(kSection, "Live", 1) != 0;
    const int width = profile.GetInt(kSection, "Width", settings.width);
    const int height = profile.GetInt(kSection, "Height", settings.height);
    // The two sizes are accepted or refused as a pair: 200 by 500 gives the default 120 by 90.
    if (width >= kMinSize && width <= kMaxSize && height >= kMinSize && height <= kMaxSize) {
        settings.width = width;
        settings.height = height;
    }
    return settings;
}

void VLivePreviewSettings::Write(VProfile& profile) const {
    profile.WriteInt(kSection, "Live", enabled ? 1 : 0);
    profile.WriteInt(kSection, "Width", width);
    profile.WriteInt(kSection, "Height", height);
}

void VLivePreviewSettings::Store(VProfile& profile) const {
    // Updates the profile in memory, which is all that happens when it has no path.
    Write(profile);
    if (profile.Path().empty()) return;
    // Re-read the file, so that what others wrote meanwhile is kept.
    VProfile file(profile.Path());
    file.Load();
    Write(file);
    file.Save();
}
