// Feeds arbitrary bytes to the profile reader as VELTRAX.INI, then reads the stores and
// the recent files from it; writing what was read and reading it again must be stable.
#include "framework/Profile.h"
#include "framework/RecentFileList.h"
#include "framework/WinSnapshot.h"
#include "render/RenderRegistration.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool registered = (RegisterRenderLayer(), true);
    (void)registered;
    VProfile profile("unused");
    profile.Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    VWinSnapshot stores[2];
    for (int k = 0; k < 2; ++k) {
        stores[k].Read(profile, k);
        for (int16_t count : stores[k].counts)
            if (count < 0 || count > VWinSnapshot::kMaxPerKind) std::abort();
    }
    VRecentFileList recent;
    recent.Read(profile);
    for (int i = 0; i < recent.Count(); ++i)
        recent.MenuText(i, "/tmp");

    for (int k = 0; k < 2; ++k)
        stores[k].Write(profile, k);
    recent.Write(profile);
    const std::string once = profile.Format();
    VProfile again("unused");
    again.Parse(once);
    if (again.Format() != once) std::abort();
    return 0;
}
