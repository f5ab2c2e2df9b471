// The setup window's file commands: Open, Save and Save as of the setup file with their dialogs and
// messages, the reload at opening and the save at closing, the table files of the table grid and the
// channel library of the CAN grid; and saves that fail, which keep the old file byte for byte.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/TextFile.h"
#include "config/ChannelTable.h"
#include "config/Tables.h"
#include "setup/ChannelLibrary.h"
#include "setup/SetupFile.h"
#include "setup/SetupFixture.h"
#include "setup/TableFiles.h"
#include "support/FileContent.h"
#include "support/OrdinaryUser.h"
#include "support/TempDir.h"
#include "support/TestProgram.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

// How the window's load ends its word on a last setup file that gave it nothing.
const std::string kHoldsNoDevice =
    "\r\nThis setup holds no device's values yet: read the setup from the device "
    "(Read all), or open a setup file, before writing.";

// Each test gets a fresh temporary folder as AppPath, with an empty lib folder in it and a setup
// window opened for "QX3" at level 2. Prompts raised while opening are cleared, so
// tp.prompter.asked and Told() hold only what the test itself causes.
class FileCommandsTest : public ::testing::Test {
protected:
    // AppPath is set before the lib folder is made and the window is opened. That way the
    // table-file dialogs, which start in dir.file("lib"), and the channel library both stay inside
    // the temporary folder.
    void SetUp() override {
        p.shared.AppPath = dir.path();
        fs::create_directory(dir.file("lib"));
        Open("QX3");
    }
    // Reopens the window for another device type and drops the prompts that opening raised, so a
    // test can switch devices partway and still check only its own messages.
    void Open(const std::string& type, int level = 2) {
        test::OpenSetupWindow(p, type, level);
        tp.prompter.asked.clear();
    }
    // Collects just the text of every message asked so far, in the order asked. Tests that also
    // check a title, icon or buttons read tp.prompter.asked directly.
    std::vector<std::string> Told() const {
        std::vector<std::string> texts;
        for (const MessageRequest& r : tp.prompter.asked)
            texts.push_back(r.text);
        return texts;
    }
    // Members are initialised in declaration order, so tp must stay declared before p, and p
    // before s. The references p and s bind into tp's program, which must already exist.
    test::TempDir dir;
    test::TestProgram tp;
    Program& p = tp.program;
    VexiSetup& s = p.setup;
};

// Opening a file through the dialog applies its lines to the window and to shared values. It also
// makes the file the current setup file. SetupDir becomes the chosen file's folder, not the
// "/start" the dialog began in, and the unsaved mark is cleared.
TEST_F(FileCommandsTest, OpenReadsTheChosenFile) {
    const std::string path = dir.file("Engine.VXP");
    ASSERT_TRUE(SaveFileAtomic(path, "[VOUTDEF]:1234\r\n[STOICHIO]: 6.4\r\n"));
    p.shared.SetupDir = "/start";
    p.shared.SetupModified = true;
    // A path as the dialog's answer stands for the user choosing that file; std::nullopt stands
    // for Cancel.
    tp.files.openAnswers = {path};
    s.Open_Click();
    ASSERT_EQ(tp.files.opened.size(), 1u);
    const FileRequest& r = tp.files.opened[0];
    EXPECT_EQ(r.title, "Open Setup File");
    EXPECT_EQ(r.filter, "Setup Archive(*.VXP)|*.VXP");
    EXPECT_EQ(r.initialDir, "/start");
    EXPECT_EQ(r.fileName, "");
    EXPECT_EQ(r.defaultExt, "VXP");
    // The file writes "[STOICHIO]: 6.4" with a space before the value, and it still reads as 6.4.
    EXPECT_EQ(s.Vout_NOT.text(), "1234");
    EXPECT_EQ(p.shared.StoichRatio, 6.4);
    EXPECT_EQ(p.shared.SetupFilePath, path);
    EXPECT_EQ(p.shared.SetupDir, dir.path());
    EXPECT_EQ(s.window.caption(), "SETUP (" + path + ")");
    EXPECT_FALSE(p.shared.SetupModified);
    EXPECT_TRUE(Told().empty());
}

// A cancelled dialog says nothing. A file that does not exist gives one critical "Error" message,
// and it changes neither the current file, the unsaved mark nor the caption.
TEST_F(FileCommandsTest, OpenCancelledOrUnreadable) {
    tp.files.openAnswers = {std::nullopt};
    s.Open_Click();
    EXPECT_TRUE(Told().empty());

    const std::string missing = dir.file("gone.VXP");
    tp.files.openAnswers = {missing};
    p.shared.SetupModified = true;
    s.Open_Click();
    ASSERT_EQ(tp.prompter.asked.size(), 1u);
    EXPECT_EQ(tp.prompter.asked[0].text, "Fail to open file " + missing + ": there is no such file");
    EXPECT_EQ(tp.prompter.asked[0].title, "Error");
    EXPECT_EQ(tp.prompter.asked[0].icon, MsgIcon::Critical);
    // "Default.VXP" is the path the fixture's window starts with; nothing in this test set it.
    EXPECT_EQ(p.shared.SetupFilePath, "Default.VXP");
    EXPECT_TRUE(p.shared.SetupModified);
    EXPECT_EQ(s.window.caption(), "SETUP");

    // A folder, a named pipe with no writer and a device are refused at once, never waited on, and
    // the user is told why.
    ASSERT_EQ(::mkfifo(dir.file("pipe.VXP").c_str(), 0600), 0);
    // Each command uses up one dialog answer, so the path is given again before LoadMapFile_Click.
    // Messages pile up across the loop, so only the last one is checked each time.
    for (const std::string& path : {dir.path(), dir.file("pipe.VXP"), std::string("/dev/zero")}) {
        tp.files.openAnswers = {path};
        s.Open_Click();
        EXPECT_EQ(Told().back(), "Fail to open file " + path + ": it is not a regular file");
        tp.files.openAnswers = {path};
        s.LoadMapFile_Click();
        EXPECT_EQ(Told().back(), "Fail to open file " + path + ": it is not a regular file");
    }
    // After all these refused opens, the current setup file is still the one the window started
    // with.
    EXPECT_EQ(p.shared.SetupFilePath, "Default.VXP");
}

