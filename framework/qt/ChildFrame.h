// The child frame around a document view inside the main frame's client area.
#pragma once

#include "framework/FrameWindow.h"

#include <QMdiSubWindow>
#include <functional>
#include <string>

class VViewWindow;
class VDocument;

/// The standard child frame: holds one view, keeps its normal rectangle, and
/// titles itself with the document title, plus ":" and its window number when
/// the document has several windows.
class VChildFrame : public QMdiSubWindow, public VFrameWindow {
    Q_OBJECT
public:
    /// The frame takes the view's widget as its own.
    explicit VChildFrame(VViewWindow* view, QWidget* parent = nullptr);
    /// Deletes the view first, then tells the destroy notification.
    ~VChildFrame() override;

    VViewWindow* View() const { return view; }
    VDocument& GetDocument() const { return *document; }

    /// The title for window `number` of `count` windows of the document.
    virtual std::string FrameTitle(int number, int count) const;
    /// Sets the title, only when it differs from the current one.
    void UpdateFrameTitle(int number, int count);

    /// Asked before the frame closes (the last window of a modified document
    /// asks to save); the frame stays when it answers false.
    void SetCloseCheck(std::function<bool(VChildFrame*)> check) { closeCheck = std::move(check); }
    /// Called when the frame is being destroyed, after its view is gone.
    void SetDestroyNotify(std::function<void(VChildFrame*)> notify) {
        destroyNotify = std::move(notify);
    }

    // VFrameWindow
    VViewKind GetViewKind() const override;
    VRect GetNormalRect() const override { return normalRect; }
    bool IsMinimized() const override { return isMinimized(); }
    bool IsMaximized() const override { return isMaximized(); }
    void ShowRestored() override;
    void ShowMinimized() override;
    void MoveWindow(const VRect& rect) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void RememberNormalRect();

    VViewWindow* view;
    VDocument* document;
    VRect normalRect;
    std::function<bool(VChildFrame*)> closeCheck;
    std::function<void(VChildFrame*)> destroyNotify;
};
