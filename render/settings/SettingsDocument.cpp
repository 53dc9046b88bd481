// The shared new-document and save behaviour of the settings documents.
#include "render/settings/SettingsDocument.h"

VELTRAX_IMPLEMENT_ABSTRACT(VSettingsDocument, VDocument::classInfo);

bool VSettingsDocument::OnNewDocument() {
    if (!VDocument::OnNewDocument()) return false;
    SetModifiedFlag();
    return true;
}

bool VSettingsDocument::OnSaveDocument(const std::string& path, VShell& shell) {
    // A refused value would otherwise be saved as the old one while the user sees the new.
    if (!TransferFromView()) return false;
    return VDocument::OnSaveDocument(path, shell);
}