// Reading stops at the first line that cannot be applied. The user gets one message naming the
// last line read and the line that stopped it.
TEST_F(FileCommandsTest, OpenThatStopsAtALineSaysWhereOnce) {
    const std::string path = dir.file("Gen2.VXP");
    ASSERT_TRUE(SaveFileAtomic(path, "[VOUTDEF]:1\r\n[HEATER]:YES;NO;900;12\r\n[STOICHIO]: 9\r\n"));
    p.shared.SetupModified = true;
    tp.files.openAnswers = {path};
    s.Open_Click();
    EXPECT_EQ(Told(),
              std::vector<std::string>{"Setup file read up to line 1: line 2 ([HEATER]:) cannot be applied "
                                       "and reading stopped there"});
    EXPECT_EQ(s.Heater_Timeout.text(), "12");
    EXPECT_EQ(p.shared.StoichRatio, 14.57);
    // The command goes on as after a complete read.
    EXPECT_EQ(p.shared.SetupFilePath, path);
    EXPECT_FALSE(p.shared.SetupModified);
    EXPECT_EQ(s.window.caption(), "SETUP (" + path + ")");
}

// A file that Open or the window's load read only in part keeps what was not read: the user is told,
// and a plain Save asks for a name instead of replacing the file with less than it held.
TEST_F(FileCommandsTest, FileReadInPartIsNotReplacedByAPlainSave) {
    // The setup exactly as the window writes it now, used to build a file cut partway through.
    const std::string whole = WriteSetupFile(p);
    struct Case {
        const char* name;
        std::string bytes;
        std::string told;
        bool givesNothing; // the window's load names the file and says the window holds no device's values
    };
    const Case cases[] = {
        {"cut inside a value", whole.substr(0, whole.find("[VOUTDEF]:2500") + 12),
         "Setup file read up to line 13: line 14 has no line end and the file may be cut there", false},
        {"stopped at a line", "[VOUTDEF]:1\r\n[SPEED]: 1E+400\r\n[VOUTHS]:7\r\n",
         "Setup file read up to line 1: line 2 ([SPEED]:) cannot be applied and reading stopped there",
         false},
        {"no setup line", "Orvanel : Data file from Vexilo N\xBA 1\r\nCONFIG\r\nDATA\r\n",
         "Setup file holds no setup line: nothing was read from it", true},
    };
    for (const Case& c : cases) {
        // Each case is read both ways: by the Open command, and by closing and reopening the
        // window with the reload question answered Yes.
        for (bool byLoad : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (byLoad ? ", read by the window's load" : ", opened"));
            const std::string path = dir.file("Part.VXP");
            ASSERT_TRUE(SaveFileAtomic(path, c.bytes));
            tp.prompter.asked.clear();
            tp.files.saved.clear();
            if (byLoad) {
                s.Form_Unload();
                p.shared.SetupFilePath = path;
                tp.prompter.script = {MsgAnswer::Yes};
                s.Form_Load();
                // The first message is always the reload question. Removing it leaves the same
                // messages the Open command would raise.
                tp.prompter.asked.erase(tp.prompter.asked.begin()); // the reload question
            } else {
                tp.files.openAnswers = {path};
                s.Open_Click();
            }
            // Only when the load got nothing from the file is the message wrapped, with "Fail to
            // load file <path>" before it and kHoldsNoDevice after it. Otherwise both ways say the
            // same thing.
            const std::string told = byLoad && c.givesNothing
                                         ? "Fail to load file " + path + "\r\n" + c.told + kHoldsNoDevice
                                         : c.told;
            EXPECT_EQ(Told(), std::vector<std::string>{told});
            // Even a file read only in part becomes the current setup file.
            EXPECT_EQ(p.shared.SetupFilePath, path);

            // Save asks for a name; cancelled, the file stays as it was.
            tp.files.saveAnswers = {std::nullopt};
            s.Save_Click();
            EXPECT_EQ(tp.files.saved.size(), 1u);
            EXPECT_EQ(ReadFileBytes(path), c.bytes);
            // Another name gets the setup; the file read in part still stays, and stays the current one.
            tp.files.saveAnswers = {dir.file("Whole.VXP")};
            // Toolbar button 2 saves as Save does. Here it also asks, writes Whole.VXP and raises
            // the dialog count to 2, while the current file stays Path.
            s.SetupToolBarre_ButtonClick(2);
            EXPECT_EQ(tp.files.saved.size(), 2u);
            EXPECT_EQ(ReadFileBytes(dir.file("Whole.VXP")), WriteSetupFile(p));
            EXPECT_EQ(ReadFileBytes(path), c.bytes);
            // Chosen by name in the dialog, the file is replaced, and then a plain Save writes it again.
            tp.files.saveAnswers = {path};
            // Choosing the partly read file itself in the dialog replaces it, and that is the
            // third dialog. The next plain Save writes without asking, so the count is still 3
            // after it.
            s.Save_Click();
            EXPECT_EQ(ReadFileBytes(path), WriteSetupFile(p));
            s.Vout_NOT.setText("4321");
            s.Save_Click();
            EXPECT_EQ(tp.files.saved.size(), 3u);
            EXPECT_EQ(ReadFileBytes(path), WriteSetupFile(p));
        }
    }
}

