// VObject: the form's workspace record, its form file body, clone names, bounds and contents.
#include "model/Object.h"

#include "framework/FileError.h"
#include "framework/FileServices.h"
#include "framework/Shell.h"
#include "model/ArchiveStream.h"
#include "model/Layer.h"
#include "model/MemoryFile.h"
#include "model/Point.h"
#include "model/PointerIndex.h"
#include "model/Polygon.h"
#include "model/ValueRecord.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <new>
#include <unordered_set>

// Keeps a form as an axis with lists of points and of layers, whose polygons refer to those
// points, and moves it to and from streams. Serialize handles the short workspace record;
// SerializeBody handles the geometry, which BodyBytes and ReadBody convert to and from memory.
// LoadFormFile, LoadFormBody and RefreshFromMaster replace geometry through ReadBody, which
// deletes the old, loads the new, salvages what it can after a failure and calls RefreshDerived.
// World positions and the box derive from the local points and the axis, so a change to either
// must refresh or invalidate them.
VELTRAX_IMPLEMENT_SERIAL(VObject, VRoot::classInfo, 0);

namespace {
/// Serials of forms: counted from 1 for the run, never reused.
std::atomic<uint32_t> nextSerial{1};
} // namespace

VObject::VObject() : serial(nextSerial.fetch_add(1)) {
    // The list points at a member of this object, not at a heap object, so DeleteAll must not be
    // called on axes.
    axes.AddTail(&axis);
}

VObject::~VObject() {
    // With a recording journal still attached, DeleteAll on an owning list would hand the members
    // to the journal instead of deleting them.
    for (VObList* list : {&layers, &points, &reserved, &axes})
        list->SetJournal(nullptr);
    DeleteGeometry();
    reserved.DeleteAll();
}

void VObject::LoadRenderResources(const VTextureContext& context) {
    for (VDrawable* layer : layers)
        layer->LoadRenderResources(context);
}

void VObject::ReleaseRenderResources() {
    for (VDrawable* layer : layers)
        layer->ReleaseRenderResources();
}

void VObject::SetPosition(const CVector& p) {
    axis.SetPosition(p);
    // A move changes only the corners' world positions here; the box is not rebuilt from the
    // points.
    box.UpdateWorldPositions(axis);
}

int VObject::SetSelected(bool flag) {
    // The form's selection is that of its axis. Going through the list keeps the count of axes in
    // step.
    return axes.Select(&axis, flag);
}

void VObject::ExpandBox(VBoundingBox& target) {
    // The box is rebuilt on demand: edits only mark it invalid, and the first use afterwards pays
    // for the walk over the points.
    if (!box.IsValid()) RecomputeBounds();
    if (box.IsEmpty()) return;
    target.Include(box.MinimumCorner().worldPosition);
    target.Include(box.MaximumCorner().worldPosition);
}

size_t VObject::PolygonCount() const {
    size_t count = 0;
    for (const VDrawable* layer : layers)
        count += static_cast<const VLayer*>(layer)->Polygons().GetCount();
    return count;
}

void VObject::ShowContents(VShell& shell) {
    const char* cloning = IsClone() ? "Is Clone" : IsMaster() ? "Is Master" : "None";
    shell.ShowContentsDialog("Form Contents", {{"Points", std::to_string(points.GetCount())},
                                               {"Polygons", std::to_string(PolygonCount())},
                                               {"Layers", std::to_string(layers.GetCount())},
                                               {"Cloning", cloning}});
}

