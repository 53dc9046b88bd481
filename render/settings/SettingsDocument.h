// VSettingsDocument: the base of the settings documents edited through one form view.
#pragma once

#include "framework/Document.h"

#include <functional>
#include <string>
#include <utility>

/// A settings document whose members a form view edits in place: a new document starts
/// modified, and storing first takes what the view shows.
class VSettingsDocument : public VDocument {
    VELTRAX_DECLARE_CLASS(VSettingsDocument)

    /// A new document starts modified.
    bool OnNewDocument() override;

    /// Called before storing, so the form view can put what the user sees into the members.
    /// It answers false when the view refuses a value (it has shown why and put the focus
    /// on the control); saving a file then writes nothing.
    void SetViewTransfer(std::function<bool()> transfer) { viewTransfer = std::move(transfer); }
    /// Takes the view's contents first; a value the view refuses ends the save unwritten.
    bool OnSaveDocument(const std::string& path, VShell& shell) override;

protected:
    /// Runs the view transfer, if a view is attached; true when there is none.
    bool TransferFromView() { return !viewTransfer || viewTransfer(); }

private:
    std::function<bool()> viewTransfer;
};
