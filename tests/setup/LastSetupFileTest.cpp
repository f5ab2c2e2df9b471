// "Would you load last Setup file?" answered Yes over a linked device, in both programs, against the
// simulated device's memories. A last file that gives the window nothing (none known, missing, not a
// file, no setup line in it) is named with the reason, and the window holds no device's values: its
// design values never reach the device, and Write all says why it sent nothing, as it does after a file
// opened from the File menu gave the window nothing either. A file that loads makes the window the
// device's, and Write all sends what the file holds.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "SetupViewDriver.h"
#include "base/TextFile.h"
#include "config/ParameterMap.h"
#include "setup/SetupFile.h"
#include "support/TempDir.h"

namespace vx {
namespace {

using test::AskedTexts;
using test::ClickNamed;
using test::DeviceBytes;

const std::string kHoldsNoDevice =
    "\r\nThis setup holds no device's values yet: read the setup from the device "
    "(Read all), or open a setup file, before writing.";
const std::string kWroteNothing = "This setup holds no device's values yet, so nothing was written to the "
                                  "device.\r\nRead the setup from the device (Read all), or open a setup "
                                  "file, before writing.";

void Put(devsim::SimDevice& d, Param key, std::vector<std::uint8_t> bytes) {
    const ParameterInfo* row = d.parameterMap().find(key);
    ASSERT_NE(row, nullptr);
    d.setConfigBytes(row->address, bytes);
}

// A device whose setup differs from the window's design values wherever a write of them would show:
// the heater, the fourth CAN word, the first identifier and its own output table.
void OwnSetup(devsim::SimDevice& d, int tableAddress) {
    Put(d, Param::HeaterRpm, {0x05, 0xDC});
    Put(d, Param::HeaterTimeout, {30});
    if (d.parameterMap().find(Param::HeaterDelay))
        Put(d, Param::HeaterDelay, {5});
    Put(d, Param::HeaterFlags, {3});
    Put(d, Param::CanOptions, {0x22});
    std::vector<std::int16_t> out;
    for (int k = 0; k < 16; ++k)
        out.push_back(static_cast<std::int16_t>(100 + 300 * k));
    d.setTableWords(tableAddress + 0x40, out);
}

enum class LastFile { NoneKnown, Missing, NotAFile, NoSetupLine, Good };

TEST(LastSetupFile, OnlyAFileThatLoadedMakesTheWindowTheDevicesAndWriteAllSendsIt) {
    struct ProgramCase {
        const char* name;
        const Edition& edition;
        const char* type;
        int tableAddress;
        const char* heaterLine; // the good file's heater, a time-out of 42 s
    };
    const ProgramCase programs[] = {
        {"third", ThirdGenerationEdition(), "QX3", devsim::kOutputTableAddress, "[HEATER]:YES;YES;1500;42;5"},
        {"second", SecondGenerationEdition(), "QX2", 0x0E00, "[HEATER]:YES;YES;1500;42"},
    };
    struct Case {
        const char* name;
        LastFile last;
        std::string told; // the load's word after its question, {path} for the file's; empty: none
    };
    const Case cases[] = {
        {"none known", LastFile::NoneKnown,
         "No last setup file is known, so none was loaded." + kHoldsNoDevice},
        {"missing", LastFile::Missing, "Fail to open file {path}: there is no such file" + kHoldsNoDevice},
        {"not a file", LastFile::NotAFile,
         "Fail to open file {path}: it is not a regular file" + kHoldsNoDevice},
        {"no setup line", LastFile::NoSetupLine,
         "Fail to load file {path}\r\nSetup file holds no setup line: nothing was read from it" +
             kHoldsNoDevice},
        {"good", LastFile::Good, ""},
    };
    for (const ProgramCase& program : programs) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(program.name) + " " + program.type + ", last file " + c.name);
            test::TempDir dir;
            test::SetupWindowOnDevice w(program.edition);
            test::TestProgram& t = w.t;
            Program& p = w.p;
            const std::string path = dir.file("Default.VXP");
            switch (c.last) {
            case LastFile::NoneKnown:
                p.shared.SetupFilePath.clear();
                break;
            case LastFile::Missing:
                p.shared.SetupFilePath = path;
                break;
            case LastFile::NotAFile:
                ASSERT_TRUE(std::filesystem::create_directory(path));
                p.shared.SetupFilePath = path;
                break;
            case LastFile::NoSetupLine:
                ASSERT_TRUE(
                    SaveFileAtomic(path, "Orvanel : Data file from Vexilo N\xBA 1\r\nCONFIG\r\nDATA\r\n"));
                p.shared.SetupFilePath = path;
                break;
            case LastFile::Good: {
                // The device's own setup, read and kept in a file earlier, with a heater time-out of 42 s.
                test::SetupWindowOnDevice earlier(program.edition);
                ASSERT_TRUE(earlier.OpenRead(
                    program.type, [&](devsim::SimDevice& d) { OwnSetup(d, program.tableAddress); }));
                std::string text = WriteSetupFile(earlier.p, earlier.p.edition.procedures().SetupFile());
                earlier.p.setup.Form_Unload();
                const size_t heater = text.find("[HEATER]:");
                ASSERT_NE(heater, std::string::npos);
                text.replace(heater, text.find("\r\n", heater) - heater, program.heaterLine);
                ASSERT_TRUE(SaveFileAtomic(path, text));
                p.shared.SetupFilePath = path;
                break;
            }
            }
            t.prompter.script = {MsgAnswer::Yes};
            ASSERT_TRUE(
                w.Open(program.type, [&](devsim::SimDevice& d) { OwnSetup(d, program.tableAddress); }));
            w.linked.Settle();
            devsim::SimDevice& device = w.linked.device;

