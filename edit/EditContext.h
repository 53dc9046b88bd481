// What an editing command works with: the workspace, the shell, its dialogs and its views.
#pragma once

#include <cstdint>
#include <functional>

class CVeltraxDoc;
class VCamera;
class VDrawable;
class VEditDialogs;
class VShell;

/// What editing commands ask of the views of their workspace. The view layer
/// implements it over the workspace's live views; tests record it.
class VEditViews {
public:
    virtual ~VEditViews() = default;
    /// Sends an update hint (view/UpdateHint.h) about an object, or null, to every view.
    virtual void Update(uint32_t hint, VDrawable* object) = 0;
    /// Every view is painted again completely.
    virtual void InvalidateAll() = 0;
    /// A camera is about to be destroyed: every view looking through it takes its own
    /// camera, and the Camera views among them are painted again.
    virtual void ForgetCamera(VCamera* camera) = 0;
};

/// The update hints the editing commands send (the values of view/UpdateHint.h).
namespace edithint {
inline constexpr uint32_t kDraw = 1;
inline constexpr uint32_t kErase = 3;
inline constexpr uint32_t kDrawHandle = 4;
inline constexpr uint32_t kEraseHandle = 5;
inline constexpr uint32_t kDrawLevelHandles = 8;
} // namespace edithint

/// One command's surroundings.
struct VEditContext {
    CVeltraxDoc& doc;
    VShell& shell;
    VEditDialogs& dialogs;
    VEditViews& views;
    /// Changes the edit mode to Select, committing a pending transform.
    std::function<void()> enterSelectMode;

    void EnterSelectMode() const {
        if (enterSelectMode) enterSelectMode();
    }
};
