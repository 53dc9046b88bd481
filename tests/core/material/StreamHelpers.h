// Small helpers that write an object's own record to bytes and read it back.
#pragma once

#include "model/ArchiveStream.h"
#include "model/MemoryFile.h"

#include <cstdint>
#include <vector>

/// The bytes an object's Serialize writes to a fresh storing stream.
inline std::vector<uint8_t> StoreRecord(CObject& object) {
    VMemoryFile file;
    VArchiveStream ar(file, VArchiveStream::Mode::Store);
    object.Serialize(ar);
    return file.TakeBytes();
}

/// Lets an object read its own record from bytes; returns how many bytes were left unread.
inline size_t LoadRecord(CObject& object, std::vector<uint8_t> bytes) {
    VMemoryFile file(std::move(bytes));
    VArchiveStream ar(file, VArchiveStream::Mode::Load);
    object.Serialize(ar);
    return ar.Remaining();
}
