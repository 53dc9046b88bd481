// The class registry: class names as written in streams, mapped to their descriptions.
#include "model/CObject.h"

#include <map>
#include <string>

namespace {
std::map<std::string, const VClassInfo*, std::less<>>& Registry() {
    // Built on the first call, so classes can be registered during static initialisation in any
    // order. The transparent comparison lets a string_view be looked up without making a string.
    static std::map<std::string, const VClassInfo*, std::less<>> registry;
    return registry;
}
} // namespace

const VClassInfo CObject::classInfo{"CObject", kCreateOnlySchema, nullptr, nullptr};

void CObject::Serialize(VArchiveStream&) {}

bool VClassInfo::IsDerivedFrom(const VClassInfo& other) const {
    for (const VClassInfo* c = this; c; c = c->base)
        if (c == &other) return true;
    return false;
}

const VClassInfo* FindRegisteredClass(std::string_view name) {
    auto& registry = Registry();
    auto it = registry.find(name);
    return it == registry.end() ? nullptr : it->second;
}

void RegisterClass(const VClassInfo& info) {
    // Only the address is stored, so the description must outlive the registry.
    Registry()[info.name] = &info;
}
