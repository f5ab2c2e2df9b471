// The firmware update window headless, in both programs: opening, file choice and check, version
// comparison, port choice, closing, and both upload modes with their results, against a hand-driven
// boot loader and against the simulated device.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "devsim/SimDevice.h"
#include "link/LinkFixture.h"
#include "support/Pty.h"
#include "support/TempDir.h"
#include "support/Unblocker.h"

namespace vx::test {
namespace {

const std::vector<std::string> kImage = {
    ":020000040000FA",
    ":020050000C00A2",
    ":10000000000102030405060708090A0B0C0D0E0F78",
    ":10080000FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF8",
    ":00000001FF",
};
const char* const kSuccess = "Firmware successful updated. Remember to reload lookup table. ";
const char* const kAborted =
    "Upload aborted. Unconnect communication cable and reset the device before try again. Error Code=";

// What differs between the two programs' firmware windows, as the tests see it.
struct EditionCase {
    const char* name;
    const Edition& (*edition)();
    const char* deviceType;
    const char* loaderXon;  // the XON of the device's boot loader
    int bootloaderVersion;  // a loader that takes the end record
    const char* uploadDone; // the status panel once the end record is queued
    int timeOutTicks;
    const char* timeOut;
    const char* linkOff;
    bool transmitWithoutLinkAtOpening;
    // Device type, the dialog's filter and default extension; the last row has no extension.
    std::vector<std::vector<std::string>> dialogs;
};

void PrintTo(const EditionCase& c, std::ostream* os) {
    *os << c.name;
}

const EditionCase kThird{
    "Third",
    ThirdGenerationEdition,
    "QX3",
    "\x91",
    11,
    "Upload Done. Writing in Flash memory",
    250,
    "Link with device have failed or errors was found during upload. Reset the device and try again",
    "Link is OFF. Check if device is on and in Boot Mode. Rorudar will start to send firmware when you close "
    "this message box.",
    true,
    {{"QX3", "Firmware archive (*.QX3)|*.QX3", "QX3"},
     {"GRV", "Firmware archive (*.GR1)|*.GR1", "GR1"},
     {"KMV", "Firmware archive (*.KMV)|*.KMV", "KMV"},
     {"XYZ", "Firmware archive (*.KMV)|*.KMV", "KMV"}},
};

const EditionCase kSecond{
    "Second",
    SecondGenerationEdition,
    "QX2",
    "\x11",
    13,
    "",
    200,
    "Link with board failed ",
    "Link is OFF. Verify that Vs input (pin 6 from probe connector) is connected to GND and switch ON the "
    "module to force Bootloader. Rorudar will start to send firmware when you close this message box.",
    false,
    {{"QXA", "Firmware archive (*.QX1)|*.QX1", "QX1"},
     {"QX2", "Firmware archive (*.QX2)|*.QX2", "QX2"},
     {"GRV", "Firmware archive (*.GR1)|*.GR1", "GR1"},
     {"KRB", "Firmware archive (*.KRB)|*.KRB", "KRB"},
     {"KMV", "Firmware archive (*.KMV)|*.KMV", "KMV"},
     {"QX3", "Firmware archive (*.KMV)|*.KMV", "KMV"}},
};

// Eight data records of four bytes from 0x0800, each record's number in its first byte.
std::vector<std::string> DataRecords() {
    std::vector<std::string> records;
    for (int k = 0; k < 8; ++k) {
        std::string line = ":04" + HexWordOf(0x0800 + 4 * k) + "00" + HexByteOf(k) + "A1B2C3";
        records.push_back(line + RecordChecksum(line));
    }
    return records;
}

// A firmware file of these lines, each ended by CR LF as the archives are.
std::string WriteFirmwareFile(const TempDir& dir, const std::string& name,
                              const std::vector<std::string>& lines) {
    const std::string path = dir.file(name);
    std::ofstream out(path, std::ios::binary);
    for (const std::string& l : lines)
        out << l << "\r\n";
    return path;
}

// A heard, ready device on the open port; the firmware window then opened with `path` chosen, and
// `settle` run once between opening and choosing (the boot-loader version's reply).
void OpenLinkedAndChoose(TestProgram& t, const std::string& code, const std::string& path,
                         const std::function<void()>& settle = {}) {
    Program& p = t.program;
    t.port.open(1);
    p.link.LinkUp = p.link.LinkSeen = p.link.TxOn = true;
    if (!code.empty())
        p.link.device.ChooseType(code);
    p.firmware.Form_Load();
    if (settle)
        settle();
    t.files.openAnswers.push_back(path);
    p.firmware.BoutonFile.click();
    t.prompter.asked.clear();
}

class FirmwareFixture : public LinkFixture {
protected:
    explicit FirmwareFixture(const EditionCase& e)
        : LinkFixture(e.edition()), e(e), kLoaderXon(e.loaderXon) {}
    Load_Firmware& f() { return p().firmware; }

    std::string Write(const std::string& name, const std::vector<std::string>& lines) {
        return WriteFirmwareFile(dir, name, lines);
    }
    void Choose(const std::string& path) {
        t.files.openAnswers.push_back(path);
        f().BoutonFile.click();
    }
    // A device that was heard and is ready, its boot-loader version read earlier.
    void LinkedAndReady(int bootloaderVersion) {
        Linked(e.deviceType);
        p().link.LinkSeen = true;
        p().link.TxOn = true;
        p().link.BootloaderVersion = bootloaderVersion;
    }
    // Records written since the last call, one per entry (the identification's XON byte stays on it).
    std::vector<std::string> SentRecords() {
        std::vector<std::string> out;
        for (char c : Sent()) {
            if (c == ':')
                out.emplace_back();
            if (!out.empty())
                out.back() += c;
        }
        return out;
    }
    // Pump ticks, each answered by the boot loader's XON when `answer` is set, until the pump stops or
    // `limit` ticks have run. Returns the ticks run.
    int Pump(int limit, bool answer = true) {
        int ticks = 0;
        while (f().pumping() && ticks < limit) {
            f().Timer1.fire();
            ++ticks;
            if (answer && !t.port.written.empty())
                Receive(kLoaderXon);
        }
        return ticks;
    }

    void LinkedAndReady() { LinkedAndReady(e.bootloaderVersion); }

