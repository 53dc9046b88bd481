// What the placement bar shows of the active workspace: its roots and the placement values.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

/// Three components shown in the placement bar's X, Y and Z fields.
struct VPlacementVector {
    double x = 0, y = 0, z = 0;
};

/// Implemented by the workspace document for the main frame's placement bar.
class VPlacementSource {
public:
    struct Entry {
        std::string name;
        const void* key; // the root, handed back when the selection changes
        bool selected;
    };
    struct Values {
        VPlacementVector absolute;
        VPlacementVector relative;
    };

    virtual ~VPlacementSource() = default;
    /// One entry per root, in root-list order.
    virtual std::vector<Entry> PlacementEntries() const = 0;
    /// True while the Objects list may be used (the root editing level).
    virtual bool PlacementListEnabled() const = 0;
    /// The user changed the list's selection: each key with whether its entry is selected.
    virtual void
    PlacementSelectionChanged(const std::vector<std::pair<const void*, bool>>& selection) = 0;
    /// The vectors of the current edit mode's first selected element; nothing
    /// when no element is selected (the fields then keep what they show).
    virtual std::optional<Values> PlacementValues() const = 0;
};
