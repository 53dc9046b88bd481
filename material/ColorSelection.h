// The state and rules of the Select Color dialog: the three values, their scroll bars, edits and
// sample.
#pragma once

#include "model/Vector.h"

#include <array>
#include <cstdint>
#include <string>

class VShell;

/// The codes a horizontal scroll bar sends, numbered as the window system numbers them.
enum class VScrollCode : int {
    LineLeft = 0,
    LineRight = 1,
    PageLeft = 2,
    PageRight = 3,
    ThumbPosition = 4,
    ThumbTrack = 5,
    Left = 6,
    Right = 7,
    EndScroll = 8,
};

/// The position a colour bar (range 0..255) takes for a scroll code, or -1 when the code is
/// one the bars ignore (end of scroll and above). thumb is the position that comes with the
/// two thumb codes.
int ColorScrollPosition(int current, VScrollCode code, int thumb);

/// A colour component as a whole number: truncated toward zero, kept within the 16-bit
/// range the dialog holds (NaN gives 0).
uint16_t TruncateColorComponent(double value);

/// What the Select Color dialog holds while it is open: red, green and blue, the texts of
/// their edits, the positions of their scroll bars and the sample's colour. Channel 0 is red,
/// 1 green, 2 blue. The Qt dialog mirrors these into its controls after every operation.
class VColorSelection {
public:
    static constexpr int kChannels = 3;
    static constexpr int kMaximum = 255;
    /// The control ids of the edits and scroll bars, red first.
    static constexpr std::array<int, kChannels> kEditIds{168, 170, 172};
    static constexpr std::array<int, kChannels> kScrollBarIds{291, 292, 293};
    static constexpr std::array<const char*, kChannels> kLabels{"Red", "Green", "Blue"};

    /// Starts from a colour, each component truncated toward zero; then does what opening the
    /// dialog does: the edits show the values, the sample takes them and the bars (0..255)
    /// move to them.
    explicit VColorSelection(const CVector& colour);

    uint16_t Value(int channel) const { return values[size_t(channel)]; }
    const std::string& EditText(int channel) const { return editTexts[size_t(channel)]; }
    int BarPosition(int channel) const { return barPositions[size_t(channel)]; }
    /// The colour the sample button shows.
    const CVector& SampleColor() const { return sample; }
    /// The chosen colour (red, green, blue as doubles), for the caller after OK.
    CVector GetColor() const;

    /// The user typed into an edit (nothing is checked until the edit loses the focus).
    void SetEditText(int channel, std::string text) {
        editTexts[size_t(channel)] = std::move(text);
    }

    /// A scroll message on a bar: moves the bar, then takes all three values from the bars,
    /// fills the edits and updates the sample. False when the code is ignored (nothing changes).
    bool Scroll(int channel, VScrollCode code, int thumb = 0);

    /// Takes the three values from the edits in order red, green, blue, each a whole number
    /// in 0..255. The first edit that is refused gets the framework's message through the
    /// shell and its index is returned; -1 when all three passed. The values taken before
    /// the refused one stay taken; the bars and the sample follow the values either way.
    int TakeEdits(VShell& shell);

private:
    void Follow();

    std::array<uint16_t, kChannels> values{};
    std::array<std::string, kChannels> editTexts;
    std::array<int, kChannels> barPositions{};
    CVector sample;
};
