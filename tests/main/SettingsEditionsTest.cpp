// The settings file shared by the two programs: the second-generation "[HC]:" line, how it is read
// and written, and the third-generation program passing it over and dropping it.
#include "MainFixture.h"

#include "edition2/SecondGenerationSettings.h"

namespace vx::test {
namespace {

using SettingsEditionsTest = MainTest;

// One [HC]: case: the lines passed in order to ReadHcRatioSetting, the HCRatio expected
// afterwards, and the line HcRatioSettingLine then writes.
struct HcCase {
    const char* name;
    std::vector<std::string> lines;
    double ratio;
    const char* written;
};

// Each case starts from a fresh second-generation program whose HCRatio is 2.0. Text that is not a
// number reads as 0, while a number beyond a double's range leaves the ratio unchanged. The
// written value drops a leading zero and a bare decimal point: 0.5 is written as ".5" and 2 as
// "2".
TEST_F(SettingsEditionsTest, ReadsAndWritesTheRatio) {
    const HcCase cases[] = {
        {"no line", {"[VXP]:car.VXP"}, 2.0, "[HC]: 2"},
        {"plain", {"[HC]:1.87"}, 1.87, "[HC]: 1.87"},
        {"blank before", {"[HC]: 1.87"}, 1.87, "[HC]: 1.87"},
        {"letters give 0", {"[HC]:abc"}, 0, "[HC]: 0"},
        // The value is read after the line's first five characters, which here end before the colon.
        {"a character before the key", {"x[HC]:1.9"}, 0, "[HC]: 0"},
        {"the last line wins", {"[HC]:1.5", "[HC]:1.75"}, 1.75, "[HC]: 1.75"},
        {"beyond a double's range keeps the ratio", {"[HC]:1e999"}, 2.0, "[HC]: 2"},
        {"a fraction", {"[HC]:0.5"}, 0.5, "[HC]: .5"},
    };
    for (const HcCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestProgram fresh(SecondGenerationEdition());
        Program& r = fresh.program;
        for (const std::string& line : c.lines)
            ReadHcRatioSetting(r, line);
        EXPECT_DOUBLE_EQ(r.shared.HCRatio, c.ratio);
        EXPECT_EQ(HcRatioSettingLine(r), c.written);
    }
}

// Reading the HC line refreshes slot 4 with the stoich ratio known at that moment, 15, not with
// the 1.9 just read.
TEST_F(SettingsEditionsTest, TheRatioLineRefreshesTheAfCaptionWithTheRatioKnownThen) {
    TestProgram second(SecondGenerationEdition());
    Program& q = second.program;
    q.shared.StoichRatio = 15;
    q.main.DisplayLabel[4].setCaption("A/F");
    ReadHcRatioSetting(q, "[HC]:1.9");
    EXPECT_EQ(q.main.DisplayLabel[4].caption(), "A/F (St: 15 )");
}

// The third-generation program reads past the [HC] line without taking its value, so HCRatio stays
// 2.0. It then writes 17 lines with [STOICHIO] directly after [VXP], so the HC line is gone.
TEST_F(SettingsEditionsTest, ThirdGenerationPassesOverTheRatioAndDropsIt) {
    writeSettings({"[DIRSETUP]:", "[DIRDATA]:", "[DTA]:default.DA1", "[VXP]:car.VXP", "[HC]: 1.87",
                   "[STOICHIO]: 14.57", "[Last Module]:QX2"});
    m.LoadSettings();
    EXPECT_EQ(p.shared.SetupFilePath, "car.VXP");
    EXPECT_DOUBLE_EQ(p.shared.HCRatio, 2.0);
    EXPECT_EQ(p.link.identity().DeviceType, "QX2");
    m.SaveSettings();
    const std::vector<std::string> lines = readSettings();
    ASSERT_EQ(lines.size(), 17u);
    EXPECT_EQ(lines[3], "[VXP]:car.VXP");
    EXPECT_EQ(lines[4], "[STOICHIO]: 14.57");
}

// The second generation writes 18 lines, one more than the third, with [HC] at index 4 between
// [VXP] and [STOICHIO]. The 14.57 written is the start-up ratio, since the file has no STOICHIO
// line.
TEST_F(SettingsEditionsTest, SecondGenerationWritesTheRatioAfterTheSetupFileAndReadsItBack) {
    writeSettings({"[VXP]:car.VXP", "[HC]:1.87"});
    TestProgram second(SecondGenerationEdition());
    Program& q = second.program;
    q.shared.AppPath = folder;
    q.main.LoadSettings();
    EXPECT_DOUBLE_EQ(q.shared.HCRatio, 1.87);
    q.main.SaveSettings();
    const std::vector<std::string> lines = readSettings();
    ASSERT_EQ(lines.size(), 18u);
    EXPECT_EQ(lines[3], "[VXP]:car.VXP");
    EXPECT_EQ(lines[4], "[HC]: 1.87");
    EXPECT_EQ(lines[5], "[STOICHIO]: 14.57");
}

// With no settings file, the defaults stand, and the save still writes the HC line with the
// default 2 right after the default setup file.
TEST_F(SettingsEditionsTest, SecondGenerationWithoutASettingsFileWritesTheDefaultRatio) {
    TestProgram second(SecondGenerationEdition());
    Program& q = second.program;
    q.shared.AppPath = folder;
    q.main.LoadSettings();
    EXPECT_DOUBLE_EQ(q.shared.HCRatio, 2.0);
    q.main.SaveSettings();
    const std::vector<std::string> lines = readSettings();
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[3], "[VXP]:Default.VXP");
    EXPECT_EQ(lines[4], "[HC]: 2");
}

} // namespace
} // namespace vx::test
