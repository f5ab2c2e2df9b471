// The second-generation program against its devices: CAN bit timing both ways, configuration read
// and write on the older map, identification and live data of its lambda controllers, the ring's step
// back on the device's error bytes, and the same records heard by the third-generation program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/CanId.h"
#include "config/ChannelTable.h"
#include "config/ConfigRW.h"
#include "config/ParameterMap.h"
#include "config/Tables.h"
#include "devsim/SimDevice.h"
#include "edition2/CanBitTiming.h"
#include "edition2/SecondGenerationMap.h"
#include "link/Codec.h"
#include "link/Link.h"
#include "setup/SetupFixture.h"
#include "support/LinkedSimDevice.h"
#include "support/TestProgram.h"

namespace vx {
namespace {

using test::Queued;

const std::string kStop = ":00000013ED";
const std::string kStart = ":00000113EC";

void Feed(Program& p, const std::string& bytes) {
    for (char c : bytes)
        ReceiveByte(p, static_cast<std::uint8_t>(c));
}

// A record from the device with its checksum.
std::string DeviceRecord(int type, int address, const std::vector<int>& data) {
    std::string text = ":" + HexByteOf(static_cast<int>(data.size())) + HexWordOf(address) + HexByteOf(type);
    for (int b : data)
        text += HexByteOf(b);
    return text + RecordChecksum(text);
}

struct TimingCase {
    const char* digits;
    int kbps;
    const char* listText; // what the bit-rate list shows once read back
    const char* record;   // what "Write all" sends for that list text ("" when it sends none)
};

const TimingCase kTimingCases[] = {
    {"40B703", 1000, "1Mb", ":0300100040B703F3"},
    {"01B505", 500, "500k", ":0300100001B50532"},
    {"04AA05", 250, "250k", ":0300100004AA053A"},
    {"0F9103", 125, "125k", ":030010000F91034A"},
    {"00B703", 1000, "1Mb", ":0300100040B703F3"},
    {"000000", 5000, "???", ""},
    {"01AA05", 625, "???", ""},
    {"3FFFFF", 12, "???", ""},
};

TEST(CanBitTiming, RatesListTextsAndWriteRecords) {
    for (const TimingCase& c : kTimingCases) {
        SCOPED_TRACE(c.digits);
        EXPECT_EQ(DecodeCanBitTiming(c.digits, 40).kbps, c.kbps);

        test::TestProgram t(SecondGenerationEdition());
        Program& p = t.program;
        test::OpenSetupWindowOnLinkedDevice(p, "QX2", 3);
        int address = 0x10;
        double value = std::stoi(c.digits, nullptr, 16);
        p.edition.procedures().ApplyParameterValue(p, address, value, 3);
        EXPECT_EQ(p.config.CanBitRateKbps, c.kbps);
        EXPECT_EQ(p.setup.BaudRateList.text(), c.listText);
        EXPECT_EQ(p.setup.BaudRateList.backColour(), ReadBackColour);
        EXPECT_FALSE(p.shared.SetupModified);

        std::optional<std::string> bytes = p.edition.procedures().BitRateBytes(c.listText);
        EXPECT_EQ(bytes ? ParameterWriteRecord(0x10, *bytes) : "", c.record);
    }
}

TEST(CanBitTiming, ToolTipOnlyWhileTheServiceWindowIsShown) {
    test::TestProgram t(SecondGenerationEdition());
    Program& p = t.program;
    test::OpenSetupWindowOnLinkedDevice(p, "QX2", 4);
    p.setup.BaudRateList.setTooltip("before");
    int address = 0x10;
    double value = 0x40B703;
    p.hyper.window.setVisible(false);
    p.edition.procedures().ApplyParameterValue(p, address, value, 3);
    EXPECT_EQ(p.setup.BaudRateList.tooltip(), "before");

    p.hyper.Form_Load();
    p.hyper.window.setVisible(true);
    ASSERT_TRUE(p.hyper.isVisible());
    value = 0x40B703;
    p.edition.procedures().ApplyParameterValue(p, address, value, 3);
    EXPECT_EQ(p.setup.BaudRateList.tooltip(), "Tprop: 8; Tseg1: 7; Tseg2: 4; SP: 80%");
    value = 0x01AA05; // 625 kbit/s: no item, the tool tip still tells the timing
    p.edition.procedures().ApplyParameterValue(p, address, value, 3);
    EXPECT_EQ(p.setup.BaudRateList.text(), "???");
    EXPECT_EQ(p.setup.BaudRateList.tooltip(), "Tprop: 3; Tseg1: 6; Tseg2: 6; SP: 62%");
}

class SecondGenerationSetup : public ::testing::Test {
protected:
    void Open(const std::string& type, int level = 3) {
        test::IdentifiedAs(p, [&](DeviceIdentity& id) { id.DeviceSerial = 1234; });
        p.shared.CanChannelCount = type == "KMV" ? 5 : 4;
        test::OpenSetupWindowOnLinkedDevice(p, type, level);
        test::ReadAnswered(p);
        p.link.TxOn = false;
        EmptyRing(p);
        t.prompter.asked.clear();
    }
    test::TestProgram t{SecondGenerationEdition()};
    Program& p = t.program;
};

TEST_F(SecondGenerationSetup, ReadAllAsksTheOlderMapsItems) {
    struct Case {
        const char* type;
        size_t requests;
    };
    for (const Case c : {Case{"QXA", 29}, Case{"QX2", 29}, Case{"KMV", 63}, Case{"GRV", 29}}) {
        SCOPED_TRACE(c.type);
        Open(c.type);
        p.setup.ReadCfgCAN.click();
        std::vector<std::string> q = Queued(p);
        ASSERT_EQ(q.size(), c.requests + 2);
        EXPECT_EQ(q.front(), kStop);
        EXPECT_EQ(q[1], ":00031010DD");
        EXPECT_EQ(q.back(), kStart); // restarted whether or not live data is wanted
        for (const char* absent : {"7C10", "4810", "3F10", "1110"})
            for (const std::string& r : q)
                EXPECT_EQ(r.find(absent), std::string::npos) << r;
    }
}

TEST_F(SecondGenerationSetup, ReadSelectedLeavesLiveDataAlone) {
    Open("QX2");
    VexiSetup& s = p.setup;
    for (Control* c : std::initializer_list<Control*>{
             &s.BaudRateList, &s.ListSensorOvrena, &s.Option_Ovrena, &s.Option_User, &s.TypeDataMSG1,
             &s.ListeProtocoles, &s.Combo_Filtre, &s.W_Stoichio, &s.ID[0], &s.ID[1], &s.ID[2], &s.ID[4],
             &s.Format_Intel, &s.SelMsg[0], &s.SelMsg[1], &s.SelMsg[2]})
        c->setBackColour(ReadBackColour);
    p.setup.W_Stoichio.setBackColour(ChangedColour);
    p.setup.ReadCfg_Selection.click();
    EXPECT_EQ(Queued(p), std::vector<std::string>{ParameterReadRecord(0x2C, 2)});
}

TEST_F(SecondGenerationSetup, WriteAllStopsWritesReadsBackAndRestarts) {
    Open("QX2");
    p.link.Running = true;
    p.setup.BaudRateList.setText("500k");
    p.setup.WriteCfgCAN.click();
    std::vector<std::string> q = Queued(p);
    ASSERT_GE(q.size(), 40u);
    EXPECT_EQ(q[0], kStop);
    EXPECT_EQ(q[1], kParameterArea);
    EXPECT_NE(std::find(q.begin(), q.end(), ":0300100001B50532"), q.end());
    // Read-back inside its own stop and start, then command 3 and the restart.
    EXPECT_EQ(q[q.size() - 1], kStart);
    EXPECT_EQ(q[q.size() - 2], CommandRecord(3));
    EXPECT_EQ(q[q.size() - 3], kStart);
    const auto readBack = std::find(q.begin() + 1, q.end(), kStop);
    ASSERT_NE(readBack, q.end());
    EXPECT_EQ(*(readBack + 1), ":00031010DD");
    for (auto r = readBack + 1; r != q.end() - 3; ++r)
        EXPECT_EQ(r->substr(7, 2), "10") << "only read requests: " << *r;
    for (const std::string& r : q) {
        EXPECT_NE(r.substr(0, 9), ":01003F00") << "no fast mode in this map";
        EXPECT_NE(r.substr(0, 9), ":01001100") << "no bit-rate index in this map";
    }
    // The table editor writes the table; "Write all" does not.
    for (const std::string& r : q)
        EXPECT_NE(r.substr(0, 15), kProgramArea);
}

TEST_F(SecondGenerationSetup, FirstGenerationControllerGetsNoIdentifiers) {
    Open("QXA");
    p.setup.WriteCfgCAN.click();
    for (const std::string& r : Queued(p)) {
        const std::string head = r.substr(0, 7);
        EXPECT_NE(head, ":040014") << r;
        EXPECT_NE(head, ":040060") << r;
    }
}

TEST_F(SecondGenerationSetup, BasicLevelBitTimingIsSixHexDigitsOrOneMegabit) {
    struct Case {
        const char* listText;
        const char* record;
    };
    const Case cases[] = {
        {"0F9103", ":030010000F91034A"},  {"1Mb", ":0300100040B703F3"},    {"0F91", ":0300100040B703F3"},
        {"0F9103X", ":0300100040B703F3"}, {"0G9103", ":0300100040B703F3"}, {"???", ":0300100040B703F3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.listText);
        Open("QXA", 1);
        p.setup.Option_Ovrena.setValue(true);
        p.setup.ListSensorOvrena.setBackColour(ChangedColour);
        p.setup.BaudRateList.setText(c.listText);
        p.setup.WriteCfg_selection.click();
        std::vector<std::string> q = Queued(p);
        ASSERT_GE(q.size(), 4u);
        EXPECT_EQ(q[0], kStop);
        EXPECT_EQ(q[1], kParameterArea);
        EXPECT_EQ(q[2].substr(0, 7), ":040020") << "the sensor identifier goes to every device here";
        EXPECT_EQ(q[3], c.record);
    }
}

// The first-generation controller keeps an 11-bit identifier in the upper half of its four bytes;
// its only identifier record is the basic level's sensor identifier.
TEST_F(SecondGenerationSetup, FirstGenerationControllerTakesAStandardIdentifierInTheUpperWord) {
    struct Case {
        const char* type;
        const char* text;
        const char* record;
    };
    const Case cases[] = {
        {"QXA", "0x123", ":0400200001230000B8"},
        {"QX2", "0x123", ":0400200000000123B8"},
        {"QXA", "0x005AFF03", ":04002000805AFF0300"}, // an extended identifier is the same for both
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.text);
        Open(c.type, 1);
        p.setup.ID[3].setText(c.text);
        p.setup.ListSensorOvrena.setBackColour(ChangedColour);
        p.setup.WriteCfg_selection.click();
        std::vector<std::string> q = Queued(p);
        ASSERT_GE(q.size(), 3u);
        EXPECT_EQ(q[2], c.record);
    }
}

TEST(SecondGenerationReceiver, IdentificationPanelTexts) {
    struct Case {
        const char* code;
        std::vector<int> identity;
        const char* panel;
    };
    const Case cases[] = {
        {"QXA", {12, 16}, "Vexilo  S/N:1234   HW: 1.2   FW: 1.6 "},
        {"QX2", {2, 1, 2, 6}, "Vexilo V2  S/N:1234   HW: 2. 1   FW: 2. 6 "},
        {"KMV", {1, 0, 2, 3}, "Display CAN  S/N:1234   HW: 1. 0   FW: 2. 3 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        test::TestProgram t(SecondGenerationEdition());
        Program& p = t.program;
        p.link.Running = false;
        std::vector<int> data = {c.code[0], c.code[1], c.code[2]};
        data.insert(data.end(), c.identity.begin(), c.identity.end());
        Feed(p, DeviceRecord(0x12, 1234, data));
        EXPECT_TRUE(p.link.LinkUp);
        EXPECT_EQ(p.main.Panel(3).text(), c.panel);
        EXPECT_EQ(p.main.window.caption().substr(p.main.window.caption().size() - 4), "2.10");
    }
    // A third-generation controller is not this program's device.
    test::TestProgram t(SecondGenerationEdition());
    const DeviceIdentity before = t.program.link.identity();
    Feed(t.program, DeviceRecord(0x12, 1234, {'Q', 'X', '3', 1, 0, 3, 5}));
    EXPECT_FALSE(t.program.link.LinkUp);
    EXPECT_EQ(t.program.link.identity(), before) << "nothing of its record is taken";
}

// The first-generation controller sends two versions and no minor numbers: it identifies as the same
// device each time, whatever device linked before it.
TEST(SecondGenerationReceiver, TheFirstGenerationControllerIdentifiesTheSameAfterAnyDevice) {
    const std::vector<std::pair<const char*, std::vector<int>>> before{
        {"QX2", {2, 1, 2, 7}}, {"KMV", {1, 3, 1, 6}}, {"GRV", {0, 4, 3, 2, 9}}, {"QXA", {12, 16}}};
    test::TestProgram alone(SecondGenerationEdition());
    alone.program.link.Running = false;
    Feed(alone.program, DeviceRecord(0x12, 1234, {'Q', 'X', 'A', 10, 30}));
    const DeviceIdentity qxa = alone.program.link.identity();
    EXPECT_EQ(qxa, (DeviceIdentity{"QXA", 1234, 10, 0, 30, 0}));
    for (const auto& [code, versions] : before) {
        SCOPED_TRACE(code);
        test::TestProgram t(SecondGenerationEdition());
        Program& p = t.program;
        p.link.Running = false;
        std::vector<int> data(code, code + 3);
        data.insert(data.end(), versions.begin(), versions.end());
        Feed(p, DeviceRecord(0x12, 1234, data));
        Feed(p, DeviceRecord(0x12, 1234, {'Q', 'X', 'A', 10, 30}));
        EXPECT_EQ(p.link.identity(), qxa);
        EXPECT_TRUE(SameDevice(p.link.identity(), qxa));
    }
}

// One device after another behind the port: whenever one identifies, the service window's identity
// fields show its own numbers and nothing of the device before, also while the window is hidden, to be
// shown later. The QXA's two versions have one decimal, and it has no minor numbers at all.
TEST(SecondGenerationReceiver, IdentificationShowsEachDeviceInTheServiceWindow) {
    struct Step {
        const char* code;
        int serial;
        std::vector<int> identity;
        bool shown;
        const char *hw, *rhw, *sw, *rsw, *sn;
    };
    const Step steps[] = {
        {"QX2", 1234, {1, 2, 1, 7}, true, " 1", " 2", " 1", " 7", "1234"},
        {"QXA", 1234, {12, 17}, true, " 1.2", " 0", " 1.7", " 0", "1234"},
        {"KMV", 5, {1, 3, 2, 4}, false, " 1", " 3", " 2", " 4", "5"},
        {"QXA", 6, {10, 16}, true, " 1.0", " 0", " 1.6", " 0", "6"},
        {"GRV", 7, {9, 4, 5, 6, 8}, true, " 4", " 5", " 6", " 8", "7"},
        {"KRB", 8, {4, 5, 6, 7}, true, " 4", " 5", " 6", " 7", "8"},
    };
    test::TestProgram t(SecondGenerationEdition());
    Program& p = t.program;
    p.link.Running = false;
    HyperUser& h = p.hyper;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.code);
        if (s.shown)
            h.Show();
        else
            h.Hide();
        std::vector<int> data = {s.code[0], s.code[1], s.code[2]};
        data.insert(data.end(), s.identity.begin(), s.identity.end());
        Feed(p, DeviceRecord(0x12, s.serial, data));
        ASSERT_EQ(p.link.identity().DeviceType, s.code);
        EXPECT_EQ(h.W_HW.text(), s.hw);
        EXPECT_EQ(h.W_RHW.text(), s.rhw);
        EXPECT_EQ(h.W_SW.text(), s.sw);
        EXPECT_EQ(h.W_RSW.text(), s.rsw);
        EXPECT_EQ(h.W_SN.text(), s.sn);
    }
}

TEST(SecondGenerationReceiver, LiveDataOfTheLambdaControllers) {
    struct Case {
        const char* code;
        int firmware, selector, b1, b2;
        int LiveValues::*field;
        int expected;
    };
    const Case cases[] = {
        {"QXA", 16, 2, 120, 128, &LiveValues::LiveHeaterPwm, 50},
        {"QXA", 17, 2, 120, 128, &LiveValues::LiveHeaterPwm, 128},
        {"QX2", 2, 2, 120, 128, &LiveValues::LiveHeaterPwm, 128},
        {"QX2", 2, 4, 138, 55, &LiveValues::LiveHeaterCurrent, 35},
        {"QX2", 2, 4, 138, 5, &LiveValues::LiveHeaterCurrent, -15},
        {"QXA", 16, 8, 3, 0xFF, &LiveValues::LiveVgnd, 5000},
        {"QX2", 2, 8, 7, 0xFE, &LiveValues::LiveVgnd, 5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " selector " + std::to_string(c.selector));
        test::TestProgram t(SecondGenerationEdition());
        Program& p = t.program;
        p.link.Running = true;
        p.link.LinkUp = true;
        p.link.device.ChooseType(c.code);
        test::IdentifiedAs(p, [&](DeviceIdentity& id) { id.FwMajor = c.firmware; });
        std::vector<int> data = {0x09, 0xC4, 0x03, 0xE8, 0x03, 0xE8, 0, 0, c.b1, c.b2};
        if (std::string(c.code) == "QX2")
            data.insert(data.end(), 8, 0);
        Feed(p, DeviceRecord(0x13, 0x0100 + c.selector, data));
        EXPECT_EQ(p.link.live.*c.field, c.expected);
        EXPECT_EQ(p.link.live.LiveVout, 2500);
    }
}

// This edition's single bytes from the device: what each one logs and ticks; the boot loader's XON
// 0x91 and its byte 0x88 are no control bytes here.
TEST(SecondGenerationReceiver, ControlBytes) {
    struct Case {
        std::uint8_t byte;
        const char* log;
        CheckBox HyperUser::*check; // ticked, or nullptr
        bool updateDone;
    };
    const Case cases[] = {
        {0xC3, "Checksum error\r\n", &HyperUser::Check1, false},
        {0xC6, "Blank error\r\n", &HyperUser::Check2, false},
        {0xCC, "Verify error\r\n", &HyperUser::Check3, false},
        {0xD8, "OverRun error\r\n", &HyperUser::Check4, false},
        {0xF0, "Firmware checksum error\r\n", &HyperUser::Check3, false},
        // No upload awaits a confirmation here: the byte is logged and marked, nothing more.
        {0xFA, "Udate successful :  250\r\n", &HyperUser::Check3, false},
        {0x91, "", nullptr, false},
        {0x88, "", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.byte));
        test::TestProgram t(SecondGenerationEdition());
        Program& p = t.program;
        p.hyper.Form_Load();
        p.hyper.W_Log.setText("");
        p.link.TxOn = false;
        Feed(p, std::string(1, static_cast<char>(c.byte)));
        EXPECT_EQ(p.hyper.W_Log.text(), c.log);
        for (CheckBox HyperUser::*box :
             {&HyperUser::Check1, &HyperUser::Check2, &HyperUser::Check3, &HyperUser::Check4})
            EXPECT_EQ((p.hyper.*box).value(), box == c.check ? 1 : 0);
        EXPECT_EQ(p.link.FlashUpdateDone, c.updateDone);
        EXPECT_FALSE(p.link.TxOn) << "only 0x11 is an XON here";
        EXPECT_TRUE(p.link.FrameIdle);
    }
}

