// CImageView: the window of an image document, showing its picture at one pixel per pixel.
#pragma once

#include "framework/qt/ViewWindow.h"

#include <QImage>
#include <QWidget>

class CImageDoc;
class VImage;
class VShell;
class QAction;
class QFileSystemWatcher;

/// Paints the document's picture from the window's top-left corner. Once the palette is
/// valid every pixel shows its palette entry's colour; otherwise (a true-colour screen) its own
/// red, green and blue. The context menu offers the picture reduced to 236 colours, so the
/// palette result can be seen on a true-colour screen too. When the picture's file is
/// rewritten (another render of the same camera) the window shows the new picture.
class CImageView : public QWidget, public VViewWindow {
    Q_OBJECT
public:
    CImageView(CImageDoc& document, VShell& shell, QWidget* parent = nullptr);
    ~CImageView() override;

    QWidget* Widget() override { return this; }
    VDocument& GetDocument() const override;
    std::string HelpTopic() const override { return "image.html"; }
    /// Sizes the frame to the picture (10 pixels wider, 30 higher), keeping its position.
    void OnInitialUpdate() override;

    /// Shows the picture reduced to 236 colours (true) or as it was read (false).
    void ShowReduced(bool reduced);
    bool IsShowingReduced() const { return showReduced; }
    QAction* ReducedAction() const { return reducedAction; }
    /// The picture as the window paints it.
    const QImage& Picture() const { return picture; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    /// Turns the image into the picture painted, between the status texts
    /// "Displaying Image..." and "Ready" with the wait cursor.
    void BuildPicture();
    /// Watches the picture's file and its directory (a replacing rename ends a file's watch).
    void WatchFile();
    /// The document read its file again: the new picture, in a frame of its size.
    void OnPictureReloaded();

    CImageDoc& doc;
    VShell& shell;
    QImage picture;
    bool showReduced = false;
    QAction* reducedAction = nullptr;
    QFileSystemWatcher* watcher = nullptr;
    int reloadListener = 0;
};

/// The colours a display shows for an image, one QImage pixel per picture pixel.
QImage ToDisplayImage(const VImage& image);
