// The settings file: what it restores, its key-matching rules, and what it writes at exit.
#include "MainFixture.h"

#include "config/ChannelTable.h"
#include "support/FileContent.h"

namespace vx::test {
namespace {

using SettingsTest = MainTest;

// One read case: the lines written to the settings file before LoadSettings, and a check run on
// the program afterwards.
struct ReadCase {
    const char* name;
    std::vector<std::string> lines;
    std::function<void(const Program&)> check;
};

class SettingsReadTest : public MainTest, public ::testing::WithParamInterface<ReadCase> {};

// Each instance writes its lines, loads them once into the fixture's program, and runs its check
// on that program.
TEST_P(SettingsReadTest, Reads) {
    writeSettings(GetParam().lines);
    m.LoadSettings();
    GetParam().check(p);
}

// The port rounds half to even, so 4.5 gives 4. A value above 255 or beyond a double's range is
// ignored, keeping the earlier port, while 40 sets no port at all. A key found later in a line
// takes the text that starts one key-length from the line's start, so "xx[DIRSETUP]:/setups" gives
// "]:/setups". [Last Module] and channel keys count only at the start of a line, and every key
// must match its case exactly.
const ReadCase kReadCases[] = {
    {"OnlyPort",
     {"[COM]: 5"},
     [](const Program& q) {
         EXPECT_EQ(q.link.SavedPort, 5);
         // Lines missing from the file leave the start-up values: device type QX3 and ratio 14.57.
         EXPECT_EQ(q.link.identity().DeviceType, "QX3");
         EXPECT_DOUBLE_EQ(q.shared.StoichRatio, 14.57);
     }},
    {"NoPortLine",
     {"[DIRDATA]:/data"},
     [](const Program& q) {
         // Without a [COM] line, SavedPort is 0.
         EXPECT_EQ(q.link.SavedPort, 0);
         EXPECT_EQ(q.shared.DataDir, "/data");
     }},
    {"PortRoundsHalfToEven", {"[COM]: 4.5"}, [](const Program& q) { EXPECT_EQ(q.link.SavedPort, 4); }},
    {"PortBeyond255LeavesTheEarlierValue",
     {"[COM]: 7", "[COM]: 300"},
     [](const Program& q) { EXPECT_EQ(q.link.SavedPort, 7); }},
    {"PortOutside1To32IsNoPort",
     {"[COM]: 7", "[COM]: 40"},
     [](const Program& q) { EXPECT_EQ(q.link.SavedPort, 0); }},
    {"StoichRatio",
     {"[STOICHIO]: 14.7"},
     [](const Program& q) {
         // Reading STOICHIO also rewrites the A/F caption of slot 4 with the new ratio.
         EXPECT_DOUBLE_EQ(q.shared.StoichRatio, 14.7);
         EXPECT_EQ(q.main.DisplayLabel[4].caption(), "A/F (St: 14.7 )");
     }},
    {"StoichRatioBeyondADoublesRangeKeepsTheRatio",
     {"[STOICHIO]: 1e999"},
     [](const Program& q) {
         // 1e999 overflows a double, so the start-up 14.57 stays, and the A/F caption is still
         // refreshed with it.
         EXPECT_DOUBLE_EQ(q.shared.StoichRatio, 14.57);
         EXPECT_EQ(q.main.DisplayLabel[4].caption(), "A/F (St: 14.57 )");
     }},
    {"DecimalCommaReadsTheWholePart",
     {"[STOICHIO]:14,7"},
     [](const Program& q) { EXPECT_DOUBLE_EQ(q.shared.StoichRatio, 14); }},
    {"KeyInsideLineTakesTheLineMinusKeyLength",
     {"xx[DIRSETUP]:/setups"},
     [](const Program& q) { EXPECT_EQ(q.shared.SetupDir, "]:/setups"); }},
    {"LaterLineWins",
     {"[VXP]:a.VXP", "[VXP]:b.VXP"},
     [](const Program& q) { EXPECT_EQ(q.shared.SetupFilePath, "b.VXP"); }},
    {"KeysMatchCaseExactly",
     {"[vxp]:a.VXP", "[tbase]:50s"},
     [](const Program& q) {
         // Lowercase keys are not recognised, so the setup file and the time base keep their
         // start-up values.
         EXPECT_EQ(q.shared.SetupFilePath, "Default.VXP");
         EXPECT_EQ(q.main.TimeBase.text(), "TimeBase");
     }},
    {"LastModuleOnlyAtLineStart",
     {" [Last Module]:KMV"},
     [](const Program& q) { EXPECT_EQ(q.link.identity().DeviceType, "QX3"); }},
    {"LastModuleTakesLastThreeCharacters",
     {"[Last Module]:xxGRV"},
     [](const Program& q) { EXPECT_EQ(q.link.identity().DeviceType, "GRV"); }},
    {"ChannelKeyOnlyAtLineStart",
     {" [CHCAN1]:Oil;0x100;1;2;0;0;0;1;0;0;100;bar;255;YES;0"},
     [](const Program& q) { EXPECT_NE(q.config.ChannelTable[1].Name, "Oil"); }},
    {"ChannelLine",
     {"[CHCAN1]:Oil;0x100;1;2;0;0;0;1;0;0;100;bar;255;YES;0"},
     [](const Program& q) {
         // A channel line fills its table entry, and it also sets the slot 13 caption to the
         // channel's name and ShowCanal 0 to 1.
         EXPECT_EQ(q.config.ChannelTable[1].Name, "Oil");
         EXPECT_EQ(q.main.DisplayLabel[13].caption(), "Oil");
         EXPECT_EQ(q.main.ShowCanal[0].value(), 1);
     }},
    {"TimeBaseText", {"[Tbase]:20s"}, [](const Program& q) { EXPECT_EQ(q.main.TimeBase.text(), "20s"); }},
    {"ByteOrderMarkBeforeTheFirstLine",
     {"\xEF\xBB\xBF[CHCAN1]:Oil;0x100;1;2;0;0;0;1;0;0;100;bar;255;YES;0"},
     [](const Program& q) { EXPECT_EQ(q.config.ChannelTable[1].Name, "Oil"); }},
    {"PortBeyondADoublesRangeLeavesTheEarlierValue",
     {"[COM]: 7", "[COM]: 1E+400"},
     [](const Program& q) { EXPECT_EQ(q.link.SavedPort, 7); }},
};

// Each instance is named after the case's name field, which must stay unique and made of letters
// and digits.
INSTANTIATE_TEST_SUITE_P(Keys, SettingsReadTest, ::testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Without a file, channels 1 to 13 hold the same names as each channel's default line parsed into
// a fresh ConfigState.
TEST_F(SettingsTest, MissingFileKeepsDefaultsAndChannels) {
    m.LoadSettings();
    EXPECT_EQ(p.shared.SetupFilePath, "Default.VXP");
    for (int ch = 1; ch <= 13; ++ch) {
        ConfigState fresh;
        ParseChannelLine(fresh, ch, DefaultChannelLine(ch));
        EXPECT_EQ(p.config.ChannelTable[static_cast<size_t>(ch)].Name,
                  fresh.ChannelTable[static_cast<size_t>(ch)].Name);
    }
}

// With a port open, the save writes 18 lines, one more than the 17 written without one, with [COM]
// first. Channel 2 is written as [CHCAN2], channel 5 as [CHVin], channel 6 as [CFG_MV], and [Last
// Module] comes last.
TEST_F(SettingsTest, WrittenWithPortOpenThenReadBack) {
    openPort(7);
    // Both the open port and CurrentPort are set; the next test shows that CurrentPort alone
    // writes no [COM] line.
    p.link.CurrentPort = 7;
    p.shared.SetupDir = "/home/u/setups";
    p.shared.DataDir = "/home/u/data";
    p.shared.SetupFilePath = "/home/u/setups/car.VXP";
    p.shared.StoichRatio = 14.7;
    p.link.device.ChooseType("KMV");
    m.TimeBase.setText("100s");
    ParseChannelLine(p, 2, "Boost;0x200;3;4;1;0;0;1;2;0;300;kPa;65280;YES;1");
    m.SaveSettings();

    auto lines = readSettings();
    ASSERT_EQ(lines.size(), 18u);
    EXPECT_EQ(lines.front(), "[COM]: 7");
    EXPECT_EQ(lines[1], "[DIRSETUP]:/home/u/setups");
    EXPECT_EQ(lines[3], "[DTA]:default.DA1");
    EXPECT_EQ(lines[5], "[STOICHIO]: 14.7");
    EXPECT_EQ(lines[6], "[Tbase]:100s");
    EXPECT_EQ(lines[8], "[CHCAN2]:" + FormatChannelLine(p, 2));
    EXPECT_EQ(lines[11], "[CHVin]:" + FormatChannelLine(p, 5));
    EXPECT_EQ(lines[12], "[CFG_MV]:" + FormatChannelLine(p, 6));
    EXPECT_EQ(lines.back(), "[Last Module]:KMV");
    auto bytes = ReadFileBytes(settingsPath());
    ASSERT_TRUE(bytes);
    // The raw bytes show that each line ends in a carriage return and line feed.
    EXPECT_NE(bytes->find("[COM]: 7\r\n"), std::string::npos);

    // A second program reading the same folder must restore every value written, with channels 1
    // to 10 compared through their formatted lines.
    TestProgram other;
    other.program.shared.AppPath = folder;
    other.program.main.LoadSettings();
    const Program& q = other.program;
    EXPECT_EQ(q.link.SavedPort, 7);
    EXPECT_EQ(q.shared.SetupDir, p.shared.SetupDir);
    EXPECT_EQ(q.shared.DataDir, p.shared.DataDir);
    EXPECT_EQ(q.shared.SetupFilePath, p.shared.SetupFilePath);
    EXPECT_DOUBLE_EQ(q.shared.StoichRatio, 14.7);
    EXPECT_EQ(q.main.TimeBase.text(), "100s");
    EXPECT_EQ(q.link.identity().DeviceType, "KMV");
    for (int ch = 1; ch <= 10; ++ch)
        EXPECT_EQ(FormatChannelLine(q, ch), FormatChannelLine(p, ch)) << "channel " << ch;
}

// CurrentPort 4 with no port opened writes no [COM] line, so the file starts with [DIRSETUP].
TEST_F(SettingsTest, NoPortLineWithoutAPortTheProgramMeansToUse) {
    p.link.CurrentPort = 4;
    m.SaveSettings();
    auto lines = readSettings();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front().rfind("[DIRSETUP]:", 0), 0u);
}

// A path holding a line feed or carriage return is not written. The previous file's value for that
// key takes its place, or the start-up value when there was no file. Reloading then gives
// SavedPort 0, so the "[COM]: 9" inside a name never becomes a line of its own.
TEST_F(SettingsTest, APathWithALineBreakKeepsTheSettingsPreviousValue) {
    struct Case {
        const char* name;
        std::vector<std::string> before; // the settings file before the save; empty: there is none
        const char* setupDir;
        const char* dataFile;
        const char* setupFile;
        std::vector<std::string> written; // the path lines written, in order
    };
    const Case cases[] = {
        {"clean paths are written",
         {"[DIRSETUP]:/old/setups", "[VXP]:/old/setups/car.VXP"},
         "/new/setups",
         "/new/run.DA1",
         "/new/setups/car.VXP",
         {"[DIRSETUP]:/new/setups", "[DIRDATA]:/d", "[DTA]:/new/run.DA1", "[VXP]:/new/setups/car.VXP"}},
        {"line feed and carriage return keep the file's values",
         {"[DIRSETUP]:/old/setups", "[DTA]:/old/run.DA1", "[VXP]:/old/setups/car.VXP"},
         "/new\nsetups",
         "/new\r/run.DA1",
         "/new\r\n[COM]: 9\r\n/car.VXP",
         {"[DIRSETUP]:/old/setups", "[DIRDATA]:/d", "[DTA]:/old/run.DA1", "[VXP]:/old/setups/car.VXP"}},
        {"without a previous file the start-up values stand",
         {},
         "/new\nsetups",
         "/new\n/run.DA1",
         "/x\n[COM]: 9",
         {"[DIRSETUP]:", "[DIRDATA]:/d", "[DTA]:default.DA1", "[VXP]:Default.VXP"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The file is removed first, so each case starts either from its own earlier file or from
        // none.
        std::filesystem::remove(settingsPath());
        if (!c.before.empty())
            writeSettings(c.before);
        p.shared.SetupDir = c.setupDir;
        p.shared.DataDir = "/d";
        p.chart.DataFile.Choose(c.dataFile);
        p.shared.SetupFilePath = c.setupFile;
        m.SaveSettings();

        const std::vector<std::string> lines = readSettings();
        // The save writes 17 lines whatever the paths; the first four are the path lines compared
        // below.
        ASSERT_EQ(lines.size(), 17u);
        EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 4), c.written);

        // Nothing a name holds becomes a setting of its own.
        TestProgram next;
        next.program.shared.AppPath = folder;
        next.program.main.LoadSettings();
        EXPECT_EQ(next.program.link.SavedPort, 0);
        EXPECT_EQ("[VXP]:" + next.program.shared.SetupFilePath, c.written[3]);
    }
}

// The save aims at a folder that does not exist, and the settings file in the test folder must
// still hold its single "[COM]: 2" line.
TEST_F(SettingsTest, AFailedSaveKeepsThePreviousFile) {
    writeSettings({"[COM]: 2"});
    p.shared.AppPath = (std::filesystem::path(folder) / "missing" / "deeper").string();
    m.SaveSettings();
    EXPECT_EQ(readSettings(), std::vector<std::string>{"[COM]: 2"});
}

} // namespace
} // namespace vx::test
