// The render-settings form: its controls, their ranges and the transfer into the document.
#include "render/settings/qt/RenderView.h"

#include "framework/qt/DataExchange.h"
#include "render/settings/RenderDoc.h"

#include <QAbstractButton>
#include <QLineEdit>

namespace {
const VSettingsField& FieldOf(int id) {
    return FindField(CRenderDoc::Fields(), id);
}

int64_t Min(int id) {
    return static_cast<int64_t>(FieldOf(id).minimum);
}
int64_t Max(int id) {
    return static_cast<int64_t>(FieldOf(id).maximum);
}
} // namespace

CRenderView::CRenderView(CRenderDoc& document, VShell& shell, QWidget* parent)
    // The frame goes to (34, 22) at 190 x 119 units around a form of 183 x 94.
    : VFormView(document, shell, QRect(34, 22, 190, 119), QSize(183, 94), parent), doc(document) {
    // Controls in the order the Tab key visits them.
    AddLabel("Name", 6, 8, 40);
    AddEdit(kName, 50, 6, 127);
    AddLabel("Width", 6, 26, 40);
    AddEdit(kWidth, 50, 24, 36);
    AddLabel("Height", 6, 42, 40);
    AddEdit(kHeight, 50, 40, 36);
    AddLabel("Pixel Ratio", 6, 58, 42);
    AddEdit(kPixelRatio, 50, 56, 36);
    AddLabel("JPeg Quality", 94, 26, 46);
    AddEdit(kJpegQuality, 141, 24, 36);
    AddLabel("Octree Limit", 94, 42, 46);
    AddEdit(kOctreeLimit, 141, 40, 36);
    AddLabel("Depth Limit", 94, 58, 46);
    AddEdit(kDepthLimit, 141, 56, 36);
    AddCheckBox(kAutoDisplayRender, "Auto Display Render", 6, 76, 100);

    doc.SetViewTransfer([this] { return TransferToDocument(); });
}

CRenderView::~CRenderView() {
    doc.SetViewTransfer({});
}

void CRenderView::CopyFromDocument() {
    width = doc.width;
    height = doc.height;
    depthLimit = doc.depthLimit;
    pixelRatio = doc.pixelRatio;
    octreeLimit = doc.octreeLimit;
    jpegQuality = doc.jpegQuality;
    autoDisplayRender = doc.autoDisplayRender != 0;
    name = doc.name;
}

void CRenderView::DoDataExchange(VDataExchange& dx) {
    dx.Integer(EditControl(kWidth), width, Min(kWidth), Max(kWidth));
    dx.Integer(EditControl(kHeight), height, Min(kHeight), Max(kHeight));
    dx.Integer(EditControl(kDepthLimit), depthLimit, Min(kDepthLimit), Max(kDepthLimit));
    dx.Number(EditControl(kPixelRatio), pixelRatio, FieldOf(kPixelRatio).minimum,
              FieldOf(kPixelRatio).maximum);
    dx.Integer(EditControl(kOctreeLimit), octreeLimit, Min(kOctreeLimit), Max(kOctreeLimit));
    dx.Integer(EditControl(kJpegQuality), jpegQuality, Min(kJpegQuality), Max(kJpegQuality));
    dx.Check(ButtonControl(kAutoDisplayRender), autoDisplayRender);
    dx.Text(EditControl(kName), name);
}

bool CRenderView::TransferToDocument() {
    if (!UpdateData(true)) return false;
    doc.width = width;
    doc.height = height;
    doc.depthLimit = depthLimit;
    doc.pixelRatio = pixelRatio;
    doc.octreeLimit = octreeLimit;
    doc.autoDisplayRender = autoDisplayRender ? 1 : 0;
    doc.jpegQuality = jpegQuality;
    doc.name = name;
    return true;
}
