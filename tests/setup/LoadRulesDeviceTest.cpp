// What a setup file and the device's replies leave in the setup window, against the simulated device:
// a loaded value runs its control's rule whatever the control showed before, a filter that the
// device's firmware or the user level rules out stays out of "Write all", and a write follows the
// device linked now, not one linked or remembered before, once the window has read it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "LinkedSetup.h"
#include "base/TextFile.h"
#include "config/ParameterMap.h"
#include "setup/SetupFile.h"
#include "support/TempDir.h"

namespace vx {
namespace {

// A program linked to a simulated device of the given kind, the setup window opened and read.
struct SetupOnDevice {
    SetupOnDevice(const Edition& edition, const std::string& code, int level, int fwMinor) : t(edition) {
        linked_ = test::LinkAndLoadSetup(p, linked, code.c_str(), [=](devsim::SimDevice& device) {
            device.setConfigBytes(device.parameterMap().find(Param::UserLevel)->address,
                                  {static_cast<std::uint8_t>(level)});
            device.setVersions(1, 0, 3, static_cast<std::uint8_t>(fwMinor));
        });
        linked.Settle();
    }
    // The records one "Write all" puts on the wire.
    std::vector<std::string> WriteAll() {
        const size_t before = linked.device.records().size();
        p.setup.WriteCfgCAN_Click();
        linked.Settle();
        const std::vector<std::string>& all = linked.device.records();
        return {all.begin() + static_cast<std::ptrdiff_t>(before), all.end()};
    }

