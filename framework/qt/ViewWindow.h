// What the framework needs of a document's view widget.
#pragma once

#include "framework/CommandTarget.h"
#include "framework/FrameWindow.h"

#include <string>

class QWidget;
class VDocument;

/// A view of a document inside a child frame. The view widget implements this
/// beside its Qt base class; commands reach the view first, then its document.
class VViewWindow : public VCommandTarget {
public:
    /// The widget that fills the child frame.
    virtual QWidget* Widget() = 0;
    virtual VDocument& GetDocument() const = 0;
    /// The kind of view: Top, Front, Right or Camera for workspace windows.
    virtual VViewKind GetViewKind() const { return VViewKind::None; }
    /// The help page for the view's window ("workspace.html").
    virtual std::string HelpTopic() const { return {}; }
    /// Called once after the frame is shown, before the first paint.
    virtual void OnInitialUpdate() {}
    /// Called when the view's frame becomes the active child (true) or stops being it.
    virtual void OnActivateView(bool /*active*/) {}
};
