// A recording across a device swap, as a user runs it in the main window: Start on the toolbar with a
// lambda controller linked, a display plugged in behind the same port, Save As from the File menu; Save
// on the toolbar after New; and another unit plugged in behind the exit's question.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "base/TextFile.h"
#include "config/ChannelTable.h"
#include "config/ParameterMap.h"
#include "main/MainView.h"
#include "platform/DialogsView.h"
#include "support/FileContent.h"
#include "support/FileDialogUser.h"
#include "support/LinkedSimDevice.h"
#include "support/MenuAndToolbar.h"
#include "support/Replug.h"
#include "support/TempDir.h"

namespace vx::test {
namespace {

constexpr int kSave = 2, kStart = 6, kStop = 8; // toolbar positions

// The main window shown over a program whose files go to `folder`, a simulated device on COM1 for its
// search to find, and the device's time with the monitor tick in it. `files`, when given, are the file
// dialogs in place of the scripted ones.
struct MainWindowOnDevice {
    MainWindowOnDevice(const Edition& edition, const std::string& folder, FileDialogs* files = nullptr)
        : t(edition, nullptr, files) {
        p.shared.AppPath = folder;
        p.shared.DataDir = folder;
        view.emplace(p);
        view->show();
    }
    [[nodiscard]] bool Exposed() { return QTest::qWaitForWindowExposed(&*view); }

    // The controller of `code` (serial 1234) sending `words`, found by the program's search. The
    // monitor tick and the usage-time poll then run only where the test runs them, never by the clock
    // of a slow run. False when the program did not link.
    [[nodiscard]] bool Link(const char* code, const devsim::LiveWords& words) {
        DeviceSetup{code, 1234, words}.ApplyTo(linked.device);
        if (!linked.Link())
            return false;
        StopTimers();
        return true;
    }
    void StopTimers() {
        p.main.Timer1.stop();
        p.main.Timer2.stop();
    }

    // The record buttons of the toolbar.
    QWidget* Button(int position) { return ToolbarButton(view->toolbar(), position); }
    void Click(int position) { ClickToolbarButton(view->toolbar(), position); }
    void Choose(const MenuItem& item) { ChooseFromFileMenu(view->menuBar(), item); }