void VObject::ShowContentsAt(int level, VDrawable* element, VShell& shell) {
    if (level != 1 || !element) {
        VRoot::ShowContentsAt(level, element, shell);
        return;
    }
    const VPoint* point = static_cast<const VPoint*>(element);
    size_t polygonsIn = 0, layersIn = 0;
    for (const VDrawable* d : layers) {
        // Counted per layer first: a point used by two polygons of one layer and one of another
        // gives 3 polygons and 2 layers.
        size_t inLayer = 0;
        for (const VDrawable* polygon : static_cast<const VLayer*>(d)->Polygons())
            if (static_cast<const VPolygon*>(polygon)->Contains(point)) ++inLayer;
        polygonsIn += inLayer;
        if (inLayer) ++layersIn;
    }
    shell.ShowContentsDialog("Point Contents", {{"Polygons In", std::to_string(polygonsIn)},
                                                {"Layers In", std::to_string(layersIn)}});
}

void VObject::SetFileName(const std::string& fileName) {
    // Setting the same name again keeps the mark of an unreadable file; only a different name
    // clears it.
    if (fileName != file.GetFileName()) formFileUnreadable = false;
    file.SetFileName(fileName);
}

void VObject::MakeCloneFileName(int k) {
    // The call with k = 0 saves the names that later calls build on, so a series must start with
    // 0. Otherwise each clone would be named after the previous one.
    if (k == 0) {
        savedFile.SetFileName(file.GetFileName());
        savedName = name;
    }
    const std::string digits = std::to_string(k + 1);
    const std::string& saved = savedFile.GetFileName();
    // Names from the original platform use '\'; names chosen here may use '/'.
    size_t separator = saved.find_last_of("\\/");
    size_t baseStart = separator == std::string::npos ? 0 : separator + 1;
    std::string base = saved.substr(baseStart);
    base = base.substr(0, base.find('.'));
    // Stem, "C" and digits fit in 8 characters while the digits number at most 7. For
    // CHAIRLEG.FRM, k = 0 gives digits "1", room 6 and CHAIRLC1.FRM; k = 11 gives "12", room 5 and
    // CHAIRC12.FRM.
    size_t room = digits.size() < 7 ? 7 - digits.size() : 0;
    std::string stem = base.substr(0, std::min(room, base.size()));
    file.SetFileName(saved.substr(0, baseStart) + stem + "C" + digits + ".FRM");
    name = savedName + " C" + digits;
}

VLayer* VObject::CurrentLayer() const {
    // The current layer is simply the head of the list, so selecting a layer through a list
    // without fixed order makes it current.
    return static_cast<VLayer*>(layers.GetHead());
}

VObList* VObject::GetLevelList(int level) {
    switch (level) {
    case 1:
        return &points;
    case 2:
        return &layers;
    case 3: {
        VLayer* layer = CurrentLayer();
        return layer ? &layer->Polygons() : nullptr;
    }
    default:
        return &axes;
    }
}

std::string VObject::GetLevelName(int level) const {
    switch (level) {
    case 0:
        return "Form";
    case 1:
        return "Point";
    case 2:
        return "Layer";
    case 3:
        return "Polygon";
    default:
        return "";
    }
}

// Marks add up over calls of MarkPolygonsWithPoint, so a new marking has to start by clearing the
// old one here.
void VObject::ClearPolygonMarks(int level) {
    if (level != 1) return;
    for (VDrawable* layer : layers)
        for (VDrawable* polygon : static_cast<VLayer*>(layer)->Polygons())
            static_cast<VPolygon*>(polygon)->SetMarked(false);
}

void VObject::MarkPolygonsWithPoint(int level, VPoint* point) {
    if (level != 1) return;
    for (VDrawable* layer : layers)
        for (VDrawable* d : static_cast<VLayer*>(layer)->Polygons()) {
            VPolygon* polygon = static_cast<VPolygon*>(d);
            if (polygon->Contains(point)) polygon->SetMarked(true);
        }
}

