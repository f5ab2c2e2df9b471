// Identifier texts: from device values, from typed text, and into write records.
#include <gtest/gtest.h>

#include "config/CanId.h"
#include "support/TestProgram.h"

namespace vx {
namespace {

// FormatCanId takes its value by reference and may rewrite it. Values up to 2047 print as three
// digits; larger ones print as eight. Bit 31 (2147483648) marks an extended identifier and is
// removed. Anything wider than 29 bits is limited to 0x1FFFFFFF (536870911), and the value is
// rewritten to match.
TEST(FormatCanId, StandardAndExtendedForms) {
    struct Case {
        double value;
        std::string text;
        double valueAfter;
    };
    // Example: 4294967295 has bit 31 set. Removing it leaves 0x7FFFFFFF, which is still wider than
    // 29 bits, so it is limited.
    const Case cases[] = {
        {291, "0x123", 291},
        {2047, "0x7FF", 2047},
        {0, "0x000", 0},
        {2048, "0x00000800", 2048},
        {2147483648.0 + 0x005AFF00, "0x005AFF00", 0x005AFF00},
        {4294967295.0, "0x1FFFFFFF", 536870911},
        {0x7FFFFFFF, "0x1FFFFFFF", 536870911}, // no flag but too wide: limited all the same
        {1e290, "0x1FFFFFFF", 536870911},      // a reply as long as a record allows
    };
    for (const Case& c : cases) {
        double v = c.value;
        EXPECT_EQ(FormatCanId(v), c.text) << c.value;
        EXPECT_EQ(v, c.valueAfter) << c.value;
    }
}

// With the second argument true, a value whose low word is zero and whose upper word fits 11 bits
// prints as that standard identifier: 0x01230000 gives "0x123". An upper word of 0x800, a non-zero
// low word, or a set bit 31 keeps the eight-digit form.
TEST(FormatCanId, StandardIdentifierInTheUpperWord) {
    struct Case {
        double value;
        std::string text;
    };
    const Case cases[] = {
        {0x01230000, "0x123"},
        {0x07FF0000, "0x7FF"},
        {0x08000000, "0x08000000"},
        {0x01230001, "0x01230001"}, // not a standard identifier's form
        {291, "0x123"},
        {2147483648.0 + 0x01230000, "0x01230000"},
    };
    for (const Case& c : cases) {
        double v = c.value;
        EXPECT_EQ(FormatCanId(v, true), c.text) << c.value;
    }
    // Written in that form and read back, an identifier keeps its text.
    auto record = BuildCanIdWriteRecord("0x5A1", 0x14, true);
    ASSERT_TRUE(record);
    // The record's first nine characters are ':', the byte count, the address and the type. The
    // next eight characters are the data, which are parsed here as a hexadecimal number.
    double stored = std::stod("0x" + record->substr(9, 8));
    EXPECT_EQ(FormatCanId(stored, true), "0x5A1");
}

// typed is the user's text, ovrena is the option setting, and transmitIds are the three
// identifiers already set. accepted and out are the expected result and normalised text.
struct ValidateCase {
    std::string typed;
    bool ovrena;
    std::array<std::string, 3> transmitIds;
    bool accepted;
    std::string out;
    std::vector<std::string> messages; // texts of the boxes, in order
};

class ValidateCanIdTextTest : public ::testing::TestWithParam<ValidateCase> {};

TEST_P(ValidateCanIdTextTest, NormalisesOrRefuses) {
    const ValidateCase& c = GetParam();
    test::TestProgram t;
    // out starts as a marker text so that a refusal leaving it untouched can be checked.
    std::string out = "unchanged";
    bool accepted = ValidateCanIdText(t.program, c.typed, out, CanIdContext{c.ovrena, c.transmitIds});
    EXPECT_EQ(accepted, c.accepted);
    EXPECT_EQ(out, c.accepted ? c.out : "unchanged");
    std::vector<std::string> messages;
    for (const MessageRequest& r : t.prompter.asked) {
        messages.push_back(r.text);
        EXPECT_EQ(r.icon, MsgIcon::Critical);
    }
    EXPECT_EQ(messages, c.messages);
    if (!c.messages.empty()) {
        // After any box is shown, the shared answer holds "1".
        EXPECT_EQ(t.program.shared.MsgBoxAnswer, "1");
    }
}

const std::array<std::string, 3> kStandardIds{"0x100", "0x101", "0x102"};
const std::array<std::string, 3> kOneExtendedId{"0x100", "0x00012345", "0x102"};
const char* const kTooHigh11 = "ID 11bit to high. No more than 0x7FF";
const char* const kTooHigh29 = "ID 29bit to high. No more than 0x1FFFFFFF";

// Hex digits may be typed without "0x", and lower case is shown in upper case. "0x800" is limited
// to 0x7FF with a box, while "0x12345" passes as a 29-bit identifier. An empty text becomes
// "0x000". A bad digit or an upper-case "0X" is refused. With Ovrena on, a wide value is limited
// to 11 bits, and an extended transmit identifier adds a box before the range box.
INSTANTIATE_TEST_SUITE_P(
    Cases, ValidateCanIdTextTest,
    ::testing::Values(ValidateCase{"1ab", false, kStandardIds, true, "0x1AB", {}},
                      ValidateCase{"0x800", false, kStandardIds, true, "0x7FF", {kTooHigh11}},
                      ValidateCase{"0x12345", false, kStandardIds, true, "0x00012345", {}},
                      ValidateCase{"0x3FFFFFFF", false, kStandardIds, true, "0x1FFFFFFF", {kTooHigh29}},
                      ValidateCase{"0x123456789", false, kStandardIds, true, "0x1FFFFFFF", {kTooHigh29}},
                      ValidateCase{"", false, kStandardIds, true, "0x000", {}},
                      ValidateCase{"0x1fffffff", false, kStandardIds, true, "0x1FFFFFFF", {}},
                      ValidateCase{"0xG12", false, kStandardIds, false, "", {"Invalid caracter"}},
                      ValidateCase{"0X12", false, kStandardIds, false, "", {"Invalid caracter"}},
                      ValidateCase{"0x5AFF00", true, kStandardIds, true, "0x7FF", {kTooHigh11}},
                      ValidateCase{"0x5AFF00",
                                   true,
                                   kOneExtendedId,
                                   true,
                                   "0x7FF",
                                   {"IDs must be 11bits format with Ovrena protocol option", kTooHigh11}},
                      ValidateCase{"0x0123", true, kStandardIds, true, "0x123", {}}));

// The Ovrena box is titled "ID Error"; the range box is titled "error".
TEST(ValidateCanIdText, BoxTitles) {
    test::TestProgram t;
    std::string out;
    ValidateCanIdText(t.program, "0x5AFF00", out, CanIdContext{true, kOneExtendedId});
    ASSERT_EQ(t.prompter.asked.size(), 2u);
    EXPECT_EQ(t.prompter.asked[0].title, "ID Error");
    EXPECT_EQ(t.prompter.asked[1].title, "error");
}

// Without an explicit context, the Ovrena option and the three ID texts are read from the setup
// window. The extended text in ID[1] brings up the "ID Error" box.
TEST(ValidateCanIdText, ContextFromTheSetupWindow) {
    test::TestProgram t;
    VexiSetup& s = t.program.setup;
    s.Option_Ovrena.setValue(true);
    s.ID[0].setText("0x100");
    s.ID[1].setText("0x00012345");
    s.ID[2].setText("0x102");
    std::string out;
    EXPECT_TRUE(ValidateCanIdText(t.program, "0x0123", out));
    EXPECT_EQ(out, "0x123");
    ASSERT_EQ(t.prompter.asked.size(), 1u);
    EXPECT_EQ(t.prompter.asked[0].title, "ID Error");

    // Once the user option is set, the same text gets the eight-digit form and no box is shown.
    s.Option_User.setValue(true);
    t.prompter.asked.clear();
    EXPECT_TRUE(ValidateCanIdText(t.program, "0x0123", out));
    EXPECT_EQ(out, "0x00000123");
    EXPECT_TRUE(t.prompter.asked.empty());
}

// Each record is ':' then byte count 04, a four-digit address, type 00, four data bytes, and a
// checksum. The checksum is the two's complement of the byte sum: 04+00+14+00+00+00+01+23 = 0x3C
// gives C4. An extended identifier is sent with bit 31 set (0x005AFF03 becomes 805AFF03), and the
// upper-word form shifts a standard identifier left by 16 bits.
TEST(BuildCanIdWriteRecord, RecordsOfBothForms) {
    struct Case {
        std::string text;
        int address;
        bool upperWord;
        std::string record;
    };
    const Case cases[] = {
        {"0x123", 0x14, false, ":0400140000000123C4"},
        {"0x005AFF03", 0x20, false, ":04002000805AFF0300"},
        {"0x1FFFFFFF", 0x60, false, ":040060009FFFFFFF00"},
        {"0x123", 0x14, true, ":0400140001230000C4"},  // first-generation controller: upper word
        {"0x1ab", 0x60, false, ":04006000000001ABF0"}, // lower-case digits are sent upper-case
    };
    for (const Case& c : cases)
        EXPECT_EQ(BuildCanIdWriteRecord(c.text, c.address, c.upperWord), c.record) << c.text;
}

// The accepted texts above have three or eight digits after "0x". These have other lengths, a
// value over the form's limit, no prefix or an upper-case one, or a stray character.
TEST(BuildCanIdWriteRecord, MalformedTextIsNeverSent) {
    // Texts that a settings, setup or library file may carry: none of them makes a record.
    for (const char* text : {"", "0x", "0x12", "0x1234", "0x800", "0xFFF", "0x2000000", "0x20000000",
                             "0xFFFFFFFF", "1234567890", "0x12G", "0X123", "0x00012345;"}) {
        EXPECT_FALSE(BuildCanIdWriteRecord(text, 0x14)) << text;
    }
}

} // namespace
} // namespace vx
