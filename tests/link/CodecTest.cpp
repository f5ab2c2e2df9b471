// Record checksum and hexadecimal helpers.
#include <gtest/gtest.h>

#include "link/Codec.h"

namespace vx {

// Each expected checksum is 256 minus the byte sum, modulo 256. For example, ":0200000400F0" sums
// to 02+00+00+04+00+F0 = 0xF6, and 0x100 - 0xF6 = 0x0A.
TEST(Codec, ChecksumVectors) {
    struct Case {
        const char* record;
        const char* cc;
    } cases[] = {{":00000012", "EE"},     {":00000113", "EC"},     {":00000013", "ED"}, {":00000015", "EB"},
                 {":0200000400F0", "0A"}, {":020000040000", "FA"}, {":00012E10", "C1"}};
    for (const auto& c : cases)
        EXPECT_EQ(RecordChecksum(c.record), c.cc) << c.record;
}

TEST(Codec, HexHelpersWriteBackTheirCorrection) {
    // A value above the range is clamped to the maximum and written back into the argument. A
    // negative byte yields "FF" but keeps its value.
    int b = 300;
    EXPECT_EQ(HexByte(b), "FF");
    EXPECT_EQ(b, 255);
    b = -1;
    EXPECT_EQ(HexByte(b), "FF");
    EXPECT_EQ(b, -1);
    std::int32_t w = 70000;
    EXPECT_EQ(HexWord(w), "FFFF");
    EXPECT_EQ(w, 65535);
    w = -2;
    EXPECT_EQ(HexWord(w), "FFFE");
    // 74565 is 0x12345, so eight digits read "00012345", and the argument is left at 0 afterwards.
    std::int32_t t = 74565;
    EXPECT_EQ(HexText(t, 8), "00012345");
    EXPECT_EQ(t, 0);
    t = -1;
    EXPECT_EQ(HexText(t, 8), "7FFF0000");
    EXPECT_EQ(HexToByte("C1"), 193);
    // ToInt16 writes its result back. 65535 becomes -1, and 40000 becomes 40000 - 65536 = -25536.
    std::int32_t i = 65535;
    EXPECT_EQ(ToInt16(i), -1);
    EXPECT_EQ(i, -1);
    i = 40000;
    EXPECT_EQ(ToInt16(i), -25536);
}

// Non-negative texts carry a leading space. With isSigned, 65535 and 40000 are read as 16-bit
// values and written back. An unsigned 70000 is clamped to 65535 first.
TEST(Codec, FormatFixedVectors) {
    struct Case {
        std::int32_t value;
        bool isSigned;
        int decimals;
        const char* text;
        std::int32_t after;
    } cases[] = {
        {1234, false, 2, " 12.34", 1234},   {5, false, 3, " 0.005", 5}, {0, false, 0, " 0", 0},
        {-5, false, 1, "-0.5", -5},         {65535, true, 0, "-1", -1}, {70000, false, 1, " 6553.5", 65535},
        {40000, true, 2, "-255.36", -25536}};
    for (const auto& c : cases) {
        std::int32_t v = c.value;
        EXPECT_EQ(FormatFixed(v, c.isSigned, 0, c.decimals), c.text) << c.value;
        EXPECT_EQ(v, c.after);
    }
}

} // namespace vx

namespace vx {

TEST(Codec, ValuesOutsideTheDomainsNeverCrash) {
    std::int32_t t = 0x12345;
    EXPECT_EQ(HexText(t, 4), "2345"); // too large for the count: the low digits
    t = -1;
    EXPECT_EQ(HexText(t, 4), "0000");
    EXPECT_EQ(HexToByte("0A"), 10);
    EXPECT_EQ(HexToByte("c1"), 1); // lower case is no digit: counts 0
    EXPECT_EQ(HexToByte("G1"), 1);
    int b = -300;
    EXPECT_EQ(HexByte(b).size(), 2u);
    std::int32_t w = -70000;
    EXPECT_EQ(HexWord(w).size(), 4u);
    std::int32_t i = 70000;
    EXPECT_EQ(ToInt16(i), -1);
    EXPECT_EQ(i, -1);
    std::int32_t big = INT32_MIN;
    EXPECT_EQ(FormatFixed(big, false, 0, 0), "-2147483648");
    // A thousand 'F' digits overflow any byte sum, yet the checksum stays two digits long.
    EXPECT_EQ(RecordChecksum(std::string(1000, 'F')).size(), 2u);
    EXPECT_TRUE(RecordIntact(":00000012EE"));
    EXPECT_FALSE(RecordIntact(":00000012EF"));
    EXPECT_FALSE(RecordIntact(":0000"));
}

} // namespace vx
