// The Select Color dialog's scroll codes, checks and the values its controls follow.
#include "material/ColorSelection.h"

#include "framework/DataValidation.h"
#include "framework/Shell.h"

#include <algorithm>
#include <cmath>

// Keeps three colour values in step with their edit texts, scroll bars and sample. The constructor
// and TakeEdits set the values first and let Follow carry them to the bars and sample, while
// Scroll goes the other way, from bars to values and texts. Bars end at 255 but values can start
// higher, so the direction of an update decides which number survives. Scroll codes are first
// turned into a bar position here, with -1 standing for no move.
int ColorScrollPosition(int current, VScrollCode code, int thumb) {
    int position;
    switch (code) {
    case VScrollCode::LineLeft:
        position = current - 1;
        break;
    case VScrollCode::LineRight:
        position = current + 1;
        break;
    case VScrollCode::PageLeft:
        position = current - 16;
        break;
    case VScrollCode::PageRight:
        position = current + 16;
        break;
    case VScrollCode::ThumbPosition:
    case VScrollCode::ThumbTrack:
        position = thumb;
        break;
    case VScrollCode::Left:
        position = 0;
        break;
    case VScrollCode::Right:
        position = VColorSelection::kMaximum;
        break;
    default:
        return -1;
    }
    return std::clamp(position, 0, VColorSelection::kMaximum);
}

uint16_t TruncateColorComponent(double value) {
    if (!(value > 0.0)) return 0; // negative, zero and NaN
    // Both bounds are checked before the cast, which is undefined for a double that does not fit.
    if (value >= 65535.0) return 65535;
    return static_cast<uint16_t>(value);
}

VColorSelection::VColorSelection(const CVector& colour)
    : values{TruncateColorComponent(colour.x), TruncateColorComponent(colour.y),
             TruncateColorComponent(colour.z)} {
    // The texts show the full value: a component of 300 reads "300" while its bar stands at 255.
    for (int c = 0; c < kChannels; ++c)
        editTexts[size_t(c)] = std::to_string(values[size_t(c)]);
    Follow();
}

CVector VColorSelection::GetColor() const {
    return {double(values[0]), double(values[1]), double(values[2])};
}

void VColorSelection::Follow() {
    // A bar's range is 0..255, so a larger value puts its bar at the end.
    for (int c = 0; c < kChannels; ++c)
        barPositions[size_t(c)] = std::min<int>(values[size_t(c)], kMaximum);
    sample = GetColor();
}

bool VColorSelection::Scroll(int channel, VScrollCode code, int thumb) {
    int position = ColorScrollPosition(barPositions[size_t(channel)], code, thumb);
    // Real positions are clamped to 0 or more, so a negative one can only mean an ignored code.
    if (position < 0) return false;
    barPositions[size_t(channel)] = position;
    // All channels are taken, not just the moved one: a green of 300 becomes 255 when red is
    // scrolled, and text typed but not yet taken is overwritten.
    for (int c = 0; c < kChannels; ++c) {
        values[size_t(c)] = static_cast<uint16_t>(barPositions[size_t(c)]);
        editTexts[size_t(c)] = std::to_string(values[size_t(c)]);
    }
    sample = GetColor();
    return true;
}

int VColorSelection::TakeEdits(VShell& shell) {
    int refused = -1;
    for (int c = 0; c < kChannels && refused < 0; ++c) {
        auto parsed = ParseDialogInteger<uint16_t>(editTexts[size_t(c)]);
        if (!parsed) {
            shell.MessageBox(kEnterIntegerMessage, VMessageButtons::Ok, VMessageIcon::Exclamation);
            refused = c;
        } else if (*parsed > kMaximum) {
            shell.MessageBox(IntegerRangeMessage(0, kMaximum), VMessageButtons::Ok,
                             VMessageIcon::Exclamation);
            refused = c;
        } else {
            values[size_t(c)] = *parsed;
        }
    }
    // Runs after a refusal too, because earlier channels may have changed; the edit texts stay as
    // typed.
    Follow();
    return refused;
}
