// The image document.
#include "render/image/ImageDoc.h"

#include "framework/Shell.h"
#include "render/image/ColorReduction.h"
#include "render/image/ImageFile.h"

#include <new>

// Made by the application for its image document type, never read from a stream.
VELTRAX_IMPLEMENT_ABSTRACT(CImageDoc, VDocument::classInfo);

void CImageDoc::DeleteContents() {
    image.Clear();
    reduced.reset();
    damage.clear();
}

std::string CImageDoc::GetReadyText() const {
    if (damage.empty()) return "Ready";
    return "The picture is incomplete: " + damage + ".";
}

bool CImageDoc::OnOpenDocument(const std::string& path, VShell& shell) {
    DeleteContents();
    shell.SetStatusText("Opening Image...");
    bool ok;
    {
        VWaitCursor wait(shell);
        ok = LoadImageFile(image, path, shell, &damage);
    }
    if (ok && shell.HasPaletteDisplay()) {
        shell.SetStatusText("Choosing Best Palette...");
        VWaitCursor wait(shell);
        ReduceColors(image);
    }
    if (ok) {
        SetPathName(path);
        SetModifiedFlag(false);
    } else {
        image.Clear();
        damage.clear();
        shell.MessageBox("Image Read Failed.", VMessageButtons::Ok, VMessageIcon::Exclamation);
    }
    shell.SetStatusText(GetReadyText());
    return ok;
}

bool CImageDoc::OnSaveDocument(const std::string&, VShell&) {
    return true;
}

CImageDoc::FrameSize CImageDoc::GetFrameSize() const {
    return {image.GetWidth() + 10, image.GetHeight() + 30};
}

const VImage& CImageDoc::GetReducedImage(VShell& shell) {
    if (image.IsPaletteValid()) return image;
    if (!reduced) {
        shell.SetStatusText("Choosing Best Palette...");
        VWaitCursor wait(shell);
        auto copy = std::make_unique<VImage>(image);
        ReduceColors(*copy);
        reduced = std::move(copy);
        shell.SetStatusText("Ready");
    }
    return *reduced;
}
