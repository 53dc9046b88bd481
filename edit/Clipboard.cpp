// The clipboard: the application's private clipboard file with its kind, the system
// clipboard's copy of it, and the Cut, Copy and Paste commands.
#include "edit/Clipboard.h"

#include "edit/Clones.h"
#include "edit/DeleteJoin.h"
#include "edit/EditContext.h"
#include "framework/Shell.h"
#include "model/ArchiveStream.h"
#include "model/ClassInfo.h"
#include "model/Layer.h"
#include "model/MemoryFile.h"
#include "model/Object.h"
#include "model/WorkspaceDoc.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <new>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Carries a selection between workspaces and running instances as a byte stream with a kind. A
// copy serializes the selection into memory, writes it to a private temporary file and also hands
// it, behind a header, to the system clipboard; a paste asks the system clipboard first and falls
// back to the file. Whole roots travel as separate records with a length each, while elements form
// one stream that a selected root reads into itself. The instance number stored with the data
// decides whether a pasted clone may look up its master by serial.
constexpr char kPayloadMagic[12] = {'V', 'e', 'l', 't', 'r', 'a', 'x', '3', 'D', 'C', 'l', 'p'};
constexpr uint16_t kPayloadVersion = 1;
// 12 + 2 + 2 + 8 + 8 = 32 bytes. MakePayload writes the fields in this order and ReadPayload reads
// them at fixed offsets, so a change to one needs a change to all three.
constexpr size_t kPayloadHeader = sizeof(kPayloadMagic) + 2 + 2 + 8 + 8;
/// A clipboard larger than this is not read back (it could only be damaged or foreign).
constexpr uint64_t kMaxClipBytes = uint64_t(1) << 31;
/// The class block before each root: the class's name, padded with zeros.
constexpr size_t kClassBlock = 20;

// The clock and the process id are mixed in because a random_device may be deterministic on some
// platforms. The result is never 0, which is the instance of a default VClipData.
uint64_t MakeInstanceNumber() {
    std::random_device device;
    uint64_t value = (uint64_t(device()) << 32) ^ uint64_t(device());
    value ^= uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    value ^= uint64_t(::getpid()) << 16;
    return value ? value : 1;
}

// Writes the lowest byte first whatever the machine's own byte order: the value 1 in 2 bytes
// becomes 1, 0. GetLittle is the inverse.
void PutLittle(std::vector<uint8_t>& out, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}
uint64_t GetLittle(const uint8_t* p, int bytes) {
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v |= uint64_t(p[i]) << (8 * i);
    return v;
}

bool IsClipKind(uint64_t kind) {
    return kind >= 1 && kind <= 4;
}

