// Editing in the setup window model: identifier entry, the CAN grid's editor and column rules, the
// coefficient toolbox, the table editor with its units, the single-value fields' checks and limits,
// the marking by double clicks, and replies that arrive after the window closed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/NumberText.h"
#include "config/ChannelTable.h"
#include "config/Config.h"
#include "config/Tables.h"
#include "setup/SetupFixture.h"
#include "support/TestProgram.h"

namespace vx {
namespace {

class SetupEditingTest : public ::testing::Test {
protected:
    void Open(const std::string& type, int level = 3) {
        test::OpenSetupWindow(p, type, level);
        tp.prompter.asked.clear();
        p.shared.SetupModified = false;
    }
    // Types text into a CAN grid cell as a user does: click, the keys, then Enter.
    void EnterCan(int row, int col, const std::string& text) {
        s.GrilleCan_MouseDown(mouse::Left, row, col, 0, 0);
        ASSERT_TRUE(s.SaisieTextCan.visible());
        for (char c : text)
            s.SaisieTextCan_KeyPress(static_cast<unsigned char>(c));
        s.SaisieTextCan.setText(text);
        s.SaisieTextCan_KeyPress(keys::Enter);
    }
    void EnterTable(int row, int col, const std::string& text) {
        s.GrilleConversion_MouseDown(mouse::Left, row, col);
        ASSERT_TRUE(s.SaisieText.visible());
        s.SaisieText_KeyPress('1');
        s.SaisieText.setText(text);
        s.SaisieText_KeyPress(keys::Enter);
    }
    std::vector<std::string> Asked() const {
        std::vector<std::string> out;
        for (const MessageRequest& r : tp.prompter.asked)
            out.push_back(r.text);
        return out;
    }
    test::TestProgram tp;
    Program& p = tp.program;
    VexiSetup& s = p.setup;
};

TEST_F(SetupEditingTest, IdentifierEntryNormalisesRefusesAndFindsDuplicates) {
    Open("QX3", 4);
    struct Case {
        const char* typed;
        const char* shown;
        std::vector<std::string> boxes;
    };
    const Case cases[] = {
        {"1a", "0x01A", {}},
        {"12G", "12G", {"Invalid caracter"}},
        {"0x800", "0x7FF", {"ID 11bit to high. No more than 0x7FF"}},
        {"0x200", "0x200", {"IDs could not be same"}}, // ID 1 holds 0x200, both boxes ticked
        {"", "0x000", {}},
        {"\xE9;\r\n", "\xE9;\r\n", {"Invalid caracter"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        tp.prompter.asked.clear();
        s.ID[1].setBackColour(colours::White);
        s.ID[1].setText(c.typed);
        s.ID_KeyPress(1, keys::Enter);
        EXPECT_EQ(s.ID[1].text(), c.shown);
        EXPECT_EQ(Asked(), c.boxes);
        EXPECT_EQ(s.ID[1].backColour(), ChangedColour); // marked, taken or not
        EXPECT_TRUE(p.shared.SetupModified);
    }
    // Leaving a field runs the same check without marking; Esc changes nothing.
    s.ID[0].setBackColour(colours::White);
    s.ID[0].setText("7ff");
    p.shared.SetupModified = false;
    s.ID_Validate(0);
    EXPECT_EQ(s.ID[0].text(), "0x7FF");
    EXPECT_EQ(s.ID[0].backColour(), colours::White);
    EXPECT_FALSE(p.shared.SetupModified);
    s.ID_KeyPress(0, keys::Esc);
    EXPECT_EQ(s.ID[0].backColour(), colours::White);
    // A cleared box takes its message out of the duplicate test.
    s.ID[0].setText("0x200");
    s.ID[1].setText("0x200");
    s.SelMsg[1].setValue(0);
    tp.prompter.asked.clear();
    s.ID_Validate(1);
    EXPECT_TRUE(Asked().empty());
}

TEST_F(SetupEditingTest, DoubleClicksAndCaptionsMarkWithoutAnUnsavedChange) {
    Open("QX3");
    for (Control* c :
         std::initializer_list<Control*>{&s.BaudRateList, &s.ID[3], &s.SelMsg[0], &s.SelMsg[1], &s.SelMsg[2],
                                         &s.ListSensorOvrena, &s.TypeDataMSG1, &s.RPM_threshold})
        c->setBackColour(colours::White);
    s.BaudRateList_DblClick();
    s.Label3_DblClick();
    s.Label4_DblClick();
    s.Label5_DblClick();
    s.Label8_Click();
    s.TypeDataMSG1_DblClick();
    s.Field_DblClick(s.RPM_threshold);
    for (Control* c :
         std::initializer_list<Control*>{&s.BaudRateList, &s.ID[3], &s.SelMsg[0], &s.SelMsg[1], &s.SelMsg[2],
                                         &s.ListSensorOvrena, &s.TypeDataMSG1, &s.RPM_threshold})
        EXPECT_EQ(c->backColour(), ChangedColour);
    EXPECT_FALSE(p.shared.SetupModified);
}

TEST_F(SetupEditingTest, CanGridColumnRules) {
    struct Case {
        const char* device;
        int row, col;
        const char* typed;
        bool taken;
        const char* cell;   // the cell's text afterwards
        bool marked = true; // Enter marks the cell, taken or refused, unless it held no entry at all
    };
    // Taken entries show as the refreshed grid writes the channel's field back.
    const Case cases[] = {
        {"QX3", 1, 1, "a,b", true, "a.b"},
        {"QX3", 1, 1, "a;b", false, "CAN1"}, // would split the channel definition line
        {"QX3", 1, 13, "m\ns", false, "mV"},
        {"QX3", 1, 2, "1a", true, "0x01A"},
        {"QX3", 1, 2, "zz", false, "0x100"},
        {"QX3", 1, 3, "8", true, " 8"},
        {"QX3", 1, 3, "9", false, " 1"},
        {"QX3", 1, 3, "-1", false, " 1"},
        {"QX3", 1, 3, "2.5", true, " 2"},
        {"QX3", 1, 3, "3.5", true, " 4"},
        {"QX3", 1, 5, "5", true, " 5"},
        {"QX3", 1, 5, "5.1", false, " 0"},
        {"QX3", 1, 6, "1,5", true, " 1.5"},
        {"QX3", 1, 6, "32767", true, " 32767"},
        {"QX3", 1, 7, "-32768", true, "-32768"},
        {"QX3", 1, 6, "32768", false, " 1"},
        {"QX3", 1, 10, "2.7", true, " 2"},
        {"QX3", 1, 10, "4", false, " 0"},
        {"QX3", 6, 11, "abc", false, "-100", false}, // no number is no entry, not 0
        {"KMV", 2, 10, "3", false, " 0"},            // 5000 x 1000 does not fit the display's word
        {"KMV", 2, 10, "2", false, " 0"},
        {"KMV", 2, 10, "0", true, " 0"},
        {"KMV", 1, 12, "40000", false, " 5000"},
        {"KMV", 1, 12, "32767", true, " 32767"},
        {"GRV", 2, 10, "3", true, " 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.device) + " " + std::to_string(c.col) + " " + c.typed);
        Open(c.device);
        const std::string before = FormatChannelLine(p, c.row);
        EnterCan(c.row, c.col, c.typed);
        EXPECT_FALSE(s.SaisieTextCan.visible());
        EXPECT_EQ(s.GrilleCan.text(c.row, c.col), c.cell);
        EXPECT_EQ(s.GrilleCan.cellColour(c.row, c.col) == ChangedColour, c.marked);
        EXPECT_EQ(p.shared.SetupModified, c.taken);
        if (!c.taken) {
            EXPECT_EQ(FormatChannelLine(p, c.row), before);
        }
        s.Form_Unload();
    }
}

TEST_F(SetupEditingTest, CanEditorKeysAndLeaving) {
    Open("QX3");
    // Esc after typing restores the cell and validates nothing.
    s.GrilleCan_MouseDown(mouse::Left, 2, 1, 0, 0);
    EXPECT_EQ(s.SaisieTextCan.text(), "CAN2");
    s.SaisieTextCan_KeyPress('x');
    s.SaisieTextCan.setText("xx");
    s.SaisieTextCan_KeyPress(keys::Esc);
    EXPECT_FALSE(s.SaisieTextCan.visible());
    EXPECT_EQ(s.SaisieTextCan.text(), "CAN2");
    EXPECT_FALSE(s.SaisieTextCan.typed());
    EXPECT_EQ(p.config.ChannelTable[2].Name, "CAN2");
    EXPECT_NE(s.GrilleCan.cellColour(2, 1), ChangedColour);
    // Leaving without an edit takes nothing and marks nothing; the editor stays over its cell.
    s.GrilleCan_MouseDown(mouse::Left, 2, 1, 0, 0);
    s.SaisieTextCan_Validate();
    EXPECT_FALSE(p.shared.SetupModified);
    EXPECT_NE(s.GrilleCan.cellColour(2, 1), ChangedColour);
    EXPECT_TRUE(s.SaisieTextCan.visible());
    // A left click on a header hides the editor; a right click on the header row opens no menu.
    s.GrilleCan_MouseDown(mouse::Left, 0, 3, 0, 0);
    EXPECT_FALSE(s.SaisieTextCan.visible());
    s.GrilleCan_MouseDown(mouse::Right, 0, 3, 0, 0);
    EXPECT_EQ(s.popups, 0u);
    s.GrilleCan_MouseDown(mouse::Right, 3, 0, 150, 300);
    EXPECT_EQ(s.popups, 1u);
    EXPECT_EQ(s.lastPopup, &s.ChannelsLibrary);
    EXPECT_EQ(s.LibraryPopupX, 150);
    EXPECT_EQ(s.LibraryPopupY, 300);
    // A middle click on the header row chooses row 0 but leaves the open editor on its cell: Enter
    // stores into the channel it was opened on, never into the header row.
    s.GrilleCan_MouseDown(mouse::Left, 1, 1, 0, 0);
    s.GrilleCan_MouseDown(mouse::Middle, 0, 1, 0, 0);
    s.SaisieTextCan.setText("typed");
    s.SaisieTextCan_KeyPress(keys::Enter);
    EXPECT_FALSE(s.SaisieTextCan.visible());
    EXPECT_EQ(p.config.ChannelTable[1].Name, "typed");
    EXPECT_EQ(s.GrilleCan.text(1, 1), "typed");
    EXPECT_EQ(s.GrilleCan.text(0, 1), "Name");
}

TEST_F(SetupEditingTest, ColourColumnChangesOnlyThroughTheColourDialog) {
    Open("QX3");
    const Colour before = s.GrilleCan.cellColour(2, 14);
    tp.colours.answers = {std::nullopt};
    s.GrilleCan_MouseDown(mouse::Left, 2, 14, 0, 0);
    EXPECT_TRUE(s.SaisieTextCan.visible()); // cancelled: the editor stays over the colour cell
    s.SaisieTextCan_KeyPress(keys::Enter);  // never stores the marking colour as the channel's
    EXPECT_EQ(s.GrilleCan.cellColour(2, 14), before);
    EXPECT_EQ(static_cast<Colour>(p.config.ChannelTable[2].Colour), before);

    tp.colours.answers = {Colour{0x123456}};
    s.GrilleCan_MouseDown(mouse::Left, 2, 14, 0, 0);
    EXPECT_FALSE(s.SaisieTextCan.visible());
    EXPECT_EQ(s.GrilleCan.cellColour(2, 14), 0x123456u);
    EXPECT_EQ(p.config.ChannelTable[2].Colour, 0x123456);
    EXPECT_EQ(p.main.DisplayLabel[14].foreColour(), 0x123456u);
    EXPECT_TRUE(p.shared.SetupModified);
}

TEST_F(SetupEditingTest, HeaderDoubleClicksMarkAColumnOrAChannel) {
    Open("QX3");
    s.GrilleCan_DblClick(0, 10);
    for (int r = 1; r <= 4; ++r)
        EXPECT_EQ(s.GrilleCan.cellColour(r, 10), ChangedColour);
    EXPECT_NE(s.GrilleCan.cellColour(5, 10), ChangedColour);
    s.GrilleCan_DblClick(3, 0);
    for (int c = 1; c <= 14; ++c)
        EXPECT_EQ(s.GrilleCan.cellColour(3, c), ChangedColour);
    EXPECT_FALSE(p.shared.SetupModified);
}

TEST_F(SetupEditingTest, CoefficientToolbox) {
    Open("QX3");
    struct Case {
        bool linear;
        const char *x1, *y1, *x2, *y2, *dec;
        double A, B, C, D;
        const char* message; // nothing written when set
    };
    const Case cases[] = {
        {true, "500", "0", "4500", "10", "2", 25, -12500, 0, 10000, nullptr},
        {true, "0", "0", "3", "1", "0", 333, 0, 0, 1000, nullptr},
        {true, "0", "0", "1000", "0.05", "3", 0, 0, 0, 0, "D is too high. Must be <32767"},
        {true, "5", "0", "5", "1", "0", 0, 0, 0, 0, "A is too high. Must be <32767"},
        {false, "1000", "20", "", "", "0", 0, 20000, 1, 0, nullptr},
        {false, "32767", "1", "9", "9", "0", 0, 32767, 1, 0, nullptr},
        {false, "1000", "32.768", "", "", "0", 0, 0, 0, 0, "B is too high. Must be <32767"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.x1) + " " + c.y1 + " " + c.x2 + " " + c.y2);
        s.GrilleCan_MouseDown(mouse::Left, 2, 0, 0, 0);
        ASSERT_TRUE(s.Frame_CalculCoef.visible());
        (c.linear ? s.OptionAx : s.Option1surX).setValue(true);
        EXPECT_EQ(s.VX2.enabled(), c.linear);
        s.VX1.setText(c.x1);
        s.VY1.setText(c.y1);
        s.VX2.setText(c.x2);
        s.VY2.setText(c.y2);
        s.Vdec.setText(c.dec);
        p.shared.SetupModified = false;
        tp.prompter.asked.clear();
        const ChannelRecord before = p.config.ChannelTable[2];
        s.SET_COEF.click();
        const ChannelRecord& ch = p.config.ChannelTable[2];
        if (c.message) {
            EXPECT_EQ(Asked(), std::vector<std::string>{c.message});
            EXPECT_TRUE(s.Frame_CalculCoef.visible());
            EXPECT_EQ(ch.A, before.A);
            EXPECT_FALSE(p.shared.SetupModified);
            continue;
        }
        EXPECT_TRUE(Asked().empty());
        EXPECT_EQ(ch.A, c.A);
        EXPECT_EQ(ch.B, c.B);
        EXPECT_EQ(ch.C, c.C);
        EXPECT_EQ(ch.D, c.D);
        EXPECT_EQ(LeadingNumber(s.GrilleCan.text(2, 6)), c.A);
        EXPECT_EQ(s.GrilleCan.text(2, 10), c.dec);
        for (int col = 6; col <= 10; ++col)
            EXPECT_EQ(s.GrilleCan.cellColour(2, col), ChangedColour);
        EXPECT_FALSE(s.Frame_CalculCoef.visible());
        EXPECT_TRUE(p.shared.SetupModified);
    }
    // The decimals are held to 0..3 before anything else; a number beyond a double's range lies beyond
    // the limit on its side.
    const std::pair<const char*, const char*> decimals[] = {
        {"5", "3"}, {"-1", "0"}, {"1E+400", "3"}, {"-1E+400", "0"}};
    for (const auto& [typed, held] : decimals) {
        s.Vdec.setText(typed);
        s.OptionAx.setValue(true);
        s.SET_COEF.click();
        EXPECT_EQ(s.Vdec.text(), held) << typed;
    }
}

TEST_F(SetupEditingTest, ToolboxOpensFilledFromTheChannel) {
    Open("QX3");
    ChannelRecord& ch = p.config.ChannelTable[3];
    ch.A = 0, ch.B = 20000, ch.C = 1, ch.D = 0;
    s.GrilleCan_MouseDown(mouse::Left, 3, 0, 0, 0);
    EXPECT_TRUE(s.Option1surX.value());
    EXPECT_FALSE(s.VY2.enabled());
    EXPECT_EQ(s.VX1.text(), "1000");
    EXPECT_EQ(LeadingNumber(s.VY1.text()), 20);
    ch.A = 25, ch.B = -12500, ch.C = 0, ch.D = 10000, ch.Dec = 2;
    s.GrilleCan_MouseDown(mouse::Left, 3, 0, 0, 0);
    EXPECT_TRUE(s.OptionAx.value());
    EXPECT_EQ(s.VX1.text(), "0");
    EXPECT_EQ(s.VX2.text(), "1000");
    EXPECT_EQ(LeadingNumber(s.VY1.text()), -1.25);
    EXPECT_EQ(LeadingNumber(s.VY2.text()), 1.25);
    EXPECT_EQ(LeadingNumber(s.Vdec.text()), 2);
    // SET grid with the header row chosen has no channel: nothing is written.
    s.CurrentGridRow = 0;
    const ChannelRecord before = ch;
    s.SET_COEF.click();
    EXPECT_EQ(ch.A, before.A);
}

TEST_F(SetupEditingTest, TableEntryInEachUnit) {
    struct Case {
        OptionButton VexiSetup::*unit;
        int col;
        const char* typed;
        int stored; // the point's value afterwards
    };
    const Case cases[] = {
        {&VexiSetup::OptionRich, 1, "0.85", 850},
        {&VexiSetup::OptionLbda, 1, "1.25", 800},
        {&VexiSetup::OptionAF, 1, "14.57", 1000},
        {&VexiSetup::OptionLbda, 1, "0", 32767},
        {&VexiSetup::OptionAF, 1, "0", 32767},
        {&VexiSetup::OptionRich, 1, "40", 1},   // 40000 does not fit: the point keeps its value
        {&VexiSetup::OptionLbda, 1, "0.01", 1}, // nor does 100000
        {&VexiSetup::OptionRich, 2, "6000", 5000},
        {&VexiSetup::OptionRich, 2, "-20", 0},
        {&VexiSetup::OptionRich, 2, "2499.9", 2499},
        {&VexiSetup::OptionRich, 2, "2,5", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Open("QX3");
        (s.*c.unit).setValue(true);
        EnterTable(1, c.col, c.typed);
        const VoutPoint& pt = p.config.VoutTable[1];
        EXPECT_EQ(c.col == 1 ? pt.In : pt.Out, c.stored);
        EXPECT_EQ(s.GrilleConversion.cellColour(1, c.col), ChangedColour);
        EXPECT_FALSE(p.shared.SetupModified); // the table editor never sets it
        s.Form_Unload();
    }
}

TEST_F(SetupEditingTest, VisitingATableCellStoresNothing) {
    Open("QX3");
    p.config.VoutTable[32].In = 1755;
    s.OptionLbda.setValue(true);
    EXPECT_EQ(s.GrilleConversion.text(32, 1), " 0.570");
    s.GrilleConversion_MouseDown(mouse::Left, 32, 1);
    s.SaisieText_Validate();
    EXPECT_EQ(p.config.VoutTable[32].In, 1755);
    EXPECT_NE(s.GrilleConversion.cellColour(32, 1), ChangedColour);
    // Enter on the grid's header cells opens nothing.
    s.HideCellEditors();
    s.GrilleConversion.setCurrent(0, 1);
    s.GrilleConversion_KeyPress(keys::Enter);
    EXPECT_FALSE(s.SaisieText.visible());
}

TEST_F(SetupEditingTest, DisplayTablesTakeTheirEntryAndWithholdTheUnits) {
    Open("KMV");
    EXPECT_FALSE(s.OptionRich.visible());
    const std::string header = s.GrilleConversion.text(0, 1);
    s.OptionLbda_Click(); // as a caller might: the 16-point grid is left as it is
    EXPECT_EQ(s.GrilleConversion.text(0, 1), header);
    EXPECT_EQ(s.GrilleConversion.rows(), 17);
    struct Case {
        const char* typed;
        int stored;
    };
    const Case cases[] = {{"2.5", 2}, {"3.5", 4}, {"-32768", -32768}, {"40000", 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        p.config.ChannelConversionTables[1][3].Out = 16;
        EnterTable(3, 2, c.typed);
        EXPECT_EQ(p.config.ChannelConversionTables[1][3].Out, c.stored);
    }
    // A tab click marks the selected tab only and shows its table.
    s.TabStripCarto.setSelected(3);
    EXPECT_TRUE(s.TabStripCarto.highlighted(3));
    EXPECT_FALSE(s.TabStripCarto.highlighted(1));
}

TEST_F(SetupEditingTest, FactorySetMarksEveryCellWithoutAnUnsavedChange) {
    Open("QX3");
    p.config.VoutTable[5].Out = 1;
    s.FactorySet.click();
    EXPECT_EQ(p.config.VoutTable[5].Out, 4201);
    for (int r = 1; r <= 32; ++r)
        for (int c = 1; c <= 2; ++c)
            EXPECT_EQ(s.GrilleConversion.cellColour(r, c), ChangedColour);
    EXPECT_FALSE(p.shared.SetupModified);
}

// A single-value field of the window, whatever kind of text box it is.
template <auto field> TextBox& Field(VexiSetup& s) {
    return s.*field;
}

TEST_F(SetupEditingTest, SingleValueFieldLimits) {
    struct Case {
        TextBox& (*field)(VexiSetup&);
        const char* typed;
        const char* shown;
    };
    const Case cases[] = {
        {Field<&VexiSetup::Vout_NOT>, "5000.5", "5000"},
        {Field<&VexiSetup::Vout_NOT>, "0.001", "0.001"},
        {Field<&VexiSetup::Vout_NOT>, "-5", "0"},
        {Field<&VexiSetup::Vout_NOT>, "abc", "0"},
        {Field<&VexiSetup::Rich_HS>, "1.7501", "1.750"},
        {Field<&VexiSetup::Rich_HS>, "1.75", "1.75"},
        {Field<&VexiSetup::Heater_Delai>, "255", "254"},
        {Field<&VexiSetup::RPM_threshold>, "70000", "65535"},
        {Field<&VexiSetup::W_Stoichio>, "14,7", " 14.7"},
        {Field<&VexiSetup::W_Stoichio>, "60", " 50"},
        {Field<&VexiSetup::W_Stoichio>, "0,5", " .5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Open("QX3");
        TextBox& f = c.field(s);
        f.setBackColour(colours::White);
        f.setText(c.typed);
        s.Field_Validate(f);
        EXPECT_EQ(f.text(), c.shown);
        EXPECT_EQ(f.backColour(), colours::White); // leaving marks nothing
        s.Form_Unload();
    }
    Open("QX3");
    s.W_Stoichio.setText("14,7");
    s.Field_Validate(s.W_Stoichio);
    EXPECT_EQ(p.shared.StoichRatio, 14.7);
    EXPECT_EQ(p.main.DisplayLabel[4].caption(), "A/F (St: 14.7 )");
    // Enter on 0,5 reads the number before the comma is replaced.
    s.W_Stoichio.setText("0,5");
    s.Field_KeyPress(s.W_Stoichio, keys::Enter);
    EXPECT_EQ(s.W_Stoichio.text(), " 0");
    EXPECT_EQ(s.W_Stoichio.backColour(), ChangedColour);
    // Esc shows the ratio in force again.
    s.W_Stoichio.setText("33");
    s.Field_KeyPress(s.W_Stoichio, keys::Esc);
    EXPECT_EQ(s.W_Stoichio.text(), NumberText(p.shared.StoichRatio));
}

TEST_F(SetupEditingTest, FieldMarkingAndUnsavedChanges) {
    Open("QX3");
    // Output fields: any key but Esc marks and counts; Enter also checks.
    s.Vout_NOT.setText("9000");
    s.Field_KeyPress(s.Vout_NOT, keys::Esc);
    EXPECT_NE(s.Vout_NOT.backColour(), ChangedColour);
    EXPECT_FALSE(p.shared.SetupModified);
    s.Field_KeyPress(s.Vout_NOT, keys::Enter);
    EXPECT_EQ(s.Vout_NOT.text(), "5000");
    EXPECT_EQ(s.Vout_NOT.backColour(), ChangedColour);
    EXPECT_TRUE(p.shared.SetupModified);
    // Heater fields: typing marks nothing, leaving counts as an unsaved change.
    p.shared.SetupModified = false;
    s.Field_KeyPress(s.Heater_Timeout, '9');
    EXPECT_NE(s.Heater_Timeout.backColour(), ChangedColour);
    EXPECT_FALSE(p.shared.SetupModified);
    s.Field_Validate(s.Heater_Timeout);
    EXPECT_TRUE(p.shared.SetupModified);
    // Check boxes mark without an unsaved change.
    p.shared.SetupModified = false;
    s.Check_Heater.setValue(1);
    EXPECT_EQ(s.Check_Heater.backColour(), ChangedColour);
    EXPECT_FALSE(p.shared.SetupModified);
}

TEST_F(SetupEditingTest, AtomCountsAndFuelPresets) {
    Open("QX3");
    s.Text_HC[1].setText("1,87");
    s.Field_Validate(s.Text_HC[1]);
    EXPECT_EQ(s.Text_HC[1].text(), " 1.8");
    EXPECT_EQ(s.Text_HC[1].backColour(), ChangedColour);
    s.Text_HC[2].setText("-0.25");
    s.Field_KeyPress(s.Text_HC[2], keys::Enter);
    EXPECT_EQ(s.Text_HC[2].text(), "-.3");
    s.Text_HC[1].setText("2");
    s.Text_HC[0].setText("6");
    tp.prompter.asked.clear();
    s.Field_Validate(s.Text_HC[0]);
    EXPECT_EQ(Asked(),
              std::vector<std::string>{"Intermediate calcul of HC ratio is too high. 4xC+H must <= 25"});
    EXPECT_EQ(s.Text_HC[0].text(), " 6");

    s.Combo_FuelType.setListIndex(1);
    EXPECT_EQ(s.Text_HC[0].text(), "1");
    EXPECT_EQ(s.Text_HC[1].text(), "1.9");
    EXPECT_EQ(s.Text_HC[2].text(), "0");
    EXPECT_EQ(s.W_Stoichio.text(), "14.57");
    EXPECT_EQ(s.Combo_FuelType.tooltip(), "H/C=1,87");
    s.Combo_FuelType.setListIndex(4);
    EXPECT_EQ(p.shared.StoichRatio, 6.47);
    EXPECT_EQ(s.W_Stoichio.backColour(), ChangedColour);
}

TEST_F(SetupEditingTest, UsedTimeLeftUnfilledIsReported) {
    Open("QX3");
    const std::pair<const char*, bool> cases[] = {
        {"0001:00:00", false}, {"00_1:00:00", true}, {"", true}, {"0001:00:0", true}};
    for (auto [text, reported] : cases) {
        SCOPED_TRACE(text);
        tp.prompter.asked.clear();
        s.Set_Time.setText(text);
        s.Field_Validate(s.Set_Time);
        EXPECT_EQ(Asked().size(), reported ? 1u : 0u);
    }
}

TEST_F(SetupEditingTest, ToolbarButtonsByPosition) {
    Open("QX3");
    tp.prompter.asked.clear();
    s.SetupToolBarre[2].click(); // Read all without a device
    s.SetupToolBarre[3].click(); // Write all without a device
    EXPECT_EQ(Asked(), (std::vector<std::string>(
                           2, "No Vexilo detected. Quit setup window and connect again with a Vexilo")));
    s.SetupToolBarre_ButtonClick(7); // no such button: nothing
    EXPECT_EQ(Asked().size(), 2u);
}

TEST_F(SetupEditingTest, LateRepliesAfterClosingTouchNoWindowAndNoFlag) {
    Open("QX3");
    test::DeviceIdentified(p);
    s.Form_Unload();
    p.shared.SetupModified = false;
    tp.prompter.asked.clear();
    s.ID[0].setText("0x00000400");
    const std::pair<int, double> replies[] = {{0x13, 0x04}, {0x11, 7},      {0x2F, 1},
                                              {0x30, 1200}, {0x20, 0x8000}, {0x2C, 1470}};
    for (auto [address, value] : replies) {
        int a = address;
        double v = value;
        ApplyParameterValue(p, a, v, p.edition.parameterMap().replyRow(a)->width);
    }
    EXPECT_TRUE(Asked().empty());
    EXPECT_FALSE(p.shared.SetupModified);
    EXPECT_EQ(s.ID[0].text(), "0x00000400");
    EXPECT_EQ(p.shared.StoichRatio, 14.7); // program-wide state still follows the device
    EXPECT_EQ(p.config.EcuProtocolIndex, 1);
}

} // namespace
} // namespace vx
