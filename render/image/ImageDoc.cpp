// The image document.
#include "render/image/ImageDoc.h"

#include "framework/RecordingShell.h"
#include "framework/Shell.h"
#include "render/image/ColorReduction.h"
#include "render/image/ImageFile.h"

#include <new>

// Made by the application for its image document type, never read from a stream.
VELTRAX_IMPLEMENT_ABSTRACT(CImageDoc, VDocument::classInfo);

// The reduced copy and the damage text both describe the picture, so they go with it. The stamp,
// the revision count and the listeners stay.
void CImageDoc::DeleteContents() {
    image.Clear();
    reduced.reset();
    damage.clear();
}

std::string CImageDoc::GetReadyText() const {
    if (damage.empty()) return "Ready";
    return "The picture is incomplete: " + damage + ".";
}

// The picture and the damage text go to the caller's variables, so a reload can read without
// touching what is shown. Message boxes and status texts take separate shells for the same reason:
// a reload silences the first and keeps the second.
bool CImageDoc::ReadPicture(const std::string& path, VImage& into, std::string& damaged,
                            VShell& messages, VShell& shell) {
    shell.SetStatusText("Opening Image...");
    bool ok;
    {
        VWaitCursor wait(shell);
        ok = LoadImageFile(into, path, messages, &damaged);
    }
    if (ok && shell.HasPaletteDisplay()) {
        shell.SetStatusText("Choosing Best Palette...");
        VWaitCursor wait(shell);
        ReduceColors(into);
    }
    return ok;
}

bool CImageDoc::OnOpenDocument(const std::string& path, VShell& shell) {
    DeleteContents();
    // Taken before reading, so that a file rewritten during the read counts as rewritten.
    const VFileStamp before = FileStampOf(path);
    const bool ok = ReadPicture(path, image, damage, shell, shell);
    if (ok) {
        SetPathName(path);
        SetModifiedFlag(false);
        stamp = before;
        ++revision;
    } else {
        image.Clear();
        damage.clear();
        shell.MessageBox("Image Read Failed.", VMessageButtons::Ok, VMessageIcon::Exclamation);
    }
    shell.SetStatusText(GetReadyText());
    return ok;
}

bool CImageDoc::IsFileRewritten() const {
    // An empty path name means no file was opened, so there is nothing to compare.
    return !GetPathName().empty() && FileStampOf(GetPathName()) != stamp;
}

bool CImageDoc::ReloadIfRewritten(VShell& shell) {
    if (!IsFileRewritten()) return false;
    const VFileStamp before = FileStampOf(GetPathName());
    if (before == VFileStamp{}) return false; // gone for now: keep what is shown
    // Read into a local picture, so a failed or incomplete read leaves the shown one as it was.
    VImage fresh;
    std::string damaged;
    VRecordingShell quiet;
    const bool ok = ReadPicture(GetPathName(), fresh, damaged, quiet, shell);
    shell.SetStatusText(GetReadyText());
    // An incomplete picture may be a file still being written: wait for the next change.
    if (!ok || !damaged.empty()) return false;
    image = std::move(fresh);
    // GetReducedImage makes its copy only when there is none, so without this it would go on
    // returning the old picture.
    reduced.reset();
    stamp = before;
    ++revision;
    // A copy: a listener may remove itself.
    const auto current = listeners;
    for (const auto& [id, listener] : current)
        listener();
    return true;
}

int CImageDoc::AddReloadListener(std::function<void()> listener) {
    // Numbers count up from 1 and are not reused, so an old number cannot remove a later listener.
    listeners[nextListener] = std::move(listener);
    return nextListener++;
}

void CImageDoc::RemoveReloadListener(int id) {
    listeners.erase(id);
}

bool CImageDoc::OnSaveDocument(const std::string&, VShell&) {
    return true;
}

CImageDoc::FrameSize CImageDoc::GetFrameSize() const {
    // A 640 x 480 picture gives 650 x 510. The sums are made in int, so even a width of 65535 does
    // not wrap.
    return {image.GetWidth() + 10, image.GetHeight() + 30};
}

const VImage& CImageDoc::GetReducedImage(VShell& shell) {
    if (image.IsPaletteValid()) return image;
    if (!reduced) {
        shell.SetStatusText("Choosing Best Palette...");
        VWaitCursor wait(shell);
        // Reduction overwrites pixels with palette indices, so it works on a copy and the
        // document's picture keeps its true colours.
        auto copy = std::make_unique<VImage>(image);
        ReduceColors(*copy);
        // Stored only once reduced, so an exception before this leaves no half-made copy for later
        // calls. The reference returned lasts until the contents are deleted or reloaded.
        reduced = std::move(copy);
        shell.SetStatusText("Ready");
    }
    return *reduced;
}
