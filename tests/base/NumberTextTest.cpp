// Number text, leading-number reading, rounding and checked conversions.
#include "base/NumberText.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace vx {
namespace {

// One expected rendering: the value and the exact text NumberText must give for it.
struct TextCase {
    double value;
    const char* text;
};

// The cases fix the form. A space stands where a minus would go, and the zero before the point is
// dropped, so 0.5 gives " .5". Trailing zeros go and -0.0 prints as " 0". Exponent form, with a
// sign and at least two exponent digits, starts at 1e15 and below 1e-4. 1234567890123456 has 16
// digits, so it is cut to 15 significant digits as 1.23456789012346E+15.
TEST(NumberText, WritesTheProgramsForm) {
    const TextCase cases[] = {
        {0.5, " .5"},
        {-0.5, "-.5"},
        {0, " 0"},
        {-0.0, " 0"},
        {1, " 1"},
        {-12.25, "-12.25"},
        {2.50, " 2.5"},
        {100, " 100"},
        {0.1 + 0.2, " .3"}, // 15 significant digits hide the binary noise
        {1.0 / 3, " .333333333333333"},
        {14.57, " 14.57"},
        {123456789012345, " 123456789012345"},
        {1234567890123456, " 1.23456789012346E+15"},
        {1e15, " 1E+15"},
        {-2.5e17, "-2.5E+17"},
        {0.0001, " .0001"},
        {1e-5, " 1E-05"},
        {-1.5e-7, "-1.5E-07"},
    };
    // The value goes into the failure message so each failing case is named.
    for (const auto& c : cases)
        EXPECT_EQ(NumberText(c.value), c.text) << c.value;
}

TEST(NumberText, ReadsBackWhatItWrites) {
    // LeadingNumber and std::stod read the same written text, so the program's reader agrees with
    // the standard one on plain, leading-space and exponent forms alike.
    for (double v : {0.5, -0.5, 14.57, 1e15, 1234567890123456.0, 1e-5, -273.15, 65535.0})
        EXPECT_DOUBLE_EQ(LeadingNumber(NumberText(v)), std::stod(NumberText(v))) << v;
}

struct ReadCase {
    const char* text;
    double value;
};

// The cases fix how reading goes. Leading spaces and tabs are skipped, and a sign counts only with
// a digit or point right after it, so "- 5" gives 0. The number ends at the first character that
// cannot continue it: "3.14.15" gives 3.14, "1,5" gives 1 and "0x10" gives 0. An exponent marker
// with no digits is left off, so "1e" and "1E+" give 1, and text with no number gives 0.
TEST(LeadingNumber, ReadsTheLeadingNumberOnly) {
    const ReadCase cases[] = {
        {"abc", 0}, {"", 0},          {"  42", 42},       {"\t7", 7},        {"12abc", 12}, {"-.5x", -0.5},
        {"+3", 3},  {" .25 V", 0.25}, {"1.5E+3kg", 1500}, {"2e-2", 0.02},    {"1e", 1},     {"1E+", 1},
        {".", 0},   {"-", 0},         {"- 5", 0},         {"3.14.15", 3.14}, {"0x10", 0},   {"1,5", 1},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(LeadingNumber(c.text), c.value) << '"' << c.text << '"';
}

// Only finiteness is fixed here, not which finite value an overflowing exponent gives.
TEST(LeadingNumber, NeverYieldsAnInfiniteValue) {
    EXPECT_TRUE(std::isfinite(LeadingNumber("1e999")));
    EXPECT_TRUE(std::isfinite(LeadingNumber("-1e999")));
}

// A magnitude too large for a double gives nullopt, even "123456e304", whose written exponent is
// in range but whose value, 1.23456e309, is not. Underflow, as in "1E-400" and "0.0001e-320",
// gives 0, and so does a zero mantissa with any exponent. Text with no number gives 0, not
// nullopt.
TEST(LeadingNumberInRange, NumbersBeyondADoublesRangeAreNoNumber) {
    const std::pair<const char*, std::optional<double>> cases[] = {
        {"1E+400", std::nullopt},
        {"-1e999", std::nullopt},
        {" 1E309x", std::nullopt},
        {"123456e304", std::nullopt},
        {"1E308", 1e308},
        {"1E-400", 0.0},
        {"0.0001e-320", 0.0},
        {"0e999", 0.0},
        {"abc", 0.0},
        {"12abc", 12.0},
        {"1.5E+3kg", 1500.0},
        {"1e99999999999999999999", std::nullopt},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(LeadingNumberInRange(text), value) << '"' << text << '"';
}

// nullopt here stands both for no number at the start and for an overflowing one. "1e" still reads
// as 1 and "-0" as 0.
TEST(LeadingNumberIfAny, ATextThatStartsWithNoNumberHasNone) {
    const std::pair<const char*, std::optional<double>> cases[] = {
        {"", std::nullopt},    {"   ", std::nullopt},    {"abc", std::nullopt},
        {"-", std::nullopt},   {".", std::nullopt},      {"+.e5", std::nullopt},
        {"- 5", std::nullopt}, {"1E+400", std::nullopt}, {"0", 0.0},
        {"-0", 0.0},           {" .5 V", 0.5},           {"12abc", 12.0},
        {"1e", 1.0},           {"1E-400", 0.0},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(LeadingNumberIfAny(text), value) << '"' << text << '"';
}

// Overflow such as "1E+400" still counts as a number here, although LeadingNumberIfAny gives none
// for it.
TEST(StartsWithNumber, ANumberBeyondADoublesRangeIsStillANumber) {
    const std::pair<const char*, bool> cases[] = {
        {"", false},  {"   ", false},  {"Heater timeout", false}, {"-", false},
        {".", false}, {"- 5", false},  {"1E+400", true},          {"-1e999", true},
        {"0", true},  {" .5 V", true}, {"12abc", true},           {"1E-400", true},
    };
    for (const auto& [text, starts] : cases)
        EXPECT_EQ(StartsWithNumber(text), starts) << '"' << text << '"';
}

// Blanks may surround the number, but nothing else may. A unit ("5 V"), a bare exponent marker
// ("1e"), a second number ("4 5") or an overflow gives nullopt, while underflow still reads as 0.
TEST(WholeTextNumber, OnlyATextThatIsANumberThroughoutHasOne) {
    const std::pair<const char*, std::optional<double>> cases[] = {
        {"4950", 4950.0},      {" 5000", 5000.0},        {"-200", -200.0},      {"+7", 7.0},
        {"4.5", 4.5},          {" .5\t ", 0.5},          {"5E3", 5000.0},       {"1E-400", 0.0},
        {"", std::nullopt},    {"   ", std::nullopt},    {"abc", std::nullopt}, {"-", std::nullopt},
        {"2x", std::nullopt},  {"0x10", std::nullopt},   {"5 V", std::nullopt}, {"1e", std::nullopt},
        {"4 5", std::nullopt}, {"1E+400", std::nullopt}, {"x2", std::nullopt},  {"3..", std::nullopt},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(WholeTextNumber(text), value) << '"' << text << '"';
}

// A check against limits: a number beyond a double's range lies beyond them on its side.
TEST(LeadingNumberForLimits, ANumberBeyondADoublesRangeIsInfiniteWithItsSign) {
    // Overflow is expected as infinity carrying the text's sign. Underflow, no number, empty text
    // and a lone sign all give 0.
    const double huge = std::numeric_limits<double>::infinity();
    const std::pair<const char*, double> cases[] = {
        {"1E+400", huge}, {" -1e999", -huge}, {"+1E999x", huge}, {"254", 254}, {"-5", -5},
        {"1E-400", 0},    {"abc", 0},         {"", 0},           {"-", 0},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(LeadingNumberForLimits(text), value) << '"' << text << '"';
}

// The point moved in the number's own digits: the product the digits spell, exactly where it is a
// whole number or a half.
TEST(ShiftDecimalPoint, GivesTheNumberTheShownDigitsSpell) {
    // The shift's result when the product passes the double range, as 1e308 moved by 10 places
    // does.
    const double huge = std::numeric_limits<double>::infinity();
    // The value, the power of ten to move the point by (negative moves it left), and the exact
    // expected result.
    const struct {
        double value;
        // As a plain product 0.29 * 100 is 28.999999999999996, whose floor is 28. The expected 29
        // shows the shift follows the decimal digits, not the binary value.
        int power;
        double shifted;
    } cases[] = {
        {0.29, 2, 29},     {-0.07, 2, -7},   {1.001, 3, 1001},  {-291.35, 2, -29135},
        {14.57, 2, 1457},  {0.295, 2, 29.5}, {1.75, 3, 1750},   {0.1 + 0.2, 1, 3},
        {12340, -1, 1234}, {0, 3, 0},        {1e308, 10, huge}, {-1e308, 10, -huge},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ShiftDecimalPoint(c.value, c.power), c.shifted) << c.value << " at " << c.power;
        // Floors are compared too, so a case where truncating the shifted value would land on a
        // different whole number fails with its own message.
        EXPECT_EQ(std::floor(ShiftDecimalPoint(c.value, c.power)), std::floor(c.shifted)) << c.value;
    }
}

// Exact halves go to the even neighbour in either sign, so 0.5 gives 0 and -2.5 gives -2. Other
// values go to the nearest whole number. 1e16 + 2 is already a whole double there, since doubles
// above 2^53 step by 2, so it stays as it is.
TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
    const std::pair<double, double> cases[] = {
        {2.5, 2},    {3.5, 4},    {-2.5, -2}, {-3.5, -4},           {0.5, 0}, {1.5, 2},
        {2.4999, 2}, {2.5001, 3}, {-0.4, 0},  {1e16 + 2, 1e16 + 2}, {7, 7},
    };
    for (auto [in, out] : cases)
        EXPECT_EQ(RoundHalfEven(in), out) << in;
}

// The value is rounded half to even, then checked against the target's range. NaN, infinity and a
// rounded value outside the range give nullopt.
TEST(RoundTo, ReportsValuesThatDoNotFit) {
    EXPECT_EQ(RoundTo<std::int16_t>(32767.4), 32767);
    EXPECT_EQ(RoundTo<std::int16_t>(32767.5), std::nullopt); // rounds to 32768
    EXPECT_EQ(RoundTo<std::int16_t>(-32768.5), -32768);      // half to even stays inside
    EXPECT_EQ(RoundTo<std::int16_t>(-32769), std::nullopt);
    // -0.4 rounds to 0, which fits uint8_t, but -0.6 rounds to -1, which does not.
    EXPECT_EQ(RoundTo<std::uint8_t>(-0.4), 0);
    EXPECT_EQ(RoundTo<std::uint8_t>(-0.6), std::nullopt);
    // 255.5 is a half and goes to the even 256, one past the uint8_t maximum.
    EXPECT_EQ(RoundTo<std::uint8_t>(255.5), std::nullopt);
    EXPECT_EQ(RoundTo<int>(std::nan("")), std::nullopt);
    EXPECT_EQ(RoundTo<int>(std::numeric_limits<double>::infinity()), std::nullopt);
    // The 64-bit maximum is not a double; the nearest double is one past it.
    EXPECT_EQ(RoundTo<std::int64_t>(9223372036854775807.0), std::nullopt);
    // 2^64 - 1 as a double is likewise 2^64, so the unsigned maximum is refused too.
    EXPECT_EQ(RoundTo<std::uint64_t>(18446744073709551615.0), std::nullopt);
    // -2^63 is exactly a double, so the minimum converts.
    EXPECT_EQ(RoundTo<std::int64_t>(-9223372036854775808.0), std::numeric_limits<std::int64_t>::min());
}

// Values are compared across signedness, so -1 is refused for uint8_t instead of wrapping to 255,
// and uint32_t 40000 is refused for int16_t.
TEST(Narrow, ReportsValuesThatDoNotFit) {
    EXPECT_EQ(Narrow<std::int8_t>(200), std::nullopt);
    EXPECT_EQ(Narrow<std::int8_t>(-128), -128);
    EXPECT_EQ(Narrow<std::uint8_t>(-1), std::nullopt);
    EXPECT_EQ(Narrow<std::uint8_t>(255u), 255);
    EXPECT_EQ(Narrow<std::uint8_t>(256u), std::nullopt);
    EXPECT_EQ(Narrow<std::int16_t>(std::uint32_t{40000}), std::nullopt);
    EXPECT_EQ(Narrow<std::int16_t>(std::uint32_t{32767}), 32767);
    EXPECT_EQ(Narrow<int>(std::int64_t{-5}), -5);
    EXPECT_EQ(Narrow<std::uint16_t>(std::int64_t{70000}), std::nullopt);
}

// Out-of-range values clamp to the type's bounds instead of being refused. At int64 the clamp
// gives its maximum exactly.
TEST(Saturate, ClampsAndTreatsNanAsZero) {
    EXPECT_EQ(Saturate<std::int16_t>(1e9), 32767);
    EXPECT_EQ(Saturate<std::int16_t>(-1e9), -32768);
    EXPECT_EQ(Saturate<std::uint8_t>(-3), 0);
    EXPECT_EQ(Saturate<int>(std::nan("")), 0);
    EXPECT_EQ(Saturate<std::int64_t>(1e300), std::numeric_limits<std::int64_t>::max());
}

} // namespace
} // namespace vx
