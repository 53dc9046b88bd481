// VValueWriter and VValueReader: compact byte records of an item's own values, kept by
// the undo steps of a workspace.
#pragma once

#include "model/Vector.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

/// Appends plain values and strings to a byte buffer (in memory only, never a file).
class VValueWriter {
public:
    explicit VValueWriter(std::vector<uint8_t>& out) : out(out) {}

    template <class T> void Put(const T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        size_t at = out.size();
        out.resize(at + sizeof(T));
        std::memcpy(out.data() + at, &value, sizeof(T));
    }
    void Put(const CVector& v) {
        Put(v.x);
        Put(v.y);
        Put(v.z);
    }
    void PutString(const std::string& s) {
        Put(uint32_t(s.size()));
        out.insert(out.end(), s.begin(), s.end());
    }

private:
    std::vector<uint8_t>& out;
};

/// Reads back, in the same order, what a VValueWriter wrote.
class VValueReader {
public:
    explicit VValueReader(const uint8_t* at) : at(at) {}

    template <class T> T Get() {
        static_assert(std::is_trivially_copyable_v<T>);
        T value;
        std::memcpy(&value, at, sizeof(T));
        at += sizeof(T);
        return value;
    }
    CVector GetVector() {
        double x = Get<double>(), y = Get<double>(), z = Get<double>();
        return {x, y, z};
    }
    std::string GetString() {
        uint32_t size = Get<uint32_t>();
        std::string s(reinterpret_cast<const char*>(at), size);
        at += size;
        return s;
    }

private:
    const uint8_t* at;
};
