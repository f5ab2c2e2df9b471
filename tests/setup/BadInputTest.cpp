// Any text typed anywhere in the setup window: into every CAN grid cell, every table cell in each unit,
// every single-value field, every identifier and the used time. Each entry is taken, corrected or
// refused, and afterwards "Write all" still puts only whole, well-formed records on the wire and every
// channel still makes a definition line of fifteen fields.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "config/ChannelTable.h"
#include "link/Codec.h"
#include "link/Link.h"
#include "setup/SetupFixture.h"
#include "support/TestProgram.h"

namespace vx {
namespace {

// Each text tests one kind of bad input: empty, blank, a 400-digit number past any double, a long
// negative, letters, a negative, a number near the double limit, a tiny negative fraction, two
// decimal points, hex, non-ASCII bytes, the ';' that separates channel fields, a line break, and
// an embedded NUL. The length 8 keeps the NUL, which the plain C-string constructor would cut off.
const std::string kTexts[] = {"",
                              " ",
                              std::string(400, '9'),
                              "-" + std::string(40, '9'),
                              "abc",
                              "-5",
                              "1e308",
                              "-0.0001",
                              "12.5.6",
                              "0x7FFFFFFF",
                              "\xE9\xBA\xFF",
                              "a;b",
                              "line\r\nbreak",
                              std::string("nul\0byte", 8)};

// The parameter is the device type the setup window is opened on.
class BadInputTest : public ::testing::TestWithParam<const char*> {
protected:
    // Marks every control as just read back and empties the ring, so that Queued later holds only
    // what this pass's "Write all" put there.
    void Open(int level) {
        test::OpenSetupWindowOnLinkedDevice(p, GetParam(), level);
        test::ReadAnswered(p);
        EmptyRing(p);
    }
    // Types the first 20 characters one by one, skipping '\r', so the editor sees each partial
    // text as typing would make it. It then sets the whole text at once, so the field ends holding
    // every byte, '\r' and those past 20 included. For the 400 nines: 20 steps, then all 400.
    void TypeInto(TextBox& editor, const std::string& text) {
        for (char c : text.substr(0, 20))
            if (c != '\r')
                editor.setText(editor.text() + c);
        editor.setText(text);
    }
    test::TestProgram tp;
    Program& p = tp.program;
    VexiSetup& s = p.setup;
};

TEST_P(BadInputTest, AnyTextTypedAnywhereLeavesOnlyWellFormedRecordsAndChannelLines) {
    // The display has a fifth CAN grid row and no unit option to select.
    const bool display = std::string(GetParam()) == "KMV";
    for (const std::string& text : kTexts) {
        SCOPED_TRACE(testing::PrintToString(text));
        Open(4);
        for (int row = 1; row <= (display ? 5 : 4); ++row)
            for (int col = 1; col <= 13; ++col) {
                // Each cell is opened by a click, a first key starts the entry, the bad text
                // replaces it and Enter commits it.
                s.GrilleCan_MouseDown(mouse::Left, row, col, 0, 0);
                ASSERT_TRUE(s.SaisieTextCan.visible()) << row << "," << col;
                s.SaisieTextCan_KeyPress('1');
                TypeInto(s.SaisieTextCan, text);
                s.SaisieTextCan_KeyPress(keys::Enter);
                s.HideCellEditors();
            }
        for (OptionButton* unit : {&s.OptionRich, &s.OptionLbda, &s.OptionAF}) {
            if (!display)
                unit->setValue(true);
            for (int row = 1; row <= 3; ++row)
                for (int col = 1; col <= 2; ++col) {
                    s.GrilleConversion_MouseDown(mouse::Left, row, col);
                    ASSERT_TRUE(s.SaisieText.visible());
                    s.SaisieText_KeyPress('1');
                    TypeInto(s.SaisieText, text);
                    s.SaisieText_KeyPress(keys::Enter);
                    s.HideCellEditors();
                }
        }
        // Each field gets the text twice: once committed with Enter and once through validation on
        // leaving, so that both paths see it.
        for (TextBox* field : std::initializer_list<TextBox*>{
                 &s.Vout_NOT, &s.Vout_HS, &s.Rich_NOT, &s.Rich_HS, &s.RPM_threshold, &s.Heater_Timeout,
                 &s.Heater_Delai, &s.W_Stoichio, &s.Text_HC[0], &s.Text_HC[1], &s.Text_HC[2]}) {
            TypeInto(*field, text);
            s.Field_KeyPress(*field, keys::Enter);
            TypeInto(*field, text);
            s.Field_Validate(*field);
        }
        // Index 3 is not typed into.
        for (int k : {0, 1, 2, 4}) {
            TypeInto(s.ID[static_cast<size_t>(k)], text);
            s.ID_KeyPress(k, keys::Enter);
            TypeInto(s.ID[static_cast<size_t>(k)], text);
            s.ID_Validate(k);
        }
        s.Set_Time.setText(text);
        s.Set_Time_Validate();
        s.Send_Time_Click();
        // "Write all" runs last, so its records carry whatever every entry above left behind.
        s.WriteCfgCAN.click();

        const std::vector<std::string> queued = test::Queued(p);
        // More than 20 records shows the write was queued and not refused as a whole.
        EXPECT_GT(queued.size(), 20u) << "write all ran";
        for (const std::string& record : queued)
            EXPECT_TRUE(RecordIntact(record)) << record;
        for (int channel = 1; channel <= 13; ++channel) {
            const std::string line = FormatChannelLine(p, channel);
            // 14 separators make the fifteen fields; a typed ';' or line break must not add one.
            EXPECT_EQ(std::count(line.begin(), line.end(), ';'), 14) << line;
            EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
        }
        // Unloading lets the next text start from a fresh opening.
        s.Form_Unload();
    }
}

INSTANTIATE_TEST_SUITE_P(EveryDeviceType, BadInputTest, ::testing::Values("QX3", "KMV", "KRB", "GRV"));

} // namespace
} // namespace vx
