// The data-file commands New, Open, Save and Save As on real files, and the folder of a path.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "ChartTestSupport.h"
#include "base/TextFile.h"
#include "chart/ChartInternal.h"
#include "support/FileContent.h"
#include "support/OrdinaryUser.h"

namespace vx::test {
namespace {

namespace fs = std::filesystem;

// A trailing "/" is dropped before the last part is cut off, so "/home/user/runs/" gives
// "/home/user". A path with no "/" comes back whole, and a path with a "/" only at its start gives
// "/".
TEST(DirectoryOfPath, FolderPartOfAPath) {
    // Only "/" separates folders: a backslash belongs to the name it stands in.
    const std::pair<const char*, const char*> cases[] = {
        {"/home/user/runs/test.DA1", "/home/user/runs"},
        {"/test.DA1", "/"},
        {"runs/test.DA1", "runs"},
        {"test.DA1", "test.DA1"},
        {"/home/user/runs/", "/home/user"},
        {"/home/user/rec\\1.DA1", "/home/user"},
        {"/home/user\\mixed/x.DA1", "/home/user\\mixed"},
        {"C:\\data\\run\\test.DA1", "C:\\data\\run\\test.DA1"},
    };
    for (const auto& [path, folder] : cases) {
        // Preset to a marker, so each case shows that the output was written.
        std::string out = "unchanged";
        DirectoryOfPath(path, out);
        EXPECT_EQ(out, folder) << path;
    }
    // An empty path writes nothing: the output keeps whatever it held.
    std::string out = "unchanged";
    DirectoryOfPath("", out);
    EXPECT_EQ(out, "unchanged");
}

// A "/" is added only when the folder does not already end in one, so a trailing backslash still
// gets a "/". An empty folder gives the bare name.
TEST(JoinPath, OnlyASlashEndsAFolder) {
    const std::tuple<const char*, const char*> cases[] = {
        {"/home/user/runs", "/home/user/runs/Default.DA1"},
        {"/home/user/runs/", "/home/user/runs/Default.DA1"},
        {"/home/user/rec\\", "/home/user/rec\\/Default.DA1"},
        {"", "Default.DA1"},
    };
    for (const auto& [dir, joined] : cases)
        EXPECT_EQ(chart::JoinPath(dir, "Default.DA1"), joined) << dir;
}

// A program recording into a fresh folder of its own.
struct CommandProgram : ChartProgram {
    CommandProgram() {
        // The random seed and the test's name make a folder per test and per run; anything left
        // from an earlier run is removed before the folder is created again.
        dir = fs::temp_directory_path() /
              ("vexilo-chart-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        program.shared.DataDir = dir.string();
        // Any question the test did not script is answered Cancel.
        prompter.defaultAnswer = MsgAnswer::Cancel;
    }
    ~CommandProgram() { fs::remove_all(dir); }
    std::string path(const std::string& name) const { return (dir / name).string(); }
    fs::path dir;
};

// A program that has only recorded, with no file chosen yet, must ask for a name on its first
// Save: the Save As dialog offers "Default" in the data folder.
TEST(DataCommands, SaveAfterStartUpAsksForAName) {
    CommandProgram t;
    Program& p = t.program;
    t.recordCounting(10);
    // Set beforehand so the test can show that saving data leaves the setup flag as it was.
    p.shared.SetupModified = true;
    t.files.saveAnswers = {t.path("run1.DA1")};
    p.main.DataSave_Click();
    ASSERT_EQ(t.files.saved.size(), 1u);
    const FileRequest& r = t.files.saved[0];
    EXPECT_EQ(r.title, "Save as");
    EXPECT_EQ(r.filter, "Setup archive (*.DA1)|*.DA1");
    EXPECT_EQ(r.fileName, "Default");
    EXPECT_EQ(r.defaultExt, "DA1");
    EXPECT_EQ(r.initialDir, t.dir.string());
    // The file holds exactly what FormatDataFile gives for the ring at that moment.
    EXPECT_EQ(ReadFileBytes(t.path("run1.DA1")), FormatDataFile(p));
    EXPECT_EQ(p.chart.DataFile.path(), t.path("run1.DA1"));
    EXPECT_EQ(p.main.window.caption(), " (" + t.path("run1.DA1") + ")");
    EXPECT_FALSE(p.chart.DataNotSaved);
    EXPECT_TRUE(p.shared.SetupModified) << "the setup window asks about its own edits";

    // The next Save writes the same file without a dialog.
    t.recordCounting(5);
    p.main.DataSave_Click();
    EXPECT_EQ(t.files.saved.size(), 1u);
    // 17 header lines plus 10 + 5 samples makes 32 lines, so the second Save rewrites the whole
    // ring into the file.
    EXPECT_EQ(SplitLines(*ReadFileBytes(t.path("run1.DA1"))).size(), 17u + 15u);
}

TEST(DataCommands, ABackslashInTheSavedNameKeepsTheFolder) {
    CommandProgram t;
    Program& p = t.program;
    t.recordCounting(10);
    // With no "/" after the folder, the backslash stays inside the file name, so the file lands in
    // the test folder and DataDir does not move.
    t.files.saveAnswers = {t.path("rec\\1.DA1")};
    p.main.DataSaveAs_Click();
    EXPECT_TRUE(fs::is_regular_file(t.path("rec\\1.DA1")));
    EXPECT_EQ(p.shared.DataDir, t.dir.string());

    // New names the default file beside it, in the same folder, where Save then offers a name.
    p.main.DataNew_Click();
    EXPECT_EQ(p.chart.DataFile.path(), t.path("Default.DA1"));
    t.recordCounting(3);
    // A cancelled dialog: no file is chosen.
    t.files.saveAnswers = {std::nullopt};
    p.main.DataSave_Click();
    ASSERT_EQ(t.files.saved.size(), 2u);
    EXPECT_EQ(t.files.saved[1].initialDir, t.dir.string());
    // Cancelling the dialog brings up no message box either.
    EXPECT_TRUE(t.prompter.asked.empty());
}

TEST(DataCommands, NewEmptiesTheRingAndNamesTheDefaultFile) {
    CommandProgram t;
    Program& p = t.program;
    t.recordCounting(1500);
    // The data counts as saved, so New must not ask before emptying the ring.
    p.chart.DataNotSaved = false;
    p.chart.DataFileOpened = true;
    p.main.DataNew_Click();
    EXPECT_TRUE(t.prompter.asked.empty());
    EXPECT_EQ(p.chart.SampleCount, 0);
    // Slot 100 is zeroed, which shows the samples are wiped as well as the count reset.
    EXPECT_EQ(p.chart.Samples[100], SampleRecord{});
    EXPECT_EQ(p.chart.ViewStart, 0);
    // The view returns to the whole time base.
    EXPECT_EQ(p.chart.ViewEnd, 1000);
    EXPECT_FALSE(p.chart.DataFileOpened);
    EXPECT_EQ(p.main.Panel(6).text(), "Data memory used :  0%");
    EXPECT_EQ(p.chart.DataFile.path(), t.path("Default.DA1"));
    EXPECT_EQ(p.main.window.caption(), " (" + t.path("Default.DA1") + ")");

    // That name may well be a file saved earlier: Save asks for a name there, as Save As does, and a
    // cancelled dialog leaves the file as it was. Save and New leave the folder alone.
    ASSERT_TRUE(SaveFileAtomic(t.path("Default.DA1"), "saved earlier\r\n"));
    t.recordCounting(3);
    t.files.saveAnswers = {std::nullopt};
    p.main.DataSave_Click();
    ASSERT_EQ(t.files.saved.size(), 1u);
    EXPECT_EQ(t.files.saved[0].title, "Save as");
    EXPECT_EQ(t.files.saved[0].fileName, "Default");
    EXPECT_EQ(ReadFileBytes(t.path("Default.DA1")), "saved earlier\r\n");
    // After the dialog is cancelled the samples still count as unsaved.
    EXPECT_TRUE(p.chart.DataNotSaved);
    EXPECT_EQ(p.shared.DataDir, t.dir.string());
}

TEST(DataCommands, UnsavedSamplesQuestionBeforeNewAndOpen) {
    struct Case {
        const char* name;
        std::vector<MsgAnswer> answers;
        // A save path is taken inside the test folder; "missing-folder" does not exist, so that
        // save fails.
        std::optional<std::string> saveAs; // the Save As dialog's answer, when it is shown
        // Whether the command carries on after the question.
        bool goesOn;
    };
    const Case cases[] = {
        {"cancel", {MsgAnswer::Cancel}, std::nullopt, false},
        {"no", {MsgAnswer::No}, std::nullopt, true},
        {"yes and saved", {MsgAnswer::Yes}, std::string("kept.DA1"), true},
        {"yes, save cancelled", {MsgAnswer::Yes}, std::nullopt, false},
        {"yes, save failed", {MsgAnswer::Yes}, std::string("missing-folder/kept.DA1"), false},
    };
    // Every case runs once for New and once for Open, each time on a fresh program with 20 unsaved
    // samples.
    for (bool open : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(open ? "Open: " : "New: ") + c.name);
            CommandProgram t;
            Program& p = t.program;
            t.recordCounting(20);
            t.prompter.script.assign(c.answers.begin(), c.answers.end());
            // A single dialog answer, or none, for the one Save As the Yes cases bring up.
            t.files.saveAnswers = {c.saveAs ? std::optional(t.path(*c.saveAs)) : std::nullopt};
            if (open)
                p.main.DataOpen_Click(); // its own dialog is then cancelled
            else
                p.main.DataNew_Click();
            // The unsaved-data question always comes first; a failed save can add an error message
            // after it.
            ASSERT_GE(t.prompter.asked.size(), 1u);
            EXPECT_EQ(t.prompter.asked[0].text, "Data not saved. Do you want to save data?");
            if (open) {
                // Carrying on with Open shows its own dialog once, and the test counts that
                // dialog.
                EXPECT_EQ(t.files.opened.size(), c.goesOn ? 1u : 0u);
            } else {
                // New empties the ring only when it carries on, and otherwise keeps all 20
                // samples.
                EXPECT_EQ(p.chart.SampleCount, c.goesOn ? 0 : 20);
            }
            // Unsaved samples are never lost: either still there or in the file.
            if (!c.goesOn) {
                EXPECT_TRUE(p.chart.DataNotSaved);
            }
        }
}

// Starting a recording over unsaved samples asks the same question. Yes saves them first, then
// recording starts on an empty ring.
TEST(DataCommands, YesBeforeRecordingSavesThenStartsAfresh) {
    CommandProgram t;
    Program& p = t.program;
    t.recordCounting(7);
    t.prompter.script = {MsgAnswer::Yes};
    t.files.saveAnswers = {t.path("before.DA1")};
    StartRecording(p);
    EXPECT_EQ(t.prompter.asked.size(), 1u);
    EXPECT_TRUE(p.chart.Recording);
    EXPECT_EQ(p.chart.SampleCount, 0);
    // 17 header lines plus the 7 samples saved before the ring was emptied.
    EXPECT_EQ(SplitLines(*ReadFileBytes(t.path("before.DA1"))).size(), 17u + 7u);
    // New names the default file after the save.
    EXPECT_EQ(p.chart.DataFile.path(), t.path("Default.DA1"));
}

TEST(DataCommands, FailedSaveKeepsNameCaptionFlagAndOldFile) {
    CommandProgram t;
    Program& p = t.program;
    t.recordCounting(10);
    t.files.saveAnswers = {t.path("good.DA1")};
    p.main.DataSaveAs_Click();
    const std::string before = *ReadFileBytes(t.path("good.DA1"));
    const std::string caption = p.main.window.caption();

    // A folder where the file should be: the rename over it fails.
    fs::create_directories(t.path("taken.DA1"));
    // More samples are recorded, so the failed save has unsaved data to keep.
    t.recordCounting(5);
    t.files.saveAnswers = {t.path("taken.DA1")};
    // Save As onto a folder reports one error, titled Error with the exclamation icon. It leaves
    // the earlier name, the caption and the unsaved flag untouched.
    p.main.DataSaveAs_Click();
    ASSERT_EQ(t.prompter.asked.size(), 1u);
    EXPECT_EQ(t.prompter.asked[0].text, "Fail to open file " + t.path("taken.DA1"));
    EXPECT_EQ(t.prompter.asked[0].title, "Error");
    EXPECT_EQ(t.prompter.asked[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(p.chart.DataFile.path(), t.path("good.DA1"));
    EXPECT_EQ(p.main.window.caption(), caption);
    EXPECT_TRUE(p.chart.DataNotSaved);

    // The plain Save of a file whose folder went away says so too and keeps the flag.
    p.chart.DataFile.Choose(t.path("gone/run.DA1"));
    p.main.DataSave_Click();
    EXPECT_EQ(t.prompter.asked.size(), 2u);
    EXPECT_EQ(t.prompter.asked[1].text, "Fail to open file " + t.path("gone/run.DA1"));
    EXPECT_TRUE(p.chart.DataNotSaved);
    // The earlier file is unchanged and no folder is created for the failed save.
    EXPECT_EQ(*ReadFileBytes(t.path("good.DA1")), before);
    EXPECT_FALSE(fs::exists(t.path("gone")));
}

// The permission bits do not stop the superuser from writing, so the save runs as an ordinary user
// to make the refusal real.
TEST(DataCommands, SaveOntoAWriteProtectedFileIsRefused) {
    CommandProgram t;
    Program& p = t.program;
    ASSERT_TRUE(SaveFileAtomic(t.path("locked.DA1"), "recorded\r\n"));
    // Read permission only, for owner, group and others.
    fs::permissions(t.path("locked.DA1"),
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    p.chart.DataFile.Choose(t.path("locked.DA1"));
    t.recordCounting(10);
    // What the user saw and what the program kept, told back from the unprivileged run.
    std::string outcome = RunAsOrdinaryUser(t.dir.string(), [&] {
        // Everything seen is folded into one string returned from the unprivileged run, because
        // the checks are made outside it.
        p.main.DataSave_Click();
        std::string told;
        for (const auto& r : t.prompter.asked)
            told += r.text + " / " + r.title + "\n";
        return told + (p.chart.DataNotSaved ? "unsaved" : "flag cleared");
    });
    // Exactly one error, titled Error, and the samples still count as unsaved.
    EXPECT_EQ(outcome, "Fail to open file " + t.path("locked.DA1") + " / Error\nunsaved");
    EXPECT_EQ(ReadFileBytes(t.path("locked.DA1")), "recorded\r\n");
}

TEST(DataCommands, OpenLoadsTheFileAndRemembersIt) {
    CommandProgram t;
    Program& p = t.program;
    // The file sits in a subfolder so the test can show that DataDir moves to the opened file's
    // folder.
    fs::create_directories(t.path("runs"));
    fs::copy_file(std::string(CHART_FIXTURES) + "/known.DA1", t.path("runs/known.DA1"));
    p.shared.SetupModified = true;
    t.files.openAnswers = {t.path("runs/known.DA1")};
    p.main.DataOpen_Click();
    ASSERT_EQ(t.files.opened.size(), 1u);
    EXPECT_EQ(t.files.opened[0].title, "Open Data File");
    EXPECT_EQ(t.files.opened[0].filter, "Setup Archive(*.DA1)|*.DA1");
    // The dialog starts in the data folder as it was before the open.
    EXPECT_EQ(t.files.opened[0].initialDir, t.dir.string());
    EXPECT_EQ(p.chart.SampleCount, 3);
    EXPECT_EQ(p.chart.DataFile.path(), t.path("runs/known.DA1"));
    EXPECT_EQ(p.shared.DataDir, t.path("runs"));
    EXPECT_EQ(p.main.window.caption(), " (" + t.path("runs/known.DA1") + ")");
    EXPECT_TRUE(p.chart.DataFileOpened);
    EXPECT_FALSE(p.chart.DataNotSaved);
    EXPECT_TRUE(p.shared.SetupModified) << "the setup window asks about its own edits";
    // Three samples out of the ring's 65000 shows as 0%.
    EXPECT_EQ(p.main.Panel(6).text(), "Data memory used :  0%");
    EXPECT_TRUE(t.prompter.asked.empty());
}

// The three bytes of a UTF-8 byte order mark before the header are skipped, so the file reads
// whole and without any message.
TEST(DataCommands, OpenSkipsAByteOrderMark) {
    CommandProgram t;
    Program& p = t.program;
    const std::optional<std::string> known = ReadFileBytes(std::string(CHART_FIXTURES) + "/known.DA1");
    ASSERT_TRUE(known);
    ASSERT_TRUE(SaveFileAtomic(t.path("bom.DA1"), "\xEF\xBB\xBF" + *known));
    t.files.openAnswers = {t.path("bom.DA1")};
    p.main.DataOpen_Click();
    EXPECT_EQ(p.chart.SampleCount, 3);
    EXPECT_FALSE(p.chart.DataFile.readInPart());
    EXPECT_TRUE(t.prompter.asked.empty());
}

TEST(DataCommands, OpenThatFailsOrIsRefusedChangesNothing) {
    // The absent file is never created, the bad header is copied from a fixture, and the empty
    // file is made with no bytes.
    for (const char* name : {"absent.DA1", "bad-header.DA1", "empty.DA1"}) {
        SCOPED_TRACE(name);
        CommandProgram t;
        Program& p = t.program;
        if (std::string(name) == "bad-header.DA1")
            fs::copy_file(std::string(CHART_FIXTURES) + "/bad-header.DA1", t.path(name));
        if (std::string(name) == "empty.DA1")
            std::ofstream(t.path(name)).flush();
        t.recordCounting(10);
        p.chart.DataNotSaved = false;
        // A marker caption, so the test can see that it is kept.
        p.main.window.setCaption("Vexilo");
        t.files.openAnswers = {t.path(name)};
        p.main.DataOpen_Click();
        EXPECT_EQ(p.chart.SampleCount, 10);
        // The data file keeps the name it started with.
        EXPECT_EQ(p.chart.DataFile.path(), "default.DA1");
        EXPECT_EQ(p.shared.DataDir, t.dir.string());
        EXPECT_EQ(p.main.window.caption(), "Vexilo");
        EXPECT_FALSE(p.chart.DataFileOpened);
        // Only the absent file's message is checked here: a critical box saying the file does not
        // exist.
        if (std::string(name) == "absent.DA1") {
            ASSERT_EQ(t.prompter.asked.size(), 1u);
            EXPECT_EQ(t.prompter.asked[0].text,
                      "Fail to open file " + t.path(name) + ": there is no such file");
            EXPECT_EQ(t.prompter.asked[0].icon, MsgIcon::Critical);
        }
    }
}

// A pipe, a device and an oversized file are each refused by what the file is, before reading, so
// Open neither waits on the pipe nor reads /dev/zero without end.
TEST(DataCommands, OpenRefusesWhatIsNoDataFileWithoutWaiting) {
    CommandProgram t;
    ASSERT_EQ(::mkfifo(t.path("pipe.DA1").c_str(), 0600), 0);
    // The link leads to a character device, so the check judges what the link points to.
    fs::create_symlink("/dev/zero", t.path("zero.DA1"));
    // A sparse file far larger than 65000 sample lines can fill.
    std::ofstream(t.path("huge.DA1")) << "Orvanel\r\n";
    // 40 << 20 is 41943040 bytes, nearly all of them a hole in the file.
    fs::resize_file(t.path("huge.DA1"), 40u << 20);
    const std::pair<const char*, const char*> cases[] = {
        {"pipe.DA1", ": it is not a regular file"},
        {"zero.DA1", ": it is not a regular file"},
        {"huge.DA1", ": it is too large to be a data file"},
    };
    // One program is reused: each round clears the questions and records 10 more samples, so the
    // ring is never empty when Open fails.
    for (auto [name, why] : cases) {
        SCOPED_TRACE(name);
        Program& p = t.program;
        t.prompter.asked.clear();
        t.recordCounting(10);
        p.chart.DataNotSaved = false;
        t.files.openAnswers = {t.path(name)};
        p.main.DataOpen_Click();
        ASSERT_EQ(t.prompter.asked.size(), 1u);
        EXPECT_EQ(t.prompter.asked[0].text, "Fail to open file " + t.path(name) + why);
        EXPECT_EQ(t.prompter.asked[0].icon, MsgIcon::Critical);
        EXPECT_EQ(p.chart.DataFile.path(), "default.DA1");
        EXPECT_FALSE(p.chart.DataFileOpened);
    }
}

// A file read only in part is told, and a plain Save then asks for a name rather than overwrite it.
TEST(DataCommands, FileReadInPartIsToldAndIsNotTheTargetOfAPlainSave) {
    // Two header lines and 65005 sample lines, five more than the ring holds.
    std::string longFile = "Orvanel\r\nDATA\r\n";
    for (int k = 0; k < 65005; ++k)
        longFile += " " + std::to_string(k) + "; 1\r\n";
    struct Case {
        const char* name;
        std::string bytes;
        long samples;
        const char* told;
    };
    const Case cases[] = {
        {"more samples than the ring holds", longFile, 65000,
         "Data file read up to line 65002: it holds more than 65000 samples and the rest was not read"},
        {"cut inside its last line", "Orvanel\r\nDATA\r\n 0; 2500\r\n 1; 24", 1,
         "Data file read up to line 3: line 4 has no line end and the file may be cut there"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CommandProgram t;
        Program& p = t.program;
        // The chart canvas is detached for these reads.
        p.chart.Oscillo = nullptr;
        ASSERT_TRUE(SaveFileAtomic(t.path("part.DA1"), c.bytes));
        t.files.openAnswers = {t.path("part.DA1")};
        p.main.DataOpen_Click();
        EXPECT_EQ(p.chart.SampleCount, c.samples);
        ASSERT_EQ(t.prompter.asked.size(), 1u);
        EXPECT_EQ(t.prompter.asked[0].text, c.told);
        EXPECT_TRUE(p.chart.DataFile.readInPart());

        // The plain Save shows the dialog instead of writing; cancelling it leaves the file's
        // bytes as they were read.
        t.files.saveAnswers = {std::nullopt};
        p.main.DataSave_Click();
        EXPECT_EQ(t.files.saved.size(), 1u);
        EXPECT_EQ(ReadFileBytes(t.path("part.DA1")), c.bytes);
    }
}

TEST(DataCommands, FileReadInPartIsNotTheTargetOfAPlainSave) {
    CommandProgram t;
    Program& p = t.program;
    fs::copy_file(std::string(CHART_FIXTURES) + "/overflow-sample.DA1", t.path("part.DA1"));
    const std::string original = *ReadFileBytes(t.path("part.DA1"));
    t.files.openAnswers = {t.path("part.DA1")};
    p.main.DataOpen_Click();
    EXPECT_EQ(p.chart.SampleCount, 2);
    ASSERT_EQ(t.prompter.asked.size(), 1u);
    EXPECT_NE(t.prompter.asked[0].text.find("line 20"), std::string::npos) << t.prompter.asked[0].text;
    EXPECT_EQ(p.main.window.caption(), " (" + t.path("part.DA1") + ")");

    t.files.saveAnswers = {std::nullopt};
    p.main.DataSave_Click();
    EXPECT_EQ(t.files.saved.size(), 1u); // asked for a name instead
    EXPECT_EQ(*ReadFileBytes(t.path("part.DA1")), original);

    // Save As to a new file through the dialog; the Save after it writes without asking, so the
    // dialog count stays at 2.
    t.files.saveAnswers = {t.path("whole.DA1")};
    p.main.DataSave_Click();
    p.main.DataSave_Click(); // the new file is a plain target again
    EXPECT_EQ(t.files.saved.size(), 2u);
}

} // namespace
} // namespace vx::test
