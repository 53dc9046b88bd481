// CRenderView: the render-settings window, a form view over a CRenderDoc.
#pragma once

#include "framework/qt/FormView.h"

#include <cstdint>
#include <string>

class CRenderDoc;

/// Edits picture size, pixel ratio, JPEG quality, the two limits, Auto Display Render and
/// the name. The view keeps its own copy of every member; the document takes them before it
/// is stored, so what is saved is what the window shows.
class CRenderView : public VFormView {
    Q_OBJECT
public:
    static constexpr int kName = 147, kWidth = 127, kHeight = 111, kPixelRatio = 160,
                         kJpegQuality = 198, kOctreeLimit = 151, kDepthLimit = 154,
                         kAutoDisplayRender = 199;

    CRenderView(CRenderDoc& document, VShell& shell, QWidget* parent = nullptr);
    ~CRenderView() override;

    std::string HelpTopic() const override { return "render.html"; }

    /// Runs the exchange in the saving direction, then copies the view's values into the
    /// document; false (nothing copied) when a control was refused.
    bool TransferToDocument();

protected:
    void DoDataExchange(VDataExchange& dx) override;
    void CopyFromDocument() override;

private:
    CRenderDoc& doc;
    int16_t width = 0;
    int16_t height = 0;
    int16_t depthLimit = 0;
    double pixelRatio = 0.0;
    int16_t octreeLimit = 0;
    uint16_t jpegQuality = 0;
    bool autoDisplayRender = false;
    std::string name;
};
