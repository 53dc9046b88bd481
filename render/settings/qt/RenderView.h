// CRenderView: the render-settings window, a form view over a CRenderDoc.
#pragma once

#include "render/settings/qt/SettingsFormView.h"

#include <string>

class CRenderDoc;

/// Edits picture size, pixel ratio, JPEG quality, the two limits, Auto Display Render and
/// the name, as the render settings' table of fields lists them. The view keeps its own copy
/// of every field; the document takes them before it is stored, so what is saved is what the
/// window shows.
class CRenderView : public VSettingsFormView {
    Q_OBJECT
public:
    CRenderView(CRenderDoc& document, VShell& shell, QWidget* parent = nullptr);

    std::string HelpTopic() const override { return "render.html"; }
};
