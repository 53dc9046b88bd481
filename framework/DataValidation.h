// What dialog data exchange accepts in an edit field, and the standard messages it shows.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

inline constexpr const char* kEnterIntegerMessage = "Please enter an integer.";
inline constexpr const char* kEnterNumberMessage = "Please enter a number.";

/// Significant digits of the texts for doubles and for single-precision values.
inline constexpr int kDoubleDigits = 15;
inline constexpr int kFloatDigits = 6;

/// A whole number: optional blanks, an optional sign, decimal digits, optional
/// blanks. Empty when the text is not one or does not fit in [min, max] of the
/// field's type (such text asks for an integer, not for a range).
std::optional<int64_t> ParseDialogInteger(std::string_view text, int64_t typeMin, int64_t typeMax);

template <typename T> std::optional<T> ParseDialogInteger(std::string_view text) {
    auto value =
        ParseDialogInteger(text, std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
    if (!value) return std::nullopt;
    return static_cast<T>(*value);
}

/// A decimal number ("12", "-0.5", "1e3", ".25"), with optional blanks around
/// it. Infinities, NaN, hexadecimal forms and anything the type cannot hold are refused.
std::optional<double> ParseDialogNumber(std::string_view text, bool singlePrecision = false);

/// The text an edit field shows for a number: the shortest "%.*g" form with the given digits.
std::string FormatDialogNumber(double value, int digits = kDoubleDigits);

/// "Please enter an integer between %1 and %2." with the limits filled in.
std::string IntegerRangeMessage(int64_t min, int64_t max);
/// "Please enter a number between %1 and %2." with the limits as "%.*g" texts.
std::string NumberRangeMessage(double min, double max, int digits = kDoubleDigits);
