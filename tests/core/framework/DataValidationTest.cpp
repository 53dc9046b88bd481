// What dialog edit fields accept as integers and numbers, and the standard messages.
#include "framework/DataValidation.h"

#include <gtest/gtest.h>

// Checks the helpers behind the number fields of dialogs. The parsers allow blanks around the text
// and a sign, must use up everything else, and return an empty optional for bad syntax and values
// out of range alike. The field's type sets the range for integers, while numbers have a switch
// for single precision. Messages and printed numbers are compared letter by letter.
TEST(DataValidation, IntegersFitTheFieldTypeOrAskForAnInteger) {
    // 32768 is one too many for int16_t, so only the wider field takes it; 2147483648 is one too
    // many for int32_t and fails in both.
    struct Case {
        const char* text;
        std::optional<int64_t> asShort;
        std::optional<int64_t> asInt;
    };
    const Case cases[] = {
        {"42", 42, 42},
        {"  -7\t", -7, -7},
        {"+3", 3, 3},
        {"0", 0, 0},
        {"", std::nullopt, std::nullopt},
        {"-", std::nullopt, std::nullopt},
        {"12a", std::nullopt, std::nullopt},
        {"1 2", std::nullopt, std::nullopt},
        {"3.0", std::nullopt, std::nullopt},
        {"0x10", std::nullopt, std::nullopt},
        {"32767", 32767, 32767},
        {"32768", std::nullopt, 32768},
        {"-32768", -32768, -32768},
        {"2147483648", std::nullopt, std::nullopt},
        {"99999999999999999999999", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        auto s = ParseDialogInteger<int16_t>(c.text);
        auto i = ParseDialogInteger<int32_t>(c.text);
        // Both results are widened to int64_t to compare with one Case type; an empty result stays
        // empty and does not turn into zero.
        EXPECT_EQ(s ? std::optional<int64_t>(*s) : std::nullopt, c.asShort) << c.text;
        EXPECT_EQ(i ? std::optional<int64_t>(*i) : std::nullopt, c.asInt) << c.text;
    }
}

TEST(DataValidation, NumbersAreDecimalAndFinite) {
    // The C library's strtod would take inf, nan and 0x1p3; a dialog field refuses them, and 1e999
    // as well, which is beyond double.
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    const Case cases[] = {
        {"1.5", 1.5},
        {" -0.25 ", -0.25},
        {".5", 0.5},
        {"5.", 5.0},
        {"+1e3", 1000.0},
        {"2E-2", 0.02},
        {"", std::nullopt},
        {".", std::nullopt},
        {"1e", std::nullopt},
        {"1,5", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"0x1p3", std::nullopt},
        {"1e999", std::nullopt},
        {"--1", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseDialogNumber(c.text), c.value) << c.text;
    EXPECT_EQ(ParseDialogNumber("1e300"), 1e300);
    EXPECT_EQ(ParseDialogNumber("1e300", true), std::nullopt); // beyond single precision
}

TEST(DataValidation, StandardMessagesAndNumberTexts) {
    EXPECT_STREQ(kEnterIntegerMessage, "Please enter an integer.");
    EXPECT_STREQ(kEnterNumberMessage, "Please enter a number.");
    EXPECT_EQ(IntegerRangeMessage(25, 100), "Please enter an integer between 25 and 100.");
    EXPECT_EQ(IntegerRangeMessage(-32768, 32767),
              "Please enter an integer between -32768 and 32767.");
    EXPECT_EQ(NumberRangeMessage(0.01, 30000), "Please enter a number between 0.01 and 30000.");
    EXPECT_EQ(NumberRangeMessage(0.1, 1e20, kFloatDigits),
              "Please enter a number between 0.1 and 1e+20.");
    // By default 15 significant digits are printed, with kFloatDigits six. Zeros at the end are
    // dropped, so 10.0 gives "10".
    EXPECT_EQ(FormatDialogNumber(0.1), "0.1");
    EXPECT_EQ(FormatDialogNumber(10.0), "10");
    EXPECT_EQ(FormatDialogNumber(1.0 / 3.0), "0.333333333333333");
    EXPECT_EQ(FormatDialogNumber(1.0 / 3.0, kFloatDigits), "0.333333");
    EXPECT_EQ(FormatDialogNumber(-2.5e-7), "-2.5e-07");
}