bool VObject::CheckPlanar(int level, VPolygon* polygon, VShell& shell) {
    // True means there is nothing to object to, which includes other levels and a null polygon.
    // After false, the polygon is out of its layer but not deleted.
    if (level != 3 || !polygon || polygon->IsPlanar()) return true;
    // The polygon belongs to the current layer; should a caller pass one of
    // another layer of this form, it is taken out of that one instead, so the
    // caller can destroy it without leaving a dangling member behind.
    VLayer* current = CurrentLayer();
    if (!current || !current->Polygons().Remove(polygon))
        for (VDrawable* layer : layers)
            if (static_cast<VLayer*>(layer)->Polygons().Remove(polygon)) break;
    shell.MessageBox("Polygon must be planar.", VMessageButtons::Ok, VMessageIcon::Exclamation);
    return false;
}

void VObject::RecomputeBounds() {
    box.Reset();
    for (const VDrawable* point : points)
        box.Include(static_cast<const VPoint*>(point)->localPosition);
    // The axis position counts as a point, so a form without points still gets a box.
    box.Include(axis.GetLocalPosition());
    box.SetOtherCorners();
    // Needs all corners in place, so it follows SetOtherCorners; the box is marked valid only
    // after both.
    box.UpdateWorldPositions(axis);
    box.SetValid(true);
}

void VObject::PrepareForRender() {
    // scratch is zeroed before the layers prepare and normalized after the last one, because
    // points are shared between layers and no layer may see a vector already normalized.
    for (VDrawable* point : points)
        static_cast<VPoint*>(point)->scratch = CVector();
    for (VDrawable* layer : layers)
        layer->PrepareForRender();
    for (VDrawable* point : points)
        static_cast<VPoint*>(point)->scratch.Normalize();
}

void VObject::RefreshFromMaster() {
    if (!master) return;
    // The master's body is taken before this form's geometry goes, so a form
    // that names itself as master keeps its geometry.
    std::vector<uint8_t> body;
    try {
        // A list of more than 65535 members makes this throw, and the form then keeps its present
        // geometry.
        body = master->BodyBytes();
    } catch (const VStreamError&) {
        return; // more than a form file can hold
    }
    ReadBody(body);
}

void VObject::SaveValues(VValueWriter& out) const {
    // RestoreValues reads back in exactly this order and with the same types, so a field added
    // here must be added there at the same place.
    axis.SaveValues(out);
    out.Put(quickDraw);
    out.PutString(name);
    out.PutString(file.GetFileName());
    out.PutString(externalDescription);
    out.PutString(externalName);
    out.Put(master);
    out.Put(cloneCount);
    out.Put(uint32_t(layers.GetCount()));
    for (const VDrawable* layer : layers) {
        // The layer's address goes before its values as the key by which RestoreValues finds the
        // layer, so the record has meaning only within this run.
        out.Put(layer);
        layer->SaveValues(out);
    }
}

void VObject::RestoreValues(VValueReader& in) {
    axis.RestoreValues(in);
    quickDraw = in.Get<uint8_t>();
    name = in.GetString();
    file.SetFileName(in.GetString());
    externalDescription = in.GetString();
    externalName = in.GetString();
    master = in.Get<VObject*>();
    cloneCount = in.Get<int16_t>();
    // World positions are not in the record; they are worked out again from the restored axis.
    for (VDrawable* point : points)
        axis.UpdateWorldPosition(*static_cast<VPoint*>(point));
    // Each layer's values go back to that layer: the list may hold its layers
    // in another order than when the values were saved (selecting a layer moves
    // it to the head). A layer no longer in the list is passed over.
    std::unordered_set<const VDrawable*> members(layers.begin(), layers.end());
    const uint32_t count = in.Get<uint32_t>();
    for (uint32_t i = 0; i < count; ++i) {
        auto* layer = const_cast<VDrawable*>(in.Get<const VDrawable*>());
        if (members.count(layer)) {
            layer->RestoreValues(in);
        } else {
            // The values still have to be read to bring the reader to the next layer, so a
            // temporary layer takes them.
            VLayer passedOver;
            passedOver.RestoreValues(in);
        }
    }
    box.SetValid(false);
}

