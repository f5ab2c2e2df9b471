// Number text writer and leading-number reader shared by the whole program.
#include "base/NumberText.h"

#include <algorithm>

#include <cctype>
#include <charconv>
#include <cmath>

namespace vx {

std::string NumberText(double value) {
    if (!std::isfinite(value))
        return value != value ? " 0" : (value > 0 ? " 1E+308" : "-1E+308");
    // Negative zero lands here as well and is written with a blank, not a minus.
    if (value == 0)
        return " 0";
    char buf[64];
    // 15 significant digits, then strip what the form does not want. to_chars ignores the locale.
    auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::general, 15);
    // Only the magnitude is formatted, and the sign is put in front at the end; with 15 digits in
    // general form, 0.5 comes out as "0.5" and 1e20 as "1e+20".
    std::string s(buf, res.ptr);
    for (char& c : s)
        if (c == 'e')
            c = 'E';
    std::string mantissa = s, exponent;
    if (auto e = s.find('E'); e != std::string::npos) {
        mantissa = s.substr(0, e);
        exponent = s.substr(e);
    }
    // Zeros are stripped only from a mantissa that has a point, so the zeros of a whole number
    // such as 100 stay.
    if (mantissa.find('.') != std::string::npos) {
        while (!mantissa.empty() && mantissa.back() == '0')
            mantissa.pop_back();
        if (!mantissa.empty() && mantissa.back() == '.')
            mantissa.pop_back();
    }
    if (mantissa.size() > 1 && mantissa[0] == '0' && mantissa[1] == '.')
        mantissa.erase(0, 1);
    if (!exponent.empty()) {
        // "E+015" or "E+5" become "E+15" and "E+05" as the reader expects two digits at least.
        std::string sign = exponent.substr(1, 1);
        std::string digits = exponent.substr(2);
        // "E-05" keeps its two digits, and "E+015" becomes "E+15".
        while (digits.size() > 2 && digits[0] == '0')
            digits.erase(0, 1);
        if (digits.size() < 2)
            digits.insert(0, "0");
        exponent = "E" + sign + digits;
    }
    return (value < 0 ? "-" : " ") + mantissa + exponent;
}

namespace {

// The reader itself; `found` says whether the text starts with a number at all, `used` where the
// number ends.
std::optional<double> ReadLeadingNumber(std::string_view text, bool& found, size_t& used) {
    // Both outputs are reset first, so every early return reports no number and nothing used.
    found = false;
    used = 0;
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    bool any = false;
    // The power of ten of the first significant digit, to tell a huge number from a tiny one.
    long magnitude = 0;
    bool significant = false;
    // The magnitude counts digits from the first nonzero one: "123.4" gives 3, and "0.001" gives
    // -2 through the loop below.
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        significant = significant || text[i] != '0';
        if (significant)
            ++magnitude;
        ++i;
        any = true;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
            if (!significant && text[i] == '0')
                --magnitude;
            significant = significant || text[i] != '0';
            ++i;
            any = true;
        }
    }
    // A blank, a lone sign or a lone point reads 0 with found left false, so each caller decides
    // whether that means 0 or nothing.
    if (!any)
        return 0.0;
    found = true;
    size_t end = i;
    long exponent = 0;
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
        size_t j = i + 1;
        bool negative = j < text.size() && text[j] == '-';
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            ++j;
        size_t expDigits = j;
        while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) {
            // The clamp keeps a long run of exponent digits from overflowing, while still lying
            // far beyond any double's range.
            exponent = std::min(exponent * 10 + (text[j] - '0'), 1000000L);
            ++j;
        }
        // In "2E" or "2e+" the letter is not part of the number: the end stays before it, and 2 is
        // read.
        if (j > expDigits)
            end = j;
        else
            exponent = 0;
        if (negative)
            exponent = -exponent;
    }
    used = end;
    const char* first = text.data() + start;
    // from_chars takes no leading '+', so the sign is skipped here.
    if (*first == '+')
        ++first;
    double v = 0;
    auto res = std::from_chars(first, text.data() + end, v);
    if (res.ec == std::errc::result_out_of_range)
        return magnitude + exponent > 0 ? std::nullopt : std::optional<double>(0.0);
    if (res.ec != std::errc() || !std::isfinite(v))
        return 0.0;
    return v;
}

} // namespace

std::optional<double> LeadingNumberInRange(std::string_view text) {
    bool found = false;
    size_t used = 0;
    return ReadLeadingNumber(text, found, used);
}

std::optional<double> LeadingNumberIfAny(std::string_view text) {
    bool found = false;
    size_t used = 0;
    std::optional<double> v = ReadLeadingNumber(text, found, used);
    // Text with no number gives nothing here, where LeadingNumberInRange gives 0.
    return found ? v : std::nullopt;
}

bool StartsWithNumber(std::string_view text) {
    bool found = false;
    size_t used = 0;
    ReadLeadingNumber(text, found, used);
    return found;
}

std::optional<double> WholeTextNumber(std::string_view text) {
    bool found = false;
    size_t used = 0;
    std::optional<double> v = ReadLeadingNumber(text, found, used);
    if (!found)
        return std::nullopt;
    // Only blanks and tabs may follow the number: "5  " passes, while "5 V" and "2x" fail.
    for (size_t i = used; i < text.size(); ++i)
        if (text[i] != ' ' && text[i] != '\t')
            return std::nullopt;
    return v;
}

double LeadingNumber(std::string_view text) {
    return LeadingNumberInRange(text).value_or(0.0);
}

double LeadingNumberForLimits(std::string_view text) {
    if (std::optional<double> v = LeadingNumberInRange(text))
        return *v;
    // Only a number beyond the range reaches this point, since text with no number reads 0; a
    // leading '-' gives minus infinity, and anything else gives plus infinity.
    const size_t sign = text.find_first_not_of(" \t");
    const double huge = std::numeric_limits<double>::infinity();
    return sign != std::string_view::npos && text[sign] == '-' ? -huge : huge;
}

double ShiftDecimalPoint(double value, int power) {
    if (!std::isfinite(value) || value == 0)
        return value;
    // The same 15 significant digits NumberText writes, then the exponent moved by `power`.
    char buf[64];
    // Fourteen digits after the point make 15 significant digits; for .29 with power 2 the text is
    // "2.90000000000000e-01", whose exponent -1 becomes 1, and that reads back as exactly 29.
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
    std::string_view text(buf, static_cast<size_t>(res.ptr - buf));
    const size_t e = text.find('e');
    int exponent = 0;
    // from_chars for an int takes no '+', so the sign is skipped.
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(), exponent);
    const std::string shifted = std::string(text.substr(0, e)) + "e" + std::to_string(exponent + power);
    double out = 0;
    auto back = std::from_chars(shifted.data(), shifted.data() + shifted.size(), out);
    // A result beyond the range becomes infinity or zero, with the value's sign.
    if (back.ec == std::errc::result_out_of_range)
        return exponent + power > 0 ? std::copysign(std::numeric_limits<double>::infinity(), value)
                                    : std::copysign(0.0, value);
    return out;
}

double RoundHalfEven(double value) {
    if (!std::isfinite(value))
        return value;
    double f = std::floor(value);
    double diff = value - f;
    if (diff > 0.5)
        return f + 1;
    if (diff < 0.5)
        return f;
    // At an exact half, an odd floor goes up: 3.5 gives 4, and -2.5 has floor -3, whose fmod is
    // -1, so it gives -2.
    return std::fmod(f, 2.0) == 0 ? f : f + 1;
}

} // namespace vx
