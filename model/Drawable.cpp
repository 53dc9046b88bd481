// VDrawable and VRoot: base stream parts, selection, the default marker and the level defaults.
#include "model/Drawable.h"

#include "framework/Surface.h"
#include "model/ArchiveStream.h"
#include "model/BoundingBox.h"
#include "model/DrawMode.h"
#include "model/ObList.h"
#include "model/Point.h"
#include "model/ViewTran.h"

VELTRAX_IMPLEMENT_SERIAL(VDrawable, CObject::classInfo, 0);
VELTRAX_IMPLEMENT_SERIAL(VRoot, VDrawable::classInfo, 0);

void VDrawable::Serialize(VArchiveStream& ar) {
    // Only the version word is written: every item is loaded deselected with
    // both remembered modes at 1.
    if (ar.IsStoring())
        ar.WriteWord(1);
    else
        ar.ReadWord();
}

int VDrawable::ResolveDrawMode(int mode) {
    if (mode == kDrawRepeat) mode = lastDrawMode;
    // Written only when it changes: views drawn side by side repeat what they read.
    if (mode != kDrawPlain && lastDrawMode != mode) lastDrawMode = uint8_t(mode);
    return mode;
}

int VDrawable::ResolveHandleMode(int mode) {
    if (mode == kDrawRepeat) mode = lastHandleMode;
    if (mode != kDrawPlain && lastHandleMode != mode) lastHandleMode = uint8_t(mode);
    return mode;
}

int VDrawable::SetSelected(bool flag) {
    if (flag == IsSelected()) return 0;
    selected = flag ? 1 : 0;
    return flag ? 1 : -1;
}

void VDrawable::ExpandBox(VBoundingBox& box) {
    box.Include(GetPosition());
}

void VRoot::Serialize(VArchiveStream& ar) {
    if (ar.IsStoring()) {
        ar.WriteWord(1);
        VDrawable::Serialize(ar);
        return;
    }
    if (ar.ReadWord() != 1) return;
    VDrawable::Serialize(ar);
}

void VRoot::Place(const CVector& position, double) {
    SetPosition(position);
}

void VRoot::MarkPolygonsWithPoints(int level, const std::vector<VDrawable*>& points) {
    for (VDrawable* point : points)
        MarkPolygonsWithPoint(level, static_cast<VPoint*>(point));
}

std::string VRoot::GetElementName(int level, const VDrawable* element) const {
    if (level == 0) return GetName();
    return element ? element->GetName() : "";
}

bool VRoot::SerializeWholeClip(VArchiveStream& ar, int& kind) {
    if (!ar.IsStoring() && kind != 1) return false;
    Serialize(ar);
    kind = 1;
    return true;
}

void VRoot::EditPropertiesAt(int, VDrawable* element, VShell& shell) {
    if (element) element->EditProperties(shell);
}

void VRoot::ShowContentsAt(int, VDrawable* element, VShell& shell) {
    if (element) element->ShowContents(shell);
}