    const EditionCase& e;
    const char* const kLoaderXon;
    TempDir dir;
};

// The third-generation program's own: forced boot mode, the port list, its loader's error bytes.
class LoadFirmwareTest : public FirmwareFixture {
protected:
    LoadFirmwareTest() : FirmwareFixture(kThird) {}
};

class LoadFirmwareEditionTest : public FirmwareFixture, public ::testing::WithParamInterface<EditionCase> {
protected:
    LoadFirmwareEditionTest() : FirmwareFixture(GetParam()) {}
};

INSTANTIATE_TEST_SUITE_P(Editions, LoadFirmwareEditionTest, ::testing::Values(kThird, kSecond),
                         [](const ::testing::TestParamInfo<EditionCase>& info) { return info.param.name; });

TEST_P(LoadFirmwareEditionTest, OpeningStopsTheMainTimersAndAsksALinkedDeviceForItsBootLoaderVersion) {
    LinkedAndReady();
    p().main.Timer1.start();
    p().main.Timer2.start();
    p().main.Firmware_Click();
    EXPECT_TRUE(f().loaded);
    EXPECT_TRUE(p().link.FirmwareWindowVisible);
    EXPECT_FALSE(p().main.Timer1.isEnabled());
    EXPECT_FALSE(p().main.Timer2.isEnabled());
    EXPECT_EQ(f().window.caption(), "Update Firmware");
    EXPECT_FALSE(f().BoutonLoad.enabled());
    EXPECT_FALSE(f().Check_BootloaderUpdate.enabled());
    EXPECT_FALSE(f().PORTCOM_List.visible());
    EXPECT_FALSE(p().link.TransmitWithoutLink);
    EXPECT_FALSE(f().Timer2.isEnabled());
    EXPECT_EQ(f().Timer1.interval(), 10);
    EXPECT_EQ(Sent(), ":01005011019D");

    // The reply shows the version in the window's status panel.
    Receive(MakeRecord(0x11, 0x0050, {12}));
    EXPECT_EQ(f().StatusBar1.text(), "BootLoader Version :  1.2");
    EXPECT_EQ(p().link.BootloaderVersion, 12);

    // Closing restarts the refresh tick (not the usage-time poll) and asks the device who it is.
    Receive("\x11");
    EXPECT_TRUE(f().Form_Unload());
    EXPECT_FALSE(f().loaded);
    EXPECT_FALSE(p().link.FirmwareWindowVisible);
    EXPECT_TRUE(p().main.Timer1.isEnabled());
    EXPECT_FALSE(p().main.Timer2.isEnabled());
    EXPECT_EQ(SentRecords().front(), std::string(":00000012EE") + '\x11');
}

TEST_F(LoadFirmwareTest, ForcedBootModeShowsTheInstructionsAndBlinksWithoutALink) {
    p().link.BootMode = true;
    p().link.BootText = "QX3";
    f().Form_Load();
    EXPECT_EQ(f().Label2.fontSize(), 8);
    EXPECT_EQ(f().Label2.caption(), "Device in boot mode because any programme memory corruption.\r\n"
                                    "-Unconnect the device\r\n"
                                    "-Select COM port if not seleted yet on status bar\r\n"
                                    "-Select a file\r\n"
                                    "-switch on the device\r\n"
                                    "-Make sure QX3 is write on status bar and click load");
    EXPECT_EQ(f().StatusBar1.text(), "QX3");
    // What the boot loader says outside records reaches the status panel as it arrives.
    Receive(":QX3 V1.1");
    EXPECT_EQ(f().StatusBar1.text(), "QX3 V1.1");
    Receive(":QX3");
    EXPECT_TRUE(f().PORTCOM_List.visible());
    EXPECT_EQ(f().PORTCOM_List.text(), "COMx");
    EXPECT_EQ(f().PORTCOM_List.count(), 32);
    EXPECT_TRUE(p().link.TransmitWithoutLink);
    ASSERT_TRUE(f().Timer2.isEnabled());
    EXPECT_EQ(f().Timer2.interval(), 600);
    EXPECT_TRUE(f().Image1.visible());
    f().Timer2.fire();
    EXPECT_FALSE(f().Image1.visible());
    f().Timer2.fire();
    EXPECT_TRUE(f().Image1.visible());

    // With the boot loader announced as QX3, Load is offered even with the port closed.
    t.port.close();
    Choose(Write("a.QX3", kImage));
    EXPECT_TRUE(f().BoutonLoad.enabled());

    f().Form_Unload();
    EXPECT_FALSE(p().link.TransmitWithoutLink);
    // The next opening starts from the design texts again.
    p().link.BootMode = false;
    f().Form_Load();
    EXPECT_EQ(f().Label2.caption(),
              "Flash memory will be erased and custom lookup table must be reloaded in setup window.");
    EXPECT_EQ(f().Label2.fontSize(), 0);
}

TEST_F(LoadFirmwareTest, PortChoiceOpensThePortOrSaysItIsInvalid) {
    t.port.close();
    f().Form_Load();
    f().PORTCOM_List.setListIndex(0);
    EXPECT_TRUE(t.port.isOpen());
    EXPECT_EQ(p().link.CurrentPort, 1);
    EXPECT_EQ(p().main.Panel(1).text(), "COM: 1");
    EXPECT_TRUE(t.prompter.asked.empty());

    p().main.Panel(1).setText("COM: 1");
    f().PORTCOM_List.setListIndex(4); // nothing is attached there
    EXPECT_FALSE(t.port.isOpen());
    ASSERT_EQ(t.prompter.asked.size(), 1u);
    EXPECT_EQ(t.prompter.asked[0].text,
              "Invalid COM port. Please, select valid one (use windows control panel for defined it)");
    EXPECT_EQ(t.prompter.asked[0].title, "COM port Status");
    EXPECT_EQ(t.prompter.asked[0].icon, MsgIcon::Critical);
    EXPECT_EQ(p().main.Panel(1).text(), "COM: 1");
}

TEST_P(LoadFirmwareEditionTest, FileDialogFollowsTheDeviceTypeAndKeepsItsLastFilterForAnUnknownOne) {
    f().Form_Load();
    for (const std::vector<std::string>& c : e.dialogs) {
        const std::string& deviceType = c[0];
        p().link.device.ChooseType(deviceType);
        t.files.openAnswers.push_back(std::nullopt);
        f().BoutonFile.click();
        ASSERT_FALSE(t.files.opened.empty());
        const FileRequest& r = t.files.opened.back();
        EXPECT_EQ(r.filter, c[1]) << deviceType;
        EXPECT_EQ(r.defaultExt, c[2]) << deviceType;
        EXPECT_EQ(r.title, "Open");
        EXPECT_EQ(r.fileName, "Default");
    }
    EXPECT_TRUE(t.prompter.asked.empty()) << "a cancelled dialog says nothing";

    // The folder of the last file opened is the next dialog's start folder.
    Choose(Write("fw.QX3", kImage));
    EXPECT_EQ(f().window.caption(), "Updating (fw.QX3)");
    EXPECT_EQ(f().FirmwarePath, dir.file("fw.QX3"));
    f().BoutonFile.click();
    EXPECT_EQ(t.files.opened.back().initialDir, dir.path());

    // A backslash is part of the file's name, not a folder separator.
    Choose(Write("fw\\2.QX3", kImage));
    EXPECT_EQ(f().window.caption(), "Updating (fw\\2.QX3)");
    f().BoutonFile.click();
    EXPECT_EQ(t.files.opened.back().initialDir, dir.path());
}

TEST_P(LoadFirmwareEditionTest, BootLoaderVersionOfTheFileIsComparedWithTheDevices) {
    std::vector<std::string> noVersion = kImage;
    noVersion.erase(noVersion.begin() + 1);
    struct Case {
        int device;
        bool withVersionLine;
        bool message;
        bool boxEnabled;
    };
    for (const Case& c :
         {Case{11, true, true, true}, Case{10, true, true, false}, Case{12, true, false, false},
          Case{13, true, false, false}, Case{0, true, false, false}, Case{11, false, false, false}}) {
        SCOPED_TRACE(std::to_string(c.device) + (c.withVersionLine ? " with version" : " without version"));
        LinkedAndReady(c.device);
        f().Form_Load();
        t.prompter.asked.clear();
        Choose(Write("v.QX3", c.withVersionLine ? kImage : noVersion));
        EXPECT_EQ(f().FileBootloaderVersion, c.withVersionLine ? 12 : 0);
        EXPECT_EQ(f().Check_BootloaderUpdate.enabled(), c.boxEnabled);
        EXPECT_FALSE(f().Check_BootloaderUpdate.checked());
        EXPECT_TRUE(f().BoutonLoad.enabled());
        if (c.message) {
            ASSERT_EQ(t.prompter.asked.size(), 1u);
            const std::string deviceText = c.device == 11 ? " 1.1" : " 1.0";
            EXPECT_EQ(t.prompter.asked[0].text,
                      "New Bootloader version in this file ( 1.2 vs " + deviceText + ").");
            EXPECT_EQ(t.prompter.asked[0].title, "Info");
        } else {
            EXPECT_TRUE(t.prompter.asked.empty());
        }
        f().Form_Unload();
    }
}

TEST_P(LoadFirmwareEditionTest, InvalidOrUnreadableFilesAreRefusedAndNothingIsSent) {
    LinkedAndReady();
    f().Form_Load();
    const std::string good = Write("good.QX3", kImage);
    Choose(good);
    ASSERT_TRUE(f().BoutonLoad.enabled());
    t.prompter.asked.clear();
    Sent();

    struct Case {
        const char* name;
        std::vector<std::string> lines;
        int line;
    };
    for (const Case& c : {Case{"checksum.QX3", {":020000040000FA", ":020050000C00A3", ":00000001FF"}, 2},
                          Case{"lower.QX3", {":020000040000fa", ":00000001FF"}, 1},
                          Case{"odd.QX3", {":020000040000FA", ":020050000C00A", ":00000001FF"}, 2},
                          Case{"noend.QX3", {":020000040000FA", ":020050000C00A2"}, 3},
                          Case{"binary.QX3", {std::string("\x01\x02\xFF\xFE garbage")}, 1}}) {
        const std::string path = Write(c.name, c.lines);
        Choose(path);
        ASSERT_FALSE(t.prompter.asked.empty()) << c.name;
        EXPECT_EQ(t.prompter.asked.back().text,
                  "Invalid firmware file " + path + " (line " + std::to_string(c.line) + ")");
        EXPECT_EQ(t.prompter.asked.back().title, "Error");
        EXPECT_FALSE(f().BoutonLoad.enabled()) << c.name;
        // The previous choice stays as it was.
        EXPECT_EQ(f().FirmwarePath, good);
        EXPECT_EQ(f().window.caption(), "Updating (good.QX3)");
        f().BoutonLoad.click();
        EXPECT_FALSE(f().pumping());
    }
    Choose(dir.file("missing.QX3"));
    EXPECT_EQ(t.prompter.asked.back().text, "Fail to open file " + dir.file("missing.QX3"));
    EXPECT_EQ(t.prompter.asked.back().title, "Error");
    EXPECT_EQ(t.prompter.asked.back().icon, MsgIcon::Exclamation);
    EXPECT_FALSE(f().BoutonLoad.enabled());
    EXPECT_EQ(Sent(), "");

    // A cancelled dialog leaves Load disabled too, until a sound file is chosen.
    Choose(good);
    EXPECT_TRUE(f().BoutonLoad.enabled());
    t.files.openAnswers.push_back(std::nullopt);
    f().BoutonFile.click();
    EXPECT_FALSE(f().BoutonLoad.enabled());
}

// A pipe or a terminal chosen as the firmware file is refused at once instead of freezing the program
// until something writes to it; a folder is refused the same way, and a file above the size limit is
// said to be too large, not invalid at some line far into it.
TEST_P(LoadFirmwareEditionTest, FilesThatAreNoRegularFilesOrTooLargeAreRefusedWithoutWaiting) {
    LinkedAndReady();
    f().Form_Load();
    t.prompter.asked.clear();
    Pty terminal;
    ASSERT_TRUE(terminal.ok());
    const std::string pipe = dir.file("pipe.QX3");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string folder = dir.file("folder.QX3");
    std::filesystem::create_directory(folder);
    const std::string huge = dir.file("huge.QX3");
    std::filesystem::copy_file(Write("end.QX3", {":00000001FF"}), huge);
    std::filesystem::resize_file(huge, kMaxFirmwareFileBytes + 1);

    const std::string notAFile = ": it is not a regular file";
    struct Case {
        std::string path;
        std::string why;
        std::function<void()> unblock;
    };
    for (const Case& c : {
             Case{pipe, notAFile, [&] { ::close(::open(pipe.c_str(), O_WRONLY)); }},
             Case{terminal.path(), notAFile, [&] { terminal.closeMaster(); }},
             Case{folder, notAFile, [] {}},
             Case{huge, ": it is too large to be a firmware file", [] {}},
         }) {
        SCOPED_TRACE(c.path);
        EXPECT_TRUE(ReturnsWithoutWaiting([&] { Choose(c.path); }, c.unblock));
        ASSERT_FALSE(t.prompter.asked.empty());
        EXPECT_EQ(t.prompter.asked.back().text, "Fail to open file " + c.path + c.why);
        EXPECT_EQ(t.prompter.asked.back().title, "Error");
        EXPECT_EQ(t.prompter.asked.back().icon, MsgIcon::Exclamation);
        EXPECT_FALSE(f().BoutonLoad.enabled());
        EXPECT_TRUE(f().FirmwarePath.empty());
    }
}

TEST_P(LoadFirmwareEditionTest, FirmwareUploadSendsTheRestartTheLinesAndTheEndRecordWithTheChecksumSum) {
    LinkedAndReady();
    f().Form_Load();
    Receive(kLoaderXon);
    Choose(Write("fw.QX3", kImage));
    t.prompter.asked.clear();
    Sent();

    std::vector<std::string> progress;
    f().BoutonLoad.click();
    EXPECT_TRUE(f().pumping());
    EXPECT_FALSE(f().Cancel_update.enabled());
    for (int tick = 0; tick < 20; ++tick) {
        f().Timer1.fire();
        if (!f().Etat_load.text().empty() && (progress.empty() || progress.back() != f().Etat_load.text()))
            progress.push_back(f().Etat_load.text());
        Receive(kLoaderXon);
    }
    std::vector<std::string> expected = {":00000120DF"};
    expected.insert(expected.end(), kImage.begin(), kImage.end() - 1);
    expected.push_back(":00000C01F3");
    EXPECT_EQ(SentRecords(), expected);
    EXPECT_EQ(f().StatusBar1.text(), e.uploadDone);
    EXPECT_TRUE(f().pumping()) << "no result yet";

    Receive(std::string("\xFA") + kLoaderXon);
    Pump(2);
    EXPECT_FALSE(f().pumping());
    if (progress.back() != f().Etat_load.text())
        progress.push_back(f().Etat_load.text());
    EXPECT_EQ(progress, (std::vector<std::string>{" 0%", " 12%", " 24%", " 57%", " 90%", "100%"}));
    EXPECT_EQ(f().ProgressBar1.value(), 100);
    ASSERT_EQ(t.prompter.asked.size(), 1u);
    EXPECT_EQ(t.prompter.asked[0].text, kSuccess);
    EXPECT_EQ(t.prompter.asked[0].title, "Update report");
    EXPECT_TRUE(f().Cancel_update.enabled());
    EXPECT_TRUE(f().BoutonFile.enabled());
    EXPECT_TRUE(f().BoutonLoad.enabled());

    // Load again sends the whole file from its first line.
    t.prompter.asked.clear();
    f().BoutonLoad.click();
    Pump(20);
    EXPECT_EQ(SentRecords(), expected);
}

TEST_P(LoadFirmwareEditionTest, EndRecordCarriesTheSumOfTheChecksums) {
    LinkedAndReady();
    f().Form_Load();
    struct Case {
        const char* line;
        const char* endRecord;
    };
    for (const Case& c : {Case{":01000000C33C", ":00003C01C3"}, Case{":0100000000FF", ":0000FF0100"},
                          Case{":01000000FF00", ":00000001FF"}}) {
        Receive(kLoaderXon);
        Choose(Write("sum.QX3", {c.line, ":00000001FF"}));
        Sent();
        f().BoutonLoad.click();
        Pump(10);
        std::vector<std::string> sent = SentRecords();
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.back(), c.endRecord);
        Receive("\xFA\x11");
        Pump(2);
        EXPECT_FALSE(f().pumping());
    }
}

TEST_P(LoadFirmwareEditionTest, NoResultAfterTheLastLineTimesOutWithTheRingEmptied) {
    LinkedAndReady();
    f().Form_Load();
    Receive(kLoaderXon);
    Choose(Write("fw.QX3", kImage));
    t.prompter.asked.clear();
    f().BoutonLoad.click();
    Pump(8);
    ASSERT_TRUE(f().pumping());
    const int alreadyWaited = f().UploadTicks;
    // The device falls silent with a request waiting in the ring.
    p().link.TxOn = false;
    QueueRecord(p(), ":00000015EB");
    int clearsBefore = t.port.clearCount;
    bool stoppedBeforeTheBox = false;
    t.prompter.whileOpen = [&] { stoppedBeforeTheBox = !f().pumping() && QueueIsEmpty(p()); };
    int ticks = 0;
    while (f().pumping() && ticks < 1000) {
        f().Timer1.fire();
        ++ticks;
    }
    EXPECT_EQ(alreadyWaited + ticks, e.timeOutTicks) << "ticks since the last line was queued";
    ASSERT_EQ(t.prompter.asked.size(), 1u);
    EXPECT_EQ(t.prompter.asked[0].text, e.timeOut);
    EXPECT_EQ(t.prompter.asked[0].title, "Error");
    EXPECT_EQ(t.prompter.asked[0].icon, MsgIcon::Critical);
    EXPECT_TRUE(stoppedBeforeTheBox);
    EXPECT_EQ(t.port.clearCount, clearsBefore + 1);
    EXPECT_TRUE(p().main.Timer1.isEnabled());
    EXPECT_EQ(p().link.LineBuf, ":00000C01F3") << "the last record sent";
    // The window can be closed again.
    EXPECT_TRUE(f().Cancel_update.enabled());
    f().Cancel_update.click();
    EXPECT_FALSE(f().loaded);
}

TEST_F(LoadFirmwareTest, ALoaderErrorMidUploadLetsThePumpFinishAndAbortsWithItsCode) {
    LinkedAndReady();
    f().Form_Load();
    Receive(kLoaderXon);
    Choose(Write("fw.QX3", kImage));
    t.prompter.asked.clear();
    Sent();
    f().BoutonLoad.click();
    Pump(3);
    Receive("\xC3");
    Pump(20);
    EXPECT_EQ(SentRecords().back(), ":00000C01F3") << "the remaining lines are still sent";
    Receive("\xFA\x11"); // both flags: the abort wins
    Pump(2);
    EXPECT_FALSE(f().pumping());
    ASSERT_EQ(t.prompter.asked.size(), 1u);
    EXPECT_EQ(t.prompter.asked[0].text, "Upload aborted. Unconnect communication cable and reset the device "
                                        "before try again. Error Code= 195");
    EXPECT_EQ(t.prompter.asked[0].title, "Update report");
}

TEST_P(LoadFirmwareEditionTest, WhileThePumpRunsTheWindowCannotBeLeftNorTheUploadRestarted) {
    LinkedAndReady();
    f().Form_Load();
    Receive(kLoaderXon);
    Choose(Write("fw.QX3", kImage));
    for (bool bootloader : {false, true}) {
        SCOPED_TRACE(bootloader ? "boot-loader update" : "firmware upload");
        f().Check_BootloaderUpdate.setEnabled(true);
        f().Check_BootloaderUpdate.setValue(bootloader ? 1 : 0);
        f().BoutonLoad.click();
        f().Timer1.fire();
        ASSERT_TRUE(f().pumping());
        EXPECT_FALSE(f().BoutonFile.enabled());
        EXPECT_FALSE(f().BoutonLoad.enabled());
        EXPECT_FALSE(f().Cancel_update.enabled());
        EXPECT_FALSE(f().PORTCOM_List.enabled());

        f().Cancel_update_Click();
        f().Form_KeyPress(27);
        EXPECT_FALSE(f().Form_Unload());
        t.files.openAnswers.push_back(dir.file("other.QX3"));
        f().BoutonFile_Click();
        EXPECT_TRUE(t.files.openAnswers.size() == 1u) << "the file dialog is not offered";
        t.files.openAnswers.clear();
        EXPECT_TRUE(f().loaded);
        EXPECT_TRUE(f().pumping());
        EXPECT_FALSE(QueueIsEmpty(p()) && p().link.ring.readIndex() == 0) << "nothing was emptied";

        Pump(30);
        if (!bootloader) {
            Receive(std::string("\xFA") + kLoaderXon);
            Pump(2);
        }
        EXPECT_FALSE(f().pumping());
        EXPECT_TRUE(f().Cancel_update.enabled());
        EXPECT_TRUE(f().BoutonFile.enabled());
        EXPECT_TRUE(f().BoutonLoad.enabled());
    }
    // Esc closes once the bar shows 100.
    f().Form_KeyPress(27);
    EXPECT_FALSE(f().loaded);
}

TEST_P(LoadFirmwareEditionTest, EscClosesOnlyBeforeOrAfterAnUpload) {
    f().Form_Load();
    f().ProgressBar1.setValue(57);
    f().Form_KeyPress(27);
    EXPECT_TRUE(f().loaded);
    f().Form_KeyPress(13);
    f().ProgressBar1.setValue(0);
    f().Form_KeyPress(13);
    EXPECT_TRUE(f().loaded);
    f().Form_KeyPress(27);
    EXPECT_FALSE(f().loaded);
}

TEST_P(LoadFirmwareEditionTest, BootLoaderUpdateSendsTheLoaderPartThenAsksForTheNewVersion) {
    LinkedAndReady(11);
    f().Form_Load();
    Receive(kLoaderXon);
    Choose(Write("fw.QX3", kImage));
    ASSERT_TRUE(f().Check_BootloaderUpdate.enabled());
    f().Check_BootloaderUpdate.setValue(1);
    t.prompter.asked.clear();
    Sent();
    f().BoutonLoad.click();
    std::vector<int> progress;
    while (f().pumping()) {
        f().Timer1.fire();
        if (progress.empty() || progress.back() != f().ProgressBar1.value())
            progress.push_back(f().ProgressBar1.value());
        Receive(kLoaderXon);
    }
    EXPECT_EQ(SentRecords(), (std::vector<std::string>{":020000040000FA", kImage[0], kImage[1], kImage[2],
                                                       ":01005011019D"}));
    EXPECT_EQ(f().Text1.text(), kImage[0] + "\r\n" + kImage[1] + "\r\n" + kImage[2] + "\r\n");
    // Positions 17, 34 and 79 of a 128-byte scale.
    EXPECT_EQ(progress, (std::vector<int>{0, 13, 26, 61, 100}));
    ASSERT_EQ(t.prompter.asked.size(), 1u);
    EXPECT_EQ(t.prompter.asked[0].text, "Boot Update Done. Select 'LOAD' again to update now the firmware");
    EXPECT_EQ(t.prompter.asked[0].title, "Message");
    EXPECT_FALSE(f().Check_BootloaderUpdate.checked());

    // The next Load is a firmware upload of the whole file (a 1.1 loader of the second generation
    // is sent no end record).
    f().BoutonLoad.click();
    Pump(20);
    std::vector<std::string> sent = SentRecords();
    ASSERT_EQ(sent.size(), e.bootloaderVersion > 12 ? 5u : 6u);
    EXPECT_EQ(sent[0], ":00000120DF");
    EXPECT_EQ(sent[1], kImage[0]);
}

// Without a heard device Load first says how to force the boot loader, then lets the upload leave
// on the loader's XON although the device never identified from it.
TEST_P(LoadFirmwareEditionTest, LoadWithoutAHeardDeviceWarnsThenSendsOnTheLoadersXon) {
    Linked(e.deviceType);
    p().link.LinkSeen = false;
    p().link.BootloaderVersion = e.bootloaderVersion;
    f().Form_Load();
    EXPECT_EQ(p().link.TransmitWithoutLink, e.transmitWithoutLinkAtOpening);
    EXPECT_EQ(f().PORTCOM_List.visible(), e.transmitWithoutLinkAtOpening);
    Choose(Write("fw.QX3", kImage));
    ASSERT_TRUE(f().BoutonLoad.enabled());
    t.prompter.asked.clear();
    Sent();
    bool pumpingDuringTheBox = true;
    t.prompter.whileOpen = [&] { pumpingDuringTheBox = f().pumping(); };
    f().BoutonLoad.click();
    ASSERT_EQ(t.prompter.asked.size(), 1u);
    EXPECT_EQ(t.prompter.asked[0].text, e.linkOff);
    EXPECT_EQ(t.prompter.asked[0].title, "Hardware Bootloader selection");
    EXPECT_EQ(t.prompter.asked[0].icon, MsgIcon::Exclamation);
    EXPECT_FALSE(pumpingDuringTheBox);
    EXPECT_TRUE(p().link.TransmitWithoutLink);
    p().link.LinkUp = false; // the device restarted by hand into its boot loader
    Receive(kLoaderXon);
    Pump(20);
    std::vector<std::string> sent = SentRecords();
    ASSERT_EQ(sent.size(), 5u) << "no restart request, then every line";
    EXPECT_EQ(sent[0], kImage[0]);
    Receive(std::string("\xFA") + kLoaderXon);
    Pump(2);
    EXPECT_TRUE(f().Form_Unload());
    EXPECT_FALSE(p().link.TransmitWithoutLink);
}

// The device's failure byte 0xF0 after the image ends either upload with the failure message, never
// with the success one; in the second program the loader's other error bytes keep no state.
TEST_P(LoadFirmwareEditionTest, AFailureByteEndsEitherUploadWithTheFailureMessage) {
    for (bool bootloader : {false, true}) {
        SCOPED_TRACE(bootloader ? "boot-loader update" : "firmware upload");
        LinkedAndReady(11);
        f().Form_Load();
        Receive(kLoaderXon);
        Choose(Write("fw.QX3", kImage));
        f().Check_BootloaderUpdate.setValue(bootloader ? 1 : 0);
        t.prompter.asked.clear();
        p().link.BootloaderVersion = bootloader ? 11 : e.bootloaderVersion;
        f().BoutonLoad.click();
        Pump(3);
        Receive(std::string("\xF0") + kLoaderXon);
        Pump(20);
        if (!bootloader) {
            Receive(std::string("\xFA") + kLoaderXon);
            Pump(2);
        }
        EXPECT_FALSE(f().pumping());
        ASSERT_EQ(t.prompter.asked.size(), 1u);
        EXPECT_EQ(t.prompter.asked[0].text, std::string(kAborted) + " 240");
        EXPECT_EQ(t.prompter.asked[0].title, "Update report");
        EXPECT_EQ(f().Check_BootloaderUpdate.checked(), bootloader) << "kept for another try";
        EXPECT_TRUE(f().Cancel_update.enabled());
        f().Form_Unload();
    }
}

// The second program's loader answers its own error bytes by asking for the record again: the
// upload goes on and ends as the device's last answer says.
TEST(LoadFirmwareSecondEditionTest, ErrorBytesOtherThanTheFailureLeaveTheResultToTheEnd) {
    for (const char* error : {"\xC3", "\xC6", "\xCC", "\xD8"}) {
        TestProgram t(SecondGenerationEdition());
        QuietPeer peer;
        t.port.attach(1, peer);
        Program& p = t.program;
        p.link.BootloaderVersion = 13;
        TempDir dir;
        OpenLinkedAndChoose(t, "QX2", WriteFirmwareFile(dir, "fw.QX2", kImage));
        p.firmware.BoutonLoad.click();
        auto receive = [&](const std::string& bytes) {
            for (char c : bytes)
                ReceiveByte(p, static_cast<std::uint8_t>(c));
        };
        for (int tick = 0; tick < 20 && p.firmware.pumping(); ++tick) {
            p.firmware.Timer1.fire();
            receive(tick == 2 ? std::string(error) + "\x11" : "\x11");
            if (tick == 12)
                receive("\xFA");
        }
        EXPECT_FALSE(p.firmware.pumping()) << static_cast<int>(error[0] & 0xFF);
        ASSERT_EQ(t.prompter.asked.size(), 1u);
        EXPECT_EQ(t.prompter.asked[0].text, kSuccess);
    }
}

// The end record goes only to a loader that checks it: up to 1.2 the second program sends every other
// line, waits for nothing and says nothing.
TEST(LoadFirmwareSecondEditionTest, TheEndRecordIsDroppedForBootLoadersUpTo12) {
    struct Case {
        const Edition& (*edition)();
        int loader;
        bool endRecord;
    };
    for (const Case& c : {Case{ThirdGenerationEdition, 0, true}, Case{ThirdGenerationEdition, 11, true},
                          Case{SecondGenerationEdition, 0, false}, Case{SecondGenerationEdition, 12, false},
                          Case{SecondGenerationEdition, 13, true}, Case{SecondGenerationEdition, 20, true}}) {
        const bool second = c.edition == SecondGenerationEdition;
        SCOPED_TRACE(std::string(second ? "second" : "third") + " loader " + std::to_string(c.loader));
        TestProgram t(c.edition());
        QuietPeer peer;
        t.port.attach(1, peer);
        Program& p = t.program;
        p.link.BootloaderVersion = c.loader;
        TempDir dir;
        OpenLinkedAndChoose(t, second ? "QX2" : "QX3", WriteFirmwareFile(dir, "fw", kImage));
        const size_t mark = t.port.written.size();
        p.firmware.BoutonLoad.click();
        int ticks = 0;
        for (; ticks < 30 && p.firmware.pumping(); ++ticks) {
            p.firmware.Timer1.fire();
            ReceiveByte(p, 0x11);
        }
        const std::string sent = t.port.written.substr(mark);
        EXPECT_EQ(sent.find(":00000C01F3") != std::string::npos, c.endRecord);
        EXPECT_NE(sent.find(kImage[3]), std::string::npos) << "the line before it is sent";
        EXPECT_EQ(p.firmware.ProgressBar1.value(), 100);
        EXPECT_EQ(p.firmware.pumping(), c.endRecord) << "only a loader sent the end record is waited for";
        EXPECT_TRUE(t.prompter.asked.empty());
    }
}

// The whole upload against the simulated device, both programs in one table: the loader's version
// decides the end record, its answer the message, and the image arrives in program memory.
TEST(LoadFirmwareSimulatedDeviceTest, UploadEndsAsTheSimulatedLoaderAnswers) {
    struct Case {
        const Edition& (*edition)();
        const char* code;
        int loader;
        int errorAfter;
        unsigned char error;
        const char* message; // nullptr: none
        bool backInFirmware;
    };
    const std::string aborted240 = std::string(kAborted) + " 240";
    for (const Case& c : {
             Case{ThirdGenerationEdition, "QX3", 11, -1, 0, kSuccess, true},
             Case{SecondGenerationEdition, "QX2", 13, -1, 0, kSuccess, true},
             Case{SecondGenerationEdition, "QXA", 13, -1, 0, kSuccess, true},
             // A record the older loader refused is sent again: the sum still matches.
             Case{SecondGenerationEdition, "QX2", 13, 3, devsim::ControlByte::ChecksumError, kSuccess, true},
             Case{SecondGenerationEdition, "QXA", 14, 2, devsim::ControlByte::OverrunError, kSuccess, true},
             // The loader's failure byte wins over the success byte it sends after the end record.
             Case{SecondGenerationEdition, "QX2", 13, 3, devsim::ControlByte::FirmwareChecksumError,
                  aborted240.c_str(), true},
             // An older loader gets no end record and answers nothing; it starts the firmware itself.
             Case{SecondGenerationEdition, "QX2", 12, -1, 0, nullptr, true},
             Case{SecondGenerationEdition, "QXA", 10, -1, 0, nullptr, true},
         }) {
        SCOPED_TRACE(std::string(c.code) + " loader " + std::to_string(c.loader) + " error after " +
                     std::to_string(c.errorAfter));
        TestProgram t(c.edition());
        Program& p = t.program;
        devsim::SimDevice device(t.port);
        device.setDeviceCode(c.code);
        device.setBootloaderVersion(static_cast<std::uint8_t>(c.loader));
        device.loaderErrorAfter = c.errorAfter;
        if (c.errorAfter >= 0)
            device.loaderError = c.error;
        TempDir dir;
        std::vector<std::string> lines = {":020000040000FA", ":020050000C00A2"};
        for (const std::string& record : DataRecords())
            lines.push_back(record);
        lines.push_back(":00000001FF");
        auto step = [&] {
            device.advance(10);
            t.port.pump();
        };
        OpenLinkedAndChoose(t, c.code, WriteFirmwareFile(dir, "fw", lines), [&] {
            step();
            EXPECT_EQ(p.link.BootloaderVersion, c.loader);
        });
        p.firmware.BoutonLoad.click();
        for (int ticks = 0; p.firmware.pumping() && ticks < 300; ++ticks) {
            step();
            p.firmware.Timer1.fire();
        }
        EXPECT_FALSE(p.firmware.pumping());
        EXPECT_EQ(p.firmware.ProgressBar1.value(), 100);
        if (c.message) {
            ASSERT_EQ(t.prompter.asked.size(), 1u);
            EXPECT_EQ(t.prompter.asked[0].text, c.message);
        } else {
            EXPECT_TRUE(t.prompter.asked.empty()) << t.prompter.asked[0].text;
        }
        for (int k = 0; k < 8; ++k)
            EXPECT_EQ(device.programMemory()[static_cast<size_t>(0x0800 + 4 * k)], k) << k;
        for (int ms = 0; ms < devsim::SimDevice::kOlderLoaderIdleMs && device.bootMode(); ms += 10)
            step();
        EXPECT_EQ(!device.bootMode(), c.backInFirmware);
    }
}

TEST_F(LoadFirmwareTest, ALoaderErrorDuringABootLoaderUpdateIsReportedNotDone) {
    LinkedAndReady(11);
    f().Form_Load();
    Receive(kLoaderXon);
    Choose(Write("fw.QX3", kImage));
    f().Check_BootloaderUpdate.setValue(1);
    t.prompter.asked.clear();
    f().BoutonLoad.click();
    Pump(2);
    Receive("\xCC\x91");
    Pump(20);
    EXPECT_FALSE(f().pumping());
    ASSERT_EQ(t.prompter.asked.size(), 1u);
    EXPECT_EQ(t.prompter.asked[0].text, "Upload aborted. Unconnect communication cable and reset the device "
                                        "before try again. Error Code= 204");
    EXPECT_TRUE(f().Check_BootloaderUpdate.checked()) << "kept for another try";
}

TEST_F(LoadFirmwareTest, WithoutAHeardDeviceLoadWarnsFirstAndSendsNoRestart) {
    f().Form_Load();
    ASSERT_TRUE(p().link.TransmitWithoutLink);
    Choose(Write("fw.QX3", kImage));
    ASSERT_TRUE(f().BoutonLoad.enabled());
    Sent();
    bool pumpingDuringTheBox = true;
    t.prompter.whileOpen = [&] { pumpingDuringTheBox = f().pumping(); };
    f().BoutonLoad.click();
    ASSERT_EQ(t.prompter.asked.size(), 1u);
    EXPECT_EQ(t.prompter.asked[0].text,
              "Link is OFF. Check if device is on and in Boot Mode. Rorudar will start "
              "to send firmware when you close this message box.");
    EXPECT_EQ(t.prompter.asked[0].title, "Hardware Bootloader selection");
    EXPECT_FALSE(pumpingDuringTheBox);
    EXPECT_TRUE(f().pumping());
    // The device in its boot loader paces the upload although no device is linked.
    Receive(kLoaderXon);
    Pump(20);
    std::vector<std::string> sent = SentRecords();
    ASSERT_EQ(sent.size(), 5u);
    EXPECT_EQ(sent[0], kImage[0]);
}

// With a device that answers each record at once, the pump adds no wait of its own: one line per tick.
TEST(LoadFirmwareSpeedTest, NLinesTakeNTicksAgainstTheSimulatedDevice) {
    TestProgram t;
    Program& p = t.program;
    devsim::SimDevice device(t.port);
    TempDir dir;
    std::vector<std::string> lines;
    for (int k = 0; k < 200; ++k) {
        std::string line = ":04" + HexWordOf(0x0800 + 4 * k) + "00" + HexByteOf(k) + "010203";
        line += RecordChecksum(line);
        lines.push_back(line);
    }
    lines.push_back(":00000001FF");
    OpenLinkedAndChoose(t, "", WriteFirmwareFile(dir, "big.QX3", lines));
    p.firmware.BoutonLoad.click();
    int ticks = 0;
    while (p.firmware.pumping() && ticks < 1000) {
        device.advance(10);
        t.port.pump();
        p.firmware.Timer1.fire();
        ++ticks;
    }
    ASSERT_EQ(t.prompter.asked.size(), 1u);
    EXPECT_EQ(t.prompter.asked[0].text, kSuccess);
    EXPECT_GE(ticks, static_cast<int>(lines.size()));
    EXPECT_LE(ticks, static_cast<int>(lines.size() * 105 / 100));
    EXPECT_EQ(device.programMemory()[0x0800 + 4 * 199], 199);
}

// A loader that falls silent mid-upload ends the upload in each program's time-out, counted from the
// last line queued, with the ring emptied before the message; the second program's count runs on
// while no XON comes, so its window never stays locked by the pump.
TEST(LoadFirmwareSimulatedDeviceTest, ASilentLoaderEndsInEachProgramsTimeOut) {
    struct Case {
        const Edition& (*edition)();
        const char* code;
        int ticks;
        const char* text;
    };
    for (const Case& c : {Case{ThirdGenerationEdition, "QX3", 250,
                               "Link with device have failed or errors was found during upload. Reset the "
                               "device and try again"},
                          Case{SecondGenerationEdition, "QX2", 200, "Link with board failed "}}) {
        SCOPED_TRACE(c.code);
        TestProgram t(c.edition());
        Program& p = t.program;
        devsim::SimDevice device(t.port);
        device.setDeviceCode(c.code);
        device.setBootloaderVersion(13);
        device.loaderStallAfter = 3;
        TempDir dir;
        auto step = [&] {
            device.advance(10);
            t.port.pump();
        };
        OpenLinkedAndChoose(t, c.code, WriteFirmwareFile(dir, "fw", kImage), step);
        bool stoppedBeforeTheBox = false;
        t.prompter.whileOpen = [&] { stoppedBeforeTheBox = !p.firmware.pumping() && QueueIsEmpty(p); };
        p.firmware.BoutonLoad.click();
        int ticksSinceALine = 0;
        for (int ticks = 0; p.firmware.pumping() && ticks < 400; ++ticks) {
            step();
            const size_t before = t.port.written.size();
            p.firmware.Timer1.fire();
            ticksSinceALine = t.port.written.size() != before ? 0 : ticksSinceALine + 1;
        }
        EXPECT_FALSE(p.firmware.pumping());
        EXPECT_EQ(ticksSinceALine, c.ticks);
        ASSERT_EQ(t.prompter.asked.size(), 1u);
        EXPECT_EQ(t.prompter.asked[0].text, c.text);
        EXPECT_TRUE(stoppedBeforeTheBox);
        EXPECT_TRUE(p.firmware.Cancel_update.enabled());
        EXPECT_TRUE(p.main.Timer1.isEnabled());
    }
}

// A time-out restarts the main window's tick, which queues its own records while the loader is
// silent. Load again stops it and the usage-time poll and drops what waited in the ring, so the loader,
// reset by the user, receives the image and nothing else: whether the link was still up at Load
// (start-stream records waiting) or had dropped (identification written straight to the port).
TEST(LoadFirmwareSimulatedDeviceTest, LoadAfterATimeOutSendsOnlyTheImage) {
    struct Case {
        const Edition& (*edition)();
        const char* code;
        int mainTicksBeforeLoad;
        bool linkOffBox;
    };
    for (const Case& c :
         {Case{ThirdGenerationEdition, "QX3", 2, false}, Case{ThirdGenerationEdition, "QX3", 8, true},
          Case{SecondGenerationEdition, "QX2", 2, false}, Case{SecondGenerationEdition, "QX2", 8, true}}) {
        SCOPED_TRACE(std::string(c.code) + " after " + std::to_string(c.mainTicksBeforeLoad) + " main ticks");
        TestProgram t(c.edition());
        Program& p = t.program;
        devsim::SimDevice device(t.port);
        device.setDeviceCode(c.code);
        device.setBootloaderVersion(13);
        device.loaderStallAfter = 3;
        TempDir dir;
        std::vector<std::string> lines = {":020000040000FA"};
        int sum = 0xFA;
        for (const std::string& record : DataRecords()) {
            sum += HexToByte(record.substr(record.size() - 2));
            lines.push_back(record);
        }
        lines.push_back(":00000001FF");
        std::vector<std::string> image(lines.begin(), lines.end() - 1);
        std::string end = ":0000" + HexByteOf(sum % 256) + "01";
        image.push_back(end + RecordChecksum(end));

        // The program's timers as the event loop runs them: the pump every 10 ms, the main window's
        // tick every 330 ms and its usage-time poll every second.
        int ms = 0;
        auto step = [&] {
            device.advance(10);
            t.port.pump();
            ms += 10;
            p.firmware.Timer1.fire();
            if (ms % 330 == 0)
                p.main.Timer1.fire();
            if (ms % 1000 == 0)
                p.main.Timer2.fire();
        };
        OpenLinkedAndChoose(t, c.code, WriteFirmwareFile(dir, "fw", lines), step);
        p.firmware.BoutonLoad.click();
        for (int k = 0; p.firmware.pumping() && k < 400; ++k)
            step();
        ASSERT_FALSE(p.firmware.pumping());
        ASSERT_TRUE(p.main.Timer1.isEnabled());
        while (ms % 330 != 0)
            step();
        for (int k = 0; k < c.mainTicksBeforeLoad * 33; ++k)
            step();
        ASSERT_EQ(p.link.LinkSeen, !c.linkOffBox);

        t.prompter.asked.clear();
        // What was written before Load has reached the (still silent) loader.
        device.advance(0);
        const size_t before = device.records().size();
        p.firmware.BoutonLoad.click();
        EXPECT_FALSE(p.main.Timer1.isEnabled());
        EXPECT_FALSE(p.main.Timer2.isEnabled());
        // The user resets the device into its boot loader, as the time-out told them to.
        device.loaderStallAfter = -1;
        device.enterBootLoader();
        for (int k = 0; p.firmware.pumping() && k < 600; ++k)
            step();
        EXPECT_FALSE(p.firmware.pumping());
        ASSERT_FALSE(t.prompter.asked.empty());
        EXPECT_EQ(t.prompter.asked.back().text, kSuccess);
        EXPECT_EQ(t.prompter.asked.size(), c.linkOffBox ? 2u : 1u);

        std::vector<std::string> received(device.records().begin() + static_cast<long>(before),
                                          device.records().end());
        if (!c.linkOffBox) {
            ASSERT_FALSE(received.empty());
            EXPECT_EQ(received.front(), ":00000120DF") << "the restart request comes first";
            received.erase(received.begin());
        }
        EXPECT_EQ(received, image);
    }
}

// A 0xFA that the loader sends before the end record has left (or, for a loader sent none, before
// the last line has) is no confirmation. With a loader that paces the end record before it answers
// it, the success is shown only after its real answer; a loader that answers nothing shows nothing.
TEST(LoadFirmwareSimulatedDeviceTest, AStrayConfirmationBeforeTheEndIsIgnored) {
    struct Case {
        const Edition& (*edition)();
        const char* code;
        int loader;
        const char* message; // nullptr: none
    };
    for (const Case& c : {Case{ThirdGenerationEdition, "QX3", 11, kSuccess},
                          Case{SecondGenerationEdition, "QX2", 13, kSuccess},
                          Case{SecondGenerationEdition, "QX2", 12, nullptr}}) {
        SCOPED_TRACE(std::string(c.code) + " loader " + std::to_string(c.loader));
        TestProgram t(c.edition());
        Program& p = t.program;
        devsim::SimDevice device(t.port);
        device.setDeviceCode(c.code);
        device.setBootloaderVersion(static_cast<std::uint8_t>(c.loader));
        device.loaderErrorAfter = 3;
        device.loaderError = devsim::ControlByte::UpdateSuccessful;
        TempDir dir;
        std::vector<std::string> lines = {":020000040000FA"};
        for (const std::string& record : DataRecords())
            lines.push_back(record);
        lines.push_back(":00000001FF");
        device.loaderAnswerDelayMs = 50;
        auto step = [&] {
            device.advance(10);
            t.port.pump();
        };
        OpenLinkedAndChoose(t, c.code, WriteFirmwareFile(dir, "fw", lines), step);
        bool answeredBeforeTheBox = false;
        t.prompter.whileOpen = [&] { answeredBeforeTheBox = !device.bootMode(); };
        p.firmware.BoutonLoad.click();
        for (int ticks = 0; p.firmware.pumping() && ticks < 400; ++ticks) {
            step();
            p.firmware.Timer1.fire();
        }
        EXPECT_FALSE(p.firmware.pumping());
        if (c.message) {
            ASSERT_EQ(t.prompter.asked.size(), 1u);
            EXPECT_EQ(t.prompter.asked[0].text, c.message);
            EXPECT_TRUE(answeredBeforeTheBox);
        } else {
            EXPECT_TRUE(t.prompter.asked.empty()) << t.prompter.asked[0].text;
            EXPECT_EQ(p.firmware.ProgressBar1.value(), 100);
        }
    }
}

// The running firmware writes the boot-loader part into program memory; the version read back after
// the update is the file's.
TEST(LoadFirmwareSimulatedDeviceTest, BootLoaderUpdateWritesTheNewVersionIntoTheDevice) {
    TestProgram t;
    Program& p = t.program;
    devsim::SimDevice device(t.port);
    device.setBootloaderVersion(11);
    t.port.open(1);
    p.link.LinkUp = true;
    p.link.LinkSeen = true;
    p.link.TxOn = true;
    TempDir dir;
    const std::string path = WriteFirmwareFile(dir, "fw.QX3", kImage);
    auto settle = [&] {
        for (int k = 0; k < 3; ++k) {
            device.advance(10);
            t.port.pump();
        }
    };
    p.firmware.Form_Load();
    settle();
    EXPECT_EQ(p.link.BootloaderVersion, 11);
    t.files.openAnswers.push_back(path);
    p.firmware.BoutonFile.click();
    ASSERT_TRUE(p.firmware.Check_BootloaderUpdate.enabled());
    p.firmware.Check_BootloaderUpdate.setValue(1);
    p.firmware.BoutonLoad.click();
    for (int ticks = 0; p.firmware.pumping() && ticks < 100; ++ticks) {
        settle();
        p.firmware.Timer1.fire();
    }
    settle();
    ASSERT_FALSE(t.prompter.asked.empty());
    EXPECT_EQ(t.prompter.asked.back().text,
              "Boot Update Done. Select 'LOAD' again to update now the firmware");
    EXPECT_EQ(device.programMemory()[0x0050], 0x0C);
    EXPECT_EQ(device.programMemory()[0x0000], 0x00);
    EXPECT_EQ(device.programMemory()[0x000F], 0x0F);
    EXPECT_EQ(device.programMemory()[0x0800], 0xFF) << "the application part is not sent";
    EXPECT_EQ(p.link.BootloaderVersion, 12);
    EXPECT_EQ(p.firmware.StatusBar1.text(), "BootLoader Version :  1.2");
}

} // namespace
} // namespace vx::test