/// Writes all bytes at the start of the descriptor.
bool WriteAll(int fd, const std::vector<uint8_t>& bytes) {
    // pwrite may write less than asked, so the loop goes on from the count done so far. An
    // interrupted call is repeated, and a call that writes nothing counts as a failure, which
    // keeps the loop from spinning.
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, off_t(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    // Cuts off whatever a longer earlier content would leave behind the new bytes.
    return ::ftruncate(fd, off_t(bytes.size())) == 0;
}

/// The current level's clipboard kind as the copy reports it.
VRoot* FirstSelectedWithSelection(CVeltraxDoc& doc, int level) {
    for (VDrawable* d : doc.Roots())
        if (d->IsSelected() && static_cast<VRoot*>(d)->HasSelectionAt(level))
            return static_cast<VRoot*>(d);
    return nullptr;
}

/// The stream of a copy: false when some root could not write itself.
bool WriteClip(CVeltraxDoc& doc, int level, VArchiveStream& ar, int& kind) {
    // Below the root level just one root is copied, the first selected one with a selection there,
    // and its elements are the whole stream, with no count or class block.
    if (level != 0) {
        VRoot* root = FirstSelectedWithSelection(doc, level);
        return root && root->SerializeClip(level, ar, kind);
    }
    std::vector<VRoot*> chosen;
    for (VDrawable* d : doc.Roots())
        if (d->IsSelected()) chosen.push_back(static_cast<VRoot*>(d));
    // The layout is a root count, then for each root a 20-byte class block, a 4-byte length and
    // that many bytes. PasteRoots must read in the same order.
    ar.WriteDword(uint32_t(chosen.size()));
    for (VRoot* root : chosen) {
        char block[kClassBlock] = {};
        const char* name = root->GetRuntimeClass().name;
        // Copies at most 19 characters into the zeroed block, so the last byte stays zero.
        // RootClassOf refuses a block without a terminator.
        std::strncpy(block, name, kClassBlock - 1);
        ar.WriteRaw(block, kClassBlock);
        // Each root's record is an object stream of its own, with its length before it:
        // roots share no objects, and so the object-number limit of one stream bounds
        // one root, not everything copied at once.
        VMemoryFile memory;
        VArchiveStream record(memory, VArchiveStream::Mode::Store);
        if (!root->SerializeClip(0, record, kind)) return false;
        const std::vector<uint8_t> bytes = memory.TakeBytes();
        ar.WriteDword(uint32_t(bytes.size()));
        ar.WriteRaw(bytes.data(), bytes.size());
    }
    // With no root selected the stream holds only a zero count, and the copy counts as failed.
    return !chosen.empty();
}

/// The root class a class block names: a registered, creatable class derived from VRoot.
const VClassInfo* RootClassOf(const char (&block)[kClassBlock]) {
    // The block comes from clipboard data, so a terminator must be found before it can be used as
    // a C string.
    if (std::memchr(block, 0, kClassBlock) == nullptr) return nullptr;
    const VClassInfo* cls = FindRegisteredClass(block);
    // PasteRoots casts the created object to VRoot without a further check and relies on this test
    // for it.
    if (!cls || !cls->create || !cls->IsDerivedFrom(VRoot::classInfo)) return nullptr;
    return cls;
}

/// The form of the workspace with this serial that may be a master, or null.
VObject* MasterBySerial(CVeltraxDoc& doc, uint32_t serial) {
    for (VDrawable* d : doc.Roots())
        if (d->IsKindOf(VObject::classInfo)) {
            VObject* form = static_cast<VObject*>(d);
            // A match that is itself a clone ends the search with null, so a pasted form is never
            // attached to a clone.
            if (form->GetSerial() == serial) return form->IsClone() ? nullptr : form;
        }
    return nullptr;
}

/// Whether the elements of the clipboard fit into the form beside what it holds: they are
/// read into a scratch form first (a damaged stream throws from here, changing nothing).
bool FitsIntoForm(VObject& form, int level, const VClipData& data) {
    VObject scratch;
    // PasteCommand lets polygons into a form at level 3 only when it has a current layer, so the
    // scratch form gets a layer as well. It is counted in own and does not weigh on the result.
    if (level == 3) scratch.AddLayer(new VLayer);
    const size_t own = scratch.EntryCount();
    VMemoryFile memory(data.bytes);
    VArchiveStream ar(memory, VArchiveStream::Mode::Load);
    int kind = data.kind;
    if (!scratch.SerializeClip(level, ar, kind)) return true; // refused by the real read
    // Only what the read added counts: if own is 1 and the scratch form ends with 41 entries, the
    // form must have room for 40 more.
    return form.EntryCount() + (scratch.EntryCount() - own) <= kFormEntryLimit;
}

void Refuse(VEditContext& ctx, const char* message) {
    ctx.shell.MessageBox(message, VMessageButtons::Ok, VMessageIcon::Exclamation);
}

/// Pastes roots (kind 1) at the root level, counting them in `added` (those pasted
/// before a damaged one stay).
void PasteRoots(VEditContext& ctx, VArchiveStream& ar, bool sameInstance, int& added) {
    CVeltraxDoc& doc = ctx.doc;
    uint32_t count = ar.ReadDword();
    // Each root takes at least 24 bytes, the class block and the length, so a count of 1000 needs
    // 24000 bytes still in the stream. This catches a damaged count before the loop starts.
    ar.RequireAvailable(count, kClassBlock + 4);
    for (uint32_t i = 0; i < count; ++i) {
        char block[kClassBlock];
        ar.ReadRaw(block, kClassBlock);
        const uint32_t length = ar.ReadDword();
        // The length is checked before it sizes the vector, so a damaged value cannot ask for a
        // huge allocation.
        ar.RequireAvailable(length, 1);
        std::vector<uint8_t> bytes(length);
        ar.ReadRaw(bytes.data(), length);
        const VClassInfo* cls = RootClassOf(block);
        // The pointer owns the new root until release() hands it to AddRoot, so each early return
        // and each exception before that frees it. An unknown class gives null and is refused
        // below like an unreadable record.
        std::unique_ptr<VRoot> root(cls ? static_cast<VRoot*>(cls->create()) : nullptr);
        int kind = 1;
        bool read = false;
        if (root) {
            VMemoryFile memory(bytes);
            VArchiveStream record(memory, VArchiveStream::Mode::Load);
            read = root->SerializeClip(0, record, kind);
            if (read) record.FinishLoad();
        }
        if (!read) {
            Refuse(ctx, kPasteFailedMessage);
            return;
        }
        root->SetSelected(false);
        VObject* form =
            root->IsKindOf(VObject::classInfo) ? static_cast<VObject*>(root.get()) : nullptr;
        if (form && form->IsMaster()) form->ClearClones(); // the copy has no clones
        // A nonzero serial marks a form that was copied as a clone. It is looked up only for data
        // of this same instance, because in another one the same number may belong to a different
        // form.
        if (form && form->GetClipMasterSerial() != 0) {
            VObject* master =
                sameInstance ? MasterBySerial(doc, form->GetClipMasterSerial()) : nullptr;
            if (!master) {
                Refuse(ctx, kMasterGoneMessage);
                return;
            }
            // The master is touched before AddClone changes its count.
            ctx.doc.Journal().Touch(master);
            master->AddClone();
            form->SetMaster(master);
            doc.AddRoot(root.release());
            ctx.views.Update(edithint::kDrawHandle, form);
            // Must follow SetMaster and AddRoot: the refresh finds clones by walking the roots,
            // and only then does it reach the new one too.
            RefreshClonesOf(ctx, master, true);
        } else {
            VRoot* pasted = root.release();
            doc.AddRoot(pasted);
            ctx.views.Update(edithint::kDraw, pasted);
            ctx.views.Update(edithint::kDrawHandle, pasted);
            // A form pasted as no clone has a form file of its own and must not share it with the
            // form it was copied from.
            if (form) MakePastedFileUnique(ctx, *form);
        }
        ++added;
    }
}

} // namespace

