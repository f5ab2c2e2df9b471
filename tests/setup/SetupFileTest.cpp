// The setup file's writer and reader: the default file byte for byte, a round trip of every value the
// file holds, the reader's rules for odd lines, and bytes of any kind.
#include "setup/SetupFile.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "base/TextFile.h"
#include "config/ChannelTable.h"
#include "config/Tables.h"
#include "setup/SetupFixture.h"
#include "support/FileContent.h"
#include "support/TestProgram.h"

namespace vx {
namespace {

// Reads a fixture from the SETUP_FIXTURES directory. A missing file records a nonfatal failure
// naming it and gives an empty string, so the comparing test then fails on the bytes instead of
// crashing.
std::string Fixture(const std::string& name) {
    std::optional<std::string> bytes = ReadFileBytes(std::string(SETUP_FIXTURES) + "/" + name);
    EXPECT_TRUE(bytes) << name;
    return bytes.value_or("");
}

std::string Lines(const std::vector<std::string>& lines) {
    return JoinLinesCrLf(lines);
}

// Each test gets a fresh TestProgram whose setup window is opened on device "QX3". p and s are
// declared after tp, so they bind to a member that is already constructed.
class SetupFileTest : public ::testing::Test {
protected:
    void SetUp() override { test::OpenSetupWindow(p, "QX3", 2); }
    test::TestProgram tp;
    Program& p = tp.program;
    VexiSetup& s = p.setup;
};

TEST_F(SetupFileTest, DefaultSetupIsWrittenByteForByte) {
    // Default.VXP holds the exact bytes expected from a window that nothing has changed since
    // opening.
    EXPECT_EQ(WriteSetupFile(p), Fixture("Default.VXP"));
}

// Gives every value that the file holds something other than the window's defaults.
void FillEveryValue(Program& p) {
    VexiSetup& s = p.setup;
    // After the file is read back, this option is painted ChangedColour, not FromFileColour,
    // because the protocol's rule chooses it again.
    s.Option_User.setValue(true);
    s.ListeProtocoles.setListIndex(2);
    s.Format_Intel.setValue(1);
    s.BaudRateList.setListIndex(3);
    s.TypeDataMSG1.setListIndex(4);
    s.ID[0].setText("0x123");
    s.ID[1].setText("0x456");
    s.ID[2].setText("0x789");
    // ID[3] is never set here. The reader rebuilds it from this sensor position, so position 7
    // comes back as an identifier ending in 7.
    s.ListSensorOvrena.setListIndex(7);
    s.ID[4].setText("0x00000ABC");
    s.SelMsg[0].setValue(0);
    s.SelMsg[1].setValue(1);
    s.SelMsg[2].setValue(1);
    s.Vout_NOT.setText("4000");
    s.Vout_HS.setText("250");
    s.Rich_NOT.setText("1.1");
    s.Rich_HS.setText("0.8");
    s.Combo_Filtre.setListIndex(1);
    s.Check_Heater.setValue(1);
    s.Check_WarmInit.setValue(0);
    s.RPM_threshold.setText("3000");
    s.Heater_Timeout.setText("20");
    s.Heater_Delai.setText("5");
    s.Check_FastMode.setValue(1);
    // The ratio is typed and then validated, as a user would do it. Validation is what sets
    // shared.StoichRatio to 14.7, which the round trip checks.
    s.W_Stoichio.typeText("14.7");
    s.Field_Validate(s.W_Stoichio);
    s.Text_HC[0].setText("1");
    s.Text_HC[1].setText("1.9");
    s.Text_HC[2].setText("0");
    // Output table entries 1 to 32 get In = k*60 and Out = -k; entry 32, for example, becomes
    // {1920, -32}. Entry 0 is left alone.
    for (int k = 1; k <= 32; ++k)
        p.config.VoutTable[static_cast<size_t>(k)] = {static_cast<std::int16_t>(k * 60),
                                                      static_cast<std::int16_t>(-k)};
    // ParseChannelLine takes the same semicolon text that a channel line holds in the file.
    // ASSERT_TRUE inside this void helper returns only from the helper, so the calling test still
    // runs on.
    ASSERT_TRUE(
        ParseChannelLine(p, 3, "Boost;0x18FF0A01; 3; 4; 0.5;-10; 0; 1; 1;-100; 2500;kPa; 4227327;YES; 2"));
    // Channel 8 is the one the file writes under [CFG_O2]; the cut test below relies on that.
    ASSERT_TRUE(ParseChannelLine(p, 8, "O2;0x000; 1; 2; 1; 0; 0; 1; 2;-1500; 2100;%; 255;YES; 0"));
    // Conversion tables 1 to 5, entries 1 to 16, get In = t*100+k and Out = -t*1000-k. Table 5
    // entry 16 becomes {516, -5016}, which the round trip checks.
    for (int t = 1; t <= 5; ++t)
        for (int k = 1; k <= 16; ++k)
            p.config.ChannelConversionTables[static_cast<size_t>(t)][static_cast<size_t>(k)] = {
                static_cast<std::int16_t>(t * 100 + k), static_cast<std::int16_t>(-t * 1000 - k), 0, 0};
}

TEST_F(SetupFileTest, SavedFileReadBackRestoresEveryValue) {
    FillEveryValue(p);
    const std::string bytes = WriteSetupFile(p);

    // A second program is opened the same way, so both start from the same defaults and only the
    // file can carry values across.
    test::TestProgram other;
    Program& q = other.program;
    test::OpenSetupWindow(q, "QX3", 2);
    // The flag is set beforehand so that the check below proves a complete read clears it.
    q.shared.SetupModified = true;
    SetupReadResult read = ReadSetupFile(q, bytes);
    EXPECT_TRUE(read.complete);
    // Everything the file holds is back: written again, it gives the same bytes.
    EXPECT_EQ(WriteSetupFile(q), bytes);
    const VexiSetup& r = q.setup;
    EXPECT_EQ(r.ListeProtocoles.text(), "Tarsel");
    EXPECT_EQ(r.BaudRateList.text(), "125k");
    EXPECT_EQ(r.ListSensorOvrena.listIndex(), 7);
    // ID[3] was never filled. Its text comes from the sensor position 7 that was read from the
    // file.
    EXPECT_EQ(r.ID[3].text(), "0x005AFF07");
    EXPECT_EQ(q.shared.StoichRatio, 14.7);
    // The ratio box shows a leading blank once the value is written back into it.
    EXPECT_EQ(r.W_Stoichio.text(), " 14.7");
    EXPECT_EQ(q.main.DisplayLabel[4].caption(), "A/F (St: 14.7 )");
    EXPECT_EQ(q.config.ChannelTable[3].Name, "Boost");
    // Label 15 takes the name read for channel 3, so reading also refreshes the main window.
    EXPECT_EQ(q.main.DisplayLabel[15].caption(), "Boost");
    EXPECT_EQ(q.config.ChannelConversionTables[5][16].Out, -5016);
    EXPECT_EQ(q.config.ChannelConversionTables[5][16].InState, CellState::FromFile);
    EXPECT_FALSE(q.shared.SetupModified);
    // Each control that a file line sets is painted FromFileColour. Option_User and ID[3] are left
    // out because later rules repaint them.
    for (const Control* c : std::initializer_list<const Control*>{
             &r.ListeProtocoles, &r.Format_Intel, &r.BaudRateList,   &r.TypeDataMSG1,     &r.ID[0],
             &r.ID[1],           &r.ID[2],        &r.ID[4],          &r.ListSensorOvrena, &r.SelMsg[0],
             &r.SelMsg[1],       &r.SelMsg[2],    &r.Vout_NOT,       &r.Vout_HS,          &r.Rich_NOT,
             &r.Rich_HS,         &r.Combo_Filtre, &r.Check_Heater,   &r.Check_WarmInit,   &r.RPM_threshold,
             &r.Heater_Timeout,  &r.Heater_Delai, &r.Check_FastMode, &r.W_Stoichio,       &r.Text_HC[0],
             &r.Text_HC[1],      &r.Text_HC[2]})
        EXPECT_EQ(c->backColour(), FromFileColour);
    // Rules run by later lines mark what they set: the protocol's rule chooses the user configuration
    // again, and the sensor's rule marks the identifier it rebuilt.
    EXPECT_EQ(r.Option_User.backColour(), ChangedColour);
    EXPECT_EQ(r.ID[3].backColour(), ChangedColour);
    // The end step fills the grids from the tables and paints them. Cell (3,1) shows channel 3's
    // name.
    EXPECT_EQ(r.GrilleCan.cellColour(3, 1), FromFileColour);
    EXPECT_EQ(r.GrilleCan.text(3, 1), "Boost");
    EXPECT_EQ(r.GrilleConversion.cellColour(32, 2), FromFileColour);
}

TEST_F(SetupFileTest, BytesAboveTheAsciiRangeGoThroughUnchanged) {
    const std::string bytes =
        Lines({"[VOUTDEF]:\xE9t\xE9 \x80", "[CHCAN1]:Temp\xBA;0x100; 1; 2; 1; 0; 0; 1; 0; 0; "
                                           "5000;\xBA"
                                           "C; 255;NO; 0"});
    // High bytes neither stop the reading nor get changed, and they come back byte for byte when
    // written.
    EXPECT_TRUE(ReadSetupFile(p, bytes).complete);
    EXPECT_EQ(s.Vout_NOT.text(), "\xE9t\xE9 \x80");
    EXPECT_EQ(p.config.ChannelTable[1].Unit, "\xBA"
                                             "C");
    const std::string written = WriteSetupFile(p);
    EXPECT_NE(written.find("[VOUTDEF]:\xE9t\xE9 \x80\r\n"), std::string::npos);
    EXPECT_NE(written.find("[CHCAN1]:Temp\xBA;"), std::string::npos);
}

TEST_F(SetupFileTest, ALineBreakInAControlTextCannotAddALine) {
    // The text holds a line break followed by what looks like a key.
    s.ID[0].setText("0x200\r\n[STOICHIO]: 99");
    const std::string written = WriteSetupFile(p);
    // The writer turns CR and LF into blanks (hence the two spaces), so the file keeps its 38
    // lines and gains no [STOICHIO] line.
    EXPECT_EQ(SplitLines(written).size(), 38u);
    EXPECT_NE(written.find("[ID1]:0x200  [STOICHIO]: 99\r\n"), std::string::npos);
}

// One reader input, with the line expected to stop the read and the checks run on a fresh program
// after reading.
struct ReaderCase {
    const char* name;
    std::string bytes;
    int stoppedAtLine; // 0: read to the end
    std::function<void(const Program&)> check;
};

TEST_F(SetupFileTest, ReaderRules) {
    // Sixty-three values of 7 are one short of the 64 (32 In/Out pairs) that [TAB_VOUT] needs. Its
    // first 32 values, 96 bytes, fill the 16 pairs of an [LT] table.
    const std::string tableOf63 = [] {
        std::string v;
        for (int k = 0; k < 63; ++k)
            v += " 7;";
        return v;
    }();
    // Four MiB of separators are appended to lines to show that fields past those a line needs are
    // ignored, however many there are.
    const std::string manySeparators(size_t{4} << 20, ';');
    const ReaderCase cases[] = {
        {"empty file", "", 0,
         [](const Program& q) {
             // An empty file applies nothing, so Vout_NOT keeps "2500". The read still counts as
             // complete and still makes the end step that paints the grid.
             EXPECT_EQ(q.setup.Vout_NOT.text(), "2500");
             EXPECT_NE(q.setup.Vout_NOT.backColour(), FromFileColour);
             EXPECT_EQ(q.setup.GrilleCan.cellColour(1, 1), FromFileColour);
         }},
        {"keys in other letter case or after a blank are skipped",
         Lines({"[prot]:OVRENA", " [INTEL]:YES", "INTEL]:YES"}), 0,
         [](const Program& q) {
             // Keys match only with their exact letters, at the start of the line. "[prot]:" is
             // not "[Prot]:", so all three lines are skipped.
             EXPECT_TRUE(q.setup.Option_User.value());
             EXPECT_EQ(q.setup.Format_Intel.value(), 0);
             EXPECT_NE(q.setup.Format_Intel.backColour(), FromFileColour);
         }},
        {"YES in small letters clears", Lines({"[INTEL]:yes"}), 0,
         [](const Program& q) {
             // Anything other than YES clears the box, and the line is still marked as read.
             EXPECT_EQ(q.setup.Format_Intel.value(), 0);
             EXPECT_EQ(q.setup.Format_Intel.backColour(), FromFileColour);
         }},
        {"YES anywhere in the line checks", Lines({"[INTEL]:xxYESxx", "[SELID3]: OK YES"}), 0,
         [](const Program& q) {
             // The value is searched for YES, not compared with it.
             EXPECT_EQ(q.setup.Format_Intel.value(), 1);
             EXPECT_EQ(q.setup.SelMsg[2].value(), 1);
         }},
        {"a heater field must be YES exactly; a sixth field is ignored",
         Lines({"[HEATER]:YES ;YES;1500;30;4;99"}), 0,
         [](const Program& q) {
             // Heater fields are split at ';'. "YES " with a trailing blank is not YES, the fifth
             // field is the delay, and the sixth is never looked at.
             EXPECT_EQ(q.setup.Check_Heater.value(), 0);
             EXPECT_EQ(q.setup.Check_WarmInit.value(), 1);
             EXPECT_EQ(q.setup.RPM_threshold.text(), "1500");
             EXPECT_EQ(q.setup.Heater_Timeout.text(), "30");
             EXPECT_EQ(q.setup.Heater_Delai.text(), "4");
             EXPECT_EQ(q.setup.Heater_Delai.backColour(), FromFileColour);
         }},
        {"USER then OVRENA in one line chooses both in turn", Lines({"[Prot]:USER+OVRENA"}), 0,
         [](const Program& q) {
             // Both words are found, USER's rule runs first and then OVRENA's, so OVRENA is left
             // chosen.
             EXPECT_TRUE(q.setup.Option_Ovrena.value());
             EXPECT_FALSE(q.setup.Option_User.value());
             EXPECT_EQ(q.setup.Option_Ovrena.backColour(), FromFileColour);
         }},
        {"neither USER nor OVRENA changes nothing", Lines({"[Prot]:NONE"}), 0,
         [](const Program& q) {
             EXPECT_TRUE(q.setup.Option_User.value());
             // The option keeps its value, and its colour shows the line did not set it.
             EXPECT_EQ(q.setup.Option_User.backColour(), ChangedColour);
         }},
        {"sensor from the identifier's last digit", Lines({"[IDOV]:0x005AFF03"}), 0,
         [](const Program& q) {
             // The identifier's last digit 3 is taken as the list position, and position 3 is the
             // list's fourth entry. ID[3] keeps the identifier as it was given.
             EXPECT_EQ(q.setup.ListSensorOvrena.text(), "Quadrel sensor 4");
             EXPECT_EQ(q.setup.ID[3].text(), "0x005AFF03");
             EXPECT_EQ(q.setup.ListSensorOvrena.backColour(), FromFileColour);
         }},
        {"identifier ending in a letter chooses the first sensor", Lines({"[IDOV]:0x005AFF0A"}), 0,
         [](const Program& q) {
             // A last digit that is a letter gives position 0, and ID[3] is rebuilt to end in
             // "00".
             EXPECT_EQ(q.setup.ListSensorOvrena.listIndex(), 0);
             EXPECT_EQ(q.setup.ID[3].text(), "0x005AFF00");
         }},
        {"positions round halves to even", Lines({"[SPEED]:1.5", "[WORD4]: 2.5", "[FILTER]:0.5"}), 0,
         [](const Program& q) {
             // 1.5 and 2.5 both round to 2, and 0.5 rounds to 0.
             EXPECT_EQ(q.setup.BaudRateList.listIndex(), 2);
             EXPECT_EQ(q.setup.TypeDataMSG1.listIndex(), 2);
             EXPECT_EQ(q.setup.Combo_Filtre.listIndex(), 0);
         }},
        {"a position the list lacks stops the reading", Lines({"[SPEED]: 4", "[VOUTDEF]:1"}), 1,
         [](const Program& q) {
             EXPECT_EQ(q.setup.BaudRateList.listIndex(), 0);
             EXPECT_EQ(q.setup.Vout_NOT.text(), "2500");
             EXPECT_NE(q.setup.GrilleCan.cellColour(1, 1), FromFileColour);
         }},
        {"a position beyond 16 bits stops the reading", Lines({"[VOUTDEF]:1", "[ECU]:40000", "[VOUTHS]:1"}),
         2,
         [](const Program& q) {
             EXPECT_EQ(q.setup.Vout_NOT.text(), "1");
             EXPECT_EQ(q.setup.Vout_HS.text(), "100");
         }},
        {"position -1 chooses no entry", Lines({"[ECU]:-1"}), 0,
         [](const Program& q) {
             // -1 is a valid list position meaning no entry, and it is still painted as read.
             EXPECT_EQ(q.setup.ListeProtocoles.listIndex(), -1);
             EXPECT_EQ(q.setup.ListeProtocoles.backColour(), FromFileColour);
         }},
        {"a ratio of 60 is taken as it is", Lines({"[STOICHIO]:60"}), 0,
         [](const Program& q) {
             // The ratio is not limited: 60 is stored and written back into the box with its
             // leading blank.
             EXPECT_EQ(q.shared.StoichRatio, 60);
             EXPECT_EQ(q.setup.W_Stoichio.text(), " 60");
         }},
        {"a ratio that is no number reads as 0", Lines({"[STOICHIO]:abc"}), 0,
         [](const Program& q) { EXPECT_EQ(q.shared.StoichRatio, 0); }},
        {"the later of two lines wins, LF alone ends a line too", "[VOUTDEF]:1\n[VOUTDEF]: 2\n", 0,
         [](const Program& q) { EXPECT_EQ(q.setup.Vout_NOT.text(), " 2"); }},
        {"an empty fast-mode value stops the reading", Lines({"[FAST]:", "[VOUTDEF]:1"}), 1,
         [](const Program& q) { EXPECT_EQ(q.setup.Vout_NOT.text(), "2500"); }},
        {"fast mode without its ;", Lines({"[FAST]:YES"}), 0,
         [](const Program& q) { EXPECT_EQ(q.setup.Check_FastMode.value(), 1); }},
        {"two fuel fields fill two boxes, paint the third and stop", Lines({"[CHO]:2;3", "[VOUTDEF]:1"}), 1,
         [](const Program& q) {
             // Two fields fill the first two boxes. The third box keeps its "1.0" but is painted,
             // and the reading then stops at this line.
             EXPECT_EQ(q.setup.Text_HC[0].text(), "2");
             EXPECT_EQ(q.setup.Text_HC[1].text(), "3");
             EXPECT_EQ(q.setup.Text_HC[2].text(), "1.0");
             EXPECT_EQ(q.setup.Text_HC[2].backColour(), FromFileColour);
             EXPECT_EQ(q.setup.Vout_NOT.text(), "2500");
         }},
        {"a short output table leaves the whole table as it was", Lines({"[TAB_VOUT]:" + tableOf63}), 1,
         [](const Program& q) {
             // The table is loaded only when all 64 values are present, so nothing changes: entry
             // 1 In stays 1, entry 32 Out stays 4, and the grid stays unpainted.
             EXPECT_EQ(q.config.VoutTable[1].In, 1);
             EXPECT_EQ(q.config.VoutTable[32].Out, 4);
             EXPECT_NE(q.setup.GrilleConversion.cellColour(1, 1), FromFileColour);
         }},
        {"a display table value beyond 16 bits leaves the table as it was",
         Lines({"[LT02]: 1; 2; 3; 4; 5; 6; 7; 8; 9; 10; 11; 12; 13; 14; 15; 16; 40000; 0; 0; 0; 0; 0; 0; 0; "
                "0; 0; 0; "
                "0; 0; 0; 0; 0;"}),
         1, [](const Program& q) { EXPECT_EQ(q.config.ChannelConversionTables[2][1].In, 0); }},
        {"a channel line that cannot be stored stops the reading",
         Lines({"[CHCAN2]:X;0x100; 300; 2; 1; 0; 0; 1; 0; 0; 5000;mV; 255;NO; 0", "[VOUTDEF]:1"}), 1,
         [](const Program& q) {
             // The third field's 300 cannot be stored, so channel 2 keeps its name "CAN2" and the
             // next line is not read.
             EXPECT_EQ(q.config.ChannelTable[2].Name, "CAN2");
             EXPECT_EQ(q.setup.Vout_NOT.text(), "2500");
         }},
        {"a list position beyond a double's range stops the reading",
         Lines({"[SPEED]: 1E+400", "[VOUTDEF]:1"}), 1,
         [](const Program& q) { EXPECT_EQ(q.setup.Vout_NOT.text(), "2500"); }},
        {"a ratio beyond a double's range stops the reading", Lines({"[STOICHIO]: 1e999", "[VOUTDEF]:1"}), 1,
         [](const Program& q) {
             // 1e999 overflows a double, so the ratio keeps the window's 14.57.
             EXPECT_EQ(q.shared.StoichRatio, 14.57);
             EXPECT_EQ(q.setup.Vout_NOT.text(), "2500");
         }},
        {"a table value beyond a double's range leaves the table as it was",
         Lines({"[TAB_VOUT]: 1E+400;" + tableOf63}), 1,
         [](const Program& q) { EXPECT_EQ(q.config.VoutTable[1].In, 1); }},
        {"a channel number beyond a double's range stops the reading",
         Lines({"[CFG_O2]:O2;0x000; 1; 2; 1; 0; 0; 1E+400; 2;-1500; 2100;%; 255;YES; 0", "[VOUTDEF]:1"}), 1,
         [](const Program& q) {
             // The eighth field overflows, and channel 8 keeps its value 1.
             EXPECT_EQ(q.config.ChannelTable[8].D, 1);
             EXPECT_EQ(q.setup.Vout_NOT.text(), "2500");
         }},
        {"lines with separators past their last field load the fields they need",
         Lines({"[FAST]:YES" + manySeparators, "[HEATER]:YES;YES;1500;30;4" + manySeparators,
                "[CHO]:2;3;4" + manySeparators,
                "[CHCAN1]:Boost;0x100; 1; 2; 1; 0; 0; 1; 0; 0; 5000;mV; 255;NO; 3" + manySeparators,
                "[LT01]:" + tableOf63.substr(0, 32 * 3) + manySeparators}),
         0,
         [](const Program& q) {
             EXPECT_EQ(q.setup.Check_FastMode.value(), 1);
             EXPECT_EQ(q.setup.Heater_Delai.text(), "4");
             EXPECT_EQ(q.setup.Text_HC[2].text(), "4");
             EXPECT_EQ(q.config.ChannelTable[1].Name, "Boost");
             // Channel 1's last field, 3, is read even with the separators that follow it.
             EXPECT_EQ(q.config.ChannelTable[1].Map, 3);
             // The 32 values of 7 fill table 1 up to entry 16.
             EXPECT_EQ(q.config.ChannelConversionTables[1][16].Out, 7);
         }},
        {"a second-generation file stops at its four-field heater line",
         Lines({"[Prot]:USER", "[SPEED]: 2", "[FILTER]:3", "[HEATER]:YES;YES;2000;15", "[STOICHIO]: 14.7",
                "[CHCAN1]:Boost;0x100; 1; 2; 1; 0; 0; 1; 0; 0; 5000;mV; 255;NO; 0"}),
         4,
         [](const Program& q) {
             EXPECT_EQ(q.setup.BaudRateList.listIndex(), 2);
             EXPECT_EQ(q.setup.Combo_Filtre.listIndex(), 3);
             EXPECT_EQ(q.setup.Check_Heater.value(), 1);
             EXPECT_EQ(q.setup.Check_WarmInit.value(), 1);
             EXPECT_EQ(q.setup.RPM_threshold.text(), "2000");
             EXPECT_EQ(q.setup.Heater_Timeout.text(), "15");
             // The delay box keeps its label text, and the later ratio and channel lines are not
             // applied.
             EXPECT_EQ(q.setup.Heater_Delai.text(), "Heater delay");
             EXPECT_EQ(q.shared.StoichRatio, 14.57);
             EXPECT_EQ(q.config.ChannelTable[1].Name, "CAN1");
             EXPECT_NE(q.setup.GrilleCan.cellColour(1, 1), FromFileColour);
         }},
    };
    for (const ReaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case reads into its own freshly opened program, so no case sees another's values.
        test::TestProgram fresh;
        Program& q = fresh.program;
        test::OpenSetupWindow(q, "QX3", 2);
        q.shared.SetupModified = true;
        SetupReadResult r = ReadSetupFile(q, c.bytes);
        EXPECT_EQ(r.complete, c.stoppedAtLine == 0);
        EXPECT_EQ(r.stoppedAtLine, c.stoppedAtLine);
        // Only a complete read ends by clearing the flag.
        EXPECT_EQ(q.shared.SetupModified, c.stoppedAtLine != 0);
        c.check(q);
    }
}

TEST_F(SetupFileTest, StoppedMessageNamesTheLine) {
    SetupReadResult r = ReadSetupFile(p, Lines({"[VOUTDEF]:1", "[SPEED]: 9"}));
    EXPECT_EQ(SetupStoppedMessage(r),
              "Setup file read up to line 1: line 2 ([SPEED]:) cannot be applied and reading stopped there");
}

// Every line the program writes ends in CR LF: a last line without one may have lost the end of its
// value, so it is not applied; what came before it is, and the user is told the file may be cut there.
TEST_F(SetupFileTest, FileCutShortIsReadUpToItsCutLineAndSaysWhere) {
    // Values that differ from the defaults, so a cut line that is not applied shows up as a
    // default.
    s.Vout_NOT.setText("1234");
    s.Vout_HS.setText("4321");
    p.config.VoutTable[32].Out = 1234;
    ASSERT_TRUE(ParseChannelLine(p, 8, "O2;0x000; 1; 2; 1; 0; 0; 7; 2;-1500; 2100;%; 255;YES; 0"));
    const std::string whole = WriteSetupFile(p);
    // Gives the offset just past the first occurrence of text in the whole file, and so the length
    // of a cut that keeps it.
    auto after = [&](const std::string& text) { return whole.find(text) + text.size(); };
    // A program that reads nothing gives the defaults to compare against.
    test::TestProgram untouched;
    const Program& fresh = untouched.program;
    test::OpenSetupWindow(untouched.program, "QX3", 2);
    struct Case {
        const char* name;
        size_t length; // bytes of the whole file that are left
        int cutAtLine;
        std::string told;
        std::function<void(const Program&)> check;
    };
    const Case cases[] = {
        {"inside a value", after("[VOUTDEF]:12"), 14,
         "Setup file read up to line 13: line 14 has no line end and the file may be cut there",
         [&](const Program& q) { EXPECT_EQ(q.setup.Vout_NOT.text(), fresh.setup.Vout_NOT.text()); }},
        {"inside the output table's last value", whole.find(" 1234;\r\n[CHCAN1]") + 3, 23,
         "Setup file read up to line 22: line 23 has no line end and the file may be cut there",
         [&](const Program& q) {
             EXPECT_EQ(q.config.VoutTable[32].Out, fresh.config.VoutTable[32].Out);
             EXPECT_EQ(q.setup.Vout_NOT.text(), "1234");
         }},
        {"inside a channel line", after("[CFG_O2]:") + 20, 31,
         "Setup file read up to line 30: line 31 has no line end and the file may be cut there",
         [&](const Program& q) { EXPECT_EQ(FormatChannelLine(q, 8), FormatChannelLine(fresh, 8)); }},
        {"after a key whose value is needed", after("[HEATER]:"), 19,
         "Setup file read up to line 18: line 19 has no line end and the file may be cut there",
         [](const Program& q) { EXPECT_EQ(q.setup.Vout_NOT.text(), "1234"); }},
        {"inside a key", whole.find("[CFG_LBDA]:") + 5, 32,
         "Setup file read up to line 31: line 32 has no line end and the file may be cut there",
         [](const Program& q) { EXPECT_EQ(q.config.ChannelTable[8].D, 7); }},
        {"between CR and LF", after("[VOUTHS]:4321\r"), 15,
         "Setup file read up to line 14: line 15 has no line end and the file may be cut there",
         [&](const Program& q) { EXPECT_EQ(q.setup.Vout_HS.text(), fresh.setup.Vout_HS.text()); }},
        {"before CR", after("[VOUTHS]:4321"), 15,
         "Setup file read up to line 14: line 15 has no line end and the file may be cut there",
         [&](const Program& q) { EXPECT_EQ(q.setup.Vout_HS.text(), fresh.setup.Vout_HS.text()); }},
        {"not cut", whole.size(), 0, "", [](const Program& q) { EXPECT_EQ(q.config.ChannelTable[8].D, 7); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestProgram other;
        Program& q = other.program;
        test::OpenSetupWindow(q, "QX3", 2);
        // The reader takes a view, so each cut reads a prefix of the same string without copying
        // it.
        SetupReadResult r = ReadSetupFile(q, std::string_view(whole).substr(0, c.length));
        EXPECT_EQ(r.cutAtLine, c.cutAtLine);
        // readInFull is true only when no line was cut.
        EXPECT_EQ(r.readInFull(), c.cutAtLine == 0);
        EXPECT_EQ(SetupPartialReadMessage(r), c.told);
        c.check(q);
    }
}

TEST_F(SetupFileTest, FileWithoutASetupLineIsToldApart) {
    // Both an empty file and one in another format hold no setup line. setupLines is 0, and the
    // message tells this apart from a cut or a stop.
    for (const std::string& bytes :
         {std::string(), Lines({"Orvanel : Data file from Vexilo N\xBA 1", "CONFIG",
                                "Name;Vout;Richness;O2;Lambda;AFR;TProbe;Vs;Diag;CAN1"})}) {
        SetupReadResult r = ReadSetupFile(p, bytes);
        EXPECT_EQ(r.setupLines, 0);
        EXPECT_FALSE(r.readInFull());
        EXPECT_EQ(SetupPartialReadMessage(r), "Setup file holds no setup line: nothing was read from it");
    }
    // When a read stopped, the partial-read message is the stopped message.
    EXPECT_EQ(SetupPartialReadMessage(ReadSetupFile(p, Lines({"[VOUTDEF]:1", "[SPEED]: 9"}))),
              "Setup file read up to line 1: line 2 ([SPEED]:) cannot be applied and reading stopped there");
}

// A last line without its line end is told as where the file may be cut, whatever the whole lines
// before it hold: none, a blank, a note, a setup line.
TEST_F(SetupFileTest, ACutLineIsToldAsCutWhateverCameBeforeIt) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string told;
    };
    // A blank line or a note counts as a line for numbering. Only a cut first line is told as "not
    // read".
    const Case cases[] = {
        {"alone", "[VOUTDEF]:12",
         "Setup file not read: line 1 has no line end and the file may be cut there"},
        {"after a blank line", "\r\n[VOUTDEF]:12",
         "Setup file read up to line 1: line 2 has no line end and the file may be cut there"},
        {"after a note", "Setup of the test bench\r\n[VOUTDEF]:12",
         "Setup file read up to line 1: line 2 has no line end and the file may be cut there"},
        {"after a note and a blank line", "Setup of the test bench\r\n\r\n[VOUTHS]:4",
         "Setup file read up to line 2: line 3 has no line end and the file may be cut there"},
        {"after a setup line", "[VOUTDEF]:12\r\n[VOUTHS]:4",
         "Setup file read up to line 1: line 2 has no line end and the file may be cut there"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SetupPartialReadMessage(ReadSetupFile(p, c.bytes)), c.told);
    }
}

// Whatever the bytes, reading ends, and leaves every list on one of its own positions or none.
TEST_F(SetupFileTest, AnyBytesAreReadSafely) {
    const std::string good = Fixture("Default.VXP");
    std::vector<std::string> inputs;
    // Prefixes of the default file of 0, 7, 14, ... bytes, so cuts fall everywhere: inside keys,
    // values and line ends.
    for (size_t cut = 0; cut <= good.size(); cut += 7)
        inputs.push_back(good.substr(0, cut));
    // A fixed seed gives the same 300 random inputs on every run, so a failure can be repeated.
    std::mt19937 random(12345);
    std::vector<std::string> keys;
    // Lines start with the third-generation file's own keys, so most of them reach the value
    // rules.
    for (const SetupFileLine& line : ThirdGenerationSetupFile())
        keys.push_back(line.key);
    for (int k = 0; k < 300; ++k) {
        std::string bytes;
        int lines = static_cast<int>(random() % 8);
        for (int l = 0; l < lines; ++l) {
            bytes += keys[random() % keys.size()];
            int length = static_cast<int>(random() % 120);
            for (int b = 0; b < length; ++b) {
                // The pool favours separators, digits, number signs and the letters of the words
                // the rules look for, plus a stray CR and bytes above 0x7F.
                static const char kPool[] = ";;;;0123456789 .-eEYESNOUSEROVRENA\r\x80\xFF\xBA";
                // Two picks in three come from the pool; the rest take any byte value, including
                // 0.
                bytes +=
                    random() % 3 ? kPool[random() % (sizeof kPool - 1)] : static_cast<char>(random() % 256);
            }
            // A line ends with CR LF or LF alone, chosen at random.
            bytes += random() % 2 ? "\r\n" : "\n";
        }
        inputs.push_back(bytes);
    }
    // Very long inputs check that a huge field, a table made of separators and a mass of empty
    // lines still end.
    inputs.push_back("[CHCAN1]:" + std::string(4 << 20, 'x'));
    inputs.push_back("[TAB_VOUT]:" + std::string(1 << 20, ';'));
    inputs.push_back(std::string(1 << 20, '\n'));

    for (const std::string& bytes : inputs) {
        // Every input is read into the same program, so each one starts from what the earlier
        // inputs left behind.
        SetupReadResult r = ReadSetupFile(p, bytes);
        // A read that did not complete must name both its line, counted from 1, and its key.
        EXPECT_TRUE(r.complete || (r.stoppedAtLine >= 1 && !r.stoppedKey.empty()));
        for (const ListBox* l :
             {&s.ListeProtocoles, &s.BaudRateList, &s.TypeDataMSG1, &s.Combo_Filtre, &s.ListSensorOvrena})
            EXPECT_TRUE(l->listIndex() >= -1 && l->listIndex() < l->count());
        // What was read is written again as 38 lines.
        EXPECT_EQ(SplitLines(WriteSetupFile(p)).size(), 38u);
    }
}

} // namespace
} // namespace vx