// Every complete record is logged as received before its checksum is tested.
TEST(SecondGenerationReceiver, EveryRecordLoggedBeforeItsChecksumTest) {
    test::TestProgram t(SecondGenerationEdition());
    Program& p = t.program;
    p.hyper.Form_Load();
    p.hyper.W_Log.setText("");
    const std::string good = DeviceRecord(0x15, 0, {0x00, 0x00, 0x01, 0x00});
    std::string bad = good;
    bad.back() = bad.back() == '0' ? '1' : '0';
    Feed(p, good + bad);
    EXPECT_EQ(p.hyper.W_Log.text(), "Chaine re\xE7ue : " + good + "\r\nChaine re\xE7ue : " + bad +
                                        "\r\nChksum error " + bad.substr(bad.size() - 2) + "<>" +
                                        good.substr(good.size() - 2) + "\r\n");
}

TEST(SecondGenerationReceiver, LostFrameTestForTheSecondGenerationControllerOnly) {
    for (const char* code : {"QX2", "QXA"}) {
        SCOPED_TRACE(code);
        test::TestProgram t(SecondGenerationEdition());
        Program& p = t.program;
        p.hyper.Form_Load();
        p.hyper.window.setVisible(true);
        p.link.LinkUp = true;
        p.link.device.ChooseType(code);
        const bool second = std::string(code) == "QX2";
        std::vector<int> data(second ? 18 : 10, 0);
        Feed(p, DeviceRecord(0x13, 0x0501, data));
        Feed(p, DeviceRecord(0x13, 0x0901, data)); // frames 6 to 8 lost
        EXPECT_EQ(p.hyper.Check5.value(), second ? 1 : 0);
    }
}