VClipboard::VClipboard() : instance(MakeInstanceNumber()) {}

VClipboard::~VClipboard() {
    Clear();
}

void VClipboard::Clear() {
    // A descriptor of 0 or more means that the file exists and path names it. Resetting it below
    // makes a second Clear harmless.
    if (fd >= 0) {
        ::close(fd);
        ::unlink(path.c_str());
    }
    fd = -1;
    path.clear();
    kind = 0;
}

bool VClipboard::Store(int newKind, const std::vector<uint8_t>& bytes) {
    // The old file goes first, so a failed store leaves the clipboard file empty rather than
    // holding the previous copy.
    Clear();
    const char* tmp = std::getenv("TMPDIR");
    // An unset or empty TMPDIR gives /tmp/clpXXXXXX. mkstemp replaces the X characters in place,
    // so pattern holds the real name afterwards.
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/clpXXXXXX";
    // mkstemp creates the file exclusively and readable and writable by its owner only.
    int created = ::mkstemp(pattern.data());
    if (created < 0) return false;
    ::fchmod(created, S_IRUSR | S_IWUSR);
    // Recorded before the write so that Clear can close and remove the file if the write fails.
    fd = created;
    path = pattern;
    if (!WriteAll(fd, bytes)) {
        Clear();
        return false;
    }
    // Set only after a complete write, so a nonzero kind stands for a fully written file.
    kind = newKind;
    if (system) {
        system->Put(MakePayload(newKind, bytes));
        systemKindKnown = false; // read again, whenever the desktop reports the change
    }
    return true;
}

