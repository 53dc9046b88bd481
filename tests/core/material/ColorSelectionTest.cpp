// The Select Color dialog's starting values, scroll codes and edit checks.
#include "material/ColorSelection.h"

#include "framework/RecordingShell.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Drives the colour selection as a plain object, with no window. Each of the three channels is
// held as a value, an edit text and a bar position, and one sample colour joins them. A scroll
// takes the values from the bars and rewrites the texts, while TakeEdits goes the other way, from
// texts to values and bars, in channel order until one is refused. ExpectState compares all these
// copies at once, so it fits only moments when they agree; tests with a pending or refused text
// check the copies one by one.
void ExpectState(const VColorSelection& s, int r, int g, int b) {
    const int expected[3] = {r, g, b};
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(s.Value(c), expected[c]) << "channel " << c;
        EXPECT_EQ(s.EditText(c), std::to_string(expected[c])) << "channel " << c;
        EXPECT_EQ(s.BarPosition(c), expected[c]) << "channel " << c;
    }
    EXPECT_EQ(s.SampleColor(), CVector(r, g, b));
}

} // namespace

TEST(ColorSelection, OpensWithTheComponentsTruncatedTowardZero) {
    ExpectState(VColorSelection(CVector(127.9, 0.5, 255)), 127, 0, 255);
    // Values no dialog can show do not wrap around: NaN and negatives give 0.
    ExpectState(VColorSelection(CVector(std::nan(""), -3.5, 0)), 0, 0, 0);
    // The upper limit is the largest unsigned 16-bit number, not the 255 at which the bars end.
    EXPECT_EQ(TruncateColorComponent(1e9), 65535);
}

TEST(ColorSelection, ScrollCodesMoveTheBarWithinItsRange) {
    // A line step moves by 1 and a page step by 16, and the result is held within 0 to 255: 100
    // pages to 84 or 116, while 250 + 16 = 266 ends at 255 and 10 - 16 ends at 0. The thumb
    // position counts only for the two thumb codes, and is limited too (300 gives 255).
    struct {
        int current;
        VScrollCode code;
        int thumb;
        // -1 means that the code moves nothing, as for EndScroll and for the unknown code 9; 0
        // could not say this, since it is a valid position.
        int expected;
    } cases[] = {
        {250, VScrollCode::PageRight, 0, 255}, {0, VScrollCode::LineLeft, 0, 0},
        {10, VScrollCode::PageLeft, 0, 0},     {100, VScrollCode::PageLeft, 0, 84},
        {100, VScrollCode::PageRight, 0, 116}, {254, VScrollCode::LineRight, 0, 255},
        {255, VScrollCode::LineRight, 0, 255}, {7, VScrollCode::LineRight, 0, 8},
        {7, VScrollCode::Left, 0, 0},          {7, VScrollCode::Right, 0, 255},
        {7, VScrollCode::ThumbTrack, 77, 77},  {7, VScrollCode::ThumbPosition, 300, 255},
        {7, VScrollCode::EndScroll, 0, -1},    {7, static_cast<VScrollCode>(9), 0, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ColorScrollPosition(c.current, c.code, c.thumb), c.expected)
            << "from " << c.current << " code " << int(c.code);
}

TEST(ColorSelection, AScrollTakesAllValuesFromTheBarsAndFillsEditsAndSample) {
    VColorSelection s(CVector(10, 20, 30));
    s.SetEditText(0, "99"); // typed but not yet taken: the bar still says 10
    // Moving the green bar also puts the red text back to "10", because every channel is reread
    // from its bar.
    ASSERT_TRUE(s.Scroll(1, VScrollCode::ThumbTrack, 200));
    ExpectState(s, 10, 200, 30);
    ASSERT_TRUE(s.Scroll(2, VScrollCode::PageRight));
    ExpectState(s, 10, 200, 46);
    EXPECT_FALSE(s.Scroll(2, VScrollCode::EndScroll));
    ExpectState(s, 10, 200, 46);
    EXPECT_EQ(s.GetColor(), CVector(10, 200, 46));
}

TEST(ColorSelection, EditsPassingTheirChecksMoveBarsAndSample) {
    VColorSelection s(CVector(1, 2, 3));
    // Spaces around the number and a leading plus sign are accepted, and both ends of the range, 0
    // and 255, pass.
    s.SetEditText(0, " 255 ");
    s.SetEditText(1, "0");
    s.SetEditText(2, "+17");
    VRecordingShell shell;
    // -1 says that no channel was refused; otherwise the result is the index of the refused one.
    EXPECT_EQ(s.TakeEdits(shell), -1);
    EXPECT_TRUE(shell.messages.empty());
    EXPECT_EQ(s.Value(0), 255);
    EXPECT_EQ(s.BarPosition(2), 17);
    EXPECT_EQ(s.SampleColor(), CVector(255, 0, 17));
}

TEST(ColorSelection, TheFirstRefusedEditGivesItsMessageAndStopsTheTaking) {
    // The message depends on how the text fails. 256 and 300 are read as numbers and then fail the
    // range check, while "-1" and "70000" count as not being integers at all, just like "abc" or
    // an empty text.
    struct {
        const char* green;
        const char* message;
    } cases[] = {
        {"300", "Please enter an integer between 0 and 255."},
        {"256", "Please enter an integer between 0 and 255."},
        {"abc", "Please enter an integer."},
        {"", "Please enter an integer."},
        {"-1", "Please enter an integer."},
        {"12.5", "Please enter an integer."},
        {"70000", "Please enter an integer."},
    };
    for (const auto& c : cases) {
        VColorSelection s(CVector(1, 2, 3));
        s.SetEditText(0, "40");
        s.SetEditText(1, c.green);
        s.SetEditText(2, "999"); // never checked: the green edit stops the taking
        VRecordingShell shell;
        EXPECT_EQ(s.TakeEdits(shell), 1) << c.green;
        ASSERT_EQ(shell.messages.size(), 1u) << c.green;
        EXPECT_EQ(shell.messages[0].text, c.message) << c.green;
        EXPECT_EQ(shell.messages[0].buttons, VMessageButtons::Ok);
        // Taking is not all or nothing: red passed before green was refused, so its 40 stays, and
        // the sample mixes it with the old green and blue.
        EXPECT_EQ(s.Value(0), 40) << c.green;
        EXPECT_EQ(s.Value(1), 2) << c.green;
        EXPECT_EQ(s.Value(2), 3) << c.green;
        EXPECT_EQ(s.SampleColor(), CVector(40, 2, 3)) << c.green;
        EXPECT_EQ(s.EditText(1), c.green) << "the refused text stays for the user to correct";
    }
}
