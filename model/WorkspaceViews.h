// What a workspace knows of its live views: where its edits send their update hints.
#pragma once

#include <cstdint>

class VDrawable;

/// The views of one open workspace as the workspace sees them; the view layer's list of
/// live views implements it and hands itself to the workspace while it lives.
class VWorkspaceViews {
public:
    virtual ~VWorkspaceViews() = default;
    /// Sends an update hint (UpdateHintCode.h) about an object, or null, to every view.
    virtual void SendUpdate(uint32_t hint, VDrawable* object) = 0;
};