std::vector<uint8_t> VClipboard::MakePayload(int payloadKind,
                                             const std::vector<uint8_t>& bytes) const {
    std::vector<uint8_t> out(kPayloadMagic, kPayloadMagic + sizeof(kPayloadMagic));
    PutLittle(out, kPayloadVersion, 2);
    PutLittle(out, uint64_t(payloadKind), 2);
    PutLittle(out, instance, 8);
    PutLittle(out, bytes.size(), 8);
    out.insert(out.end(), bytes.begin(), bytes.end());
    return out;
}

std::optional<VClipData> VClipboard::ReadPayload(const std::vector<uint8_t>& payload) {
    // The size is checked first because the comparison and the reads below use fixed offsets.
    // Behind the magic lie the version at 0, the kind at 2, the instance at 4 and the length at
    // 12.
    if (payload.size() < kPayloadHeader ||
        std::memcmp(payload.data(), kPayloadMagic, sizeof(kPayloadMagic)) != 0)
        return std::nullopt;
    const uint8_t* p = payload.data() + sizeof(kPayloadMagic);
    if (GetLittle(p, 2) != kPayloadVersion) return std::nullopt;
    uint64_t payloadKind = GetLittle(p + 2, 2);
    uint64_t payloadInstance = GetLittle(p + 4, 8);
    uint64_t length = GetLittle(p + 12, 8);
    // The length must match exactly: a payload of 132 bytes has to declare 100. The subtraction
    // cannot wrap, since shorter payloads were turned away above.
    if (!IsClipKind(payloadKind) || length != payload.size() - kPayloadHeader) return std::nullopt;
    VClipData data;
    data.kind = int(payloadKind);
    data.instance = payloadInstance;
    data.bytes.assign(payload.begin() + kPayloadHeader, payload.end());
    return data;
}

std::optional<VClipData> VClipboard::Current() const {
    // Foreign or damaged data on the desktop is passed over, and the private file is tried
    // instead.
    if (system)
        if (auto payload = system->Get())
            if (auto data = ReadPayload(*payload)) return data;
    if (fd < 0 || kind == 0) return std::nullopt;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || info.st_size < 0 || uint64_t(info.st_size) > kMaxClipBytes)
        return std::nullopt;
    VClipData data;
    data.kind = kind;
    data.instance = instance;
    try {
        data.bytes.resize(size_t(info.st_size));
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    size_t done = 0;
    while (done < data.bytes.size()) {
        ssize_t n = ::pread(fd, data.bytes.data() + done, data.bytes.size() - done, off_t(done));
        if (n < 0 && errno == EINTR) continue;
        // Reaching the end early means the file is shorter than fstat said; nothing is returned
        // then, not a partly filled buffer.
        if (n <= 0) return std::nullopt;
        done += size_t(n);
    }
    return data;
}

int VClipboard::SystemKind() const {
    // Read before the payload: if the desktop changes between the two calls, the older number is
    // stored and the next question reads again. The caller makes sure that system is set.
    const uint64_t generation = system->Generation();
    if (!systemKindKnown || generation == 0 || generation != systemGeneration) {
        systemKind = 0;
        if (auto payload = system->Get())
            if (auto data = ReadPayload(*payload)) systemKind = data->kind;
        systemGeneration = generation;
        systemKindKnown = true;
    }
    return systemKind;
}

int VClipboard::Kind() const {
    // Asks in the same order as Current, so menus judge the data that a paste would take.
    if (system)
        if (int desktopKind = SystemKind()) return desktopKind;
    return fd >= 0 ? kind : 0;
}

bool CanCopy(CVeltraxDoc& doc) {
    return FirstSelectedWithSelection(doc, doc.EditState().level) != nullptr;
}