TEST(SecondGenerationReceiver, ErrorByteStepsTheRingBackOneSentSlot) {
    struct Case {
        int readIndexBefore, readIndexAfter;
    };
    for (const Case c : {Case{6, 5}, Case{0, 200}}) {
        SCOPED_TRACE(c.readIndexBefore);
        for (std::uint8_t error : {std::uint8_t{0xC3}, std::uint8_t{0xD8}}) {
            test::TestProgram t(SecondGenerationEdition());
            Program& p = t.program;
            devsim::SimDevice device(t.port, 1);
            t.port.open(1);
            p.link.LinkUp = true;
            TransmitRing& r = p.link.ring;
            // The record before the read index has just left.
            const int sentFrom = c.readIndexAfter;
            for (int k = 0; k < sentFrom; ++k) {
                r.push(kStop);
                r.markSent();
            }
            p.link.TxOn = false;
            QueueRecord(p, ":00000015EB");
            QueueRecord(p, kStop);
            p.link.TxOn = true;
            SendNextRecord(p);
            ASSERT_EQ(r.readIndex(), c.readIndexBefore);
            Feed(p, std::string(1, static_cast<char>(error)));
            EXPECT_EQ(r.readIndex(), c.readIndexAfter);
            // A second error byte for the same record does not step further back.
            Feed(p, std::string(1, static_cast<char>(error)));
            EXPECT_EQ(r.readIndex(), c.readIndexAfter);
            EXPECT_EQ(QueueCount(p), 2);
        }
    }
}

