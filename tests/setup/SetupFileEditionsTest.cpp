// The two programs' setup files: the second-generation default file byte for byte, a round trip, each
// program reading the other's files, and the window's Open and Save using the program's own file.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/TextFile.h"
#include "config/ChannelTable.h"
#include "config/Tables.h"
#include "edition2/SecondGenerationSetupFile.h"
#include "setup/SetupFile.h"
#include "setup/SetupFixture.h"
#include "support/FileContent.h"
#include "support/TempDir.h"
#include "support/TestProgram.h"

namespace vx {
namespace {

std::string Fixture(const std::string& name) {
    std::optional<std::string> bytes = ReadFileBytes(std::string(SETUP_FIXTURES) + "/" + name);
    EXPECT_TRUE(bytes) << name;
    return bytes.value_or("");
}

// A setup window of either program, open on one of its lambda controllers.
struct Window {
    explicit Window(const Edition& edition, const std::string& device) : tp(edition) {
        test::OpenSetupWindow(p, device, 2);
    }
    test::TestProgram tp;
    Program& p = tp.program;
    VexiSetup& s = p.setup;
};

Window SecondGeneration() {
    return Window(SecondGenerationEdition(), "QXA");
}

// Values other than the window's defaults in every control that both files keep, and in those that
// only the third-generation file keeps.
void FillValues(Program& p) {
    VexiSetup& s = p.setup;
    s.Option_User.setValue(true);
    s.BaudRateList.setListIndex(3);
    s.TypeDataMSG1.setListIndex(2);
    s.ID[0].setText("0x123");
    s.SelMsg[2].setValue(1);
    s.Vout_NOT.setText("4000");
    s.Rich_HS.setText("0.8");
    s.Combo_Filtre.setListIndex(1);
    s.Check_Heater.setValue(1);
    s.Check_WarmInit.setValue(1);
    s.RPM_threshold.setText("3000");
    s.Heater_Timeout.setText("20");
    s.Heater_Delai.setText("5");
    s.Check_FastMode.setValue(1);
    s.W_Stoichio.typeText("14.7");
    s.Field_Validate(s.W_Stoichio);
    s.Text_HC[0].setText("7");
    for (int k = 1; k <= 32; ++k)
        p.config.VoutTable[static_cast<size_t>(k)] = {static_cast<std::int16_t>(k * 60),
                                                      static_cast<std::int16_t>(-k)};
    ASSERT_TRUE(
        ParseChannelLine(p, 3, "Boost;0x18FF0A01; 3; 4; 0.5;-10; 0; 1; 1;-100; 2500;kPa; 4227327;YES; 2"));
    p.config.ChannelConversionTables[5][16] = {516, -5016, 0, 0};
}

TEST(SecondGenerationSetupFile, DefaultSetupIsWrittenByteForByte) {
    Window w = SecondGeneration();
    EXPECT_EQ(WriteSetupFile(w.p, SecondGenerationSetupFile()), Fixture("DefaultSecondGeneration.VXP"));
}

TEST(SecondGenerationSetupFile, SavedFileReadBackRestoresEveryValue) {
    Window w = SecondGeneration();
    FillValues(w.p);
    const std::string bytes = WriteSetupFile(w.p, SecondGenerationSetupFile());
    EXPECT_EQ(SplitLines(bytes).size(), 36u);
    EXPECT_NE(bytes.find("\r\n[HEATER]:YES;YES;3000;20\r\n[STOICHIO]: 14.7\r\n[TAB_VOUT]:"),
              std::string::npos);

    Window r = SecondGeneration();
    r.p.shared.SetupModified = true;
    EXPECT_TRUE(ReadSetupFile(r.p, bytes, SecondGenerationSetupFile()).complete);
    EXPECT_EQ(WriteSetupFile(r.p, SecondGenerationSetupFile()), bytes);
    EXPECT_EQ(r.s.RPM_threshold.backColour(), FromFileColour);
    EXPECT_EQ(r.s.Heater_Timeout.backColour(), FromFileColour);
    EXPECT_EQ(r.s.GrilleCan.cellColour(3, 1), FromFileColour);
    EXPECT_FALSE(r.p.shared.SetupModified);
}

TEST(SecondGenerationSetupFile, ReadsAThirdGenerationFileToItsEnd) {
    Window third(ThirdGenerationEdition(), "QX3");
    FillValues(third.p);
    const std::string bytes = WriteSetupFile(third.p);

    Window w = SecondGeneration();
    w.p.shared.SetupModified = true;
    SetupReadResult read = ReadSetupFile(w.p, bytes, SecondGenerationSetupFile());
    EXPECT_TRUE(read.complete);
    // Everything this program has a control for is applied...
    EXPECT_EQ(w.s.BaudRateList.listIndex(), 3);
    EXPECT_EQ(w.s.Check_Heater.value(), 1);
    EXPECT_EQ(w.s.Check_WarmInit.value(), 1);
    EXPECT_EQ(w.s.RPM_threshold.text(), "3000");
    EXPECT_EQ(w.s.Heater_Timeout.text(), "20");
    EXPECT_EQ(w.p.shared.StoichRatio, 14.7);
    EXPECT_EQ(w.p.config.VoutTable[32].In, 1920);
    EXPECT_EQ(w.p.config.ChannelTable[3].Name, "Boost");
    EXPECT_EQ(w.p.config.ChannelConversionTables[5][16].Out, -5016);
    // ...the fast mode, the fuel composition and the heater delay are passed over...
    EXPECT_EQ(w.s.Check_FastMode.value(), 0);
    EXPECT_EQ(w.s.Text_HC[0].text(), "1.0");
    EXPECT_EQ(w.s.Heater_Delai.text(), "Heater delay");
    EXPECT_NE(w.s.Heater_Delai.backColour(), FromFileColour);
    // ...and the end step is made.
    EXPECT_EQ(w.s.GrilleCan.cellColour(3, 1), FromFileColour);
    EXPECT_FALSE(w.p.shared.SetupModified);
    // Written again, it is this program's file with the third-generation file's values.
    Window same = SecondGeneration();
    FillValues(same.p);
    EXPECT_EQ(WriteSetupFile(w.p, SecondGenerationSetupFile()),
              WriteSetupFile(same.p, SecondGenerationSetupFile()));
}

TEST(SecondGenerationSetupFile, ThirdGenerationStopsAtItsHeaterLineAndSaysSo) {
    Window w = SecondGeneration();
    FillValues(w.p);
    const std::string bytes = WriteSetupFile(w.p, SecondGenerationSetupFile());

    Window third(ThirdGenerationEdition(), "QX3");
    third.p.shared.SetupModified = true;
    const std::int16_t tableBefore = third.p.config.VoutTable[32].In;
    SetupReadResult read = ReadSetupFile(third.p, bytes);
    EXPECT_FALSE(read.complete);
    EXPECT_EQ(read.stoppedAtLine, 19);
    EXPECT_EQ(read.stoppedKey, "[HEATER]:");
    EXPECT_EQ(
        SetupStoppedMessage(read),
        "Setup file read up to line 18: line 19 ([HEATER]:) cannot be applied and reading stopped there");
    const VexiSetup& s = third.s;
    // What comes before the delay field is applied...
    EXPECT_EQ(s.BaudRateList.listIndex(), 3);
    EXPECT_EQ(s.ID[0].text(), "0x123");
    EXPECT_EQ(s.SelMsg[2].value(), 1);
    EXPECT_EQ(s.Rich_HS.text(), "0.8");
    EXPECT_EQ(s.Combo_Filtre.listIndex(), 1);
    EXPECT_EQ(s.Check_Heater.value(), 1);
    EXPECT_EQ(s.RPM_threshold.text(), "3000");
    EXPECT_EQ(s.Heater_Timeout.text(), "20");
    // ...the rest keeps its values, and the end step is not made.
    EXPECT_EQ(s.Heater_Delai.text(), "Heater delay");
    EXPECT_EQ(third.p.shared.StoichRatio, 14.57);
    EXPECT_EQ(third.p.config.VoutTable[32].In, tableBefore);
    EXPECT_EQ(third.p.config.ChannelTable[3].Name, "CAN3");
    EXPECT_NE(s.GrilleCan.cellColour(3, 1), FromFileColour);
    EXPECT_TRUE(third.p.shared.SetupModified);
}

struct HeaterCase {
    const char* value;
    int stoppedAtLine; // 0: read to the end
    int heater, warm;
    const char *rpm, *timeout;
};

TEST(SecondGenerationSetupFile, HeaterLine) {
    const HeaterCase cases[] = {
        {"YES;NO;2000;15", 0, 1, 0, "2000", "15"},
        {"YES;YES;2000;15;9", 0, 1, 1, "2000", "15"},        // a third-generation delay is ignored
        {"YES ;YES;2000;15", 0, 0, 1, "2000", "15"},         // the field must be "YES" exactly
        {"YES;YES;2000", 2, 1, 1, "2000", "Heater timeout"}, // the timeout keeps its text
        {"NO", 2, 0, 0, "RPM threshold", "Heater timeout"},
        {"", 2, 0, 0, "RPM threshold", "Heater timeout"},
    };
    for (const HeaterCase& c : cases) {
        SCOPED_TRACE(c.value);
        Window w = SecondGeneration();
        SetupReadResult r = ReadSetupFile(
            w.p, JoinLinesCrLf({"[FILTER]:1", std::string("[HEATER]:") + c.value, "[STOICHIO]: 15"}),
            SecondGenerationSetupFile());
        EXPECT_EQ(r.stoppedAtLine, c.stoppedAtLine);
        EXPECT_EQ(w.s.Check_Heater.value(), c.heater);
        EXPECT_EQ(w.s.Check_WarmInit.value(), c.warm);
        EXPECT_EQ(w.s.RPM_threshold.text(), c.rpm);
        EXPECT_EQ(w.s.Heater_Timeout.text(), c.timeout);
        EXPECT_EQ(w.p.shared.StoichRatio, c.stoppedAtLine ? 14.57 : 15.0);
    }
}

// Through the window's commands: Save writes the program's own file, Open reads either program's
// file, and a read that stops is told once, naming its line.
TEST(SetupFileCommandsOfBothPrograms, SaveWritesItsOwnFileAndOpenReadsEither) {
    const std::string stopped =
        "Setup file read up to line 18: line 19 ([HEATER]:) cannot be applied and reading stopped there";
    struct Case {
        const char* name;
        const Edition& writer;
        const char* writerDevice;
        size_t lines;
        const Edition& reader;
        const char* readerDevice;
        std::vector<std::string> told;
        const char* timeout; // Heater_Timeout after the Open
        double stoich;
        bool saveAsksForAName; // the file was read only in part
    };
    const Case cases[] = {
        {"second by second",
         SecondGenerationEdition(),
         "QXA",
         36,
         SecondGenerationEdition(),
         "QX2",
         {},
         "20",
         14.7,
         false},
        {"third by second",
         ThirdGenerationEdition(),
         "QX3",
         38,
         SecondGenerationEdition(),
         "QXA",
         {},
         "20",
         14.7,
         false},
        {"second by third",
         SecondGenerationEdition(),
         "QX2",
         36,
         ThirdGenerationEdition(),
         "QX3",
         {stopped},
         "20",
         14.57,
         true},
        {"third by third",
         ThirdGenerationEdition(),
         "QX3",
         38,
         ThirdGenerationEdition(),
         "QX3",
         {},
         "20",
         14.7,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const std::string path = dir.file("Car.VXP");
        Window w(c.writer, c.writerDevice);
        FillValues(w.p);
        w.p.shared.SetupFilePath = path;
        w.p.shared.SetupModified = true;
        w.tp.prompter.asked.clear();
        w.s.Save_Click();
        EXPECT_TRUE(w.tp.prompter.asked.empty());
        EXPECT_FALSE(w.p.shared.SetupModified);
        const std::optional<std::string> bytes = ReadFileBytes(path);
        ASSERT_TRUE(bytes);
        EXPECT_EQ(SplitLines(*bytes).size(), c.lines);

        Window r(c.reader, c.readerDevice);
        r.tp.prompter.asked.clear();
        r.p.shared.SetupModified = true;
        r.tp.files.openAnswers = {path};
        r.s.Open_Click();
        std::vector<std::string> told;
        for (const MessageRequest& m : r.tp.prompter.asked)
            told.push_back(m.text);
        EXPECT_EQ(told, c.told);
        EXPECT_EQ(r.s.Heater_Timeout.text(), c.timeout);
        EXPECT_EQ(r.p.shared.StoichRatio, c.stoich);
        // The command goes on as after a complete read in every case.
        EXPECT_EQ(r.p.shared.SetupFilePath, path);
        EXPECT_FALSE(r.p.shared.SetupModified);

        // A plain Save replaces only a file read in full; one read in part stays as it is until the
        // user names the file to write.
        r.tp.files.saveAnswers = {std::nullopt};
        r.s.Save_Click();
        EXPECT_EQ(r.tp.files.saved.size(), c.saveAsksForAName ? 1u : 0u);
        if (c.saveAsksForAName) {
            EXPECT_EQ(ReadFileBytes(path), bytes);
            r.tp.files.saveAnswers = {path};
            r.s.Save_Click();
        }
        EXPECT_EQ(ReadFileBytes(path), WriteSetupFile(r.p, r.p.edition.procedures().SetupFile()));
    }
}

// The second-generation program's Save fails as the third's does: told, and the setup still unsaved.
TEST(SetupFileCommandsOfBothPrograms, SecondGenerationFailedSaveIsTold) {
    test::TempDir dir;
    const std::string path = dir.file("Car.VXP");
    ASSERT_TRUE(std::filesystem::create_directory(path));
    Window w = SecondGeneration();
    w.tp.prompter.asked.clear();
    w.p.shared.SetupFilePath = path;
    w.p.shared.SetupModified = true;
    w.s.Save_Click();
    ASSERT_EQ(w.tp.prompter.asked.size(), 1u);
    EXPECT_EQ(w.tp.prompter.asked[0].text, "Fail to open file " + path);
    EXPECT_TRUE(w.p.shared.SetupModified);
    EXPECT_TRUE(std::filesystem::is_directory(path));
}

} // namespace
} // namespace vx
