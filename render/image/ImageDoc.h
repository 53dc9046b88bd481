// The image document: a JPEG picture opened read-only into a VImage.
#pragma once

#include "framework/Document.h"
#include "framework/FileServices.h"
#include "render/image/Image.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

/// A read-only document holding one picture, empty (0 x 0) until a file is opened. Opening
/// reduces the picture to the 236-colour palette when the screen works with a palette;
/// saving never writes the file. A rewritten file (a second render of the same camera) is
/// read again when asked, and the document's windows are told.
class CImageDoc : public VDocument {
    VELTRAX_DECLARE_CLASS(CImageDoc)
public:
    /// The size of a frame that shows the whole picture: 10 pixels wider and 30 higher.
    struct FrameSize {
        int width;
        int height;
        bool operator==(const FrameSize&) const = default;
    };

    const VImage& GetImage() const { return image; }

    /// Empties the picture (and its reduced copy).
    void DeleteContents() override;
    /// Loads the picture with LoadImageFile between the status texts "Opening Image..." and
    /// "Ready", reducing it ("Choosing Best Palette...") on a palette display. A picture that
    /// cannot be read adds "Image Read Failed." to the reader's own message and the open
    /// fails, leaving the document empty. A picture whose data ends early or is corrupt opens
    /// with what could be decoded, and its status text says it is incomplete.
    bool OnOpenDocument(const std::string& path, VShell& shell) override;
    /// Does nothing and reports success: an image document never writes its file.
    bool OnSaveDocument(const std::string& path, VShell& shell) override;

    /// Whether the file on disk is no longer the one that was read.
    bool IsFileRewritten() const;
    /// Reads the picture again when its file was rewritten since it was read, then tells
    /// the reload listeners; true when it did. A file that cannot be read whole (another
    /// program may still be writing it) keeps the picture shown, without a message.
    bool ReloadIfRewritten(VShell& shell);
    /// Opening the open picture again reads it again when its file was rewritten.
    bool OnOpenAgain(VShell& shell) override { return ReloadIfRewritten(shell); }
    /// Counts the pictures read: one more after every open or reload.
    unsigned Revision() const { return revision; }

    /// Calls the function after every reload (a window shows the new picture); the
    /// number returned removes it again.
    int AddReloadListener(std::function<void()> listener);
    void RemoveReloadListener(int id);

    /// The status text once the picture is open or drawn: "Ready", or for a damaged picture
    /// "The picture is incomplete: <libjpeg's reason>."
    std::string GetReadyText() const;
    /// libjpeg's reason when the picture is incomplete; empty for a whole picture.
    const std::string& GetDamage() const { return damage; }

    /// The frame size for the picture (image width + 10, image height + 30).
    FrameSize GetFrameSize() const;

    /// The picture reduced to 236 colours, for showing the palette result on a true-colour
    /// screen: the picture itself when opening reduced it, otherwise a copy reduced on the
    /// first call (with the status text "Choosing Best Palette..." and the wait cursor).
    const VImage& GetReducedImage(VShell& shell);

private:
    /// Reads the picture from path into image (messages through messages, libjpeg's reason
    /// for an incomplete picture into damaged), reduced to the palette on a palette
    /// display; the status texts go to shell.
    bool ReadPicture(const std::string& path, VImage& into, std::string& damaged, VShell& messages,
                     VShell& shell);

    VImage image;
    std::unique_ptr<VImage> reduced;
    VFileStamp stamp; // of the file as it was read
    unsigned revision = 0;
    std::map<int, std::function<void()>> listeners;
    int nextListener = 1;
    std::string damage;
};