// A ring emptied by the link time-out or by Search holds nothing to step back to: an error byte after
// it sends no record that was dropped, not even after the next identification.
TEST(SecondGenerationReceiver, AnEmptiedRingHasNothingToStepBackTo) {
    struct Case {
        const char* how;
        void (*empty)(Program&);
    };
    const Case cases[] = {
        {"time-out",
         [](Program& p) {
             p.main.Timer1.start();
             for (int k = 0; k < 5; ++k)
                 p.main.Timer1.fire();
         }},
        {"search", [](Program& p) { p.main.SearchPort_Click(); }},
    };
    std::string dropped = ":0100100005";
    dropped += RecordChecksum(dropped);
    for (const Case& c : cases) {
        for (std::uint8_t error : {std::uint8_t{0xC3}, std::uint8_t{0xD8}}) {
            SCOPED_TRACE(std::string(c.how) + " " + std::to_string(error));
            test::TestProgram t(SecondGenerationEdition());
            Program& p = t.program;
            devsim::SimDevice device(t.port, 1);
            t.port.open(1);
            p.link.LinkUp = p.link.LinkSeen = true;
            p.link.device.ChooseType("QX2");
            p.link.TxOn = true;
            QueueRecord(p, kStop);
            ASSERT_EQ(t.port.written, kStop) << "the first record leaves at once";
            QueueRecord(p, dropped);
            c.empty(p);
            // What the emptying itself queued (the time-out's identity request) may wait.
            const int waiting = QueueCount(p);
            t.port.written.clear();
            Feed(p, std::string(1, static_cast<char>(error)));
            EXPECT_EQ(QueueCount(p), waiting);
            Feed(p, DeviceRecord(0x12, 1234, {'Q', 'X', '2', 2, 1, 2, 6}));
            ASSERT_TRUE(p.link.LinkUp);
            for (int k = 0; k < 12; ++k)
                Feed(p, "\x11");
            EXPECT_EQ(t.port.written.find(dropped), std::string::npos) << t.port.written;
        }
    }
}

