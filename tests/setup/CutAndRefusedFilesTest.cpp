// Files that the setup window's Open, table load and library load refuse or find cut short, in both
// programs: the user is told why, and a value cut short is never loaded or marked for writing.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "base/TextFile.h"
#include "config/ChannelTable.h"
#include "config/Tables.h"
#include "setup/SetupFixture.h"
#include "support/TempDir.h"
#include "support/TestProgram.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

// How a case's file is made from the whole bytes the program would have written.
enum class Made { Whole, CutInsideItsLastNumber, NamedPipe, TooLarge };

struct Fixture {
    std::string whole;
    std::string cut; // the whole bytes cut inside the last number of their last line
};

void Make(Made made, const std::string& path, const Fixture& fixture) {
    std::error_code ec;
    fs::remove(path, ec);
    switch (made) {
    case Made::Whole:
        ASSERT_TRUE(SaveFileAtomic(path, fixture.whole));
        break;
    case Made::CutInsideItsLastNumber:
        ASSERT_TRUE(SaveFileAtomic(path, fixture.cut));
        break;
    case Made::NamedPipe:
        // No one writes to it: a read that waited for a writer would hang the test.
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        break;
    case Made::TooLarge:
        // Grown past the cap without writing its bytes: the file stays sparse.
        ASSERT_TRUE(SaveFileAtomic(path, fixture.whole));
        fs::resize_file(path, kMaxTextFileBytes + 1);
        break;
    }
}

struct Case {
    Made made;
    std::string told; // "" for nothing told; "{path}" stands for the file's path
    MsgIcon icon;
};

const char* Name(Made made) {
    switch (made) {
    case Made::Whole:
        return "whole";
    case Made::CutInsideItsLastNumber:
        return "cut inside its last number";
    case Made::NamedPipe:
        return "named pipe";
    case Made::TooLarge:
        return "too large";
    }
    return "";
}

// A setup window of either program, with its program folder and library folder.
struct Window {
    Window(const Edition& edition, const std::string& device) : tp(edition) {
        p.shared.AppPath = dir.path();
        fs::create_directory(dir.file("lib"));
        test::OpenSetupWindow(p, device, 2);
        tp.prompter.asked.clear();
    }
    // What the user was told, and checks that each box had the case's icon and the title.
    std::vector<std::string> Told(const Case& c, const std::string& title) const {
        std::vector<std::string> texts;
        for (const MessageRequest& r : tp.prompter.asked) {
            texts.push_back(r.text);
            EXPECT_EQ(r.icon, c.icon);
            EXPECT_EQ(r.title, title);
        }
        return texts;
    }
    test::TempDir dir;
    test::TestProgram tp;
    Program& p = tp.program;
    VexiSetup& s = p.setup;
};

std::vector<std::string> Expected(const Case& c, const std::string& path) {
    if (c.told.empty())
        return {};
    std::string text = c.told;
    if (size_t at = text.find("{path}"); at != std::string::npos)
        text.replace(at, 6, path);
    return {text};
}

struct ProgramCase {
    const char* name;
    const Edition& edition;
    const char* device;
};

const ProgramCase kLambdaControllers[] = {
    {"third generation", ThirdGenerationEdition(), "QX3"},
    {"second generation", SecondGenerationEdition(), "QX2"},
};

TEST(CutAndRefusedFiles, SetupOpenTellsWhyAndAppliesNoCutValue) {
    const Fixture fixture{"[VOUTDEF]:1234\r\n[VOUTHS]:4321\r\n", "[VOUTDEF]:1234\r\n[VOUTHS]:43"};
    const Case cases[] = {
        {Made::Whole, "", MsgIcon::None},
        {Made::CutInsideItsLastNumber,
         "Setup file read up to line 1: line 2 has no line end and the file may be cut there",
         MsgIcon::Exclamation},
        {Made::NamedPipe, "Fail to open file {path}: it is not a regular file", MsgIcon::Critical},
        {Made::TooLarge, "Fail to open file {path}: it is too large to be a setup file", MsgIcon::Critical},
    };
    for (const ProgramCase& program : kLambdaControllers) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(program.name) + ", " + Name(c.made));
            Window w(program.edition, program.device);
            const std::string path = w.dir.file("Car.VXP");
            Make(c.made, path, fixture);
            const std::string voutNot = w.s.Vout_NOT.text();
            const std::string voutHs = w.s.Vout_HS.text();
            w.tp.files.openAnswers = {path};
            w.s.Open_Click();
            EXPECT_EQ(w.Told(c, "Error"), Expected(c, path));
            const bool opened = c.made == Made::Whole || c.made == Made::CutInsideItsLastNumber;
            EXPECT_EQ(w.s.Vout_NOT.text(), opened ? "1234" : voutNot);
            if (c.made == Made::Whole) {
                EXPECT_EQ(w.s.Vout_HS.text(), "4321");
                EXPECT_EQ(w.s.Vout_HS.backColour(), FromFileColour);
            } else {
                EXPECT_EQ(w.s.Vout_HS.text(), voutHs);
                EXPECT_NE(w.s.Vout_HS.backColour(), FromFileColour);
            }
            EXPECT_EQ(w.p.shared.SetupFilePath, opened ? path : "Default.VXP");
        }
    }
}

