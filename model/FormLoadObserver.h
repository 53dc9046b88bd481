// Told about each form of a workspace as soon as it has read its form file.
#pragma once

#include <cstddef>

class VObject;

/// Watches the form files of a workspace being read. Forms read side by side, so
/// OnFormRead comes on the thread that read the form, for several forms at once.
class VFormLoadObserver {
public:
    virtual ~VFormLoadObserver() = default;
    /// Before any file is read: how many forms follow (numbered in root order).
    virtual void OnFormsListed(size_t count) = 0;
    /// Form `index` is read (or failed to read: then it holds what could be read).
    virtual void OnFormRead(size_t index, VObject& form) = 0;
};