TEST(SecondGenerationReceiver, StepBackNeverMakesAFullRingLookEmpty) {
    test::TestProgram t(SecondGenerationEdition());
    Program& p = t.program;
    devsim::SimDevice device(t.port, 1);
    t.port.open(1);
    p.link.LinkUp = true;
    p.link.TxOn = true;
    QueueRecord(p, kStop); // sent at once
    p.link.TxOn = false;
    while (QueueRoom(p) > 0)
        QueueRecord(p, kStart);
    ASSERT_EQ(QueueCount(p), kRingCapacity);
    Feed(p, "\xC3");
    EXPECT_EQ(QueueCount(p), kRingCapacity) << "the refused record's slot has been written over";
    // With nothing sent yet, there is no record to send again.
    test::TestProgram fresh(SecondGenerationEdition());
    Feed(fresh.program, "\xD8");
    EXPECT_TRUE(QueueIsEmpty(fresh.program));
}

TEST(SecondGenerationReceiver, ThirdGenerationEmptiesTheRingOnTheSameByte) {
    test::TestProgram t;
    Program& p = t.program;
    p.link.TxOn = false;
    QueueRecord(p, kStop);
    Feed(p, "\xC3");
    EXPECT_TRUE(QueueIsEmpty(p));
}

// "Write all" stores the window's configuration in a simulated second-generation controller, from
// where "Read all" brings the same values back.
TEST(SecondGenerationDevice, WriteAllThenReadAllRoundTrip) {
    test::TestProgram t(SecondGenerationEdition());
    Program& p = t.program;
    test::LinkedSimDevice linked(t);
    devsim::SimDevice& device = linked.device;
    device.setDeviceCode("QX2");
    EXPECT_EQ(&device.parameterMap(), &SecondGenerationMap());
    auto settle = [&] { linked.Settle(); };
    for (int k = 1; k <= 13; ++k)
        ParseChannelLine(p, k, DefaultChannelLine(k));
    ASSERT_TRUE(linked.Link());
    VexiSetup& s = p.setup;
    s.Form_Load();
    settle();
    EXPECT_EQ(s.BaudRateList.text(), "500k"); // the device's default timing

    s.BaudRateList.setListIndex(2);
    s.Rich_NOT.setText("0.95");
    s.W_Stoichio.setText("14.7");
    s.WriteCfgCAN.click();
    settle();
    EXPECT_EQ(device.parameter(Param::CanBitRate), 0x04AA05u);
    EXPECT_EQ(device.parameter(Param::RichInvalid), 950u);
    EXPECT_EQ(device.parameter(Param::StoichRatio), 1470u);

    s.BaudRateList.setListIndex(0);
    s.Rich_NOT.setText("1");
    s.ReadCfgCAN.click();
    settle();
    EXPECT_EQ(s.BaudRateList.text(), "250k");
    EXPECT_EQ(s.Rich_NOT.text(), " .95");
    EXPECT_EQ(p.config.CanBitRateKbps, 250);
}

