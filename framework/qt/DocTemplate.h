// A document kind on the Qt side: the core document type with its view and frame factories.
#pragma once

#include "framework/Rect.h"

#include <functional>
#include <vector>

class QWidget;
class VChildFrame;
class VDocument;
struct VDocumentType;
class VViewWindow;

/// What a document kind may ask of the main frame while it opens its windows.
class VWindowHost {
public:
    virtual ~VWindowHost() = default;
    /// Opens one more window on the document, made by its kind's factories.
    virtual VChildFrame* OpenWindow(VDocument& document) = 0;
    /// The document's windows in the order they were opened.
    virtual std::vector<VChildFrame*> WindowsOf(const VDocument& document) const = 0;
    /// The size of the client area that holds the document windows.
    virtual VSize ClientSize() const = 0;
};

/// One document kind of the application. The core type makes documents; the
/// view factory makes the widget of a window; the frame factory the frame
/// around it (the standard child frame by default); openWindows opens the
/// windows of a document that was just made or opened (one window by default).
struct VDocTemplate {
    VDocumentType* type = nullptr;
    std::function<VViewWindow*(VDocument&, QWidget* parent)> createView;
    std::function<VChildFrame*(VViewWindow*)> createFrame;
    std::function<void(VDocument&, bool isNew, VWindowHost&)> openWindows;

    /// True when documents of the kind can be made and shown in windows.
    bool CanShow() const;
};
