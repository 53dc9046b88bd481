// The render-settings form: its controls, placed in dialog units.
#include "render/settings/qt/RenderView.h"

#include "render/settings/RenderDoc.h"

using namespace renderfield;

CRenderView::CRenderView(CRenderDoc& document, VShell& shell, QWidget* parent)
    // The frame goes to (34, 22) at 190 x 119 units around a form of 183 x 94.
    : VSettingsFormView(document, CRenderDoc::Fields(), shell, QRect(34, 22, 190, 119),
                        QSize(183, 94), parent) {
    // Controls in the order the Tab key visits them.
    AddFieldLabel(kName, 6, 8, 40);
    AddEdit(kName, 50, 6, 127);
    AddFieldLabel(kWidth, 6, 26, 40);
    AddEdit(kWidth, 50, 24, 36);
    AddFieldLabel(kHeight, 6, 42, 40);
    AddEdit(kHeight, 50, 40, 36);
    AddFieldLabel(kPixelRatio, 6, 58, 42);
    AddEdit(kPixelRatio, 50, 56, 36);
    AddFieldLabel(kJpegQuality, 94, 26, 46);
    AddEdit(kJpegQuality, 141, 24, 36);
    AddFieldLabel(kOctreeLimit, 94, 42, 46);
    AddEdit(kOctreeLimit, 141, 40, 36);
    AddFieldLabel(kDepthLimit, 94, 58, 46);
    AddEdit(kDepthLimit, 141, 56, 36);
    AddFieldCheckBox(kAutoDisplayRender, 6, 76, 100);
}