// The same timings held by a simulated controller: "Read all" shows the rate's item, and "Write all"
// then gives the device its own timing back, also one that spells the item's rate otherwise than the
// item's timing does. Once the user chooses the item, even the one shown, "Write all" stores the
// item's timing.
TEST(SecondGenerationDevice, BitTimingsReadFromAndWrittenToTheController) {
    for (const char* code : {"QX2", "QXA"}) {
        for (const TimingCase& c : kTimingCases) {
            SCOPED_TRACE(std::string(code) + " " + c.digits);
            test::TestProgram t(SecondGenerationEdition());
            Program& p = t.program;
            test::LinkedSimDevice linked(t);
            devsim::SimDevice& device = linked.device;
            device.setDeviceCode(code);
            const std::uint32_t held = static_cast<std::uint32_t>(std::stoul(c.digits, nullptr, 16));
            device.setConfigBytes(0x10,
                                  {static_cast<std::uint8_t>(held >> 16),
                                   static_cast<std::uint8_t>(held >> 8), static_cast<std::uint8_t>(held)});
            ASSERT_TRUE(linked.Link());
            VexiSetup& s = p.setup;
            s.Form_Load();
            linked.Settle();
            s.ReadCfgCAN.click();
            linked.Settle();
            EXPECT_EQ(s.BaudRateList.text(), c.listText);
            EXPECT_EQ(p.config.CanBitRateKbps, c.kbps);

            s.WriteCfgCAN.click();
            linked.Settle();
            EXPECT_EQ(device.parameter(Param::CanBitRate), held);
            EXPECT_EQ(s.BaudRateList.text(), c.listText) << "read back after the write";

            const std::string record = c.record;
            if (record.empty())
                continue;
            s.BaudRateList.setListIndex(s.BaudRateList.listIndex());
            s.WriteCfgCAN.click();
            linked.Settle();
            EXPECT_EQ(device.parameter(Param::CanBitRate),
                      static_cast<std::uint32_t>(std::stoul(record.substr(9, 6), nullptr, 16)));
            EXPECT_EQ(s.BaudRateList.text(), c.listText);
        }
    }
}