// The lambda controller's table in both programs, and the display's table under its selected tab.
TEST(CutAndRefusedFiles, TableLoadTellsWhyAndLoadsNoCutValue) {
    const Case cases[] = {
        {Made::Whole, "", MsgIcon::None},
        {Made::CutInsideItsLastNumber,
         "Table file not read: line 1 has no line end and the file may be cut there", MsgIcon::Exclamation},
        {Made::NamedPipe, "Fail to open file {path}: it is not a regular file", MsgIcon::Critical},
        {Made::TooLarge, "Fail to open file {path}: it is too large to be a table file", MsgIcon::Critical},
    };
    // A table line of In values 30, 60, 90 and so on, then Out values 100 but the last, 1234.
    auto tableFixture = [](int points) {
        Fixture fixture;
        for (int k = 1; k <= points; ++k)
            fixture.whole += " " + std::to_string(k * 30) + ";";
        for (int k = 1; k < points; ++k)
            fixture.whole += " 100;";
        fixture.cut = fixture.whole + " 12";
        fixture.whole += " 1234;\r\n";
        return fixture;
    };
    std::vector<ProgramCase> programs(std::begin(kLambdaControllers), std::end(kLambdaControllers));
    programs.push_back({"third generation's display", ThirdGenerationEdition(), "KMV"});
    programs.push_back({"second generation's display", SecondGenerationEdition(), "KMV"});
    for (const ProgramCase& program : programs) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(program.name) + ", " + Name(c.made));
            Window w(program.edition, program.device);
            const bool display = std::string(program.device) == "KMV";
            if (display)
                w.s.TabStripCarto.setSelected(2);
            const std::string path = w.dir.file("lib/Default.TAB");
            Make(c.made, path, tableFixture(display ? 16 : 32));
            const ConfigState before = w.p.config;
            w.tp.files.openAnswers = {path};
            w.s.LoadMapFile_Click();
            EXPECT_EQ(w.Told(c, "Error"), Expected(c, path));
            const bool loaded = c.made == Made::Whole;
            if (display) {
                // The display table's cell states are what its write sends.
                const ConversionPoint& last = w.p.config.ChannelConversionTables[2][16];
                const ConversionPoint& was = before.ChannelConversionTables[2][16];
                EXPECT_EQ(last.Out, loaded ? 1234 : was.Out);
                EXPECT_EQ(last.OutState, loaded ? CellState::FromFile : was.OutState);
                EXPECT_EQ(w.p.config.ChannelConversionTables[2][1].In,
                          loaded ? 30 : before.ChannelConversionTables[2][1].In);
            } else {
                // The table's Write sends the whole output table as it stands.
                EXPECT_EQ(w.p.config.VoutTable[32].Out, loaded ? 1234 : before.VoutTable[32].Out);
                EXPECT_EQ(w.p.config.VoutTable[1].In, loaded ? 30 : before.VoutTable[1].In);
                EXPECT_EQ(w.s.GrilleConversion.cellColour(32, 2) == FromFileColour, loaded);
            }
            EXPECT_FALSE(w.p.shared.SetupModified);
        }
    }
}

TEST(CutAndRefusedFiles, LibraryLoadTellsWhyAndTakesNoCutChannel) {
    const std::string line = "Oil;0x100; 1; 2; 1; 0; 0; 1; 0; 0; 5000;mV; 255;YES; 0";
    const Fixture fixture{line + "\r\n", line.substr(0, line.find(" 5000;") + 3)};
    ASSERT_EQ(fixture.cut.substr(fixture.cut.size() - 7), "; 0; 50");
    const Case cases[] = {
        {Made::Whole, "", MsgIcon::None},
        {Made::CutInsideItsLastNumber,
         "Library file not read: line 1 has no line end and the file may be cut there", MsgIcon::Exclamation},
        {Made::NamedPipe, "Fail to open file {path}: it is not a regular file", MsgIcon::Critical},
        {Made::TooLarge, "Fail to open file {path}: it is too large to be a library file", MsgIcon::Critical},
    };
    for (const ProgramCase& program : kLambdaControllers) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(program.name) + ", " + Name(c.made));
            Window w(program.edition, program.device);
            // The list shows the file as a regular one; it is made as the case says after that.
            const std::string path = w.dir.file("lib/Oil.lib");
            ASSERT_TRUE(SaveFileAtomic(path, fixture.whole));
            w.s.RefreshLibraryList();
            Make(c.made, path, fixture);
            w.s.SelFromLibrary_Click();
            w.s.FileListLib.setListIndex(0);
            w.s.CurrentGridRow = 3;
            const std::string row = FormatChannelLine(w.p, 3);
            w.s.FileListLib_DblClick();
            EXPECT_EQ(w.Told(c, c.made == Made::Whole ? "" : "Lib file error"), Expected(c, path));
            const bool loaded = c.made == Made::Whole;
            EXPECT_EQ(FormatChannelLine(w.p, 3), loaded ? line : row);
            // Columns 1 to 14 marked changed are what "Write selected cells" sends.
            for (int col = 1; col <= 14; ++col)
                EXPECT_EQ(w.s.GrilleCan.cellColour(3, col) == ChangedColour, loaded) << col;
            EXPECT_EQ(w.s.FileListLib.visible(), !loaded);
        }
    }
}

} // namespace
} // namespace vx
