// The second-generation setup window beside the third-generation one: its design without the fuel
// frame, heater delay and fast mode; a load and unload that leave live data and the usage-time poll
// alone; the first-generation controller's layout; table reads that pause live data themselves; the
// heater time-out and ratio checks; and the window always opened modally.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/ConfigRW.h"
#include "config/ParameterMap.h"
#include "config/Tables.h"
#include "devsim/SimDevice.h"
#include "link/Codec.h"
#include "link/Link.h"
#include "main/MainFixture.h"
#include "setup/SetupFixture.h"
#include "support/TestProgram.h"

namespace vx {
namespace {

using test::Queued;

// The record that pauses live data. The cases below expect it first whenever an opening or a table
// read stops the stream, e.g. a stopped third-generation program queues only this one on opening.
const std::string kStop = ":00000013ED";
// The record that starts live data again. A second-generation table read ends with it even in
// cases where live data was off before, as the read-button cases with Running false show.
const std::string kStart = ":00000113EC";

// Flattens the parts in their given order, so an expected queue can be written as stop record,
// block reads, start record.
std::vector<std::string> Cat(std::vector<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The read requests of count consecutive 32-byte blocks from first: Blocks(0x0E00, 4) gives reads
// at 0x0E00, 0x0E20, 0x0E40 and 0x0E60, and a count of 0 gives an empty list.
std::vector<std::string> Blocks(int first, int count) {
    std::vector<std::string> reads;
    for (int k = 0; k < count; ++k)
        reads.push_back(MemoryReadRecord(first + 0x20 * k, 32));
    return reads;
}

// What "Read all" queues, taken from the same program with the window open.
std::vector<std::string> ReadAllRecords(Program& p) {
    // Emptied first so that only the click's records are collected, and again after so that they
    // are not left queued for the caller's later checks.
    EmptyRing(p);
    // The edition's own Read all procedure is run directly, so the expectation follows the
    // window's current state.
    p.edition.procedures().ReadCfgCAN_Click(p);
    std::vector<std::string> q = Queued(p);
    EmptyRing(p);
    return q;
}

TEST(SecondGenerationSetupDesign, ControlsAndPlacesOfEachEdition) {
    struct Place {
        const Control& control;
        int left, top, width, height;
    };
    test::TestProgram third, second(SecondGenerationEdition());
    VexiSetup& s3 = third.program.setup;
    VexiSetup& s2 = second.program.setup;
    // The second-generation window is 330 shorter than the third-generation one (8295 against
    // 8625).
    EXPECT_EQ(s2.window.height(), 8295);
    EXPECT_EQ(s3.window.height(), 8625);
    EXPECT_EQ(s2.window.width(), 12780);

    // The fuel frame with its three HC fields and their labels, the heater delay and fast mode:
    // eleven controls, each hidden in the second-generation window.
    for (Control* c : std::initializer_list<Control*>{
             &s2.Frame_FuelType, &s2.Combo_FuelType, &s2.Text_HC[0], &s2.Text_HC[1], &s2.Text_HC[2],
             &s2.Label_C, &s2.Label25, &s2.Label26, &s2.Heater_Delai, &s2.Label6, &s2.Check_FastMode})
        EXPECT_FALSE(c->visible()) << "absent from the second-generation window";
    // A sample of the same controls, each shown in the third-generation window, so the hiding is
    // the edition's own.
    for (Control* c : std::initializer_list<Control*>{&s3.Frame_FuelType, &s3.Combo_FuelType, &s3.Text_HC[0],
                                                      &s3.Heater_Delai, &s3.Label6, &s3.Check_FastMode})
        EXPECT_TRUE(c->visible());
    // The ratio lies on the window itself, with its design text, label and tool tip.
    EXPECT_TRUE(s2.W_Stoichio.visible());
    EXPECT_TRUE(s2.Label13.visible());
    EXPECT_EQ(s2.W_Stoichio.text(), "14.57");
    EXPECT_EQ(s2.W_Stoichio.tooltip(), s3.W_Stoichio.tooltip());
    EXPECT_EQ(s2.Label13.caption(), "Stoichiometric");

    // Each place is left, top, width, height in the design's units.
    const Place places[] = {
        {s2.Frame_Heater, 120, 6600, 2895, 1575},       {s2.Linearisation_Vout, 9720, 600, 2895, 5655},
        {s2.Time_setup, 9720, 7200, 2895, 975},         {s2.Label13, 9840, 6600, 1335, 255},
        {s2.W_Stoichio, 11400, 6600, 975, 285},         {s2.ReadCfg_Selection, 3360, 6720, 2655, 495},
        {s2.WriteCfg_selection, 6840, 6720, 2655, 495}, {s2.ReadCfgCAN, 3360, 7560, 2655, 495},
        {s2.WriteCfgCAN, 6840, 7560, 2655, 495},        {s2.CAN_SETUP, 120, 600, 9495, 4215},
        {s2.VOUT_SETUP, 120, 4920, 9495, 1575},
    };
    for (const Place& at : places) {
        const Control& c = at.control;
        // Compared as vectors so that a failure prints all four numbers of the control at once.
        EXPECT_EQ((std::vector<int>{c.left(), c.top(), c.width(), c.height()}),
                  (std::vector<int>{at.left, at.top, at.width, at.height}));
    }
    // The third-generation heater frame is 360 taller (1935 against 1575), and its Read selection
    // button sits at 9720 rather than 3360.
    EXPECT_EQ(s3.Frame_Heater.height(), 1935);
    EXPECT_EQ(s3.ReadCfg_Selection.left(), 9720);

    // Each opening returns to this design.
    s2.Form_Load();
    s3.Form_Load();
    // After a fresh Form_Load the fuel frame is still hidden and the time setup still at its
    // design top.
    EXPECT_FALSE(s2.Frame_FuelType.visible());
    EXPECT_EQ(s2.Time_setup.top(), 7200);
}

// Opening and closing with no device linked and the reload refused.
TEST(SecondGenerationSetupLoad, LoadAndUnloadLeaveLiveDataAndTheUsagePollAlone) {
    struct Case {
        const Edition* edition;
        bool running, pollOn;
        std::vector<std::string> loadRecords;
        bool pollWhileOpen, pollAfter;
    };
    // Third generation queues kStop on opening, and kStart only if live data was running, and
    // stops the usage poll while open. Second generation queues nothing and leaves the poll as it
    // found it, on or off.
    const Case cases[] = {
        {&ThirdGenerationEdition(), true, true, {kStop, kStart}, false, true},
        {&ThirdGenerationEdition(), false, true, {kStop}, false, true},
        {&SecondGenerationEdition(), true, true, {}, true, true},
        {&SecondGenerationEdition(), true, false, {}, false, false},
        {&SecondGenerationEdition(), false, true, {}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edition->programName + (c.running ? " running" : " stopped") +
                     (c.pollOn ? " poll on" : " poll off"));
        test::TestProgram t(*c.edition);
        Program& p = t.program;
        p.link.Running = c.running;
        p.link.TxOn = false;
        if (c.pollOn)
            p.main.Timer2.start();
        else
            p.main.Timer2.stop();
        // Opened at user level 3 with no device linked.
        test::OpenSetupWindow(p, c.edition->defaultDeviceType, 3);
        EXPECT_EQ(Queued(p), c.loadRecords);
        EXPECT_EQ(p.main.Timer2.isEnabled(), c.pollWhileOpen);
        // The poll's hold-off is 3 in every case here, whatever the edition.
        EXPECT_EQ(p.link.Timer2HoldOff, 3);
        EXPECT_TRUE(p.shared.SetupOpen);
        // Emptied so that the unload check sees only what Form_Unload itself queues.
        EmptyRing(p);
        // Asserted, so that the checks after it never run against a window that refused to close.
        ASSERT_TRUE(p.setup.Form_Unload());
        EXPECT_TRUE(Queued(p).empty());
        EXPECT_EQ(p.main.Timer2.isEnabled(), c.pollAfter);
        EXPECT_FALSE(p.shared.SetupOpen);
    }
}

// With a link seen and the reload refused: "Read all", then the tables.
TEST(SecondGenerationSetupLoad, ReadsOnOpeningWithALinkSeen) {
    struct Case {
        const Edition* edition;
        const char* type;
        bool running;
        std::vector<std::string> tables; // what follows "Read all"
        int holdOff;
    };
    // QX2 reads four table blocks at 0x0E00, KMV ten and QXA or KRB none. Second generation wraps
    // them in kStop and kStart even when live data was off; third generation adds no stop of its
    // own and adds kStart only when running.
    const Case cases[] = {
        {&SecondGenerationEdition(), "QX2", false, Cat({{kStop}, Blocks(0x0E00, 4), {kStart}}), 3},
        {&SecondGenerationEdition(), "QXA", false, {kStop, kStart}, 3},
        {&SecondGenerationEdition(), "KRB", true, {kStop, kStart}, 3},
        {&SecondGenerationEdition(), "KMV", false, Cat({{kStop}, Blocks(0x0E00, 10), {kStart}}), 2},
        {&SecondGenerationEdition(), "KMV", true, Cat({{kStop}, Blocks(0x0E00, 10), {kStart}}), 2},
        {&ThirdGenerationEdition(), "KMV", false, Blocks(0x0E00, 10), 2},
        {&ThirdGenerationEdition(), "KMV", true, Cat({Blocks(0x0E00, 10), {kStart}}), 2},
        {&ThirdGenerationEdition(), "QX3", false, Blocks(0x3E00, 4), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edition->programName + " " + c.type + (c.running ? " running" : ""));
        test::TestProgram t(*c.edition);
        Program& p = t.program;
        p.link.device.ChooseType(c.type);
        p.link.Running = c.running;
        // Both flags are set so that the opening treats a device as linked and reads it.
        p.link.LinkSeen = p.link.LinkUp = true;
        p.link.TxOn = false;
        test::OpenSetupWindow(p, c.type, 3);
        std::vector<std::string> q = Queued(p);
        // The hold-off is 2 for KMV and 3 for the other controllers, in either edition.
        EXPECT_EQ(p.link.Timer2HoldOff, c.holdOff);
        std::vector<std::string> expected = ReadAllRecords(p);
        // When the edition's opening pauses live data, its stop record comes before Read all and
        // its start record after the tables if live data was running. Otherwise the queue is Read
        // all followed by the tables as listed.
        if (c.edition->setupWindow.loadPausesLiveData) {
            expected.insert(expected.begin(), kStop);
            expected.insert(expected.end(), c.tables.begin(), c.tables.end());
            if (c.running)
                expected.push_back(kStart);
        } else {
            expected.insert(expected.end(), c.tables.begin(), c.tables.end());
        }
        EXPECT_EQ(q, expected);
    }
}

TEST(SecondGenerationSetupLoad, LayoutPerDeviceAndLevel) {
    struct Case {
        const char* type;
        int level;
        bool linkSeen;
        int fwMinor;
        bool filterShown, filterEnabled;
    };
    // QX2 always shows the filter. At level 2 with a link seen it is enabled from firmware minor
    // 7, not at 6; with no link seen it is enabled even at minor 0; at level 1 it is disabled. QXA
    // never shows it.
    const Case cases[] = {
        {"QX2", 2, true, 6, true, false},  {"QX2", 2, true, 7, true, true},
        {"QX2", 2, false, 0, true, true},  {"QX2", 1, false, 9, true, false},
        {"QXA", 3, true, 9, false, false}, {"QXA", 1, false, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " level " + std::to_string(c.level) + " minor " +
                     std::to_string(c.fwMinor));
        test::TestProgram t(SecondGenerationEdition());
        Program& p = t.program;
        p.link.LinkSeen = c.linkSeen;
        // The identity is changed only in its firmware minor; the rest is left as IdentifiedAs
        // sets it.
        test::IdentifiedAs(p, [&](DeviceIdentity& id) { id.FwMinor = c.fwMinor; });
        test::OpenSetupWindow(p, c.type, c.level);
        VexiSetup& s = p.setup;
        EXPECT_EQ(s.Combo_Filtre.visible(), c.filterShown);
        EXPECT_EQ(s.Label22.visible(), c.filterShown);
        if (c.filterShown) {
            EXPECT_EQ(s.Combo_Filtre.enabled(), c.filterEnabled);
        }
        // Both controllers get the lambda controller's layout.
        EXPECT_EQ(s.Linearisation_Vout.caption(), "Vout=f(Richness)");
        EXPECT_FALSE(s.TabStripCarto.visible());
        EXPECT_EQ(s.Label5.caption(), "ID Display");

        // QXA is taken as the first-generation controller: its CAN grid and richness fields are
        // disabled, and its data-type list lacks A/F.
        const bool first = std::string(c.type) == "QXA";
        EXPECT_EQ(s.GrilleCan.enabled(), !first);
        EXPECT_EQ(s.Rich_HS.enabled(), !first);
        EXPECT_EQ(s.Rich_NOT.enabled(), !first);
        // The linearisation frame is checked only where it must be disabled: for QXA or at level
        // 1.
        if (first || c.level == 1) {
            EXPECT_FALSE(s.Linearisation_Vout.enabled());
        }
        EXPECT_EQ(s.TypeDataMSG1.items(),
                  first ? (std::vector<std::string>{"mV", "Richness", "Lambda", "O2"})
                        : (std::vector<std::string>{"mV", "Richness", "Lambda", "O2", "A/F"}));
        // Whatever the device, the message data type opens on Richness, at index 1.
        EXPECT_EQ(s.TypeDataMSG1.text(), "Richness");
        EXPECT_EQ(s.TypeDataMSG1.listIndex(), 1);
    }
}

TEST(SecondGenerationSetupLoad, ThirdGenerationControllerKeepsTheDesignLayoutHere) {
    test::TestProgram t(SecondGenerationEdition());
    Program& p = t.program;
    test::OpenSetupWindow(p, "QX3", 3);
    VexiSetup& s = p.setup;
    // The lowercase "richness" is the design caption, unlike the "Richness" set for the lambda
    // controllers above.
    EXPECT_EQ(s.Linearisation_Vout.caption(), "Vout=f(richness)");
    EXPECT_TRUE(s.TabStripCarto.visible());
    EXPECT_TRUE(s.Option_User.visible());
    EXPECT_TRUE(s.GrilleCan.enabled());
    // The design list keeps all five entries, A/F included.
    EXPECT_EQ(s.TypeDataMSG1.count(), 5);
}

// The first-generation controller's list has no A/F: a reply naming it shows no choice, as read, so
// that nothing the user did not choose goes back in its place.
TEST(SecondGenerationSetupLoad, AfWordFromAFirstGenerationControllerShowsNoChoice) {
    test::TestProgram t(SecondGenerationEdition());
    Program& p = t.program;
    test::OpenSetupWindowOnLinkedDevice(p, "QXA", 3);
    // The address is looked up in the edition's parameter map, not fixed, so the test follows the
    // map.
    int address = p.edition.parameterMap().find(Param::CanOptions)->address;
    // 0x10 is the value that the QX2 half below shows as A/F.
    double value = 0x10;
    p.edition.procedures().ApplyParameterValue(p, address, value, 1);
    EXPECT_EQ(p.setup.TypeDataMSG1.listIndex(), -1);
    EXPECT_EQ(p.setup.TypeDataMSG1.text(), "???");
    EXPECT_EQ(p.setup.TypeDataMSG1.backColour(), ReadBackColour);

    test::OpenSetupWindowOnLinkedDevice(p, "QX2", 3);
    value = 0x10;
    address = p.edition.parameterMap().find(Param::CanOptions)->address;
    p.edition.procedures().ApplyParameterValue(p, address, value, 1);
    EXPECT_EQ(p.setup.TypeDataMSG1.text(), "A/F");
    EXPECT_EQ(p.setup.TypeDataMSG1.backColour(), ReadBackColour);
}

TEST(SecondGenerationSetupTables, ReadButtonPausesLiveDataAroundItsRequests) {
    struct Case {
        const Edition* edition;
        const char* type;
        bool linked;
        std::vector<std::string> records;
        bool noDeviceMessage;
    };
    // Without a link, second generation still queues kStop before saying no device is there, while
    // third generation queues nothing. With a link, KRB, QXA and GRV have no table blocks but
    // still get kStop and kStart. Third generation reads its four blocks with no pause.
    const Case cases[] = {
        {&SecondGenerationEdition(), "QX2", false, {kStop}, true},
        {&SecondGenerationEdition(), "KMV", false, {kStop}, true},
        {&SecondGenerationEdition(), "KRB", true, {kStop, kStart}, false},
        {&SecondGenerationEdition(), "QXA", true, {kStop, kStart}, false},
        {&SecondGenerationEdition(), "GRV", true, {kStop, kStart}, false},
        {&SecondGenerationEdition(), "QX2", true, Cat({{kStop}, Blocks(0x0E00, 4), {kStart}}), false},
        {&SecondGenerationEdition(), "KMV", true, Cat({{kStop}, Blocks(0x0E00, 2), {kStart}}), false},
        {&ThirdGenerationEdition(), "QX3", false, {}, true},
        {&ThirdGenerationEdition(), "QX3", true, Blocks(0x3E00, 4), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edition->programName + " " + c.type + (c.linked ? " linked" : ""));
        test::TestProgram t(*c.edition);
        Program& p = t.program;
        p.link.Running = false;
        if (c.linked)
            test::OpenSetupWindowOnLinkedDevice(p, c.type, 3);
        else
            test::OpenSetupWindow(p, c.type, 3);
        p.link.TxOn = false;
        EmptyRing(p);
        t.prompter.asked.clear();
        // Made visible so the check below proves that a table read hides it.
        p.setup.SaisieText.setVisible(true);
        p.setup.ReadVout.click();
        EXPECT_EQ(Queued(p), c.records);
        EXPECT_FALSE(p.setup.SaisieText.visible());
        // Asserted, so that reading asked[0] below is only done when exactly one message is there.
        ASSERT_EQ(t.prompter.asked.size(), c.noDeviceMessage ? 1u : 0u);
        if (c.noDeviceMessage) {
            // A KMV asks for a display to be connected, every other type for a controller.
            EXPECT_EQ(t.prompter.asked[0].text,
                      std::string(c.type) == "KMV"
                          ? "No Display detected. Quit setup window and connect again with a Display"
                          : "No Vexilo detected. Quit setup window and connect again with a Vexilo");
        }
    }
}

// The table writer's read-back is the table read of its edition: paused live data in this one.
TEST(SecondGenerationSetupTables, WriteReadsTheTableBackAsTheReadButtonDoes) {
    struct Case {
        const Edition* edition;
        const char* type;
        int firstBlock, blocks;
        bool paused;
    };
    const Case cases[] = {
        {&SecondGenerationEdition(), "QX2", 0x0E00, 4, true},
        {&SecondGenerationEdition(), "KRB", 0, 0, true},
        {&SecondGenerationEdition(), "KMV", 0x0E00, 2, true},
        {&ThirdGenerationEdition(), "QX3", 0x3E00, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edition->programName + " " + c.type);
        test::TestProgram t(*c.edition);
        Program& p = t.program;
        p.link.Running = false;
        test::OpenSetupWindowOnLinkedDevice(p, c.type, 3);
        test::ReadAnswered(p);
        p.link.TxOn = false;
        EmptyRing(p);
        p.setup.WriteVout.click();
        std::vector<std::string> q = Queued(p);
        // One program-area record, one write and one read per block, one parameter-area record
        // and, if paused, a stop and a start. So QX2 queues 2 + 8 + 2 = 12, KRB 4 and QX3 10.
        ASSERT_EQ(q.size(), 2 + 2 * static_cast<size_t>(c.blocks) + (c.paused ? 2 : 0));
        EXPECT_EQ(q.front(), kProgramArea);
        EXPECT_EQ(q.back(), kParameterArea);
        // The block reads, with their stop and start when paused, sit just before the final
        // parameter-area record. For QX2 that is indices 5 to 10 of 12.
        std::vector<std::string> reads(q.end() - 1 - c.blocks - (c.paused ? 2 : 0), q.end() - 1);
        std::vector<std::string> expected = Blocks(c.firstBlock, c.blocks);
        if (c.paused)
            expected = Cat({{kStop}, expected, {kStart}});
        EXPECT_EQ(reads, expected);
        // The writes follow the first record directly, at indices 1 to blocks.
        for (int k = 0; k < c.blocks; ++k)
            EXPECT_EQ(q[static_cast<size_t>(1 + k)].substr(0, 3), ":20") << "a 32-byte write";
        // The program's own count of the table write's records must match what was queued.
        EXPECT_EQ(TableWriteRecordCount(p), static_cast<int>(q.size()));
    }
}

TEST(SecondGenerationSetupFields, HeaterTimeoutLimitOfEachEdition) {
    struct Case {
        const Edition* edition;
        const char* typed;
        const char* shown;
    };
    // Second generation limits the time-out to 255, keeps a decimal such as 254.5, and shows 0 for
    // negative or non-numeric text. Third generation limits it to 254.
    const Case cases[] = {
        {&SecondGenerationEdition(), "255", "255"},     {&SecondGenerationEdition(), "256", "255"},
        {&SecondGenerationEdition(), "254.5", "254.5"}, {&SecondGenerationEdition(), "0", "0"},
        {&SecondGenerationEdition(), "-3", "0"},        {&SecondGenerationEdition(), "abc", "0"},
        {&SecondGenerationEdition(), "1e9", "255"},     {&ThirdGenerationEdition(), "255", "254"},
        {&ThirdGenerationEdition(), "254", "254"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edition->programName + " " + c.typed);
        test::TestProgram t(*c.edition);
        Program& p = t.program;
        test::OpenSetupWindow(p, c.edition->defaultDeviceType, 3);
        ASSERT_FALSE(p.shared.SetupModified);
        p.setup.Heater_Timeout.setText(c.typed);
        p.setup.Field_Validate(p.setup.Heater_Timeout);
        EXPECT_EQ(p.setup.Heater_Timeout.text(), c.shown);
        // Each validation marks the setup changed, even where the text shown is what was typed.
        EXPECT_TRUE(p.shared.SetupModified);
        // The heater delay label keeps its text although the second-generation window hides it.
        EXPECT_EQ(p.setup.Heater_Delai.text(), "Heater delay");
    }
}

// Whatever is typed, "Write selected cells" writes the time-out as one byte within its limit.
TEST(SecondGenerationSetupFields, HeaterTimeoutWritesOneByteWithinTheLimit) {
    struct Case {
        const char* typed;
        int byte;
    };
    // Values above 255 are written as 255, and negative or non-numeric text as 0.
    for (const Case c : {Case{"255", 255}, Case{"256", 255}, Case{"12", 12}, Case{"x", 0}, Case{"-1", 0}}) {
        SCOPED_TRACE(c.typed);
        test::TestProgram t(SecondGenerationEdition());
        Program& p = t.program;
        test::OpenSetupWindowOnLinkedDevice(p, "QX2", 3);
        test::ReadAnswered(p);
        p.link.TxOn = false;
        EmptyRing(p);
        t.prompter.asked.clear();
        p.setup.Heater_Timeout.setText(c.typed);
        p.setup.Field_Validate(p.setup.Heater_Timeout);
        p.setup.Field_DblClick(p.setup.Heater_Timeout);
        p.setup.WriteCfg_selection.click();
        const int address = p.edition.parameterMap().find(Param::HeaterTimeout)->address;
        // A one-character payload holding the byte; 255 is cast through char to fit it.
        const std::string record = ParameterWriteRecord(address, std::string(1, static_cast<char>(c.byte)));
        std::vector<std::string> q = Queued(p);
        // Only the record's presence is checked, not where it stands in the queue.
        EXPECT_NE(std::find(q.begin(), q.end(), record), q.end()) << record;
        EXPECT_TRUE(t.prompter.asked.empty());
    }
}

TEST(SecondGenerationSetupFields, RatioKeepsWhatWasTyped) {
    struct Case {
        const Edition* edition;
        const char* typed;
        const char* shown;
        double ratio;
    };
    // Second generation shows what was typed when it is in range but uses only the number before a
    // comma ("14,5" gives 14). It clamps to 0..50 and shows 0 for blank or bad text. Third
    // generation reads the comma as a decimal point and reformats with a leading space.
    const Case cases[] = {
        {&SecondGenerationEdition(), "14,5", "14,5", 14},
        {&SecondGenerationEdition(), "14.7", "14.7", 14.7},
        {&SecondGenerationEdition(), "60", "50", 50},
        {&SecondGenerationEdition(), "-1", "0", 0},
        {&SecondGenerationEdition(), "abc", "0", 0},
        {&SecondGenerationEdition(), "", "0", 0},
        {&ThirdGenerationEdition(), "14,5", " 14.5", 14.5},
        {&ThirdGenerationEdition(), "60", " 50", 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edition->programName + " \"" + c.typed + "\"");
        test::TestProgram t(*c.edition);
        Program& p = t.program;
        test::OpenSetupWindow(p, c.edition->defaultDeviceType, 3);
        p.setup.OptionAF.setValue(true);
        p.setup.W_Stoichio.setText(c.typed);
        p.setup.Field_Validate(p.setup.W_Stoichio);
        EXPECT_EQ(p.setup.W_Stoichio.text(), c.shown);
        EXPECT_DOUBLE_EQ(p.shared.StoichRatio, c.ratio);
        // Unlike the heater time-out, leaving the ratio field does not mark the setup changed.
        EXPECT_FALSE(p.shared.SetupModified) << "leaving the field is no unsaved change";
    }
}

// The ratio written to the device is the one the program uses, whatever the box shows.
TEST(SecondGenerationSetupFields, RatioWrittenIsTheRatioInUse) {
    auto written = [](const char* typed) {
        test::TestProgram t(SecondGenerationEdition());
        Program& p = t.program;
        test::OpenSetupWindowOnLinkedDevice(p, "QX2", 3);
        test::ReadAnswered(p);
        p.link.TxOn = false;
        p.setup.W_Stoichio.setText(typed);
        // Pressing Enter, unlike leaving the field, colours it as changed and marks the setup
        // modified.
        p.setup.Field_KeyPress(p.setup.W_Stoichio, keys::Enter);
        EXPECT_EQ(p.setup.W_Stoichio.backColour(), ChangedColour);
        EXPECT_TRUE(p.shared.SetupModified);
        EmptyRing(p);
        p.setup.WriteCfg_selection.click();
        return Queued(p);
    };
    // "14,5" queues exactly what "14" does, since the ratio in use is 14 whatever the box shows.
    std::vector<std::string> comma = written("14,5");
    EXPECT_EQ(comma, written("14"));
    const int address = SecondGenerationEdition().parameterMap().find(Param::StoichRatio)->address;
    // Only the presence of the ratio's two-byte write at its mapped address is checked.
    EXPECT_NE(
        std::find(comma.begin(), comma.end(), ParameterWriteRecord(address, std::string("\x05\x78", 2))),
        comma.end());
}

TEST(SecondGenerationSetupWindow, OpensModallyEvenWithTheServiceWindowShown) {
    for (const Edition* e : {&ThirdGenerationEdition(), &SecondGenerationEdition()}) {
        SCOPED_TRACE(e->programName);
        test::TestProgram t(*e);
        Program& p = t.program;
        // Records each window the program asks to show, with its modality.
        test::RecordingHost host;
        p.svc.windows = &host;
        p.hyper.Form_Load();
        p.hyper.window.setVisible(true);
        ASSERT_TRUE(p.hyper.isVisible());
        // Cleared so that the last call recorded is the one made by the setup menu.
        host.calls.clear();
        p.main.MenuSetup.click();
        ASSERT_FALSE(host.calls.empty());
        EXPECT_EQ(host.calls.back().id, WindowId::Setup);
        // Second generation opens the setup window modally; third generation, with the service
        // window shown, does not.
        EXPECT_EQ(host.calls.back().modal, e == &SecondGenerationEdition());
    }
}

} // namespace
} // namespace vx
