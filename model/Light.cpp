// VLight: its symbol, selection through its point and its stream record.
#include "model/Light.h"

#include "model/ArchiveStream.h"
#include "model/ChangeJournal.h"
#include "model/ValueRecord.h"

// Keeps a light's position in a member point and puts that same point in the light's list, so
// selection and dragging work on it as on any listed element. The list also carries the journal
// that MoveAt reports to. Name, colour and position are saved both as a value record and as a
// stream record, and each pair of write and read paths must keep the same order.
VELTRAX_IMPLEMENT_SERIAL(VLight, VRoot::classInfo, 0);

// Each row runs from the outer end inwards: {8, 0, 0} to {3, 0, 0} is 5 units long and leaves a
// gap of 3 units to the centre.
const std::array<VLight::Segment, 6> VLight::kGlyph = {{
    {{8, 0, 0}, {3, 0, 0}},
    {{0, 8, 0}, {0, 3, 0}},
    {{0, 0, 8}, {0, 0, 3}},
    {{-8, 0, 0}, {-3, 0, 0}},
    {{0, -8, 0}, {0, -3, 0}},
    {{0, 0, -8}, {0, 0, -3}},
}};

VLight::VLight() {
    points.AddTail(&position);
}

// The list is not copied, since the other light's list refers to the other light's point. The
// copied selected flag is cleared first and then set again through the new list, so that list
// makes the selection itself.
VLight::VLight(const VLight& other)
    : VRoot(other), color(other.color), position(other.position), glyphAxis(other.glyphAxis),
      name(other.name) {
    bool wasSelected = position.IsSelected();
    position.SetSelected(false);
    points.AddTail(&position);
    if (wasSelected) points.Select(&position, true);
}

int VLight::SetSelected(bool flag) {
    return points.Select(&position, flag);
}

bool VLight::SerializeClip(int, VArchiveStream& ar, int& kind) {
    return SerializeWholeClip(ar, kind);
}

// An element other than this light's own point is ignored. Touch comes before SetPosition, while
// the light still holds its old position.
void VLight::MoveAt(int, VDrawable* element, const CVector& p) {
    if (element != &position) return;
    if (VChangeJournal* journal = points.Journal()) journal->Touch(this);
    position.SetPosition(p);
}

void VLight::SaveValues(VValueWriter& out) const {
    out.PutString(name);
    out.Put(color);
    out.Put(position.worldPosition);
}

void VLight::RestoreValues(VValueReader& in) {
    name = in.GetString();
    color = in.GetVector();
    position.worldPosition = in.GetVector();
}

// The root part sits between colour and position. On loading, a version other than 1 returns
// before any member is changed.
void VLight::Serialize(VArchiveStream& ar) {
    if (ar.IsStoring()) {
        ar.WriteWord(1);
        ar.WriteString(name);
        color.Serialize(ar);
        VRoot::Serialize(ar);
        position.worldPosition.Serialize(ar);
        return;
    }
    if (ar.ReadWord() != 1) return;
    name = ar.ReadString();
    color.Serialize(ar);
    VRoot::Serialize(ar);
    position.worldPosition.Serialize(ar);
}
