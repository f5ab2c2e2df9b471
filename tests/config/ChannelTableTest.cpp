// Channel definitions: default lines, the definition line both ways, the tooltip, and the
// conversion between raw CAN values and shown values.
#include <gtest/gtest.h>

#include <optional>
#include <random>

#include "config/ChannelTable.h"

namespace vx {
namespace {

// Builds the baseline used throughout: each channel's default line is parsed into a fresh config,
// and a default line that is refused fails the test.
ConfigState WithDefaults() {
    ConfigState config;
    for (int ch = 1; ch <= kChannelCount; ++ch)
        EXPECT_TRUE(ParseChannelLine(config, ch, DefaultChannelLine(ch))) << ch;
    return config;
}

// Compares every stored field with exact equality. It serves both for round trips and for proving
// that a refused line left the record as it was.
void ExpectSameChannel(const ChannelRecord& a, const ChannelRecord& b) {
    EXPECT_EQ(a.Name, b.Name);
    EXPECT_EQ(a.ID, b.ID);
    EXPECT_EQ(a.MSB, b.MSB);
    EXPECT_EQ(a.LSB, b.LSB);
    EXPECT_EQ(a.Map, b.Map);
    EXPECT_EQ(a.A, b.A);
    EXPECT_EQ(a.B, b.B);
    EXPECT_EQ(a.C, b.C);
    EXPECT_EQ(a.D, b.D);
    EXPECT_EQ(a.Min, b.Min);
    EXPECT_EQ(a.Max, b.Max);
    EXPECT_EQ(a.Dec, b.Dec);
    EXPECT_EQ(a.Unit, b.Unit);
    EXPECT_EQ(a.Colour, b.Colour);
    EXPECT_EQ(a.Show, b.Show);
}

// Fields are in the order Name, ID, MSB, LSB, A, B, C, D, Dec, Min, Max, Unit, Colour, Show and
// Map. Numbers other than negatives get a leading space, and Show is written as YES or NO. Channel
// 11's eighth field, 10, is its D, and its Dec is 0.
TEST(ChannelDefaults, LinesWrittenBack) {
    ConfigState config = WithDefaults();
    struct Case {
        int channel;
        std::string line;
    };
    const Case cases[] = {
        {1, "CAN1;0x100; 1; 2; 1; 0; 0; 1; 0; 0; 5000;mV; 255;NO; 0"},
        {5, "Vin;0x000; 1; 2; 1; 0; 0; 1; 0;-100; 5100;mV; 16777215;NO; 0"},
        {7, "Richness;0x000; 1; 2; 1; 0; 0; 1; 3; 0; 1800;; 16777215;YES; 0"},
        {11, "Tprobe;0x000; 1; 2; 1; 0; 0; 10; 0; 0; 1000;\xBA"
             "C; 16777215;NO; 0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatChannelLine(config, c.channel), c.line) << c.channel;
    EXPECT_EQ(config.ChannelTable[11].D, 10);
    EXPECT_EQ(config.ChannelTable[11].Dec, 0);
    EXPECT_EQ(config.ChannelTable[4].Colour, 65280);
    EXPECT_EQ(config.ChannelTable[8].Min, -1500);
    for (int ch = 1; ch <= kChannelCount; ++ch)
        EXPECT_EQ(config.ChannelTable[static_cast<size_t>(ch)].Map, 0) << ch;
    // Channel numbers outside the table, such as 0 and 14, have no default line.
    EXPECT_EQ(DefaultChannelLine(0), "");
    EXPECT_EQ(DefaultChannelLine(14), "");
}

TEST(ChannelDefaults, Tooltip) {
    ConfigState config = WithDefaults();
    // The tooltip shows the name, ID, MSB and LSB, and the scale from Min to Max with the same
    // padding, followed by the unit.
    EXPECT_EQ(FormatChannelTooltip(config, 1),
              "CAN1; ID=0x100; MSB= 1; LSB= 2; Scale= 0 to  5000; Unit=mV; 0");
    EXPECT_EQ(FormatChannelTooltip(config, 8),
              "O2; ID=0x000; MSB= 1; LSB= 2; Scale=-1500 to  2200; Unit=%; 0");
}

TEST(ParseChannelLine, ShortLineAndShowFlag) {
    ConfigState config = WithDefaults();
    // A two-field line still succeeds, and it replaces every field of the record, not just the
    // first two. The missing numbers match a default record, except that D is read as 0.
    ASSERT_TRUE(ParseChannelLine(config, 1, "CAN1;0x100"));
    ChannelRecord expected;
    expected.Name = "CAN1";
    expected.ID = "0x100";
    expected.D = 0;
    ExpectSameChannel(config.ChannelTable[1], expected);

    // Show is true only for the exact word YES, in any letter case. An empty text, extra letters
    // or a leading space all read as false.
    for (const char* yes : {"YES", "yes", "Yes"}) {
        ASSERT_TRUE(ParseChannelLine(config, 2, std::string("X;0x1;1;2;1;0;0;1;0;0;1;u;0;") + yes));
        EXPECT_TRUE(config.ChannelTable[2].Show) << yes;
    }
    for (const char* no : {"NO", "", "YESS", " YES"}) {
        ASSERT_TRUE(ParseChannelLine(config, 2, std::string("X;0x1;1;2;1;0;0;1;0;0;1;u;0;") + no));
        EXPECT_FALSE(config.ChannelTable[2].Show) << no;
    }
    // Fields after the fifteenth are ignored; halves round to even.
    ASSERT_TRUE(ParseChannelLine(config, 3, "N;0x7FF;2.5;3.5;1.5;-2;0;1;1;-1.5;2.5;V;-1;NO;4.5;extra;more"));
    // Rounding is half to even: 2.5 gives 2, 3.5 gives 4 and 4.5 gives 4. A, Min and Colour keep
    // their values as written.
    const ChannelRecord& r = config.ChannelTable[3];
    EXPECT_EQ(r.MSB, 2);
    EXPECT_EQ(r.LSB, 4);
    EXPECT_EQ(r.A, 1.5);
    EXPECT_EQ(r.Min, -1.5);
    EXPECT_EQ(r.Colour, -1);
    EXPECT_EQ(r.Map, 4);
}

// Any field out of its range refuses the whole line, and the stored record and the parse hook are
// left untouched. Examples include an MSB over 255, a colour past 32 bits, and a Map of 1e3
// (1000).
TEST(ParseChannelLine, BadFieldLeavesTheWholeChannel) {
    const char* badLines[] = {
        "NEW;0x200;300;2;1;0;0;1;0;0;5000;mV;255;NO;0", // MSB above 255
        "NEW;0x200;1;-1;1;0;0;1;0;0;5000;mV;255;NO;0",  // LSB below 0
        "NEW;0x200;1;2;1;0;0;1;256;0;5000;mV;255;NO;0", // Dec above 255
        "NEW;0x200;1;2;1;0;0;1;0;0;5000;mV;4294967296;NO;0", "NEW;0x200;1;2;1;0;0;1;0;0;5000;mV;255;NO;1e3",
        // Numbers beyond a double's range are not 0.
        "NEW;0x200;1;2;1E+400;0;0;1;0;0;5000;mV;255;NO;0",  // A
        "NEW;0x200;1;2;1;0;0;1e999;0;0;5000;mV;255;NO;0",   // D
        "NEW;0x200;1;2;1;0;0;1;0;-1E+400;5000;mV;255;NO;0", // Min
        "NEW;0x200;1;2;1;0;0;1;0;0;1E+400;mV;255;NO;0",     // Max
        "NEW;0x200;1E+400;2;1;0;0;1;0;0;5000;mV;255;NO;0",  // MSB
        "NEW;0x200;1;2;1;0;0;1;0;0;5000;mV;1E+400;NO;0",    // colour
    };
    for (const char* line : badLines) {
        ConfigState config = WithDefaults();
        int parsed = 0;
        config.onChannelParsed = [&](int) { ++parsed; };
        EXPECT_FALSE(ParseChannelLine(config, 1, line)) << line;
        ExpectSameChannel(config.ChannelTable[1], WithDefaults().ChannelTable[1]);
        EXPECT_EQ(parsed, 0) << line;
    }
    // Channels 0 and 14 are refused outright, even with a well-formed line.
    ConfigState config;
    EXPECT_FALSE(ParseChannelLine(config, 0, DefaultChannelLine(1)));
    EXPECT_FALSE(ParseChannelLine(config, 14, DefaultChannelLine(1)));
}

TEST(ParseChannelLine, FieldsAfterTheLastAreIgnoredHoweverMany) {
    const std::string line = "Oil;0x200;1;2;3;4;5;6;1;-10;900;bar;255;YES;7";
    ConfigState plain, padded;
    ASSERT_TRUE(ParseChannelLine(plain, 2, line));
    // 8 << 20 adds 8388608 trailing separators. The stored result must be the same as for the
    // plain line.
    ASSERT_TRUE(ParseChannelLine(padded, 2, line + std::string(size_t{8} << 20, ';')));
    EXPECT_EQ(FormatChannelLine(padded, 2), FormatChannelLine(plain, 2));
    EXPECT_EQ(padded.ChannelTable[2].Map, 7);
}

// The hook fires only for channels 1 to 5, and each time after the record is stored. The expected
// name is the default line's text before its first ';'.
TEST(ParseChannelLine, HookRunsForChannelsOneToFive) {
    ConfigState config;
    std::vector<int> seen;
    config.onChannelParsed = [&](int channel) {
        seen.push_back(channel);
        // The record is already stored when the main window mirrors it.
        EXPECT_EQ(config.ChannelTable[static_cast<size_t>(channel)].Name,
                  std::string(DefaultChannelLine(channel).substr(0, DefaultChannelLine(channel).find(';'))));
    };
    for (int ch = 1; ch <= kChannelCount; ++ch)
        ParseChannelLine(config, ch, DefaultChannelLine(ch));
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5}));
}

// Extreme values must come back exactly, because ExpectSameChannel compares doubles with plain
// equality. These include a tiny B, a fifteen-digit C, the lowest 32-bit colour and a non-ASCII
// unit byte.
TEST(FormatChannelLine, RoundTripKeepsEveryField) {
    ConfigState config;
    ChannelRecord& r = config.ChannelTable[2];
    r.Name = "Oil pressure";
    r.ID = "0x1FFFFFFF";
    r.MSB = 8;
    r.LSB = 7;
    r.Map = 5;
    r.A = -0.5;
    r.B = 1e-7;
    r.C = 123456789012345.0;
    r.D = -32768;
    r.Min = -1.25;
    r.Max = 65535;
    r.Dec = 3;
    r.Unit = "\xBA"
             "C";
    // Written as a sum because the literal 2147483648 does not fit an int.
    r.Colour = -2147483647 - 1;
    r.Show = true;
    ConfigState back;
    ASSERT_TRUE(ParseChannelLine(back, 2, FormatChannelLine(config, 2)));
    ExpectSameChannel(back.ChannelTable[2], r);
}

// On writing, ';' inside a text becomes ',' and CR and LF each become a space. This keeps the line
// to one line with fields in place.
TEST(FormatChannelLine, SeparatorsInsideTextsDoNotShiftFields) {
    ConfigState config = WithDefaults();
    ChannelRecord& r = config.ChannelTable[1];
    r.Name = "Boost;bar";
    r.ID = "0x1;0";
    r.Unit = "k\r\nPa";
    r.Colour = 255;
    r.Map = 3;
    std::string line = FormatChannelLine(config, 1);
    EXPECT_EQ(line.find('\r'), std::string::npos);
    EXPECT_EQ(line.find('\n'), std::string::npos);
    ConfigState back;
    ASSERT_TRUE(ParseChannelLine(back, 1, line));
    EXPECT_EQ(back.ChannelTable[1].Name, "Boost,bar");
    EXPECT_EQ(back.ChannelTable[1].ID, "0x1,0");
    EXPECT_EQ(back.ChannelTable[1].Unit, "k  Pa");
    EXPECT_EQ(back.ChannelTable[1].Colour, 255);
    EXPECT_EQ(back.ChannelTable[1].Map, 3);
}

// A fixed seed makes the run repeatable. Even rounds draw from digits and separators, odd rounds
// from any byte, with lengths from 0 to 200. A refused line must leave channel 1 at its default,
// and formatting afterwards must still run.
TEST(ParseChannelLine, AnyBytesNeitherCrashNorHalfStore) {
    std::mt19937 random(20261214);
    std::uniform_int_distribution<int> byte(0, 255), length(0, 200);
    const std::string alphabet = "0123456789;;;;.-+eE x";
    for (int i = 0; i < 2000; ++i) {
        std::string line;
        int n = length(random);
        for (int k = 0; k < n; ++k)
            line += i % 2 ? static_cast<char>(byte(random))
                          : alphabet[static_cast<size_t>(byte(random)) % alphabet.size()];
        ConfigState config = WithDefaults();
        if (!ParseChannelLine(config, 1, line))
            ExpectSameChannel(config.ChannelTable[1], WithDefaults().ChannelTable[1]);
        FormatChannelLine(config, 1);
        FormatChannelTooltip(config, 1);
    }
}

// A divisor of zero, including negative zero, gives the 99999 marker instead of an infinity.
TEST(SafeDivide, ZeroDivisor) {
    EXPECT_EQ(SafeDivide(1, 0), 99999);
    EXPECT_EQ(SafeDivide(-5, 0), 99999);
    EXPECT_EQ(SafeDivide(-5, -0.0), 99999);
    EXPECT_EQ(SafeDivide(5, 2), 2.5);
}

// The result is (A·raw + B) / (C·raw + D) · 10^Dec, rounded half to even. Example: (2·1234 - 34) /
// 1 · 100 = 243400. When Max is below 32768, the raw word is read as signed: 40000 - 65536 =
// -25536. When C·raw + D is zero (100 - 100), the result is 99999, without scaling.
TEST(ChannelRawToValue, Vectors) {
    struct Case {
        std::int32_t raw;
        double A, B, C, D;
        int Dec;
        double Max;
        std::int32_t value;
    };
    const Case cases[] = {
        {40000, 1, 0, 0, 1, 0, 5000, -25536}, // signed when Max is below 32768
        {40000, 1, 0, 0, 1, 0, 65535, 40000},
        {40000, 1, 0, 0, 1, 0, 32768, 40000},
        {100, 1, 0, 0, 40, 0, 5000, 2}, // 2.5 to even
        {100, 1, 0, 0, 8, 0, 5000, 12}, // 12.5 to even
        {140, 1, 0, 0, 40, 0, 5000, 4}, // 3.5 to even
        {100, 1, 0, 1, -100, 0, 5000, 99999},
        {100, 1, 0, 1, -100, 3, 5000, 99999}, // zero divisor: no scaling by 10^Dec
        {1234, 2, -34, 0, 1, 2, 5000, 243400},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChannelRawToValue(c.raw, c.A, c.B, c.C, c.D, c.Dec, c.Max), c.value)
            << c.raw << " D " << c.D;
}

// With D equal to 10^Dec, the scaling cancels and the raw word itself comes back. 65535 reads as
// -1 unless Max is 65535.
TEST(ChannelRawToValue, DisplayCallGivesTheRawWord) {
    for (int dec = 0; dec <= 3; ++dec) {
        double scale = dec == 0 ? 1 : dec == 1 ? 10 : dec == 2 ? 100 : 1000;
        EXPECT_EQ(ChannelRawToValue(1234, 1, 0, 0, scale, dec, 5000), 1234) << dec;
        EXPECT_EQ(ChannelRawToValue(65535, 1, 0, 0, scale, dec, 5000), -1) << dec;
        EXPECT_EQ(ChannelRawToValue(65535, 1, 0, 0, scale, dec, 65535), 65535) << dec;
    }
}

TEST(ChannelRawToValue, OverflowIsAFailureNotAWrap) {
    // 30000 · 1000 · 10^3 is beyond 32 bits, and 10^255 or 1/1e-300 · 10^200 overflow a double.
    // Each of these fails rather than wrapping. A raw value of 0 still gives 0 with Dec 255.
    EXPECT_FALSE(ChannelRawToValue(30000, 1000, 0, 0, 1, 3, 65535));
    EXPECT_FALSE(ChannelRawToValue(1, 1, 0, 0, 1, 255, 5000)); // a Dec of 255 read from a file
    EXPECT_FALSE(ChannelRawToValue(1, 1, 0, 0, 1e-300, 200, 5000));
    EXPECT_EQ(ChannelRawToValue(0, 1, 0, 0, 1, 255, 5000), 0);
    ChannelRecord channel;
    channel.A = 1;
    channel.Dec = 255;
    channel.Max = 5000;
    EXPECT_FALSE(ChannelRawToValue(7, channel));
}

// The raw value a value in steps of 10^-Dec comes from. It is not clamped to a word: a value no word
// gives is the caller's to refuse, and a zero divisor has no raw value at all.
TEST(ChannelValueToRaw, Inverse) {
    // The cases trace the inverse formula. 12340 with Dec 1 is 1234 raw. For A=10, B=20, C=D=1,
    // Dec 1: 150 comes from raw 1, since (10+20)/(1+1)·10 = 150. But 100 would need 10r + 20 = 10r
    // + 10, which has no solution. With Dec 255, 100 scales to nearly 0.
    struct Case {
        double value;
        double A, B, C, D;
        int Dec;
        std::optional<std::int32_t> raw;
    };
    const Case cases[] = {
        {12340, 1, 0, 0, 1, 1, 1234},     {12340, 1, 0, 0, 1, 0, 12340},
        {-5, 1, 0, 0, 1, 0, -5},          {70000, 1, 0, 0, 1, 0, 70000},
        {5, 0, 0, 0, 1, 0, std::nullopt},                                       // zero divisor
        {25, 1, 0, 0, 10, 0, 250},        {125, 1, 0, 0, 1, 1, 12},             // 12.5 to even
        {100, 1, 0, 0, 1, 255, 0},        {1e300, 1, 0, 0, 1, 0, std::nullopt}, // beyond 32 bits
        {150, 10, 20, 1, 1, 1, 1},        {100, 10, 20, 1, 1, 1, std::nullopt}, // a display's channel
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChannelValueToRaw(c.value, c.A, c.B, c.C, c.D, c.Dec), c.raw) << c.value;
    ChannelRecord channel;
    channel.A = 2;
    channel.B = -34;
    channel.Dec = 2;
    // Reading A, B and Dec from the record undoes the forward case that gave 243400 from 1234.
    EXPECT_EQ(ChannelValueToRaw(243400, channel), 1234);
}

} // namespace
} // namespace vx
