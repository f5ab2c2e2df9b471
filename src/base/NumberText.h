// Number text as every file, caption and status text of the program writes and reads it, and the
// checked conversions that keep a wide value from wrapping silently into a narrow one.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace vx {

// A blank before a number of zero or more, "-" before a negative one, "." as the point whatever the
// locale, no zero before the point of a fraction (" .5"), no trailing zeros, at most 15 significant
// digits.
std::string NumberText(double value);

// The leading number of a text: leading blanks skipped, optional sign, digits with "." as the point,
// an optional exponent; 0 when the text starts with no number.
double LeadingNumber(std::string_view text);

// The same number, or nothing when it lies beyond a double's range ("1E+400", "-1e999"); a number too
// small to tell from zero reads as zero.
std::optional<double> LeadingNumberInRange(std::string_view text);

// The same number, or nothing when the text starts with no number at all (empty, blanks, a word, a
// lone sign or point) or with one beyond a double's range: a typed entry with no number is no entry,
// not 0.
std::optional<double> LeadingNumberIfAny(std::string_view text);

// The leading number for a check against limits: a number beyond a double's range ("1E+400") is
// infinite, with its sign, so that it lies beyond every limit on its side instead of reading as 0.
double LeadingNumberForLimits(std::string_view text);

// Whether the text starts with a number at all, in a double's range or beyond it: a blank, a word or
// a lone sign or point is no number, "1E+400" is one.
bool StartsWithNumber(std::string_view text);

// The number that the whole text is, blanks either side apart: nothing when anything else stands
// beside it ("2x", "0x10", "5 V"), as well as when the text holds no number or one beyond a double's
// range. A typed entry is the number the user sees, not the number it happens to begin with.
std::optional<double> WholeTextNumber(std::string_view text);

// The leading number rounded to a whole T (halves to even); empty when it lies beyond a double's range
// or its whole value does not fit T. A text with no number reads 0.
template <typename T> std::optional<T> LeadingWholeNumber(std::string_view text);

// value × 10^power as the value's number text (15 significant digits) spells it: the decimal point of
// those digits moved, not a binary product. .29 × 10^2 is exactly 29, where the product of the two
// doubles is 28.999..., so a floor or a half-even rounding of the result keeps to the digits shown.
// Not finite when the result lies beyond a double's range.
double ShiftDecimalPoint(double value, int power);

// Rounds to the nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
double RoundHalfEven(double value);

// Rounds halves to even and converts; empty when the result does not fit T (or is not finite).
template <typename T> std::optional<T> RoundTo(double value) {
    double r = RoundHalfEven(value);
    // The upper bound is 2^digits, exactly representable: a 64-bit maximum rounds up to it as a
    // double, and converting that would overflow.
    if (!(r >= static_cast<double>(std::numeric_limits<T>::min()) &&
          r < std::ldexp(1.0, std::numeric_limits<T>::digits)))
        return std::nullopt;
    return static_cast<T>(r);
}

template <typename T> std::optional<T> LeadingWholeNumber(std::string_view text) {
    std::optional<double> v = LeadingNumberInRange(text);
    if (!v)
        return std::nullopt;
    return RoundTo<T>(*v);
}

// Converts a whole number to a narrower type; empty when it does not fit.
template <typename T, typename U> std::optional<T> Narrow(U value) {
    if constexpr (std::is_signed_v<U> == std::is_signed_v<T>) {
        if (value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max())
            return std::nullopt;
    } else if constexpr (std::is_signed_v<U>) {
        if (value < 0 || static_cast<std::make_unsigned_t<U>>(value) > std::numeric_limits<T>::max())
            return std::nullopt;
    } else {
        if (value > static_cast<std::make_unsigned_t<T>>(std::numeric_limits<T>::max()))
            return std::nullopt;
    }
    return static_cast<T>(value);
}

// Saturating conversion for places where a clamp, not a failure, is the documented behaviour.
template <typename T> T Saturate(double value) {
    if (!(value == value))
        return 0;
    if (value <= static_cast<double>(std::numeric_limits<T>::min()))
        return std::numeric_limits<T>::min();
    if (value >= static_cast<double>(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    return static_cast<T>(value);
}

} // namespace vx
