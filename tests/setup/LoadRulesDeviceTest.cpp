// What a setup file and the device's replies leave in the setup window, against the simulated device:
// a loaded value runs its control's rule whatever the control showed before, and a filter that the
// device's firmware or the user level rules out stays out of "Write all".
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "config/ChannelTable.h"
#include "config/ParameterMap.h"
#include "setup/SetupFile.h"
#include "support/LinkedSimDevice.h"

namespace vx {
namespace {

// A program linked to a simulated device of the given kind, the setup window opened and read.
struct SetupOnDevice {
    SetupOnDevice(const Edition& edition, const std::string& code, int level, int fwMinor) : t(edition) {
        devsim::SimDevice& device = linked.device;
        device.setDeviceCode(code);
        device.setConfigBytes(device.parameterMap().find(Param::UserLevel)->address,
                              {static_cast<std::uint8_t>(level)});
        device.setVersions(1, 0, 3, static_cast<std::uint8_t>(fwMinor));
        for (int k = 1; k <= 13; ++k)
            ParseChannelLine(p, k, DefaultChannelLine(k));
        linked_ = linked.Link();
        p.setup.Form_Load();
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

} // namespace
} // namespace vx