    TestProgram t;
    Program& p = t.program;
    std::optional<MainView> view;
    LinkedSimDevice linked{t};
    MonitorRun run{t};
};

struct DataFile {
    std::vector<std::string> lines;
    std::vector<std::vector<long>> rows; // the fields of each sample line: slot, Vout, ... Vin
    const std::string& header() const {
        static const std::string none;
        return lines.empty() ? none : lines.front();
    }
    // Channel 1's field of the channel row with this label.
    std::string channel1(const std::string& label) const {
        for (const std::string& line : lines)
            if (line.rfind(label + ";", 0) == 0) {
                size_t start = 0;
                for (int k = 0; k < 9 && start != std::string::npos; ++k)
                    start = line.find(';', start) + 1;
                return line.substr(start, line.find(';', start) - start);
            }
        return "(no row)";
    }
};

DataFile ReadSaved(const std::string& path) {
    DataFile file;
    const auto bytes = ReadFileBytes(path);
    if (!bytes)
        return file;
    file.lines = SplitLines(*bytes);
    const std::vector<std::string>& lines = file.lines;
    auto data = std::find(lines.begin(), lines.end(), "DATA");
    for (auto line = data == lines.end() ? data : data + 1; line != lines.end(); ++line) {
        std::vector<long> fields;
        size_t start = 0;
        for (size_t end; (end = line->find(';', start)) != std::string::npos; start = end + 1)
            fields.push_back(std::stol(line->substr(start, end - start)));
        fields.push_back(std::stol(line->substr(start)));
        file.rows.push_back(fields);
    }
    return file;
}

constexpr size_t kVout = 1, kTProbe = 6, kVs = 7;

// Each program with its own controller.
struct EditionCase {
    const char* name;
    const Edition& (*edition)();
    const char* controller;
};
const EditionCase kEditions[] = {{"third", ThirdGenerationEdition, "QX3"},
                                 {"second", SecondGenerationEdition, "QX2"}};

TEST(RecordingView, ARecordingEndsWhenAnotherDeviceIdentifiesAndEachDevicesFileHoldsOnlyItsSamples) {
    devsim::LiveWords controllerWords; // Vout 2500 mV, probe at 780 degrees
    devsim::LiveWords displayWords;
    displayWords.words = {1200, 800, 1250, 300};
    displayWords.slow = {2500, 0x0101, 0x8A05, 512, 0, 0x0300, 500, 0x0007};
    displayWords.channels = {3000, 850, 1000, 90, 2500};
    const DeviceSetup display{"KMV", 5678, displayWords};

    for (const EditionCase& c : kEditions) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        MainWindowOnDevice w(c.edition(), folder.path());
        ASSERT_TRUE(w.Exposed());
        Program& p = w.p;

        ASSERT_TRUE(ParseChannelLine(p, 1, "Oil;0x100;1;2;1;0;0;1;2;0;100;bar;255;NO;0"));
        ASSERT_TRUE(w.Link(c.controller, controllerWords));
        // The level the device reports started a recording, with nothing to record yet: stopped, live data
        // on, then a recording of the controller started from the toolbar.
        w.Click(kStop);
        p.main.Boutton_Frame.click();
        w.run.Run(w.linked.device, 1000);
        ASSERT_EQ(p.chart.SampleCount, 0);
        w.Click(kStart);
        ASSERT_TRUE(p.chart.Recording);
        w.run.Run(w.linked.device, 2000);

        ASSERT_TRUE(w.run.Unplug(w.linked.device));
        const long recorded = p.chart.SampleCount;
        ASSERT_GT(recorded, 0);
        devsim::SimDevice next(w.t.port, 1);
        display.ApplyTo(next);
        // The level the display reports applies the level again, whose start asks about the samples
        // held once the event loop has its turn: Cancel keeps them.
        w.t.prompter.script = {MsgAnswer::Cancel};
        ASSERT_TRUE(w.run.PlugIn(next));
        w.StopTimers();
        EXPECT_FALSE(p.chart.Recording) << "ended at the display's identification";
        EXPECT_TRUE(w.Button(kStart)->isEnabled());
        EXPECT_FALSE(w.Button(kStop)->isEnabled());
        w.run.Run(next, 1000);
        w.t.deferred.runAll();
        ASSERT_EQ(w.t.prompter.asked.size(), 1u);
        EXPECT_EQ(w.t.prompter.asked[0].text, "Data not saved. Do you want to save data?");
        EXPECT_FALSE(p.chart.Recording);
        EXPECT_EQ(p.chart.SampleCount, recorded) << "the display's samples went nowhere";
        // The display's own channel 1, as its setup's read brings it into the program.
        ASSERT_TRUE(ParseChannelLine(p, 1, "Speed;0x200;3;4;1;0;0;1;0;0;300;km/h;255;NO;0"));

        w.t.files.saveAnswers = {folder.file("controller.DA1")};
        w.Choose(p.main.DataSaveAs);
        const DataFile first = ReadSaved(folder.file("controller.DA1"));
        EXPECT_NE(first.header().find("Data file from Vexilo N\xBA 1234 created: "), std::string::npos)
            << first.header();
        EXPECT_EQ(first.channel1("Name"), "Oil") << "the channel the samples were converted with";
        EXPECT_EQ(first.channel1("Decimal"), " 2");
        EXPECT_EQ(static_cast<long>(first.rows.size()), recorded);
        for (const auto& row : first.rows) {
            ASSERT_GT(row.size(), kVs);
            EXPECT_EQ(row[kVout], 2500);
            EXPECT_EQ(row[kTProbe], 780);
        }

        // The display's own recording, started from the toolbar: none of the controller's samples or
        // values in it.
        w.Click(kStart);
        ASSERT_TRUE(p.chart.Recording);
        w.run.Run(next, 1000);
        w.Click(kStop);
        w.t.files.saveAnswers = {folder.file("display.DA1")};
        w.Choose(p.main.DataSaveAs);
        const DataFile second = ReadSaved(folder.file("display.DA1"));
        EXPECT_NE(second.header().find("Data file from Kalto N\xBA 5678 created: "), std::string::npos)
            << second.header();
        EXPECT_EQ(second.channel1("Name"), "Speed");
        EXPECT_FALSE(second.rows.empty());
        for (const auto& row : second.rows) {
            ASSERT_GT(row.size(), kVs);
            EXPECT_EQ(row[kVout], 1200);
            EXPECT_EQ(row[kTProbe], 0) << "a display has no probe";
            EXPECT_EQ(row[kVs], 0);
        }
        EXPECT_EQ(w.t.prompter.asked.size(), 1u);
    }
}

// A data file read from disk is of the device its header names: saved again under that device, and
// appended to only by that device.
TEST(RecordingView, AFileReadFromDiskIsOfTheDeviceItsHeaderNames) {
    struct Case {
        const char* name;
        const Edition& (*edition)();
        const char* controller;
        const char* fileDevice;
        bool appended;
    };
    const Case cases[] = {
        {"third, a display's file", ThirdGenerationEdition, "QX3", "Kalto N\xBA 17", false},
        {"third, the controller's own file", ThirdGenerationEdition, "QX3", "Vexilo N\xBA 1234", true},
        {"second, a display's file", SecondGenerationEdition, "QX2", "Kalto N\xBA 17", false},
        {"second, the controller's own file", SecondGenerationEdition, "QX2", "Vexilo N\xBA 1234", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        const std::string opened = folder.file("opened.DA1");
        std::string sample = " 0; 1200; 800; 300; 1250; 1821; 0; 0; 0; 0; 0; 0; 0; 0\r\n";
        ASSERT_TRUE(SaveFileAtomic(opened, std::string("Orvanel : Data file from ") + c.fileDevice +
                                               " created: 01/02/2020 08:00:00\r\nCONFIG\r\nDATA\r\n" +
                                               sample + sample + sample)
                        .ok);
        MainWindowOnDevice w(c.edition(), folder.path());
        ASSERT_TRUE(w.Exposed());
        Program& p = w.p;
        ASSERT_TRUE(w.Link(c.controller, {}));
        w.Click(kStop);
        w.t.files.openAnswers = {opened};
        w.Choose(p.main.DataOpen);
        ASSERT_EQ(p.chart.SampleCount, 3);
        p.main.Boutton_Frame.click();

        w.t.prompter.script = {MsgAnswer::Yes};
        w.Click(kStart);
        ASSERT_EQ(w.t.prompter.asked.size(), c.appended ? 1u : 2u);
        EXPECT_EQ(w.t.prompter.asked[0].text, "Data file opened. Do you want to append new datas?");
        EXPECT_EQ(p.chart.Recording, c.appended);
        if (!c.appended) {
            // Nothing records, and the user is told why; nothing on the toolbar says it records.
            EXPECT_EQ(w.t.prompter.asked[1].text,
                      std::string("Recording not started: the data file opened is from ") + c.fileDevice +
                          ", and data from Vexilo N\xBA 1234 cannot be added to it. To record, start again "
                          "and do not append.");
            EXPECT_TRUE(w.Button(kStart)->isEnabled());
            EXPECT_FALSE(w.Button(kStop)->isEnabled());
        }
        w.run.Run(w.linked.device, 500);
        EXPECT_EQ(p.chart.SampleCount > 3, c.appended);
        if (p.chart.Recording)
            w.Click(kStop);

        w.t.files.saveAnswers = {folder.file("saved.DA1")};
        w.Choose(p.main.DataSaveAs);
        const DataFile saved = ReadSaved(folder.file("saved.DA1"));
        EXPECT_NE(saved.header().find(std::string("Data file from ") + c.fileDevice + " created: "),
                  std::string::npos)
            << saved.header();
        EXPECT_EQ(static_cast<long>(saved.rows.size()), p.chart.SampleCount);
    }
}

// A display is plugged in while the controller's recording is not saved; the level it reports asks
// about the samples held, and Cancel keeps them. Start on the toolbar then asks again, and Yes opens
// Save As, which the user cancels; New asks once more. A second Yes whose Save As is cancelled too
// leaves nothing that could record the display without mixing two devices: the user is told so. Cancel
// there is the user's own choice, and says nothing more. Either way nothing records, and nothing on the
// toolbar or in the File menu looks as if it did.
TEST(RecordingView, AStartThatKeepsAnotherDevicesSamplesSaysWhyNothingRecords) {
    struct Case {
        const char* name;
        const Edition& (*edition)();
        const char* controller;
        MsgAnswer atNewsQuestion;
        bool told;
    };
    const Case cases[] = {
        {"third, Yes again", ThirdGenerationEdition, "QX3", MsgAnswer::Yes, true},
        {"third, Cancel", ThirdGenerationEdition, "QX3", MsgAnswer::Cancel, false},
        {"second, Yes again", SecondGenerationEdition, "QX2", MsgAnswer::Yes, true},
        {"second, Cancel", SecondGenerationEdition, "QX2", MsgAnswer::Cancel, false},
    };
    const std::string unsaved = "Data not saved. Do you want to save data?";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        MainWindowOnDevice w(c.edition(), folder.path());
        ASSERT_TRUE(w.Exposed());
        Program& p = w.p;
        ASSERT_TRUE(w.Link(c.controller, {}));
        p.main.Boutton_Frame.click();
        w.run.Run(w.linked.device, 1000);
        ASSERT_TRUE(p.chart.Recording);
        ASSERT_TRUE(w.run.Unplug(w.linked.device));
        const long held = p.chart.SampleCount;
        ASSERT_GT(held, 0);
        devsim::SimDevice display(w.t.port, 1);
        DeviceSetup{"KMV", 5678, {}}.ApplyTo(display);
        w.t.prompter.script = {MsgAnswer::Cancel};
        ASSERT_TRUE(w.run.PlugIn(display));
        w.StopTimers();
        w.run.Run(display, 500);
        w.t.deferred.runAll();
        ASSERT_EQ(AskedTexts(w.t.prompter), std::vector<std::string>{unsaved});

        w.t.prompter.asked.clear();
        w.t.prompter.script = {MsgAnswer::Yes, c.atNewsQuestion};
        w.t.files.saveAnswers = {std::nullopt, std::nullopt};
        w.Click(kStart);
        std::vector<std::string> expected{unsaved, unsaved};
        if (c.told)
            expected.push_back(
                "Recording not started: the data from Vexilo N\xBA 1234 are not saved, and data "
                "from Kalto N\xBA 5678 cannot be added to them. Save them or choose New, then "
                "start again.");
        EXPECT_EQ(AskedTexts(w.t.prompter), expected);
        EXPECT_FALSE(p.chart.Recording);
        EXPECT_TRUE(w.Button(kStart)->isEnabled());
        EXPECT_FALSE(w.Button(kStop)->isEnabled());
        EXPECT_TRUE(p.main.DataSaveAs.enabled());
        w.run.Run(display, 500);
        EXPECT_EQ(p.chart.SampleCount, held) << "the samples held, and none of the display's";
        EXPECT_TRUE(p.chart.DataNotSaved);
    }
}

// The question Save As asks, through the real dialog, before it replaces a file.
const QString kReplaceDefault = QStringLiteral("Default.DA1 already exists.\nDo you want to replace it?");

// A controller's live words that no sample of a default simulated device carries: Vout 3000 mV.
devsim::LiveWords OtherWords() {
    devsim::LiveWords words;
    words.words = {3000, 900, 1111, 50};
    return words;
}

void ExpectVoutOfEveryRow(const DataFile& file, long vout) {
    for (const auto& row : file.rows) {
        ASSERT_GT(row.size(), kVout);
        ASSERT_EQ(row[kVout], vout) << "sample " << row[0];
    }
}

// Save on the toolbar asks for a name, and offered "Default" it asks before replacing that file. No
// there shows the dialog again, whose cancel leaves the file as it was and the recording unsaved.
void ExpectSaveToAskAndNoToKeep(MainWindowOnDevice& w, const std::string& file,
                                const std::optional<std::string>& kept) {
    {
        FileDialogUser user({QStringLiteral("Default"), QString()}, {QMessageBox::No});
        w.Click(kSave);
        EXPECT_EQ(user.folders.size(), 2u) << "the dialog, and again after No";
        EXPECT_EQ(user.questions, QStringList{kReplaceDefault});
    }
    EXPECT_EQ(ReadFileBytes(file), kept);
    EXPECT_TRUE(w.p.chart.DataNotSaved);
}

// A recording saved under the name Save As offers, "Default"; New, which names that same file; a
// second recording, and Save on the toolbar: the file saved first is replaced only where the user says
// so at the replace question.
TEST(RecordingView, SaveAfterNewAsksForANameBeforeItReplacesAFile) {
    for (const EditionCase& c : kEditions) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        QtFileDialogs dialogs;
        dialogs.useOwnDialog = true;
        MainWindowOnDevice w(c.edition(), folder.path(), &dialogs);
        ASSERT_TRUE(w.Exposed());
        Program& p = w.p;
        // The level the device reports started a recording; live data on fills it.
        ASSERT_TRUE(w.Link(c.controller, {}));
        p.main.Boutton_Frame.click();
        w.run.Run(w.linked.device, 1000);
        w.Click(kStop);
        const long first = p.chart.SampleCount;
        ASSERT_GT(first, 0);
        {
            FileDialogUser user({QStringLiteral("Default")});
            w.Click(kSave);
            EXPECT_EQ(user.folders, std::vector<std::string>{folder.path()});
            EXPECT_TRUE(user.questions.empty());
        }
        const std::optional<std::string> firstFile = ReadFileBytes(folder.file("Default.DA1"));
        ASSERT_TRUE(firstFile);
        ASSERT_EQ(static_cast<long>(ReadSaved(folder.file("Default.DA1")).rows.size()), first);

        w.Choose(p.main.DataNew);
        w.linked.device.live() = OtherWords();
        w.Click(kStart);
        ASSERT_TRUE(p.chart.Recording);
        w.run.Run(w.linked.device, 600);
        w.Click(kStop);
        const long second = p.chart.SampleCount;
        ASSERT_GT(second, 0);

        ExpectSaveToAskAndNoToKeep(w, folder.file("Default.DA1"), firstFile);

        // Yes replaces it with the second recording.
        {
            FileDialogUser user({QStringLiteral("Default")}, {QMessageBox::Yes});
            w.Click(kSave);
            EXPECT_EQ(user.questions, QStringList{kReplaceDefault});
        }
        const DataFile saved = ReadSaved(folder.file("Default.DA1"));
        EXPECT_EQ(static_cast<long>(saved.rows.size()), second);
        ExpectVoutOfEveryRow(saved, 3000);
        EXPECT_FALSE(p.chart.DataNotSaved);
        EXPECT_TRUE(w.t.prompter.asked.empty());
    }
}