size_t VObject::HeldBytes() const {
    return sizeof(VObject) + name.capacity() + savedName.capacity() +
           externalDescription.capacity() + externalName.capacity() + points.HeldBytes(true) +
           layers.HeldBytes(true) + axes.HeldBytes(false) + reserved.HeldBytes(true);
}

void VObject::AttachJournal(VChangeJournal* journal) {
    // These two lists take the journal for themselves only, while points and layers also pass it
    // on to their members.
    axes.SetJournal(journal);
    reserved.SetJournal(journal);
    points.AttachJournal(journal);
    layers.AttachJournal(journal);
}

void VObject::ForgetDrawModes() {
    VRoot::ForgetDrawModes();
    axis.ForgetDrawModes();
    box.ForgetDrawModes();
    for (VDrawable* point : points)
        point->ForgetDrawModes();
    for (VDrawable* layer : layers)
        layer->ForgetDrawModes();
}

void VObject::AddPoint(VPoint* point) {
    points.AddTail(point);
    box.SetValid(false);
}

void VObject::AddLayer(VLayer* layer) {
    // At the tail, a new layer becomes the current one only when the list was empty. The box
    // depends on points and the axis, so it stays valid.
    layers.AddTail(layer);
}

void VObject::DeleteGeometry() {
    // Layers go first, so that no polygon is left referring to a point already deleted.
    layers.DeleteAll();
    points.DeleteAll();
    box.SetValid(false);
}

void VObject::RefreshDerived() {
    for (VDrawable* point : points)
        axis.UpdateWorldPosition(*static_cast<VPoint*>(point));
    for (VDrawable* layer : layers)
        static_cast<VLayer*>(layer)->ComposeWithParent(axis);
    box.SetValid(false);
}

void VObject::Serialize(VArchiveStream& ar) {
    if (ar.IsStoring()) {
        ar.WriteWord(1);
        file.SerializeName(ar);
        axis.Serialize(ar);
        ar.WriteObject(master);
        ar.WriteShort(cloneCount);
        ar.WriteByte(quickDraw);
        ar.WriteString(name);
        return;
    }
    // A record that starts with another number is left at that word, and the form's fields keep
    // their values.
    if (ar.ReadWord() != 1) return;
    file.SerializeName(ar);
    axis.Serialize(ar);
    master = ar.ReadObjectOf<VObject>(); // a reference: the master is a root of its own
    cloneCount = ar.ReadShort();
    quickDraw = ar.ReadByte();
    name = ar.ReadString();
    box.SetValid(false);
}

void VObject::SerializeBody(VArchiveStream& ar) {
    if (ar.IsStoring()) {
        ar.WriteWord(1);
        VRoot::Serialize(ar);
        ar.WriteString(externalDescription);
        ar.WriteString(externalName);
        // Layers come before points, so a reader can meet a point first as a polygon's reference
        // and only later as a member of the points list. Changing the order would change the file
        // format.
        layers.SerializeOwned(ar, VLayer::classInfo);
        points.SerializeOwned(ar, VPoint::classInfo);
        reserved.SerializeOwned(ar, VDrawable::classInfo);
        return;
    }
    if (ar.ReadWord() != 1) return;
    VRoot::Serialize(ar);
    externalDescription = ar.ReadString();
    externalName = ar.ReadString();
    layers.SerializeOwned(ar, VLayer::classInfo);
    points.SerializeOwned(ar, VPoint::classInfo);
    reserved.SerializeOwned(ar, VDrawable::classInfo);
    // Only now is the points list complete; checked earlier, every polygon with points would fail.
    CheckPolygonPoints();
    reserved.DeleteAll(); // always empty in files this system writes
}

void VObject::CheckPolygonPoints() const {
    // An index by address spares a search through the whole points list for each polygon corner.
    VPointerIndex own;
    own.Reset(points.GetCount());
    bool found = false;
    for (const VDrawable* point : points)
        own.Slot(point, found);
    for (const VDrawable* layer : layers)
        for (const VDrawable* polygon : static_cast<const VLayer*>(layer)->Polygons())
            for (const VDrawable* point : static_cast<const VPolygon*>(polygon)->Points())
                if (!own.Contains(point)) throw VStreamError(VStreamCause::BadClass);
}

