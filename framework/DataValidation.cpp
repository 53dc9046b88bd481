// Parsing and formatting of the values dialogs exchange with their edit fields.
#include "framework/DataValidation.h"

#include <cctype>
#include <charconv>
#include <cmath>

namespace {
// Text typed into a dialog becomes an optional integer or floating-point value, and values and
// limits become text again. Both parsers trim blanks, take the sign off by hand, check the
// characters themselves and only then let the standard library convert, so a partly valid text is
// refused as a whole. A refusal is an empty optional, never an exception or a default value. The
// two range messages share one fill-in helper.
std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The text must contain both markers, since a failed find would make replace throw. The first
// value goes in before the second marker is looked for, so it must not contain "%2" itself;
// formatted numbers don't.
std::string Fill(std::string text, const std::string& first, const std::string& second) {
    text.replace(text.find("%1"), 2, first);
    text.replace(text.find("%2"), 2, second);
    return text;
}
} // namespace

std::optional<int64_t> ParseDialogInteger(std::string_view text, int64_t typeMin, int64_t typeMax) {
    text = TrimBlanks(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Catches blank fields and a sign standing alone.
    if (text.empty()) return std::nullopt;
    for (char c : text)
        if (!IsDigit(c)) return std::nullopt;
    uint64_t magnitude = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    // The negative side reaches one further: 9223372036854775808 is accepted after a minus sign
    // and refused without one.
    if (magnitude > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) + (negative ? 1 : 0))
        return std::nullopt;
    // Negating while still unsigned avoids signed overflow for the lowest value.
    int64_t value =
        negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
    if (value < typeMin || value > typeMax) return std::nullopt;
    return value;
}

std::optional<double> ParseDialogNumber(std::string_view text, bool singlePrecision) {
    text = TrimBlanks(text);
    std::string_view body = text;
    if (!body.empty() && (body.front() == '-' || body.front() == '+')) body.remove_prefix(1);
    // Plain decimal syntax only: digits, one point, an exponent with digits.
    size_t i = 0, mantissaDigits = 0;
    while (i < body.size() && IsDigit(body[i]))
        ++i, ++mantissaDigits;
    if (i < body.size() && body[i] == '.') {
        ++i;
        while (i < body.size() && IsDigit(body[i]))
            ++i, ++mantissaDigits;
    }
    // Lets "5." and ".25" through but refuses a lone point.
    if (mantissaDigits == 0) return std::nullopt;
    if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
        ++i;
        if (i < body.size() && (body[i] == '-' || body[i] == '+')) ++i;
        size_t exponentDigits = 0;
        while (i < body.size() && IsDigit(body[i]))
            ++i, ++exponentDigits;
        if (exponentDigits == 0) return std::nullopt;
    }
    // Leftover characters, as in "1.2.3" or "12 mm", refuse the whole text.
    if (i != body.size()) return std::nullopt;
    double value = 0;
    auto [end, error] = std::from_chars(body.data(), body.data() + body.size(), value);
    if (error != std::errc() || end != body.data() + body.size() || !std::isfinite(value))
        return std::nullopt;
    // The sign is read from the trimmed text because body has lost it. At least one digit was
    // found, so the text is not empty.
    if (text.front() == '-') value = -value;
    if (singlePrecision && std::fabs(value) > std::numeric_limits<float>::max())
        return std::nullopt;
    return value;
}

std::string FormatDialogNumber(double value, int digits) {
    // The "%.*g" form, independent of the user's locale.
    char buffer[64];
    auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits);
    // to_chars writes no terminating zero, so the end pointer sets the length. If the digits don't
    // fit the buffer, the result is an empty text.
    return error == std::errc() ? std::string(buffer, end) : std::string();
}

std::string IntegerRangeMessage(int64_t min, int64_t max) {
    return Fill("Please enter an integer between %1 and %2.", std::to_string(min),
                std::to_string(max));
}

std::string NumberRangeMessage(double min, double max, int digits) {
    return Fill("Please enter a number between %1 and %2.", FormatDialogNumber(min, digits),
                FormatDialogNumber(max, digits));
}