// The first-generation controller keeps a standard identifier in the upper 16 bits of its parameter,
// the second-generation one in the lower bits; either way "Read all" shows each identifier as it was
// written, a standard one in its three-digit form.
TEST(SecondGenerationDevice, IdentifiersReadBackAsWritten) {
    struct Case {
        int address;
        int channel; // GrilleCan row, or -1 for ID(index)
        int index;
        const char* text;
        std::uint32_t keptByQXA; // what each device holds once written
        std::uint32_t keptByQX2;
    };
    const Case cases[] = {
        {0x14, -1, 0, "0x123", 0x01230000, 0x00000123}, {0x18, -1, 1, "0x7FF", 0x07FF0000, 0x000007FF},
        {0x1C, -1, 2, "0x000", 0x00000000, 0x00000000}, {0x24, -1, 4, "0x1ABCDEF0", 0x9ABCDEF0, 0x9ABCDEF0},
        {0x60, 1, 0, "0x5A1", 0x05A10000, 0x000005A1},  {0x64, 2, 0, "0x00012345", 0x80012345, 0x80012345},
        {0x68, 3, 0, "0x001", 0x00010000, 0x00000001},  {0x6C, 4, 0, "0x00000800", 0x80000800, 0x80000800},
    };
    for (const char* code : {"QXA", "QX2"}) {
        SCOPED_TRACE(code);
        test::TestProgram t(SecondGenerationEdition());
        Program& p = t.program;
        test::LinkedSimDevice linked(t);
        devsim::SimDevice& device = linked.device;
        device.setDeviceCode(code);
        ASSERT_TRUE(linked.Link());
        ASSERT_EQ(p.link.identity().DeviceType, code);
        VexiSetup& s = p.setup;
        s.Form_Load();
        linked.Settle();

        const bool upperWord = p.edition.keepsStandardIdInUpperWord(code);
        QueueRecord(p, kParameterArea);
        for (const Case& c : cases)
            QueueRecord(p, BuildCanIdWriteRecord(c.text, c.address, upperWord).value_or(""));
        linked.Settle();
        s.ReadCfgCAN.click();
        linked.Settle();

        for (const Case& c : cases) {
            SCOPED_TRACE(c.text);
            const auto& memory = device.configMemory();
            std::uint32_t kept = 0;
            for (int i = 0; i < 4; ++i)
                kept = kept << 8 | memory[static_cast<size_t>(c.address + i)];
            EXPECT_EQ(kept, std::string(code) == "QXA" ? c.keptByQXA : c.keptByQX2);
            if (c.channel < 0) {
                EXPECT_EQ(s.ID[static_cast<size_t>(c.index)].text(), c.text);
            } else {
                EXPECT_EQ(s.GrilleCan.text(c.channel, 2), c.text);
                EXPECT_EQ(p.config.ChannelTable[static_cast<size_t>(c.channel)].ID, c.text);
            }
        }
    }
}