void VObject::SalvageAfterFailedRead(VArchiveStream& ar) {
    // Complete layers and polygons are owned already; a polygon may still use
    // points that the file had not listed yet (they come after the layers).
    // Those are taken into the form; references to anything else are dropped.
    VPointerIndex own;
    own.Reset(points.GetCount());
    bool found = false;
    for (const VDrawable* point : points)
        own.Slot(point, found);
    for (VDrawable* layer : layers)
        for (VDrawable* d : static_cast<VLayer*>(layer)->Polygons()) {
            VObList& refs = static_cast<VPolygon*>(d)->Points();
            for (auto it = refs.begin(); it != refs.end();) {
                VDrawable* point = *it;
                // A polygon using P, not yet listed, and Q, which another owner has claimed, keeps
                // P, now a member of the form, and loses Q. Adding P to the index lets the next
                // polygon that uses it keep it without claiming it twice.
                if (!own.Contains(point) && ar.IsUnclaimed(point)) {
                    ar.ClaimOwnership(point);
                    points.AddTail(point);
                    own.Slot(point, found);
                }
                it = own.Contains(point) ? std::next(it) : refs.RemoveMember(it);
            }
        }
    reserved.DeleteAll();
}

std::vector<uint8_t> VObject::BodyBytes() {
    VMemoryFile memory;
    VArchiveStream ar(memory, VArchiveStream::Mode::Store);
    SerializeBody(ar);
    return memory.TakeBytes();
}

bool VObject::ReadBody(const std::vector<uint8_t>& bytes) {
    DeleteGeometry();
    bool ok = true;
    {
        VMemoryFile memory(bytes);
        // The archive lives in this inner block together with the catch clauses, because salvaging
        // asks it which objects are still unclaimed.
        VArchiveStream ar(memory, VArchiveStream::Mode::Load);
        try {
            SerializeBody(ar);
            ar.FinishLoad();
        } catch (const VStreamError&) {
            SalvageAfterFailedRead(ar);
            ok = false;
        } catch (const std::bad_alloc&) {
            // Running out of memory is treated like a damaged stream: what was complete is kept
            // and the caller gets false.
            SalvageAfterFailedRead(ar);
            ok = false;
        }
    }
    // Runs after success and failure alike, since salvaged points and layers need world positions
    // too.
    RefreshDerived();
    return ok;
}

bool VObject::LoadFormBody(const std::vector<uint8_t>& bytes) {
    bool ok = ReadBody(bytes);
    // A clone's body belongs to its master's file, so a failure there does not mark the clone's
    // own file as unreadable.
    if (!master) formFileUnreadable = !ok;
    return ok;
}

bool VObject::LoadFormFile(const VAppDirectory& app, std::string& triedPath) {
    VObject* source = master ? master : this;
    triedPath = source->GetFilePath(app);
    bool ok = false;
    // The name comes from a workspace file: only a regular file is opened, so a
    // name that points at a pipe or a device cannot stall the load.
    std::error_code error;
    bool read = false;
    // Passing an error code makes a missing or inaccessible path answer false instead of throwing.
    if (std::filesystem::is_regular_file(triedPath, error)) {
        try {
            std::vector<uint8_t> bytes = ReadFileBytes(triedPath);
            // Set between the two calls to tell the failures apart: an unreadable file leaves it
            // false and the geometry is cleared below, while a damaged body leaves it true and the
            // salvaged part stays.
            read = true;
            ok = ReadBody(bytes); // keeps what it could read
        } catch (const VFileError&) {
        }
    }
    if (!read) {
        DeleteGeometry();
        RefreshDerived();
    }
    if (!master) formFileUnreadable = !ok;
    return ok;
}