    test::TestProgram t;
    Program& p = t.program;
    test::LinkedSimDevice linked{t};
    bool linked_ = false;
};

TEST(LoadedValueRules, ASetupFileWritesTheSameWhateverTheWindowShowedBefore) {
    // The sensor identifier as the file holds it, not as the sensor rule builds it; and a protocol
    // line that must choose its own configuration after the configuration line.
    const std::string file = "[Prot]:USER\r\n[ECU]: 1\r\n[INTEL]:YES\r\n[WORD4]: 2\r\n[ID1]:0x200\r\n"
                             "[ID2]:0x204\r\n[ID3]:0x208\r\n[IDOV]:0x80000125\r\n[ID4]:0x00000400\r\n"
                             "[SELID1]:YES\r\n[SELID2]:NO\r\n[SELID3]:NO\r\n[FILTER]:1\r\n";
    struct Start {
        const char* name;
        std::function<void(Program&)> set;
    };
    const Start starts[] = {
        {"as the window opened", [](Program&) {}},
        {"the sensor and the protocol already where the file puts them",
         [](Program& p) {
             p.setup.ListSensorOvrena.setListIndex(5);
             p.setup.ListeProtocoles.setListIndex(1);
         }},
        {"the same file read before", [&file](Program& p) { ReadSetupFile(p, file); }},
    };
    std::vector<std::string> first;
    for (const Start& start : starts) {
        SCOPED_TRACE(start.name);
        SetupOnDevice d(ThirdGenerationEdition(), "QX3", 3, 7);
        ASSERT_TRUE(d.linked_);
        start.set(d.p);
        ReadSetupFile(d.p, file);
        EXPECT_EQ(d.p.setup.ID[3].text(), "0x005AFF05");
        EXPECT_TRUE(d.p.setup.Option_Ovrena.value());
        const std::vector<std::string> sent = d.WriteAll();
        EXPECT_NE(std::find(sent.begin(), sent.end(), ":04002000805AFF05FE"), sent.end());
        if (first.empty())
            first = sent;
        else
            EXPECT_EQ(sent, first);
    }
}

TEST(FilterOffer, WriteAllSendsTheFilterOnlyWhereTheFirmwareAndTheLevelAllowIt) {
    struct Case {
        const Edition& edition;
        const char* device;
        int level;
        int fwMinor;
        bool filterWritten;
    };
    const Case cases[] = {
        {ThirdGenerationEdition(), "QX3", 1, 7, false},  {ThirdGenerationEdition(), "QX3", 2, 6, false},
        {ThirdGenerationEdition(), "QX3", 2, 7, true},   {ThirdGenerationEdition(), "KMV", 2, 5, false},
        {ThirdGenerationEdition(), "KMV", 2, 6, true},   {SecondGenerationEdition(), "QX2", 1, 7, false},
        {SecondGenerationEdition(), "QX2", 2, 6, false}, {SecondGenerationEdition(), "QX2", 2, 7, true},
        {SecondGenerationEdition(), "KMV", 2, 5, false}, {SecondGenerationEdition(), "KMV", 2, 6, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.edition.programName << " " << c.device << " level " << c.level
                                        << " firmware minor " << c.fwMinor);
        SetupOnDevice d(c.edition, c.device, c.level, c.fwMinor);
        ASSERT_TRUE(d.linked_);
        d.p.setup.ReadCfgCAN_Click();
        d.linked.Settle();
        const std::vector<std::string> sent = d.WriteAll();
        const bool filterWritten = std::any_of(
            sent.begin(), sent.end(), [](const std::string& r) { return r.rfind(":01002E00", 0) == 0; });
        EXPECT_EQ(filterWritten, c.filterWritten);
        EXPECT_EQ(d.p.setup.Combo_Filtre.enabled(), c.filterWritten);
    }
}

// The user edits what the first device offers, then another controller (or the same one with other
// firmware, or the same one again) takes its place on the port while the window stays open at level
// Master: "Identify" names it, or the link is lost and the watchdog finds it again. Another device gets
// nothing from either write, and is told why, until Read all has laid the window out for it and read
// it; then neither write sends what that device is not offered. The same device takes the writes at
// once.
TEST(WriteFollowsTheLinkedDevice, ASwappedDeviceGetsNothingUntilReadThenNothingItsLayoutTakesAway) {
    struct Case {
        const char* name;
        const Edition& edition;
        const char* first;
        int firstMajor, firstMinor;
        const char* second;
        int secondMajor, secondMinor;
        std::vector<std::string> neverSent; // record beginnings: length, address, type
    };
    const Case cases[] = {
        {"QX2 2.7 then QXA",
         SecondGenerationEdition(),
         "QX2",
         2,
         7,
         "QXA",
         1,
         0,
         {":01002E00", ":02003A00", ":02003C00"}},
        {"QX3 3.7 then 3.6", ThirdGenerationEdition(), "QX3", 3, 7, "QX3", 3, 6, {":01002E00"}},
        {"QX3 3.6 then itself", ThirdGenerationEdition(), "QX3", 3, 6, "QX3", 3, 6, {":01002E00"}},
    };
    enum class Arrival { Identify, LinkLostAndFound };
    for (const Case& c : cases)
        for (Arrival arrival : {Arrival::Identify, Arrival::LinkLostAndFound}) {
            SCOPED_TRACE(testing::Message()
                         << c.name << (arrival == Arrival::Identify ? ", Identify" : ", link found again"));
            const bool sameDevice = std::string(c.first) == c.second && c.firstMajor == c.secondMajor &&
                                    c.firstMinor == c.secondMinor;
            test::TestProgram t(c.edition);
            Program& p = t.program;
            test::LinkedSimDevice linked(t);
            devsim::SimDevice& device = linked.device;
            ASSERT_TRUE(test::LinkWithDefaultChannels(p, linked, c.first, [&c](devsim::SimDevice& d) {
                d.setVersions(1, 0, static_cast<std::uint8_t>(c.firstMajor),
                              static_cast<std::uint8_t>(c.firstMinor));
                test::AtMaster(d);
            }));
            ASSERT_EQ(p.shared.UserLevel, 4);
            VexiSetup& s = p.setup;
            t.prompter.script = {MsgAnswer::No};
            s.Form_Load();
            linked.Settle();
            const bool filterOffered = c.firstMinor >= 7;
            ASSERT_EQ(s.Combo_Filtre.enabled(), filterOffered);

            if (filterOffered)
                s.Combo_Filtre.setListIndex(3);
            for (TextBox* richness : {&s.Rich_NOT, &s.Rich_HS}) {
                richness->setText("0.9");
                s.Field_KeyPress(*richness, keys::Enter);
            }

            Main& m = p.main;
            if (arrival == Arrival::LinkLostAndFound) {
                linked.FallSilent();
                ASSERT_FALSE(p.link.LinkUp);
            }
            device.setDeviceCode(c.second);
            device.setVersions(1, 0, static_cast<std::uint8_t>(c.secondMajor),
                               static_cast<std::uint8_t>(c.secondMinor));
            if (arrival == Arrival::Identify) {
                m.Identifie_Click();
            } else {
                linked.AnswerAgain();
            }
            linked.Settle();
            ASSERT_TRUE(p.link.LinkUp);
            ASSERT_EQ(p.link.identity().DeviceType, c.second);

            if (!sameDevice) {
                for (Button* write : {&s.WriteCfg_selection, &s.WriteCfgCAN}) {
                    SCOPED_TRACE(write->caption());
                    const size_t before = device.records().size();
                    t.prompter.asked.clear();
                    write->click();
                    linked.Settle();
                    EXPECT_EQ(device.records().size(), before) << "nothing reached the device";
                    ASSERT_EQ(t.prompter.asked.size(), 1u);
                    EXPECT_NE(t.prompter.asked[0].text.find("is not the one this setup was read from"),
                              std::string::npos);
                }
                // The edits are asked about, then the window is this device's.
                t.prompter.asked.clear();
                t.prompter.script = {MsgAnswer::No};
                s.ReadCfgCAN.click();
                linked.Settle();
                ASSERT_EQ(t.prompter.asked.size(), 1u);
                EXPECT_EQ(t.prompter.asked[0].text, "Data not save. Do you want to save them?");
            }
            EXPECT_FALSE(s.Combo_Filtre.enabled());

            for (Button* write : {&s.WriteCfg_selection, &s.WriteCfgCAN}) {
                SCOPED_TRACE(write->caption());
                const size_t before = device.records().size();
                write->click();
                linked.Settle();
                ASSERT_GT(device.records().size(), before);
                for (size_t k = before; k < device.records().size(); ++k)
                    for (const std::string& never : c.neverSent)
                        EXPECT_NE(device.records()[k].rfind(never, 0), 0u) << device.records()[k];
            }
        }
}

// A steering-wheel unit after a start-up that remembered a device with five channels: "Write all"
// sends the four channels its grid shows, and nothing of a fifth.
TEST(WriteFollowsTheLinkedDevice, SteeringWheelWritesOnlyTheChannelsItShows) {
    for (const char* remembered : {"GRV", "KMV", "QX3"}) {
        SCOPED_TRACE(remembered);
        test::TempDir folder;
        std::error_code ec;
        const std::filesystem::path previous = std::filesystem::current_path(ec);
        test::TestProgram t;
        Program& p = t.program;
        p.shared.AppPath = folder.path();
        ASSERT_TRUE(SaveFileAtomic(folder.file("QXA_Monitor.ini"),
                                   JoinLinesCrLf({std::string("[Last Module]:") + remembered}))
                        .ok);
        p.main.Form_Load();
        test::LinkedSimDevice linked(t);
        linked.device.setDeviceCode("KRB");
        ASSERT_TRUE(linked.Link());
        VexiSetup& s = p.setup;
        t.prompter.script = {MsgAnswer::No};
        s.Form_Load();
        linked.Settle();

        const size_t before = linked.device.records().size();
        s.WriteCfgCAN.click();
        linked.Settle();
        std::vector<int> written;
        for (size_t k = before; k < linked.device.records().size(); ++k) {
            const std::string& r = linked.device.records()[k];
            if (r.size() > 9 && r.compare(1, 2, "00") != 0 && r.compare(7, 2, "00") == 0)
                written.push_back(std::stoi(r.substr(5, 2), nullptr, 16));
        }
        // Each channel's Map byte is the last of its block: rows 1 to 4 are sent, the fifth block not.
        auto sent = [&written](int address) {
            return std::find(written.begin(), written.end(), address) != written.end();
        };
        for (int row = 1; row <= 4; ++row)
            EXPECT_TRUE(sent(0x9D + 16 * (row - 1))) << "row " << row;
        for (int address = 0xD0; address <= 0xDD; ++address)
            EXPECT_FALSE(sent(address)) << "address 0x" << std::hex << address;
        EXPECT_EQ(s.GrilleCan.text(5, 5), "");
        std::filesystem::current_path(previous, ec);
    }
}

} // namespace
} // namespace vx
