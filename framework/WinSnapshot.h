// A custom window arrangement: rectangles per view kind in fractions of the client area.
#pragma once

#include "framework/Rect.h"

#include <array>
#include <cstdint>
#include <string>

class VProfile;

/// One of the two arrangement stores. Rectangles are in units of 1/10000 of the
/// client area's width (left, right) and height (top, bottom).
struct VWinSnapshot {
    static constexpr int kKinds = 4;      // Top, Front, Right, Camera
    static constexpr int kMaxPerKind = 4; // rectangles recorded per kind
    static constexpr const char* kEmptyName = "NONE";

    struct Rect16 {
        int16_t left = 0, top = 0, right = 0, bottom = 0;
        friend bool operator==(const Rect16&, const Rect16&) = default;
    };

    std::string name = kEmptyName;
    /// Rectangles recorded per kind, indexed by view kind - 1.
    std::array<int16_t, kKinds> counts{};
    std::array<std::array<Rect16, kMaxPerKind>, kKinds> rects{};

    /// A store named "NONE" holds no arrangement (whoever named it so).
    bool IsEmpty() const { return name == kEmptyName; }

    /// The profile section of store k (0 or 1): "WinSnapshot0" or "WinSnapshot1".
    static std::string SectionName(int store);
    /// Reads the store; a missing section gives an empty store. Counts outside
    /// 0..4 are taken as 0 so that a damaged profile cannot index past the rectangles.
    void Read(const VProfile& profile, int store);
    /// Writes every key: the name, the four counts and all sixteen rectangles.
    void Write(VProfile& profile, int store) const;
};

/// The profile name of a view kind in the store's keys ("Top", "Front", ...), by index 0..3.
const char* SnapshotKindName(int kindIndex);
