// VCamera: placement of its points, the camera basis and its stream record.
#include "model/Camera.h"

#include "model/ArchiveStream.h"
#include "model/BoundingBox.h"
#include "model/ChangeJournal.h"
#include "model/ValueRecord.h"

// Keeps three points and derives from them a frame of perpendicular unit vectors, which
// ToCameraSpace uses to express world points relative to the eye. The frame is a cached result:
// code that changes a point has to run RecomputeBasis afterwards, as placing, restoring and
// loading do, while MoveAt leaves that to MoveAtDone.
VELTRAX_IMPLEMENT_SERIAL(VCamera, VRoot::classInfo, 0);

VCamera::VCamera() {
    points.AddTail(&eye);
    points.AddTail(&look);
    points.AddTail(&up);
    RecomputeBasis();
}

VCamera::VCamera(const VCamera& other)
    : VRoot(other), eye(other.eye), look(other.look), up(other.up), u(other.u), v(other.v),
      w(other.w), eyeCopy(other.eyeCopy), lensDistance(other.lensDistance),
      frameWidth(other.frameWidth), name(other.name) {
    // The list must refer to this camera's own points; entries taken from the other list would
    // point into the other camera.
    points.AddTail(&eye);
    points.AddTail(&look);
    points.AddTail(&up);
    for (VDrawable* p : points)
        if (p->IsSelected()) {
            // The copied flag was not set through this list, so it is cleared and then set again
            // by points.Select.
            p->SetSelected(false);
            points.Select(p, true);
        }
}

void VCamera::SetPosition(const CVector& p) {
    eye.worldPosition = p;
    RecomputeBasis();
}

void VCamera::Place(const CVector& p, double size) {
    SetPosition(p);
    look.worldPosition = p + CVector(-0.25 * size, 0, 0);
    RecomputeBasis();
    up.worldPosition = p + CVector(0, 0, size / 12);
    RecomputeBasis();
}

int VCamera::SetSelected(bool flag) {
    return points.Select(&eye, flag);
}

void VCamera::ExpandBox(VBoundingBox& box) {
    box.Include(eye.worldPosition);
    box.Include(look.worldPosition);
    box.Include(up.worldPosition);
}

bool VCamera::SerializeClip(int, VArchiveStream& ar, int& kind) {
    return SerializeWholeClip(ar, kind);
}

bool VCamera::IsOwnPoint(const VDrawable* element) const {
    return element == &eye || element == &look || element == &up;
}

void VCamera::MoveAt(int, VDrawable* element, const CVector& p) {
    if (!IsOwnPoint(element)) return;
    // Touched before the move, while the camera still holds its old values.
    if (VChangeJournal* journal = points.Journal()) journal->Touch(this);
    element->SetPosition(p);
}

void VCamera::MoveAtDone(int level, VDrawable* element, const CVector& p) {
    MoveAt(level, element, p);
    RecomputeBasis();
}

// The order must match RestoreValues, which tells the values apart only by their position.
void VCamera::SaveValues(VValueWriter& out) const {
    out.PutString(name);
    out.Put(eye.worldPosition);
    out.Put(look.worldPosition);
    out.Put(up.worldPosition);
    out.Put(lensDistance);
    out.Put(frameWidth);
}

void VCamera::RestoreValues(VValueReader& in) {
    name = in.GetString();
    eye.worldPosition = in.GetVector();
    look.worldPosition = in.GetVector();
    up.worldPosition = in.GetVector();
    lensDistance = in.Get<double>();
    frameWidth = in.Get<double>();
    RecomputeBasis();
}

void VCamera::RecomputeBasis() {
    w = look.worldPosition - eye.worldPosition;
    w.Normalize();
    CVector t = up.worldPosition - eye.worldPosition;
    // Removing the part of t along w leaves v perpendicular to the view: with w = (-1, 0, 0) and t
    // = (-1, 0, 1) the dot product is 1 and v becomes (0, 0, 1). The up point must therefore lie
    // off the line through eye and look.
    v = t - CVector::Dot(t, w) * w;
    v.Normalize();
    u = CVector::Cross(w, v);
    u.Normalize();
    // Stored together with the axes, so that during a drag ToCameraSpace keeps using an origin and
    // axes from the same moment.
    eyeCopy = eye.worldPosition;
}

CVector VCamera::ToCameraSpace(const CVector& p) const {
    CVector d = p - eyeCopy;
    return {CVector::Dot(d, u), CVector::Dot(d, v), CVector::Dot(d, w)};
}

void VCamera::Serialize(VArchiveStream& ar) {
    if (ar.IsStoring()) {
        ar.WriteWord(1);
        ar.WriteString(name);
        VRoot::Serialize(ar);
        eye.worldPosition.Serialize(ar);
        look.worldPosition.Serialize(ar);
        up.worldPosition.Serialize(ar);
        ar.WriteDouble(lensDistance);
        ar.WriteDouble(frameWidth);
        return;
    }
    if (ar.ReadWord() != 1) return;
    name = ar.ReadString();
    VRoot::Serialize(ar);
    eye.worldPosition.Serialize(ar);
    look.worldPosition.Serialize(ar);
    up.worldPosition.Serialize(ar);
    lensDistance = ar.ReadDouble();
    frameWidth = ar.ReadDouble();
    RecomputeBasis();
}