// The three bytes EF BB BF are the UTF-8 byte order mark. A setup file, a table file and a library
// file all load as if those bytes were not there, with no message.
TEST_F(FileCommandsTest, EveryFileKindSkipsAByteOrderMark) {
    const std::string bom = "\xEF\xBB\xBF";
    ASSERT_TRUE(SaveFileAtomic(dir.file("Bom.VXP"), bom + "[VOUTDEF]:1234\r\n[VOUTHS]:7\r\n"));
    tp.files.openAnswers = {dir.file("Bom.VXP")};
    s.Open_Click();
    EXPECT_EQ(s.Vout_NOT.text(), "1234");
    EXPECT_TRUE(Told().empty());

    std::string table;
    // 64 values, each " 7;". Whichever value lands in VoutTable[1].In must read 7.
    for (int k = 0; k < 64; ++k)
        table += " 7;";
    ASSERT_TRUE(SaveFileAtomic(dir.file("lib/Bom.TAB"), bom + table + "\r\n"));
    tp.files.openAnswers = {dir.file("lib/Bom.TAB")};
    s.LoadMapFile_Click();
    EXPECT_EQ(p.config.VoutTable[1].In, 7);

    ASSERT_TRUE(
        SaveFileAtomic(dir.file("lib/Boost.lib"),
                       bom + "Boost;0x18FF0A01; 3; 4; 0.5;-10; 0; 1; 1;-100; 2500;kPa; 4227327;YES; 2\r\n"));
    s.RefreshLibraryList();
    // The list holds only Boost.lib, so index 0 selects it. CurrentGridRow picks the CAN grid row
    // that the double click fills.
    s.FileListLib.setListIndex(0);
    s.CurrentGridRow = 3;
    s.FileListLib_DblClick();
    EXPECT_EQ(p.config.ChannelTable[3].Name, "Boost");
    EXPECT_TRUE(Told().empty());
}

// A number beyond a double's range is no value of a table or a channel: the file is refused whole, as
// a file with too few values is.
TEST_F(FileCommandsTest, NumberBeyondADoublesRangeRefusesATableOrLibraryFile) {
    // Only the first of the 64 values is out of range. A refused file therefore changes neither
    // that value nor its neighbour, and the grid cell is not marked as coming from a file.
    std::string table = " 1E+400;";
    for (int k = 1; k < 64; ++k)
        table += " 7;";
    ASSERT_TRUE(SaveFileAtomic(dir.file("lib/Huge.TAB"), table + "\r\n"));
    const auto before = p.config.VoutTable;
    tp.files.openAnswers = {dir.file("lib/Huge.TAB")};
    s.LoadMapFile_Click();
    EXPECT_EQ(p.config.VoutTable[1].In, before[1].In);
    EXPECT_EQ(p.config.VoutTable[2].In, before[2].In);
    EXPECT_NE(s.GrilleConversion.cellColour(1, 1), FromFileColour);

    ASSERT_TRUE(SaveFileAtomic(dir.file("lib/Huge.lib"),
                               "Huge;0x100; 1; 2; 1E+400; 0; 0; 1; 0; 0; 5000;mV; 255;NO; 0\r\n"));
    s.RefreshLibraryList();
    s.FileListLib.setListIndex(0);
    s.CurrentGridRow = 3;
    // The whole row is kept as its formatted line, so the check covers every field of the channel,
    // not just one.
    const std::string row = FormatChannelLine(p, 3);
    s.FileListLib_DblClick();
    EXPECT_EQ(Told(), std::vector<std::string>{"Channel Library file not find"});
    EXPECT_EQ(FormatChannelLine(p, 3), row);
}

// Save as shows its own dialog strings, which differ in case and spacing from Open's. It starts
// with the file name "Default" and no folder. The copy clears the unsaved mark and marks the CAN
// grid as coming from a file, but the caption and the current file do not change.
TEST_F(FileCommandsTest, SaveAsWritesTheChosenFileAndKeepsTheCurrentOne) {
    p.shared.SetupFilePath = dir.file("Current.VXP");
    p.shared.SetupModified = true;
    s.Vout_NOT.setText("3333");
    tp.files.saveAnswers = {dir.file("Copy.VXP")};
    EXPECT_EQ(s.Save_as_Click(), SaveOutcome::Saved);
    ASSERT_EQ(tp.files.saved.size(), 1u);
    const FileRequest& r = tp.files.saved[0];
    EXPECT_EQ(r.title, "Save as");
    EXPECT_EQ(r.filter, "Setup archive (*.VXP)|*.VXP");
    EXPECT_EQ(r.initialDir, "");
    EXPECT_EQ(r.fileName, "Default");
    EXPECT_EQ(r.defaultExt, "VXP");
    EXPECT_EQ(ReadFileBytes(dir.file("Copy.VXP")), WriteSetupFile(p));
    EXPECT_FALSE(p.shared.SetupModified);
    EXPECT_EQ(s.GrilleCan.cellColour(1, 1), FromFileColour);
    EXPECT_EQ(s.window.caption(), "SETUP");

    // Save goes on writing the current file, not the copy.
    s.Vout_NOT.setText("4444");
    // The dialog count stays at 1: Save writes Current.VXP straight away, and the copy keeps the
    // 3333 it was written with.
    s.Save_Click();
    EXPECT_NE(ReadFileBytes(dir.file("Current.VXP"))->find("[VOUTDEF]:4444\r\n"), std::string::npos);
    EXPECT_NE(ReadFileBytes(dir.file("Copy.VXP"))->find("[VOUTDEF]:3333\r\n"), std::string::npos);
    EXPECT_EQ(tp.files.saved.size(), 1u);

    // A cancelled Save as reports Cancelled, leaves the setup marked unsaved and says nothing.
    tp.files.saveAnswers = {std::nullopt};
    p.shared.SetupModified = true;
    EXPECT_EQ(s.Save_as_Click(), SaveOutcome::Cancelled);
    EXPECT_TRUE(p.shared.SetupModified);
    EXPECT_TRUE(Told().empty());
}

// With no current file, the toolbar save asks for a name and writes there, but the current file
// stays empty.
TEST_F(FileCommandsTest, SaveWithoutACurrentFileAsksForOne) {
    p.shared.SetupFilePath.clear();
    tp.files.saveAnswers = {dir.file("New.VXP")};
    s.SetupToolBarre_ButtonClick(2);
    EXPECT_EQ(tp.files.saved.size(), 1u);
    EXPECT_TRUE(fs::exists(dir.file("New.VXP")));
    EXPECT_TRUE(p.shared.SetupFilePath.empty());
}

// The default file is the bare name Default.VXP, so it lands in the process's working folder. The
// working folder is set back before the check, so later tests run where they began.
TEST_F(FileCommandsTest, DefaultSetupFileIsABareNameInTheCurrentFolder) {
    const fs::path before = fs::current_path();
    fs::current_path(dir.path());
    s.SetupToolBarre_ButtonClick(2);
    fs::current_path(before);
    EXPECT_EQ(ReadFileBytes(dir.file("Default.VXP")), WriteSetupFile(p));
}

