// The object archive stream: byte format, object numbering and hostile-input checks.
#include "model/ArchiveStream.h"

#include <cstring>

// Saves and loads a graph of objects so that shared pointers and cycles survive. WriteObject and
// ReadObject drive it, and each calls the object's Serialize, which comes back here for nested
// references and primitives. Classes and objects draw on one index sequence, so loading must
// append to its table in exactly the order in which storing handed out numbers. While loading, a
// new object goes from Reading to Unclaimed and, through ClaimOwnership, to Claimed; FinishLoad
// must come last, since the destructor otherwise deletes whatever is not Claimed.
VStreamError::VStreamError(VStreamCause cause)
    : std::runtime_error("archive stream error"), cause(cause) {}

namespace {
// A reference starts with one WORD: 0 is null, a plain index names an earlier object, 0x8000 plus
// an index names an earlier class whose new object follows, and 0xFFFF introduces a new class. The
// highest stored index is 0x7FFD, so a class tag reaches at most 0xFFFD and cannot be taken for
// 0xFFFF.
constexpr uint16_t kNewClassTag = 0xFFFF;
constexpr uint16_t kClassTagBit = 0x8000;
// Storing stops before an entry would take this index, so stored indices stay below it.
constexpr uint32_t kMaxIndex = 0x7FFE;
constexpr uint16_t kMaxClassNameLength = 64;
} // namespace

void VArchiveStream::WriteRaw(const void* data, size_t n) {
    file.Write(data, n);
}

void VArchiveStream::WriteWord(uint16_t v) {
    uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
    WriteRaw(b, 2);
}

void VArchiveStream::WriteDword(uint32_t v) {
    uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    WriteRaw(b, 4);
}

void VArchiveStream::WriteFloat(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    WriteDword(bits);
}

void VArchiveStream::WriteDouble(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    WriteDword(uint32_t(bits));
    WriteDword(uint32_t(bits >> 32));
}

float VArchiveStream::ReadFloat() {
    uint32_t bits = ReadDword();
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
}

double VArchiveStream::ReadDouble() {
    // Two statements fix the order of the reads; within one expression the high half could be read
    // first.
    uint64_t low = ReadDword();
    uint64_t bits = low | (uint64_t(ReadDword()) << 32);
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
}

void VArchiveStream::WriteString(const std::string& s) {
    // Longer strings than a WORD can count cannot be represented; they are cut.
    size_t n = s.size() > 0xFFFF ? 0xFFFF : s.size();
    // 254 is the longest length held in one byte, as 0xFF announces a WORD: 300 is written as FF
    // 2C 01.
    if (n < 255) {
        WriteByte(uint8_t(n));
    } else {
        WriteByte(0xFF);
        WriteWord(uint16_t(n));
    }
    WriteRaw(s.data(), n);
}

std::string VArchiveStream::ReadString() {
    size_t n = ReadByte();
    if (n == 0xFF) n = ReadWord();
    // Checked before the string is allocated, so a false length cannot claim memory for bytes that
    // are not there.
    if (n > Remaining()) throw VStreamError(VStreamCause::EndOfFile);
    std::string s(n, '\0');
    ReadRaw(s.data(), n);
    return s;
}

void VArchiveStream::RequireAvailable(uint64_t count, uint64_t minBytes) const {
    // Dividing avoids the overflow that count * minBytes could have: with 10 bytes left and items
    // of 4, a count of 2 passes and 3 fails. A zero minBytes skips the check.
    if (minBytes && count > Remaining() / minBytes) throw VStreamError(VStreamCause::EndOfFile);
}

uint16_t VArchiveStream::NextStoreIndex() {
    if (nextIndex >= kMaxIndex) throw VStreamError(VStreamCause::BadIndex);
    return uint16_t(nextIndex++);
}

void VArchiveStream::WriteObject(const CObject* object) {
    if (!object) {
        WriteWord(0);
        return;
    }
    const VClassInfo& cls = object->GetRuntimeClass();
    if (cls.schema == kCreateOnlySchema) throw VStreamError(VStreamCause::NotSupported);
    if (const uint32_t* index = storedObjects.Find(object)) {
        WriteWord(uint16_t(*index));
        return;
    }
    if (auto it = storedClasses.find(&cls); it != storedClasses.end()) {
        WriteWord(uint16_t(kClassTagBit | it->second));
    } else {
        uint16_t length = uint16_t(std::strlen(cls.name));
        WriteWord(kNewClassTag);
        WriteWord(cls.schema);
        WriteWord(length);
        WriteRaw(cls.name, length);
        storedClasses[&cls] = NextStoreIndex();
    }
    // Numbered before Serialize runs, so a reference to this object from within its own data
    // becomes a back-reference instead of endless recursion. The first object in a stream gets 2,
    // because its class took 1.
    const uint16_t index = NextStoreIndex();
    bool found = false;
    storedObjects.Slot(object, found) = index;
    const_cast<CObject*>(object)->Serialize(*this);
}