            std::vector<std::string> told = {"Would you load last Setup file?"};
            if (!c.told.empty()) {
                std::string text = c.told;
                if (const size_t at = text.find("{path}"); at != std::string::npos)
                    text.replace(at, 6, path);
                told.push_back(text);
            }
            EXPECT_EQ(AskedTexts(t.prompter), told);
            EXPECT_EQ(p.setup.HoldsLinkedDevice(), c.last == LastFile::Good);

            const DeviceBytes memory(device);
            const size_t before = device.records().size();
            t.prompter.asked.clear();
            ClickNamed(*w.view, "WriteCfgCAN");
            w.linked.Settle();
            const ParameterInfo& timeout = *device.parameterMap().find(Param::HeaterTimeout);
            if (c.last == LastFile::Good) {
                EXPECT_GT(device.records().size(), before);
                EXPECT_EQ(device.configMemory()[static_cast<size_t>(timeout.address)], 42)
                    << "the file's time-out reached the device";
                EXPECT_EQ(AskedTexts(t.prompter), std::vector<std::string>{});
            } else {
                EXPECT_EQ(device.records().size(), before) << "nothing reached the device";
                EXPECT_EQ(DeviceBytes(device).config, memory.config);
                EXPECT_EQ(DeviceBytes(device).program, memory.program);
                EXPECT_EQ(AskedTexts(t.prompter), std::vector<std::string>{kWroteNothing});

                // Nor does a file opened from the File menu that gives the window nothing.
                const std::string other = dir.file("Other.VXP");
                ASSERT_TRUE(SaveFileAtomic(other, "CONFIG\r\n"));
                t.files.openAnswers = {other};
                test::ChooseFromFileMenu(*w.view, p.setup.Open);
                w.linked.Settle();
                t.prompter.asked.clear();
                ClickNamed(*w.view, "WriteCfgCAN");
                w.linked.Settle();
                EXPECT_EQ(device.records().size(), before);
                EXPECT_EQ(AskedTexts(t.prompter), std::vector<std::string>{kWroteNothing});
            }
            p.setup.Form_Unload();
        }
    }
}

} // namespace
} // namespace vx
