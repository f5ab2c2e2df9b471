// Firmware files: which files are taken, where a refused one goes wrong, and how the lines come out.
#include <gtest/gtest.h>

#include <fstream>

#include "service/FirmwareFile.h"
#include "support/TempDir.h"

namespace vx {
namespace {

// Five records in the Intel HEX form: colon, byte count, two address bytes, type, data, then a
// checksum that brings the sum of all bytes to zero. The second record's bytes 02 00 50 00 0C 00
// sum to 5E, so its checksum is A2. With CR LF the lines take 17, 17, 45, 45 and 13 bytes, 137 in
// all.
const std::string kImage = ":020000040000FA\r\n"
                           ":020050000C00A2\r\n"
                           ":10000000000102030405060708090A0B0C0D0E0F78\r\n"
                           ":10080000FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF8\r\n"
                           ":00000001FF\r\n";

TEST(FirmwareFileTest, SoundImagesAreTaken) {
    EXPECT_EQ(FirstBadFirmwareLine(kImage), std::nullopt);
    // LF alone, blank lines, no end after the last line, lines after the end record.
    EXPECT_EQ(FirstBadFirmwareLine(":020000040000FA\n\n:00000001FF"), std::nullopt);
    EXPECT_EQ(FirstBadFirmwareLine(":00000001FF\r\n:020000040000FA\r\n"), std::nullopt);
}

TEST(FirmwareFileTest, RefusedFilesNameTheirFirstBadLine) {
    struct Case {
        const char* what;
        std::string bytes;
        int line;
    };
    // Lines count from 1. A file with no end record is blamed on the line after its last one,
    // which is 3 for two records. The length-byte case carries a correct checksum, A1 for
    // 03+50+0C, yet its count of 3 asks for one data byte more than the line holds.
    const std::vector<Case> cases = {
        {"empty file", "", 1},
        {"bad checksum", ":020000040000FA\r\n:020050000C00A3\r\n:00000001FF\r\n", 2},
        {"lower-case hex", ":020000040000fa\r\n:00000001FF\r\n", 1},
        {"odd length", ":020000040000FA\r\n:020050000C00A\r\n:00000001FF\r\n", 2},
        {"length byte too large", ":030050000C00A1\r\n:00000001FF\r\n", 1},
        {"too short for a record", ":0000FF\r\n:00000001FF\r\n", 1},
        {"no colon", "020000040000FA\r\n:00000001FF\r\n", 1},
        {"no end record", ":020000040000FA\r\n:020050000C00A2\r\n", 3},
        {"blank after the digits", ":020000040000FA \r\n:00000001FF\r\n", 1},
        {"carriage return alone", ":020000040000FA\r:00000001FF\r\n", 1},
        {"binary garbage",
         std::string("\x7F"
                     "ELF\x02\x01\x01\0\0\0",
                     10) +
             "\n:00000001FF\n",
         1},
        {"huge line without line ends", ":" + std::string(1 << 20, 'A'), 1},
        {"end record text inside another line", ":00000001FF00\r\n", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FirstBadFirmwareLine(c.bytes), c.line) << c.what;
}

TEST(FirmwareFileTest, LinesComeOutInOrderWithTheirPosition) {
    FirmwareFile f;
    ASSERT_EQ(f.openBytes(kImage).outcome, FirmwareFile::Opened::Ok);
    // The length counts every byte, line ends included. The position after the first line is 17:
    // its 15 characters plus CR LF. readLine hands back the text without its line end.
    EXPECT_EQ(f.length(), 137u);
    EXPECT_EQ(f.readLine(), ":020000040000FA");
    EXPECT_EQ(f.position(), 17u);
    f.readLine();
    f.readLine();
    f.readLine();
    EXPECT_FALSE(f.atEnd());
    EXPECT_EQ(f.readLine(), ":00000001FF");
    // Once the end record is read, atEnd holds and further reads give an empty line until rewind
    // goes back to the start.
    EXPECT_TRUE(f.atEnd());
    EXPECT_EQ(f.readLine(), "");
    f.rewind();
    EXPECT_EQ(f.readLine(), ":020000040000FA");
}

TEST(FirmwareFileTest, AFailedOpenKeepsWhatWasOpen) {
    test::TempDir dir;
    FirmwareFile f;
    ASSERT_EQ(f.openBytes(kImage).outcome, FirmwareFile::Opened::Ok);
    f.readLine();

    // Neither a missing file nor an image whose one record fails its checksum (FB where FA sums to
    // zero) replaces the open image. Its read position of 17 stays, so the next read gives the
    // second record.
    EXPECT_EQ(f.open(dir.file("missing.QX3")).outcome, FirmwareFile::Opened::CannotOpen);
    FirmwareFile::OpenResult bad = f.openBytes(":020000040000FB\r\n");
    EXPECT_EQ(bad.outcome, FirmwareFile::Opened::Invalid);
    EXPECT_EQ(bad.badLine, 1);
    EXPECT_TRUE(f.isOpen());
    EXPECT_EQ(f.position(), 17u);
    EXPECT_EQ(f.readLine(), ":020050000C00A2");
}

// An editor's byte-order mark before the first line is no part of the image: the file is taken and
// its first record is sent as it stands.
TEST(FirmwareFileTest, ALeadingByteOrderMarkIsLeftOut) {
    test::TempDir dir;
    const std::string path = dir.file("bom.QX3");
    std::ofstream(path, std::ios::binary) << "\xEF\xBB\xBF" << kImage;
    FirmwareFile f;
    ASSERT_EQ(f.open(path).outcome, FirmwareFile::Opened::Ok);
    EXPECT_EQ(f.readLine(), ":020000040000FA");
    // The three mark bytes are not counted, so the length is 137, as for the image alone.
    EXPECT_EQ(f.length(), kImage.size());
}

TEST(FirmwareFileTest, AFileAboveTheLimitIsTooLarge) {
    test::TempDir dir;
    const std::string path = dir.file("huge.QX3");
    {
        std::ofstream out(path, std::ios::binary);
        const std::string line = ":10000000000102030405060708090A0B0C0D0E0F78\r\n";
        // Valid records are written until the count passes the limit, then an end record follows,
        // so only the file's size can refuse it.
        for (std::size_t written = 0; written <= kMaxFirmwareFileBytes; written += line.size())
            out << line;
        out << ":00000001FF\r\n";
    }
    FirmwareFile f;
    EXPECT_EQ(f.open(path).outcome, FirmwareFile::Opened::TooLarge);
    EXPECT_FALSE(f.isOpen());
}

} // namespace
} // namespace vx
