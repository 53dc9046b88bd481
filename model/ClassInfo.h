// Run-time class descriptions and the registry that recreates objects by name.
#pragma once

#include <cstdint>
#include <string_view>

class CObject;

/// Describes one class: the name written into streams, its schema, its base
/// and, for serialisable classes, how to make an empty instance.
struct VClassInfo {
    const char* name;
    uint16_t schema;        // 0xFFFF: created by name only, never written
    const VClassInfo* base; // null for the root class
    CObject* (*create)();   // null for abstract classes

    /// True when this class is `other` or derives from it.
    bool IsDerivedFrom(const VClassInfo& other) const;
};

/// The schema of classes that are registered for creation only.
inline constexpr uint16_t kCreateOnlySchema = 0xFFFF;

/// Looks a class up by its exact, case-sensitive name; null when unknown.
const VClassInfo* FindRegisteredClass(std::string_view name);

/// Adds a class to the registry; registering a class again changes nothing. Each layer
/// registers its serialisable classes in its registration call (ModelRegistration.h and
/// those of the layers above), which every program calls before it reads a stream.
void RegisterClass(const VClassInfo& info);

/// In a class body: declares the class's description and its run-time query.
#define VELTRAX_DECLARE_CLASS(Class)                                                               \
public:                                                                                            \
    static const VClassInfo classInfo;                                                             \
    const VClassInfo& GetRuntimeClass() const override {                                           \
        return classInfo;                                                                          \
    }

/// In a .cpp: defines a serialisable class, known in streams by its own name once registered.
#define VELTRAX_IMPLEMENT_SERIAL(Class, BaseInfo, schemaValue)                                     \
    const VClassInfo Class::classInfo {                                                            \
#Class, schemaValue, &(BaseInfo), []() -> CObject* { return new Class; }                   \
    }

/// In a .cpp: defines a class that is known by name but cannot be recreated.
#define VELTRAX_IMPLEMENT_ABSTRACT(Class, BaseInfo)                                                \
    const VClassInfo Class::classInfo {                                                            \
#Class, kCreateOnlySchema, &(BaseInfo), nullptr                                            \
    }
