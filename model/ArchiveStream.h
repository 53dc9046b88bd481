// The object archive stream: little-endian primitives, strings and tagged object references.
#pragma once

#include "model/ByteFile.h"
#include "model/CObject.h"
#include "model/MemoryFile.h"
#include "model/PointerIndex.h"
#include "model/StreamError.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

/// One stream over a byte store, in one direction. Objects and classes share
/// one numbering that starts at 1 for each stream; index 0 is the null pointer.
class VArchiveStream {
public:
    enum class Mode { Load, Store };

    VArchiveStream(VByteFile& file, Mode mode)
        : file(file), memory(dynamic_cast<VMemoryFile*>(&file)), mode(mode) {}
    /// A load that did not reach FinishLoad deletes every object it created
    /// that no owner claimed, so a failed load leaks nothing.
    ~VArchiveStream();
    VArchiveStream(const VArchiveStream&) = delete;
    VArchiveStream& operator=(const VArchiveStream&) = delete;

    bool IsLoading() const { return mode == Mode::Load; }
    bool IsStoring() const { return mode == Mode::Store; }

    // Primitives (signed values travel as their two's-complement bit pattern).
    void WriteByte(uint8_t v) { WriteRaw(&v, 1); }
    void WriteWord(uint16_t v);
    void WriteShort(int16_t v) { WriteWord(static_cast<uint16_t>(v)); }
    void WriteDword(uint32_t v);
    void WriteLong(int32_t v) { WriteDword(static_cast<uint32_t>(v)); }
    void WriteFloat(float v);
    void WriteDouble(double v);
    void WriteString(const std::string& s);
    void WriteRaw(const void* data, size_t n);

    uint8_t ReadByte() {
        uint8_t v;
        ReadRaw(&v, 1);
        return v;
    }
    uint16_t ReadWord() {
        uint8_t b[2];
        ReadRaw(b, 2);
        return uint16_t(b[0] | (b[1] << 8));
    }
    int16_t ReadShort() { return static_cast<int16_t>(ReadWord()); }
    uint32_t ReadDword() {
        uint8_t b[4];
        ReadRaw(b, 4);
        return uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) |
               (uint32_t(b[3]) << 24);
    }
    int32_t ReadLong() { return static_cast<int32_t>(ReadDword()); }
    float ReadFloat();
    double ReadDouble();
    std::string ReadString();
    /// Reads exactly n bytes or fails with end of file. Inline over a memory file (every
    /// load reads one), so that the fixed-size reads of a big form cost no calls.
    void ReadRaw(void* data, size_t n) {
        if (!(memory ? memory->ReadExact(data, n) : file.Read(data, n) == n))
            throw VStreamError(VStreamCause::EndOfFile);
    }

    /// Writes a reference: null, a back-reference, or the object in full.
    void WriteObject(const CObject* object);
    /// Reads a reference; the object must be of `expected` (or derived from it).
    /// Back-references return the earlier object. A newly read object is held by
    /// the stream until its owner calls ClaimOwnership.
    CObject* ReadObject(const VClassInfo* expected);
    template <class T> T* ReadObjectOf() { return static_cast<T*>(ReadObject(&T::classInfo)); }

    /// The caller takes ownership of an object this stream created. Claiming an
    /// object twice (a file that lists one object in two owning places) or an
    /// object whose own data is still being read (an ownership cycle) is bad class.
    void ClaimOwnership(const CObject* object);
    /// Reads a reference that the caller will own: it must be a new object or
    /// null; ownership passes to the caller.
    template <class T> T* ReadOwnedObjectOf() {
        T* object = ReadObjectOf<T>();
        if (object) ClaimOwnership(object);
        return object;
    }
    /// True when the object was created by this stream and is not owned yet.
    bool IsUnclaimed(const CObject* object) const;
    /// Ends a successful load: an object created but owned by nobody means the
    /// file put an object where only a reference belongs, which is bad class.
    void FinishLoad();

    /// Bytes left to read; readers check counts from the file against this.
    size_t Remaining() const { return file.Remaining(); }
    /// Fails with end of file unless `count` items of at least `minBytes` each can still follow.
    void RequireAvailable(uint64_t count, uint64_t minBytes) const;

    /// Limit on objects nested inside objects while loading.
    static constexpr int kMaxNesting = 200;

private:
    /// Entry of the loading table: a class or an object, never both.
    struct LoadEntry {
        const VClassInfo* cls = nullptr;
        CObject* object = nullptr;
    };

    uint16_t NextStoreIndex();
    const VClassInfo* ReadNewClass();

    VByteFile& file;
    VMemoryFile* memory; // the same file when it is one: reads from it go inline
    Mode mode;
    uint32_t nextIndex = 1;
    VPointerIndex storedObjects; // object -> its index
    std::unordered_map<const VClassInfo*, uint16_t> storedClasses;
    std::vector<LoadEntry> loaded{LoadEntry{}}; // index 0: null
    enum Ownership : uint32_t { Reading, Unclaimed, Claimed };
    VPointerIndex created; // every object this load created -> its Ownership
    bool finished = false;
    int nesting = 0;
};
