// The root of every class that can be written to an archive stream.
#pragma once

#include "model/ClassInfo.h"

class VArchiveStream;

/// Base of all serialisable classes: a run-time class query and Serialize.
class CObject {
public:
    static const VClassInfo classInfo;

    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
    virtual ~CObject() = default;

    /// The description of the object's most derived class.
    virtual const VClassInfo& GetRuntimeClass() const { return classInfo; }
    /// Reads or writes the object's fields, depending on the stream's direction.
    virtual void Serialize(VArchiveStream& ar);

    bool IsKindOf(const VClassInfo& info) const { return GetRuntimeClass().IsDerivedFrom(info); }
};
