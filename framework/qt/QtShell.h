// The shell of the Qt application: message boxes, status text, wait cursor, Escape, file dialogs.
#pragma once

#include "framework/Shell.h"

#include <QObject>
#include <functional>

class QWidget;

/// Shows what the core asks for with Qt widgets. Message boxes carry the
/// application title; status texts go to a sink the main frame provides.
class VQtShell : public QObject, public VShell {
    Q_OBJECT
public:
    explicit VQtShell(QObject* parent = nullptr);
    ~VQtShell() override;

    /// The window that message boxes and file dialogs belong to.
    void SetParentWindow(std::function<QWidget*()> parent) { parentWindow = std::move(parent); }
    /// Where status texts go (the first pane of the status bar).
    void SetStatusSink(std::function<void(const std::string&)> sink) {
        statusSink = std::move(sink);
    }
    /// How files are opened as documents in windows (the application's open operation).
    void SetDocumentOpener(std::function<bool(const std::string&)> opener) {
        documentOpener = std::move(opener);
    }

    VMessageAnswer MessageBox(const std::string& text, VMessageButtons buttons,
                              VMessageIcon icon) override;
    void SetStatusText(const std::string& text) override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    /// Delivers pending events (input other than Escape is held back while the
    /// wait cursor shows) and tells whether Escape is down.
    bool IsEscapePressed() override;
    bool RunFileDialog(VFileDialogRequest& request) override;
    void ShowContentsDialog(const std::string& title,
                            const std::vector<VContentsLine>& lines) override;
    bool HasPaletteDisplay() override;
    bool OpenDocument(const std::string& path) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* Parent() const;

    std::function<QWidget*()> parentWindow;
    std::function<void(const std::string&)> statusSink;
    std::function<bool(const std::string&)> documentOpener;
    int waitDepth = 0;
    bool escapeDown = false;
};

/// Converts a bar-separated filter string into Qt's "Name (*.ext)" filters.
QStringList QtNameFilters(const std::string& barSeparated);