// Values are set through controls, through a channel line and directly in config. Then one program
// saves them and a second, fresh program opens the file, and both must write identical bytes.
TEST_F(FileCommandsTest, ToolbarOpenAndSaveMakeARoundTrip) {
    s.ListeProtocoles.setListIndex(2);
    s.Check_FastMode.setValue(1);
    s.Text_HC[1].setText("1.85");
    s.W_Stoichio.typeText("14.2");
    s.Field_Validate(s.W_Stoichio);
    // These edits go straight into config, bypassing the grids, so the round trip also covers
    // values that no control holds.
    ASSERT_TRUE(ParseChannelLine(p, 4, "Oil;0x3A0; 5; 6; 1;-40; 0; 1; 0;-40; 160;C; 33023;YES; 1"));
    p.config.VoutTable[7].Out = -321;
    p.config.ChannelConversionTables[4][9].In = 777;
    p.shared.SetupFilePath = dir.file("Trip.VXP");
    s.SetupToolBarre_ButtonClick(2);
    const std::string saved = WriteSetupFile(p);

    // The second program starts from its own defaults, so every value it matches came from
    // Trip.VXP. It shares AppPath with the first program.
    test::TestProgram other;
    Program& q = other.program;
    q.shared.AppPath = dir.path();
    test::OpenSetupWindow(q, "QX3", 2);
    other.files.openAnswers = {dir.file("Trip.VXP")};
    q.setup.SetupToolBarre_ButtonClick(1);
    EXPECT_EQ(WriteSetupFile(q), saved);
    EXPECT_EQ(q.setup.Text_HC[1].text(), "1.85");
    EXPECT_EQ(q.config.ChannelTable[4].Name, "Oil");
    EXPECT_EQ(q.config.ChannelConversionTables[4][9].In, 777);
    // The stoichiometric field reads back with a leading space, and the test pins that exact text.
    EXPECT_EQ(q.setup.W_Stoichio.text(), " 14.2");
}