// The first-generation controller's filter choice is hidden, so nothing chooses it for the user: neither
// "Write selected cells" nor "Write all" sends the filter, whether the controller is the run's first
// device or takes the place of a second-generation one whose firmware had the filter.
TEST(SecondGenerationDevice, HiddenFilterIsNeverWritten) {
    for (bool afterQx2 : {false, true}) {
        SCOPED_TRACE(afterQx2 ? "QXA after a QX2 2.7" : "QXA alone");
        test::TestProgram t(SecondGenerationEdition());
        Program& p = t.program;
        test::LinkedSimDevice linked(t);
        devsim::SimDevice& device = linked.device;
        p.shared.UserLevel = 3;
        if (afterQx2) {
            device.setDeviceCode("QX2");
            device.setVersions(1, 0, 2, 7);
            ASSERT_TRUE(linked.Link());
            ASSERT_EQ(p.link.identity().FwMinor, 7);
        }
        // The controller is swapped on the same port, and "Identify" names the new one.
        device.setDeviceCode("QXA");
        device.setConfigBytes(0x2E, {0xFF});
        if (afterQx2) {
            p.main.Identifie_Click();
            linked.Settle();
        } else {
            ASSERT_TRUE(linked.Link());
        }
        ASSERT_EQ(p.link.identity().DeviceType, "QXA");
        p.shared.UserLevel = 3;

        VexiSetup& s = p.setup;
        s.Form_Load();
        linked.Settle();
        s.ReadCfgCAN.click();
        linked.Settle();
        // The protocol choice that sets the filter itself sets nothing hidden either.
        s.ListeProtocoles.setListIndex(1);
        s.ListeProtocoles.setListIndex(0);
        EXPECT_FALSE(s.Combo_Filtre.visible());
        EXPECT_FALSE(s.Combo_Filtre.enabled());
        EXPECT_NE(s.Combo_Filtre.backColour(), ChangedColour);

        const size_t before = device.records().size();
        s.WriteCfg_selection.click();
        linked.Settle();
        s.WriteCfgCAN.click();
        linked.Settle();
        ASSERT_GT(device.records().size(), before) << "Write all wrote the rest";
        for (size_t k = before; k < device.records().size(); ++k)
            EXPECT_NE(device.records()[k].substr(0, 9), ":01002E00") << device.records()[k];
        EXPECT_EQ(device.configMemory()[0x2E], 0xFF);
    }
}

TEST(SecondGenerationDevice, SimulatedControllersKeepTheIdentityBlock) {
    InProcessPort port;
    devsim::SimDevice device(port, 1);
    device.setDeviceCode("QXA");
    device.setSerial(1234);
    device.setVersions(10, 0, 26, 0);
    std::vector<int> block(device.configMemory().begin() + 4, device.configMemory().begin() + 9);
    EXPECT_EQ(block, (std::vector<int>{0x04, 0xD2, 10, 0, 26}));
    EXPECT_EQ(device.parameter(Param::UserLevel), 3u);
    EXPECT_EQ(device.configMemory()[0x0A], 3);
    // The service window's identity write names the device anew.
    device.fromProgram(kParameterArea + std::string(":0500040004D20A001AFD"));
    device.advance(1);
    EXPECT_EQ(device.identity().serial, 1234);
    device.fromProgram(kParameterArea + ParameterWriteRecord(0x04, std::string("\x00\x07\x0C\x00\x11", 5)));
    device.advance(1);
    EXPECT_EQ(device.identity().serial, 7);
    EXPECT_EQ(device.identity().versions[0], 12);
    EXPECT_EQ(device.identity().versions[2], 17);
}

} // namespace
} // namespace vx

namespace vx {
namespace {

TEST(SecondGenerationMainWindow, FirmwareNeedsALinkAndTheUsagePollNeedsNoXon) {
    test::TestProgram t(SecondGenerationEdition());
    Program& p = t.program;
    p.main.Firmware_Click();
    ASSERT_EQ(t.prompter.asked.size(), 1u);
    EXPECT_EQ(t.prompter.asked[0].text,
              "Communication with Vexilo must be reach before open the firmware update window");
    EXPECT_EQ(t.prompter.asked[0].title, "Warning");

    p.link.TxOn = false;
    p.link.Timer2HoldOff = 0;
    p.main.Timer2_Timer();
    EXPECT_EQ(test::Queued(p), std::vector<std::string>{":00000015EB"});

    for (int k = 0; k < 5; ++k)
        p.main.Timer1_Timer();
    EXPECT_EQ(p.main.Panel(3).text(), "No module find (timeout)");
}

} // namespace
} // namespace vx