// Another unit plugged in behind a recording not saved: Yes at its question saves the samples held
// under the offered name, over an earlier file of that name once the user agrees there, and the
// program runs New itself. The next Save on the toolbar asks for a name as well: the file saved at the
// swap is replaced only where the user says so.
TEST(RecordingView, SaveAfterTheNewOfASwapAsksBeforeItReplacesTheFileSavedThere) {
    struct Case {
        const char* name;
        const Edition& (*edition)();
        DeviceSetup before, after;
    };
    const Case cases[] = {
        {"third, QX3 to KMV", ThirdGenerationEdition, {"QX3", 1234, {}}, {"KMV", 5678, OtherWords()}},
        {"second, QX2 to QXA", SecondGenerationEdition, {"QX2", 1234, {}}, {"QXA", 5678, OtherWords()}},
    };
    const std::string unsaved = "Data not saved. Do you want to save data?";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        ASSERT_TRUE(SaveFileAtomic(folder.file("Default.DA1"), "an earlier run\r\n").ok);
        QtFileDialogs dialogs;
        dialogs.useOwnDialog = true;
        MainWindowOnDevice w(c.edition(), folder.path(), &dialogs);
        ASSERT_TRUE(w.Exposed());
        Program& p = w.p;
        ASSERT_TRUE(w.Link(c.before.code, c.before.live));
        p.main.Boutton_Frame.click();
        w.run.Run(w.linked.device, 1000);
        ASSERT_TRUE(p.chart.Recording);
        ASSERT_TRUE(w.run.Unplug(w.linked.device));
        const long held = p.chart.SampleCount;
        ASSERT_GT(held, 0);
        devsim::SimDevice next(w.t.port, 1);
        c.after.ApplyTo(next);
        ASSERT_TRUE(w.run.PlugIn(next));
        w.StopTimers();
        w.run.Run(next, 1000);

        // The unit's level report asks about the samples held once the event loop has its turn.
        w.t.prompter.script = {MsgAnswer::Yes};
        {
            FileDialogUser user({QStringLiteral("Default")}, {QMessageBox::Yes});
            w.t.deferred.runAll();
            EXPECT_EQ(user.questions, QStringList{kReplaceDefault});
        }
        ASSERT_EQ(AskedTexts(w.t.prompter), std::vector<std::string>{unsaved});
        const std::optional<std::string> atSwap = ReadFileBytes(folder.file("Default.DA1"));
        ASSERT_TRUE(atSwap);
        const DataFile kept = ReadSaved(folder.file("Default.DA1"));
        EXPECT_NE(kept.header().find("Vexilo N\xBA 1234"), std::string::npos) << kept.header();
        EXPECT_EQ(static_cast<long>(kept.rows.size()), held);
        EXPECT_EQ(p.chart.DataFile.path(), folder.file("Default.DA1")) << "named by New";

        // The new unit's own recording, then Save on the toolbar.
        ASSERT_TRUE(p.chart.Recording);
        w.run.Run(next, 1000);
        w.Click(kStop);
        ASSERT_GT(p.chart.SampleCount, 0);
        ExpectSaveToAskAndNoToKeep(w, folder.file("Default.DA1"), atSwap);
        EXPECT_EQ(w.t.prompter.asked.size(), 1u);
    }
}