bool CanPaste(CVeltraxDoc& doc, const VClipboard& clipboard) {
    const int kind = clipboard.Kind();
    if (kind == 0) return false;
    const int level = doc.EditState().level;
    // At the root level only whole roots fit; below it each selected root judges the kind for
    // itself.
    if (level == 0) return kind == 1;
    for (VDrawable* d : doc.Roots())
        if (d->IsSelected() && static_cast<VRoot*>(d)->AcceptsClipKind(level, kind)) return true;
    return false;
}

bool CopyCommand(VEditContext& ctx, VClipboard& clipboard) {
    clipboard.Clear();
    int kind = 0;
    bool ok = false;
    std::vector<uint8_t> bytes;
    // The stream is built completely in memory, so a selection that fails halfway never reaches
    // the file or the desktop.
    try {
        VMemoryFile memory;
        VArchiveStream ar(memory, VArchiveStream::Mode::Store);
        ok = WriteClip(ctx.doc, ctx.doc.EditState().level, ar, kind);
        bytes = memory.TakeBytes();
    } catch (const VStreamError&) {
        ok = false; // too many objects for one stream
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    if (ok) ok = clipboard.Store(kind, bytes);
    if (!ok) {
        ctx.shell.MessageBox(kCopyFailedMessage, VMessageButtons::Ok, VMessageIcon::Exclamation);
        return false;
    }
    return true;
}

bool CutCommand(VEditContext& ctx, VClipboard& clipboard) {
    // Lives until the function returns, so the deletion falls within this one edit.
    VWorkspaceEdit edit = ctx.doc.BeginEdit("Cut");
    if (!CopyCommand(ctx, clipboard)) return false; // nothing is deleted that was not copied
    DeleteCommand(ctx);
    return true;
}

bool PasteCommand(VEditContext& ctx, VClipboard& clipboard) {
    // Fetched before the mode changes and the edit begins, so an unusable clipboard leaves both
    // alone.
    std::optional<VClipData> data = clipboard.Current();
    if (!data) {
        Refuse(ctx, kPasteFailedMessage);
        return false;
    }
    ctx.EnterSelectMode();
    CVeltraxDoc& doc = ctx.doc;
    VWorkspaceEdit edit = doc.BeginEdit("Paste");
    const int level = doc.EditState().level;
    int roots = 0;
    bool added = false;
    try {
        VMemoryFile memory(data->bytes);
        VArchiveStream ar(memory, VArchiveStream::Mode::Load);
        if (level == 0 && data->kind == 1) {
            PasteRoots(ctx, ar, data->instance == clipboard.Instance(), roots);
        } else {
            VDrawable* head = doc.Roots().GetHead();
            VRoot* root = head && head->IsSelected() ? static_cast<VRoot*>(head) : nullptr;
            if (root && level == 3 && data->kind == 2 && root->IsKindOf(VObject::classInfo) &&
                !static_cast<VObject*>(root)->CurrentLayer()) {
                Refuse(ctx, kPasteNeedsLayerMessage);
                return false;
            }
            // The trial reads through a stream of its own, which leaves ar at the start for the
            // real read below.
            if (root && root->IsKindOf(VObject::classInfo) &&
                !FitsIntoForm(*static_cast<VObject*>(root), level, *data)) {
                Refuse(ctx, kPasteTooLargeMessage);
                return false;
            }
            int kind = data->kind;
            // SerializeClip serves both directions; the Load mode of ar makes it read here.
            if (!root || !root->SerializeClip(level, ar, kind)) {
                Refuse(ctx, kPasteFailedMessage);
                return false;
            }
            ctx.views.Update(edithint::kDraw, root);
            ctx.views.Update(edithint::kDrawLevelHandles, nullptr);
            added = true;
        }
    } catch (const VStreamError&) {
        Refuse(ctx, kPasteFailedMessage);
    } catch (const std::bad_alloc&) {
        Refuse(ctx, kPasteFailedMessage);
    }
    // PasteRoots counts through a reference, so the number survives an exception. If the second of
    // three roots is damaged, roots is 1, the message appears, and the document is still marked as
    // modified.
    added = added || roots > 0;
    if (added) doc.SetModifiedFlag();
    return added;
}