const VClassInfo* VArchiveStream::ReadNewClass() {
    uint16_t schema = ReadWord();
    uint16_t length = ReadWord();
    if (length >= kMaxClassNameLength || length > Remaining())
        throw VStreamError(VStreamCause::BadClass);
    char name[kMaxClassNameLength];
    ReadRaw(name, length);
    const VClassInfo* cls = FindRegisteredClass(std::string_view(name, length));
    if (!cls || !cls->create) throw VStreamError(VStreamCause::BadClass);
    if (schema != cls->schema) throw VStreamError(VStreamCause::BadSchema);
    if (loaded.size() >= kMaxIndex) throw VStreamError(VStreamCause::BadIndex);
    // The class takes its index before the object that follows, as in WriteObject.
    loaded.push_back(LoadEntry{cls, nullptr});
    return cls;
}

CObject* VArchiveStream::ReadObject(const VClassInfo* expected) {
    uint16_t tag = ReadWord();
    if (!(tag & kClassTagBit)) {
        if (tag >= loaded.size()) throw VStreamError(VStreamCause::BadIndex);
        if (tag == 0) return nullptr;
        CObject* object = loaded[tag].object;
        if (!object) throw VStreamError(VStreamCause::BadClass); // the index names a class
        if (expected && !object->IsKindOf(*expected)) throw VStreamError(VStreamCause::BadClass);
        return object;
    }
    const VClassInfo* cls;
    if (tag == kNewClassTag) {
        cls = ReadNewClass();
    } else {
        uint16_t index = tag & ~kClassTagBit;
        if (index == 0 || index >= loaded.size()) throw VStreamError(VStreamCause::BadIndex);
        cls = loaded[index].cls;
        if (!cls) throw VStreamError(VStreamCause::BadClass); // the index names an object
    }
    // The class is known before its data: an unexpected class is rejected without
    // reading it, which ends the load with the same error as checking afterwards.
    if (expected && !cls->IsDerivedFrom(*expected)) throw VStreamError(VStreamCause::BadClass);
    // Each nested object is a further recursive call, so this bounds the stack depth a file can
    // cause.
    if (nesting >= kMaxNesting) throw VStreamError(VStreamCause::BadClass);
    if (loaded.size() >= kMaxIndex) throw VStreamError(VStreamCause::BadIndex);

    // A half-read object stays in the table when its data fails: the stream's
    // destructor deletes it with the other unclaimed objects.
    CObject* object = cls->create();
    // Entered before Serialize, so that the index matches the stored one and references from
    // inside the object's data find it.
    loaded.push_back(LoadEntry{nullptr, object});
    bool found = false;
    created.Slot(object, found) = Reading;
    ++nesting;
    object->Serialize(*this);
    --nesting;
    *created.Find(object) = Unclaimed;
    return object;
}

void VArchiveStream::ClaimOwnership(const CObject* object) {
    uint32_t* state = created.Find(object);
    if (!state || *state != Unclaimed) throw VStreamError(VStreamCause::BadClass);
    *state = Claimed;
}

bool VArchiveStream::IsUnclaimed(const CObject* object) const {
    const uint32_t* state = created.Find(object);
    return state && *state == Unclaimed;
}

void VArchiveStream::FinishLoad() {
    bool allClaimed = true;
    created.ForEach(
        [&](const void*, uint32_t state) { allClaimed = allClaimed && state == Claimed; });
    // Throwing leaves finished false, so the destructor still deletes the unclaimed objects.
    if (!allClaimed) throw VStreamError(VStreamCause::BadClass);
    finished = true;
}

VArchiveStream::~VArchiveStream() {
    if (finished) return;
    created.ForEach([](const void* object, uint32_t state) {
        // Claimed objects are left to their owners; a storing stream has no entries here.
        if (state != Claimed) delete static_cast<const CObject*>(object);
    });
}