// File > Exit asks about a recording not saved. Behind its question the unit is pulled out and another
// one plugged in, whose level report would start a recording and ask about the samples held: either
// it arrives while the exit's question is open, or it came just before the exit and its start waits
// for the event loop. The exit's question answers for the samples it asked about: the new unit starts
// no recording and asks nothing, and Yes saves the first unit's samples under its name, none of the
// second's among them.
TEST(RecordingView, AUnitLinkedBehindTheExitQuestionLeavesItTheSamplesItAskedAbout) {
    const std::string exitQuestion = "Data not saved. Do you want save them?";
    const std::string disconnected = "COM port disconnected";
    for (const EditionCase& c : kEditions)
        for (const bool beforeExit : {false, true}) {
            SCOPED_TRACE(std::string(c.name) +
                         (beforeExit ? ", linked as the exit begins" : ", linked behind"));
            TempDir folder;
            MainWindowOnDevice w(c.edition(), folder.path());
            ASSERT_TRUE(w.Exposed());
            Program& p = w.p;
            DeviceSetup{c.controller, 1234, {}}.ApplyTo(w.linked.device);
            const ParameterInfo* level = w.linked.device.parameterMap().find(Param::UserLevel);
            ASSERT_NE(level, nullptr);
            // Each unit reports a level of its own, so that the test sees the new one's report.
            w.linked.device.setConfigBytes(level->address, {3});
            ASSERT_TRUE(w.linked.Link());
            w.StopTimers();
            p.main.Boutton_Frame.click();
            w.run.Run(w.linked.device, 1000);
            ASSERT_TRUE(p.chart.Recording);
            const long recorded = p.chart.SampleCount;
            ASSERT_GT(recorded, 0);

            devsim::SimDevice next(w.t.port, 1);
            DeviceSetup{c.controller, 5678, OtherWords()}.ApplyTo(next);
            next.setConfigBytes(level->address, {1});
            // The unit pulled out, "COM port disconnected" answered, the new unit plugged in and its level
            // report handled.
            auto swap = [&] {
                w.t.port.hangUp();
                w.t.deferred.runAll();
                EXPECT_TRUE(w.run.PlugIn(next));
                EXPECT_TRUE(w.run.Run(next, 1000, [&] { return p.shared.UserLevel == 1; }))
                    << "no level report";
            };
            w.t.prompter.script = {MsgAnswer::Ok};
            if (beforeExit)
                swap(); // its start waits for the event loop
            bool open = false;
            w.t.prompter.whileOpen = [&] {
                if (open)
                    return;
                open = true;
                if (!beforeExit)
                    swap();
                // The event loop behind the question, and the new unit's live data.
                w.t.deferred.runAll();
                w.run.Run(next, 500);
                w.t.deferred.runAll();
                EXPECT_FALSE(p.chart.Recording);
                // Any question asked meanwhile was answered No; the exit's own is answered Yes.
                w.t.prompter.script = {MsgAnswer::Yes};
            };
            w.t.files.saveAnswers = {folder.file("exit.DA1")};
            w.Choose(p.main.Exit);

            const std::vector<std::string> asked = beforeExit
                                                       ? std::vector<std::string>{disconnected, exitQuestion}
                                                       : std::vector<std::string>{exitQuestion, disconnected};
            EXPECT_EQ(AskedTexts(w.t.prompter), asked);
            EXPECT_EQ(w.t.files.saved.size(), 1u);
            EXPECT_TRUE(p.main.unloaded());
            const DataFile saved = ReadSaved(folder.file("exit.DA1"));
            EXPECT_NE(saved.header().find("Vexilo N\xBA 1234 created: "), std::string::npos)
                << saved.header();
            EXPECT_EQ(static_cast<long>(saved.rows.size()), recorded);
            ExpectVoutOfEveryRow(saved, 2500);
        }
}

} // namespace
} // namespace vx::test
