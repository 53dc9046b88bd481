// VLayer: its polygons, its material link and its stream record.
#include "model/Layer.h"

#include "framework/Shell.h"
#include "model/ArchiveStream.h"
#include "model/Polygon.h"
#include "model/ValueRecord.h"

#include <string>

// The layer is written under its own name with the drawable as its registered parent.
VELTRAX_IMPLEMENT_SERIAL(VLayer, VDrawable::classInfo, 0);

VLayer::VLayer() : VAxis(CVector(50, 50, 50), 1, 2) {}

// The journal is detached before DeleteAll, so the list deletes its polygons with no journal set.
VLayer::~VLayer() {
    polygons.SetJournal(nullptr);
    polygons.DeleteAll();
}

// Values go out in the order RestoreValues takes them back: frame, name, material file name. The
// polygons are not part of this record.
void VLayer::SaveValues(VValueWriter& out) const {
    VAxis::SaveValues(out);
    out.PutString(name);
    out.PutString(material.GetFileName());
}

// Only the material's file name is replaced. A material document that is already loaded stays
// until the link is loaded again or released.
void VLayer::RestoreValues(VValueReader& in) {
    VAxis::RestoreValues(in);
    name = in.GetString();
    material.SetFileName(in.GetString());
}

void VLayer::AttachJournal(VChangeJournal* journal) {
    polygons.AttachJournal(journal);
}

void VLayer::ForgetDrawModes() {
    VAxis::ForgetDrawModes();
    for (VDrawable* polygon : polygons)
        polygon->ForgetDrawModes();
}

// sizeof already covers the list and link objects, so only the name buffer and what the list holds
// are added. A loaded material document is not counted.
size_t VLayer::HeldBytes() const {
    return sizeof(VLayer) + name.capacity() + polygons.HeldBytes(true);
}

void VLayer::ShowContents(VShell& shell) {
    shell.ShowContentsDialog("Layer Contents", {{"Polygons", std::to_string(polygons.GetCount())}});
}

void VLayer::PrepareForRender() {
    for (VDrawable* polygon : polygons)
        polygon->PrepareForRender();
}

// Ends in VFileLink::Load, which calls the loader registered for the Material kind and loads
// nothing when there is none.
void VLayer::LoadRenderResources(const VTextureContext& context) {
    material.Load(context);
}

void VLayer::ReleaseRenderResources() {
    material.Release();
}

void VLayer::AddPolygon(VPolygon* polygon) {
    polygons.AddTail(polygon);
}

// Both branches must keep the same order. VAxis::Serialize is followed by a separate
// VDrawable::Serialize, and dropping that call on one side would shift every later read.
void VLayer::Serialize(VArchiveStream& ar) {
    if (ar.IsStoring()) {
        ar.WriteWord(1);
        ar.WriteString(name);
        VAxis::Serialize(ar);
        VDrawable::Serialize(ar);
        polygons.SerializeOwned(ar, VPolygon::classInfo);
        material.SerializeName(ar);
        return;
    }
    // Any other version leaves the layer's members as they were and the rest of the record unread.
    if (ar.ReadWord() != 1) return;
    name = ar.ReadString();
    VAxis::Serialize(ar);
    VDrawable::Serialize(ar);
    polygons.SerializeOwned(ar, VPolygon::classInfo);
    material.SerializeName(ar);
}
