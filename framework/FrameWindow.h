// A document window inside the main frame's client area, as the core arranges it.
#pragma once

#include "framework/Rect.h"

/// The view kinds of workspace windows (the kind numbers of the view transform).
enum class VViewKind : int { None = 0, Top = 1, Front = 2, Right = 3, Camera = 4 };

/// One child window of the main frame: its view kind and its placement in the
/// client area. The Qt child frames implement it; tests use plain fakes.
class VFrameWindow {
public:
    virtual ~VFrameWindow() = default;
    /// The kind of view the window shows (None for windows of other documents).
    virtual VViewKind GetViewKind() const = 0;
    /// The rectangle the window has when it is neither minimised nor maximised.
    virtual VRect GetNormalRect() const = 0;
    virtual bool IsMinimized() const = 0;
    virtual bool IsMaximized() const = 0;
    /// Shows the window restored (neither minimised nor maximised).
    virtual void ShowRestored() = 0;
    virtual void ShowMinimized() = 0;
    /// Moves and sizes the restored window without activating it or changing
    /// its stacking order.
    virtual void MoveWindow(const VRect& rect) = 0;
};