// A save that fails tells which step failed, keeps the old file byte for byte, and leaves the setup
// marked unsaved.
TEST_F(FileCommandsTest, FailedSavesKeepTheOldFile) {
    // The explicit length keeps the embedded \x00 byte, which would otherwise end the literal. The
    // old file thus holds bytes beyond plain text, and they must survive a failed save unchanged.
    const std::string old("[VOUTDEF]:old\r\n\xBA\x00\xFF\r\n", 19);
    struct Case {
        const char* name;
        // Sets up the situation in a fresh folder and returns the path the save will target.
        std::function<std::string(const std::string& folder)> prepare; // returns the target path
        const char* told;
        // Permission bits do not stop a superuser's writes, so the two read-only cases run the
        // save through test::RunAsOrdinaryUser.
        bool asOrdinaryUser;
    };
    const Case cases[] = {
        {"a folder in place of the file",
         [](const std::string& folder) {
             fs::create_directory(folder + "/Setup.VXP");
             return folder + "/Setup.VXP";
         },
         "Fail to open file ", false},
        {"a read-only folder",
         [&old](const std::string& folder) {
             SaveFileAtomic(folder + "/Setup.VXP", old);
             // The folder can still be listed and entered, but no entry can be created, removed or
             // renamed in it. The old file itself stays writable.
             fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
             return folder + "/Setup.VXP";
         },
         "Fail to open file ", true},
        {"a read-only file",
         [&old](const std::string& folder) {
             SaveFileAtomic(folder + "/Setup.VXP", old);
             // Here the folder is writable and only the file is read-only.
             fs::permissions(folder + "/Setup.VXP", fs::perms::owner_read);
             return folder + "/Setup.VXP";
         },
         "Fail to open file ", true},
        {"a missing folder", [](const std::string& folder) { return folder + "/none/Setup.VXP"; },
         "Fail to open file ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir place;
        const std::string path = c.prepare(place.path());
        // Recorded before the save. Cases with an old file check its bytes; the others check that
        // no regular file appeared. In the folder case the path is a directory, so hadFile is
        // false.
        const bool hadFile = fs::is_regular_file(path);
        p.shared.SetupFilePath = path;
        tp.prompter.asked.clear();
        auto save = [&] {
            p.shared.SetupModified = true;
            s.Save_Click();
            // Joins the last message and the unsaved mark into one string, so a single comparison
            // checks both.
            std::string out = Told().empty() ? "nothing told" : Told().back();
            return out + (p.shared.SetupModified ? "|modified" : "|saved");
        };
        // Whichever way it runs, the save sees the same setup.
        std::string outcome = c.asOrdinaryUser ? test::RunAsOrdinaryUser(place.path(), save) : save();
        // Gives the owner full rights on the folder again, keeping its other bits, so the
        // temporary folder can be removed.
        fs::permissions(place.path(), fs::perms::owner_all, fs::perm_options::add);
        EXPECT_EQ(outcome, c.told + path + "|modified");
        if (hadFile)
            EXPECT_EQ(ReadFileBytes(path), old);
        else
            EXPECT_FALSE(fs::is_regular_file(path));
    }
}

// The old file is 100 bytes, and the limit below is 512, so writing the full setup fails partway.
// Both the error and the old file's survival can be checked.
TEST_F(FileCommandsTest, WriteFailingMidwayIsToldAsAFailedSave) {
    const std::string path = dir.file("Big.VXP");
    const std::string old(100, 'o');
    ASSERT_TRUE(SaveFileAtomic(path, old));
    p.shared.SetupFilePath = path;
    p.shared.SetupModified = true;
    // A file-size limit stops the write partway, as a full disk would.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // SIGXFSZ is ignored so that exceeding the size limit makes the write fail with an error
    // instead of ending the test process.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft
    // limit back afterwards.
    small.rlim_cur = 512;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    s.Save_Click();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    // A write that fails partway gets its own "Fail to save file" message with an exclamation
    // icon, unlike the critical "Fail to open file" messages.
    EXPECT_EQ(Told(), std::vector<std::string>{"Fail to save file " + path});
    EXPECT_EQ(tp.prompter.asked[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(ReadFileBytes(path), old);
    EXPECT_TRUE(p.shared.SetupModified);
    EXPECT_NE(s.GrilleCan.cellColour(1, 1), FromFileColour);
}

// Yes to the reload question loads the last file and shows its path in the caption. Loaded fields
// are marked as coming from a file, and the setup counts as saved.
TEST_F(FileCommandsTest, LoadReloadsTheLastSetupFileOnYes) {
    const std::string path = dir.file("Last.VXP");
    ASSERT_TRUE(SaveFileAtomic(path, "[RICHHS]:0.7\r\n"));
    p.shared.SetupFilePath = path;
    tp.prompter.script = {MsgAnswer::Yes};
    s.Form_Load();
    EXPECT_EQ(s.Rich_HS.text(), "0.7");
    EXPECT_EQ(s.Rich_HS.backColour(), FromFileColour);
    EXPECT_EQ(s.window.caption(), "SETUP (" + path + ")");
    EXPECT_FALSE(p.shared.SetupModified);
    // The window is closed so the next Form_Load asks the reload question again.
    s.Form_Unload();

    // A last file that is gone is named, and the window is said to hold no device's values.
    p.shared.SetupFilePath = dir.file("gone.VXP");
    tp.prompter.asked.clear();
    tp.prompter.script = {MsgAnswer::Yes};
    s.Form_Load();
    // The failure message for a missing last file ends with kHoldsNoDevice directly. It has no
    // "Fail to load file" line before it, unlike a file that held no setup line.
    EXPECT_EQ(Told(), (std::vector<std::string>{"Would you load last Setup file?",
                                                "Fail to open file " + dir.file("gone.VXP") +
                                                    ": there is no such file" + kHoldsNoDevice}));
    EXPECT_EQ(s.window.caption(), "SETUP");
    EXPECT_EQ(s.Rich_HS.text(), "0");
}

// Closing with unsaved changes and Yes to the question shows the Save as dialog, writes the chosen
// file and closes the window.
TEST_F(FileCommandsTest, ClosingWithUnsavedChangesOffersSaveAs) {
    p.shared.SetupModified = true;
    tp.prompter.script = {MsgAnswer::Yes};
    tp.files.saveAnswers = {dir.file("Closing.VXP")};
    s.Form_Unload();
    EXPECT_EQ(tp.files.saved.size(), 1u);
    EXPECT_TRUE(fs::exists(dir.file("Closing.VXP")));
    EXPECT_FALSE(p.shared.SetupOpen);
}

// Closing with unsaved edits and Yes to the question: a Save as that did not happen, cancelled or
// failed to write, keeps the window open with its edits (a failure says so); a save done closes it, and
// the file just written is the setup file the settings remember.
TEST_F(FileCommandsTest, ClosingKeepsTheWindowOpenUnlessItsSaveIsDone) {
    // A folder with the file's name makes the save there fail.
    fs::create_directory(dir.file("Taken.VXP")); // a folder where the file should go
    const std::string before = p.shared.SetupFilePath;
    struct Case {
        const char* name;
        std::optional<std::string> chosen;
        bool closes;
        const char* lastTold;
    };
    // The closing case comes last, so each earlier case starts with the window still open. After a
    // cancel, the last message is still the save question; a failed write adds one more message.
    const Case cases[] = {
        {"cancelled", std::nullopt, false, "Data not save. Do you want to save them?"},
        {"failed", dir.file("Taken.VXP"), false,
         "The setup could not be saved. The setup window stays open with your changes."},
        {"done", dir.file("Closing.VXP"), true, "Data not save. Do you want to save them?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s.Vout_NOT.setText("2600");
        p.shared.SetupModified = true;
        tp.prompter.asked.clear();
        tp.prompter.script = {MsgAnswer::Yes};
        tp.files.saveAnswers = {c.chosen};
        // Form_Unload returns whether the window closed. loaded, SetupOpen and the unsaved mark
        // all follow that result, and the typed 2600 stays in every case.
        EXPECT_EQ(s.Form_Unload(), c.closes);
        EXPECT_EQ(s.loaded, !c.closes);
        EXPECT_EQ(p.shared.SetupOpen, !c.closes);
        EXPECT_EQ(p.shared.SetupModified, !c.closes);
        EXPECT_EQ(s.Vout_NOT.text(), "2600");
        ASSERT_FALSE(Told().empty());
        EXPECT_EQ(Told().back(), c.lastTold);
        // Only a save that was done changes the remembered setup file, and it becomes the file
        // just written.
        EXPECT_EQ(p.shared.SetupFilePath, c.closes ? *c.chosen : before);
    }
    EXPECT_TRUE(fs::exists(dir.file("Closing.VXP")));
}

// The table-file dialogs start in the lib folder. The saved file holds exactly what WriteTableFile
// gives for the output table.
TEST_F(FileCommandsTest, TableFileOfTheOutputTable) {
    tp.files.saveAnswers = {dir.file("lib/Default.TAB")};
    s.SaveMapFile_Click();
    ASSERT_EQ(tp.files.saved.size(), 1u);
    const FileRequest& r = tp.files.saved[0];
    EXPECT_EQ(r.title, "Save as");
    EXPECT_EQ(r.filter, "Setup archive (*.TAB)|*.TAB");
    EXPECT_EQ(r.initialDir, dir.file("lib"));
    EXPECT_EQ(r.fileName, "Default");
    EXPECT_EQ(r.defaultExt, "TAB");
    EXPECT_EQ(ReadFileBytes(dir.file("lib/Default.TAB")), WriteTableFile(p.config, kVoutTableNumber));

    // VoutTable[5].In was saved as 200, so loading must put 200 back in place of this 0. Rows 1 to
    // 32 are marked as coming from a file, and the setup counts as saved.
    p.config.VoutTable[5].In = 0;
    tp.files.openAnswers = {dir.file("lib/Default.TAB")};
    s.LoadMapFile_Click();
    ASSERT_EQ(tp.files.opened.size(), 1u);
    EXPECT_EQ(tp.files.opened[0].title, "Open Setup File");
    EXPECT_EQ(tp.files.opened[0].filter, "Setup Archive(*.TAB)|*.TAB");
    EXPECT_EQ(tp.files.opened[0].initialDir, dir.file("lib"));
    EXPECT_EQ(tp.files.opened[0].fileName, "");
    EXPECT_EQ(p.config.VoutTable[5].In, 200);
    for (int row = 1; row <= 32; ++row)
        EXPECT_EQ(s.GrilleConversion.cellColour(row, 1), FromFileColour);
    EXPECT_FALSE(p.shared.SetupModified);

    // A missing table file gets the same critical "no such file" message as a missing setup file.
    tp.files.openAnswers = {dir.file("lib/none.TAB")};
    s.LoadMapFile_Click();
    EXPECT_EQ(Told(), std::vector<std::string>{"Fail to open file " + dir.file("lib/none.TAB") +
                                               ": there is no such file"});
    EXPECT_EQ(tp.prompter.asked[0].icon, MsgIcon::Critical);
}

// The selected tab decides which display table is saved and which is loaded. Table 2's row 16 is
// saved as 16 × -3 = -48 and loads into table 5 marked FromFile, while table 1 keeps its value.
TEST_F(FileCommandsTest, TableFileOfTheSelectedDisplayTable) {
    Open("KMV");
    for (int k = 1; k <= 16; ++k)
        p.config.ChannelConversionTables[2][static_cast<size_t>(k)].Out = static_cast<std::int16_t>(k * -3);
    const std::int16_t otherTable = p.config.ChannelConversionTables[1][16].Out;
    s.TabStripCarto.setSelected(2);
    tp.files.saveAnswers = {dir.file("lib/T2.TAB")};
    s.SaveMapFile_Click();
    s.TabStripCarto.setSelected(5);
    tp.files.openAnswers = {dir.file("lib/T2.TAB")};
    s.LoadMapFile_Click();
    EXPECT_EQ(p.config.ChannelConversionTables[5][16].Out, -48);
    EXPECT_EQ(p.config.ChannelConversionTables[5][16].OutState, CellState::FromFile);
    EXPECT_EQ(p.config.ChannelConversionTables[1][16].Out, otherTable);
}

// For these device types, the table save shows no dialog and writes no file, although an answer is
// ready.
TEST_F(FileCommandsTest, DevicesWithoutATableSaveNoTableFile) {
    for (const char* type : {"GRV", "KRB"}) {
        Open(type);
        tp.files.saved.clear();
        tp.files.saveAnswers = {dir.file("lib/Default.TAB")};
        s.SaveMapFile_Click();
        EXPECT_TRUE(tp.files.saved.empty()) << type;
        EXPECT_FALSE(fs::exists(dir.file("lib/Default.TAB"))) << type;
    }
}

// The library file is named after the row's channel plus ".lib" and holds that channel as one
// CRLF-ended line. The user is told "channel saved" with no icon, and the list shows the new file.
TEST_F(FileCommandsTest, AddToLibraryWritesTheChannelOfTheRow) {
    s.CurrentGridRow = 1;
    s.AddToLibrary_Click();
    EXPECT_EQ(ReadFileBytes(dir.file("lib/CAN1.lib")),
              "CAN1;0x100; 1; 2; 1; 0; 0; 1; 0; 0; 5000;mV; 255;NO; 0\r\n");
    ASSERT_EQ(Told(), std::vector<std::string>{"channel saved"});
    EXPECT_EQ(tp.prompter.asked[0].icon, MsgIcon::None);
    EXPECT_EQ(s.FileListLib.items(), std::vector<std::string>{"CAN1.lib"});

    // Saving it again asks first; Cancel keeps the old file.
    ASSERT_TRUE(ParseChannelLine(p, 1, "CAN1;0x222; 1; 2; 1; 0; 0; 1; 0; 0; 5000;mV; 255;NO; 0"));
    // A second save of the same name asks with OK and Cancel. Cancel keeps the 0x100 file, and OK
    // replaces it with 0x222.
    tp.prompter.asked.clear();
    tp.prompter.script = {MsgAnswer::Cancel};
    s.AddToLibrary_Click();
    ASSERT_EQ(Told(), std::vector<std::string>{"File exist. Overwrite?"});
    EXPECT_EQ(tp.prompter.asked[0].title, "Lib file exist");
    EXPECT_EQ(tp.prompter.asked[0].buttons, MsgButtons::OkCancel);
    EXPECT_NE(ReadFileBytes(dir.file("lib/CAN1.lib"))->find("0x100"), std::string::npos);
    tp.prompter.script = {MsgAnswer::Ok};
    s.AddToLibrary_Click();
    EXPECT_NE(ReadFileBytes(dir.file("lib/CAN1.lib"))->find("0x222"), std::string::npos);
}

// A channel named beyond ASCII: its file is named as the file system spells the name, its line stays
// the program's text, and the list shows the name as the channel has it.
TEST_F(FileCommandsTest, AddToLibraryNamesTheFileAsTheFileSystemSpellsTheChannel) {
    // Each byte above 127 in a channel's name becomes two bytes in the file name, while a plain
    // name like Boost is used as it is.
    struct Case {
        const char* channel; // the program's text
        const char* file;    // the file system's spelling
    };
    const Case cases[] = {
        {"Temp\xE9rature", "Temp\xC3\xA9rature.lib"},
        {"K\xFChler", "K\xC3\xBChler.lib"},
        {"Boost", "Boost.lib"},
    };
    std::vector<std::string> files;
    int row = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(ParseChannelLine(
            p, row, std::string(c.channel) + ";0x100; 1; 2; 1; 0; 0; 1; 0; 0; 5000;mV; 255;NO; 0"));
        tp.prompter.asked.clear();
        // Each case uses its own row, 1, 2 and then 3, so no case overwrites another's channel.
        s.CurrentGridRow = row++;
        s.AddToLibrary_Click();
        ASSERT_EQ(Told(), std::vector<std::string>{"channel saved"});
        EXPECT_EQ(ReadFileBytes(dir.file(std::string("lib/") + c.file)),
                  std::string(c.channel) + ";0x100; 1; 2; 1; 0; 0; 1; 0; 0; 5000;mV; 255;NO; 0\r\n");
        files.push_back(c.file);
    }
    // Sorted and compared as wholes, so the lib folder holds exactly these three files and nothing
    // else.
    std::vector<std::string> there;
    for (const fs::directory_entry& e : fs::directory_iterator(dir.file("lib")))
        there.push_back(e.path().filename().string());
    std::sort(there.begin(), there.end());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(there, files);
    // The list shows names as the channels spell them, not as the files on disk spell them.
    EXPECT_EQ(s.FileListLib.items(),
              (std::vector<std::string>{"Boost.lib", "K\xFChler.lib", "Temp\xE9rature.lib"}));
}

TEST_F(FileCommandsTest, LibraryNamesThatWouldLeaveTheFolderAreRefused) {
    const std::string kUnsafeName =
        "Library file not saved: the channel's name cannot name a file (it is \".\" "
        "or \"..\", or holds \"/\", \"\\\", \":\" or a control character)";
    // Each name has a slash, a backslash, a colon, a control character, or is "." or "..". All of
    // them get the same critical message titled "Lib file error".
    for (const char* name : {"a/b", "../x", "C:x", "..", ".", "back\\slash", "bell\a"}) {
        ASSERT_TRUE(
            ParseChannelLine(p, 2, std::string(name) + ";0x100; 1; 2; 1; 0; 0; 1; 0; 0; 5000;mV; 255;NO; 0"));
        tp.prompter.asked.clear();
        s.CurrentGridRow = 2;
        s.AddToLibrary_Click();
        ASSERT_EQ(Told(), std::vector<std::string>{kUnsafeName}) << name;
        EXPECT_EQ(tp.prompter.asked[0].title, "Lib file error");
        EXPECT_EQ(tp.prompter.asked[0].icon, MsgIcon::Critical);
    }
    EXPECT_TRUE(s.FileListLib.items().empty());
    // x.lib in the program folder is where "../x" would have led.
    EXPECT_FALSE(fs::exists(dir.file("x.lib")));
    // An empty name gives the file ".lib".
    ASSERT_TRUE(ParseChannelLine(p, 2, ";0x100; 1; 2; 1; 0; 0; 1; 0; 0; 5000;mV; 255;NO; 0"));
    // An empty name is not refused: it makes a file named ".lib".
    s.AddToLibrary_Click();
    EXPECT_TRUE(fs::exists(dir.file("lib/.lib")));
}

// A fresh install has no library folder: the first channel added makes it.
TEST(AddToLibraryOnAFreshInstall, MakesTheLibraryFolder) {
    // Unlike the fixture, this program folder has no lib folder until the first channel is added.
    test::TempDir fresh;
    test::TestProgram tp;
    Program& p = tp.program;
    p.shared.AppPath = fresh.path();
    test::OpenSetupWindow(p, "QX3", 2);
    tp.prompter.asked.clear();
    p.setup.CurrentGridRow = 1;
    p.setup.AddToLibrary_Click();
    ASSERT_EQ(tp.prompter.asked.size(), 1u);
    EXPECT_EQ(tp.prompter.asked[0].text, "channel saved");
    EXPECT_EQ(ReadFileBytes(fresh.file("lib/CAN1.lib")),
              "CAN1;0x100; 1; 2; 1; 0; 0; 1; 0; 0; 5000;mV; 255;NO; 0\r\n");
    EXPECT_EQ(p.setup.FileListLib.items(), std::vector<std::string>{"CAN1.lib"});
}

// Where the library file still cannot be saved, the user is told why, and nothing is left behind.
TEST_F(FileCommandsTest, LibraryFileNotSavedSaysWhy) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::string reason; // what the message says after "Library file not saved: "
    };
    // The messages end with the system's own error text. The first case shows that the lib folder
    // is made only in an existing program folder, never with its parents, so "gone" must still not
    // exist afterwards.
    const Case cases[] = {
        {"program folder gone", [&] { p.shared.AppPath = dir.file("gone"); },
         "cannot make the folder " + dir.file("gone/lib") + ": No such file or directory"},
        {"a file where the folder belongs",
         [&] {
             p.shared.AppPath = dir.path();
             fs::remove_all(dir.file("lib"));
             ASSERT_TRUE(SaveFileAtomic(dir.file("lib"), "not a folder\r\n"));
         },
         "cannot create a file in " + dir.file("lib") + ": Not a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each arrangement changes AppPath or the lib folder before the save. The second case sets
        // AppPath back to the temporary folder, which the first case had changed.
        c.arrange();
        tp.prompter.asked.clear();
        s.CurrentGridRow = 1;
        s.AddToLibrary_Click();
        ASSERT_EQ(Told(), std::vector<std::string>{"Library file not saved: " + c.reason});
        EXPECT_EQ(tp.prompter.asked[0].title, "Lib file error");
        EXPECT_EQ(tp.prompter.asked[0].icon, MsgIcon::Critical);
        EXPECT_TRUE(s.FileListLib.items().empty());
    }
    EXPECT_FALSE(fs::exists(dir.file("gone")));
}

// A link in the library folder could send the save anywhere, so it is refused like an unsafe name,
// whether it points at a file or nowhere.
TEST_F(FileCommandsTest, LibraryLinksAreRefused) {
    ASSERT_TRUE(SaveFileAtomic(dir.file("outside.txt"), "keep\r\n"));
    struct Case {
        const char* what;
        std::string target;
    } cases[] = {{"dangling link", dir.file("elsewhere/new.txt")},
                 {"link to a file outside", dir.file("outside.txt")}};
    fs::create_directory(dir.file("elsewhere"));
    for (const Case& c : cases) {
        // std::filesystem::remove on a link removes the link itself. Each case therefore starts
        // with only its own link in place.
        fs::remove(dir.file("lib/CAN1.lib"));
        fs::create_symlink(c.target, dir.file("lib/CAN1.lib"));
        tp.prompter.asked.clear();
        s.CurrentGridRow = 1;
        s.AddToLibrary_Click();
        ASSERT_EQ(Told(), std::vector<std::string>{"Library file not saved: " + dir.file("lib/CAN1.lib") +
                                                   " is a link, which could lead the save out of the library "
                                                   "folder"})
            << c.what;
        EXPECT_EQ(tp.prompter.asked[0].title, "Lib file error");
        // The link is left where it was, and its target is neither created nor written.
        EXPECT_TRUE(fs::is_symlink(dir.file("lib/CAN1.lib"))) << c.what;
    }
    EXPECT_FALSE(fs::exists(dir.file("elsewhere/new.txt")));
    EXPECT_EQ(ReadFileBytes(dir.file("outside.txt")), "keep\r\n");
}

TEST_F(FileCommandsTest, LibraryListLoadsIntoTheClickedRow) {
    ASSERT_TRUE(SaveFileAtomic(
        dir.file("lib/Boost.lib"),
        "Boost;0x18FF0A01; 3; 4; 0.5;-10; 0; 1; 1;-100; 2500;kPa; 4227327;YES; 2\r\nsecond line\r\n"));
    ASSERT_TRUE(SaveFileAtomic(dir.file("lib/Empty.lib"), ""));
    s.RefreshLibraryList();
    EXPECT_EQ(s.FileListLib.items(), (std::vector<std::string>{"Boost.lib", "Empty.lib"}));
    // The list opens at the popup point, offset by the grid's and the CAN frame's positions. With
    // 300 and 500, it lands 300 to the right and 500 below the grid's corner within the frame.
    s.LibraryPopupX = 300;
    s.LibraryPopupY = 500;
    s.SelFromLibrary_Click();
    EXPECT_TRUE(s.FileListLib.visible());
    EXPECT_EQ(s.FileListLib.left(), s.CAN_SETUP.left() + s.GrilleCan.left() + 300);
    EXPECT_EQ(s.FileListLib.top(), s.CAN_SETUP.top() + s.GrilleCan.top() + 500);

    const Colour row2Colour = s.GrilleCan.cellColour(2, 1);
    s.CurrentGridRow = 3;
    s.FileListLib.setListIndex(0);
    s.FileListLib_DblClick();
    EXPECT_EQ(p.config.ChannelTable[3].Name, "Boost");
    EXPECT_EQ(p.config.ChannelTable[3].Map, 2);
    EXPECT_EQ(p.main.DisplayLabel[15].caption(), "Boost");
    // All 14 columns of the loaded row are marked as changed, other rows keep their colour, the
    // list hides, and the setup is still not marked unsaved.
    for (int c = 1; c <= 14; ++c)
        EXPECT_EQ(s.GrilleCan.cellColour(3, c), ChangedColour) << c;
    EXPECT_EQ(s.GrilleCan.cellColour(2, 1), row2Colour);
    EXPECT_FALSE(s.FileListLib.visible());
    EXPECT_FALSE(p.shared.SetupModified);

    // An empty file leaves the row's channel as it was.
    s.CurrentGridRow = 4;
    // An empty library file gives the "not find" message and leaves the row's channel CAN4 as it
    // was.
    s.FileListLib.setListIndex(1);
    s.FileListLib_DblClick();
    EXPECT_EQ(Told(), std::vector<std::string>{"Channel Library file not find"});
    EXPECT_EQ(p.config.ChannelTable[4].Name, "CAN4");
}

TEST_F(FileCommandsTest, LibraryListKeys) {
    ASSERT_TRUE(SaveFileAtomic(dir.file("lib/A.lib"), "A;0x1\r\n"));
    ASSERT_TRUE(SaveFileAtomic(dir.file("lib/B.lib"), "B;0x2\r\n"));
    s.RefreshLibraryList();
    s.SelFromLibrary_Click();
    s.FileListLib_KeyPress(8); // nothing chosen: nothing deleted
    EXPECT_EQ(s.FileListLib.count(), 2);
    s.FileListLib.setListIndex(0);
    // Key 8, the backspace code, deletes the selected library file from disk and from the list
    // without asking.
    s.FileListLib_KeyPress(8);
    EXPECT_FALSE(fs::exists(dir.file("lib/A.lib")));
    EXPECT_EQ(s.FileListLib.items(), std::vector<std::string>{"B.lib"});
    EXPECT_TRUE(Told().empty());
    // Esc only hides the list.
    s.FileListLib_KeyPress(keys::Esc);
    EXPECT_FALSE(s.FileListLib.visible());
}

// Whatever a library file holds, the row gets a whole channel from it or keeps the one it had.
TEST_F(FileCommandsTest, AnyLibraryFileLoadsAWholeChannelOrNone) {
    // The fixed seed makes every run try the same 100 files.
    std::mt19937 random(4242);
    for (int k = 0; k < 100; ++k) {
        std::string bytes;
        const int length = static_cast<int>(random() % 200);
        for (int b = 0; b < length; ++b) {
            static const char kPool[] = ";;;;0123456789 .-eEYESNO\r\n\xBA\xFF";
            // In 3 of 4 draws the byte comes from the pool, excluding its closing NUL, to make
            // line-like text; otherwise it is any byte from 0 to 255.
            bytes += random() % 4 ? kPool[random() % (sizeof kPool - 1)] : static_cast<char>(random() % 256);
        }
        ASSERT_TRUE(SaveFileAtomic(dir.file("lib/Any.lib"), bytes));
        s.RefreshLibraryList();
        s.FileListLib.setListIndex(0);
        s.CurrentGridRow = 6;
        const std::string before = FormatChannelLine(p, 6);
        tp.prompter.asked.clear();
        s.FileListLib_DblClick();
        // A file that gives a message must leave the row unchanged, and the message must be one of
        // the two allowed ones. A load that says nothing is also allowed.
        if (!Told().empty()) {
            const std::string cut =
                "Library file not read: line 1 has no line end and the file may be cut there";
            EXPECT_THAT(Told(),
                        ::testing::ElementsAre(::testing::AnyOf("Channel Library file not find", cut)));
            EXPECT_EQ(FormatChannelLine(p, 6), before);
        }
        // What the row holds is always a line that reads back as itself.
        const std::string now = FormatChannelLine(p, 6);
        ASSERT_TRUE(ParseChannelLine(p, 6, now));
        EXPECT_EQ(FormatChannelLine(p, 6), now);
    }
}

} // namespace
} // namespace vx
