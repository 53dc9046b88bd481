// The arrangement stores' profile sections "WinSnapshot0" and "WinSnapshot1".
#include "framework/WinSnapshot.h"

#include "framework/Profile.h"

namespace {
constexpr const char* kKindNames[VWinSnapshot::kKinds] = {"Top", "Front", "Right", "Camera"};
// The order in which the keys are written: Front, Right, Top, Camera.
constexpr int kWriteOrder[VWinSnapshot::kKinds] = {1, 2, 0, 3};

int16_t ToShort(int value) {
    return static_cast<int16_t>(static_cast<uint16_t>(value));
}
} // namespace

const char* SnapshotKindName(int kindIndex) {
    return kKindNames[kindIndex];
}

std::string VWinSnapshot::SectionName(int store) {
    return "WinSnapshot" + std::to_string(store);
}

void VWinSnapshot::Read(const VProfile& profile, int store) {
    const std::string section = SectionName(store);
    name = profile.GetString(section, "Name", kEmptyName);
    for (int kind = 0; kind < kKinds; ++kind) {
        const std::string kindName = kKindNames[kind];
        int count = profile.GetInt(section, kindName + "Count", 0);
        counts[kind] = static_cast<int16_t>(count >= 0 && count <= kMaxPerKind ? count : 0);
        for (int j = 0; j < kMaxPerKind; ++j) {
            const std::string digit = std::to_string(j);
            Rect16& r = rects[kind][j];
            // Values are 16-bit words in the profile, as the window rectangles were.
            r.left = ToShort(profile.GetInt(section, kindName + "Left" + digit, 0));
            r.top = ToShort(profile.GetInt(section, kindName + "Top" + digit, 0));
            r.right = ToShort(profile.GetInt(section, kindName + "Right" + digit, 0));
            r.bottom = ToShort(profile.GetInt(section, kindName + "Bottom" + digit, 0));
        }
    }
}

void VWinSnapshot::Write(VProfile& profile, int store) const {
    const std::string section = SectionName(store);
    profile.WriteString(section, "Name", name);
    for (int kind : kWriteOrder)
        profile.WriteInt(section, std::string(kKindNames[kind]) + "Count", counts[kind]);
    for (int kind : kWriteOrder) {
        const std::string kindName = kKindNames[kind];
        for (int j = 0; j < kMaxPerKind; ++j) {
            const std::string digit = std::to_string(j);
            const Rect16& r = rects[kind][j];
            profile.WriteInt(section, kindName + "Left" + digit, r.left);
            profile.WriteInt(section, kindName + "Top" + digit, r.top);
            profile.WriteInt(section, kindName + "Right" + digit, r.right);
            profile.WriteInt(section, kindName + "Bottom" + digit, r.bottom);
        }
    }
}
