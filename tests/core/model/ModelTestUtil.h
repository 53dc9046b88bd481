// Helpers for the scene-model tests: storing and loading objects through a memory stream.
#pragma once

#include "model/ArchiveStream.h"
#include "model/MemoryFile.h"
#include "model/Vector.h"

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace modeltest {

using Bytes = std::vector<uint8_t>;

/// Runs a writer on a fresh storing stream and returns the bytes.
inline Bytes Store(const std::function<void(VArchiveStream&)>& write) {
    VMemoryFile file;
    VArchiveStream ar(file, VArchiveStream::Mode::Store);
    write(ar);
    return file.TakeBytes();
}

/// Runs a reader on a fresh loading stream over the bytes; returns the bytes left unread.
inline size_t Load(const Bytes& bytes, const std::function<void(VArchiveStream&)>& read) {
    VMemoryFile file(bytes);
    VArchiveStream ar(file, VArchiveStream::Mode::Load);
    read(ar);
    return ar.Remaining();
}

/// Little-endian byte builders for expected streams.
inline void Word(Bytes& b, uint16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
inline void Str(Bytes& b, const std::string& s) {
    b.push_back(uint8_t(s.size()));
    b.insert(b.end(), s.begin(), s.end());
}
inline void Raw(Bytes& b, const std::string& s) {
    b.insert(b.end(), s.begin(), s.end());
}
void Dbl(Bytes& b, double v);
inline void Vec(Bytes& b, double x, double y, double z) {
    Dbl(b, x);
    Dbl(b, y);
    Dbl(b, z);
}
/// FF FF, schema 0, the name's length and the name.
inline void NewClass(Bytes& b, const std::string& name) {
    Word(b, 0xFFFF);
    Word(b, 0);
    Word(b, uint16_t(name.size()));
    Raw(b, name);
}

/// A hex dump for failure messages.
std::string Hex(const Bytes& bytes);

} // namespace modeltest

/// Lets test failures show vectors as their components.
void PrintTo(const CVector& v, std::ostream* os);
