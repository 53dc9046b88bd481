// A flat hash table from object addresses to small numbers, without an allocation per entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

/// Maps addresses to 32-bit values with open addressing in two flat arrays: the
/// loaders and the scene copy look up every point and polygon, and a node per entry
/// (as in std::unordered_map) costs more than the lookup itself.
class VPointerIndex {
public:
    /// Empties the table and sizes it for about `expected` entries.
    void Reset(size_t expected = 0) {
        size_t size = 16;
        while (size < 2 * expected + 16)
            size *= 2;
        keys.assign(size, nullptr);
        values.assign(size, 0);
        mask = size - 1;
        used = 0;
    }
    /// The value slot of an address, inserted with value 0 when absent; `found` tells which.
    uint32_t& Slot(const void* key, bool& found) {
        if (keys.empty() || 2 * (used + 1) > keys.size()) Grow();
        size_t i = Hash(key) & mask;
        while (keys[i] && keys[i] != key)
            i = (i + 1) & mask;
        found = keys[i] != nullptr;
        if (!found) {
            keys[i] = key;
            ++used;
        }
        return values[i];
    }
    /// The value of an address, or null when absent.
    const uint32_t* Find(const void* key) const {
        if (keys.empty()) return nullptr;
        size_t i = Hash(key) & mask;
        while (keys[i]) {
            if (keys[i] == key) return &values[i];
            i = (i + 1) & mask;
        }
        return nullptr;
    }
    uint32_t* Find(const void* key) {
        return const_cast<uint32_t*>(static_cast<const VPointerIndex*>(this)->Find(key));
    }
    bool Contains(const void* key) const { return Find(key) != nullptr; }
    size_t Size() const { return used; }

    /// Calls f(key, value) for every entry, in table order.
    template <class F> void ForEach(F&& f) const {
        for (size_t i = 0; i < keys.size(); ++i)
            if (keys[i]) f(keys[i], values[i]);
    }

private:
    static size_t Hash(const void* p) {
        return size_t((reinterpret_cast<uintptr_t>(p) >> 4) * 0x9E3779B97F4A7C15ull >> 16);
    }
    void Grow() {
        std::vector<const void*> oldKeys = std::move(keys);
        std::vector<uint32_t> oldValues = std::move(values);
        Reset(used * 2 + 8);
        for (size_t i = 0; i < oldKeys.size(); ++i)
            if (oldKeys[i]) {
                bool found;
                Slot(oldKeys[i], found) = oldValues[i];
            }
    }
    std::vector<const void*> keys;
    std::vector<uint32_t> values;
    size_t mask = 0, used = 0;
};
