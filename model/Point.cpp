// VPoint: rotation about its frame's origin and its stream record.
#include "model/Point.h"

#include "model/ArchiveStream.h"
#include "model/Axis.h"
#include "model/ValueRecord.h"

// Turns a point and records it in two forms: the value record holds both positions, the archive
// only the local one, so a loaded point needs its world position computed from the form's frame.
VELTRAX_IMPLEMENT_SERIAL(VPoint, VDrawable::classInfo, 0);

void VPoint::SetRotation(const CVector& angles) {
    VAxis frame; // unit scale at the origin
    frame.SetRotation(angles);
    // worldPosition is left stale here; VObject::RotateAt updates it through the axis afterwards.
    localPosition = frame.ToWorld(localPosition);
}

void VPoint::SaveValues(VValueWriter& out) const {
    out.Put(localPosition);
    out.Put(worldPosition);
}

void VPoint::RestoreValues(VValueReader& in) {
    localPosition = in.GetVector();
    worldPosition = in.GetVector();
}

void VPoint::Serialize(VArchiveStream& ar) {
    if (ar.IsStoring()) {
        ar.WriteWord(1);
        VDrawable::Serialize(ar);
        localPosition.Serialize(ar);
        return;
    }
    if (ar.ReadWord() != 1) return;
    VDrawable::Serialize(ar);
    localPosition.Serialize(ar);
}
