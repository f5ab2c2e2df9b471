// A recording across a device swap, as a user runs it in the main window: Start on the toolbar with a
// lambda controller linked, a display plugged in behind the same port, Save As from the File menu.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>
#include <algorithm>
#include <string>
#include <vector>

#include "base/TextFile.h"
#include "config/ChannelTable.h"
#include "main/MainView.h"
#include "support/FileContent.h"
#include "support/LinkedSimDevice.h"
#include "support/Replug.h"
#include "support/TempDir.h"

namespace vx::test {
namespace {

constexpr int kStart = 6, kStop = 8; // toolbar positions of the record buttons

QWidget* ToolbarButton(MainView& view, int position) {
    QToolBar* bar = view.toolbar();
    return bar->widgetForAction(bar->actions().at(position - 1));
}

void ClickToolbarButton(MainView& view, int position) {
    QWidget* button = ToolbarButton(view, position);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
}

// Opens the File menu with a click on the menu bar and clicks its item.
void ChooseFromFileMenu(MainView& view, const MenuItem& item) {
    QMenuBar* bar = view.menuBar();
    QAction* file = bar->actions().at(0);
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(file).center());
    QMenu* menu = file->menu();
    ASSERT_TRUE(menu && QTest::qWaitForWindowExposed(menu));
    for (QAction* a : menu->actions())
        if (a->text() == QString::fromStdString(item.caption())) {
            QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(a).center());
            return;
        }
    ADD_FAILURE() << "no item " << item.caption();
}

// The monitor tick and the usage-time poll run only where the test runs them, never by the clock of a
// slow run.
void StopProgramTimers(Program& p) {
    p.main.Timer1.stop();
    p.main.Timer2.stop();
}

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

TEST(RecordingView, ARecordingEndsWhenAnotherDeviceIdentifiesAndEachDevicesFileHoldsOnlyItsSamples) {
    struct Case {
        const char* name;
        const Edition& (*edition)();
        const char* controller;
    };
    const Case cases[] = {{"third", ThirdGenerationEdition, "QX3"},
                          {"second", SecondGenerationEdition, "QX2"}};
    devsim::LiveWords controllerWords; // Vout 2500 mV, probe at 780 degrees
    devsim::LiveWords displayWords;
    displayWords.words = {1200, 800, 1250, 300};
    displayWords.slow = {2500, 0x0101, 0x8A05, 512, 0, 0x0300, 500, 0x0007};
    displayWords.channels = {3000, 850, 1000, 90, 2500};
    const DeviceSetup display{"KMV", 5678, displayWords};

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        TestProgram t(c.edition());
        Program& p = t.program;
        p.shared.AppPath = folder.path();
        MainView view(p);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

        ASSERT_TRUE(ParseChannelLine(p, 1, "Oil;0x100;1;2;1;0;0;1;2;0;100;bar;255;NO;0"));
        LinkedSimDevice linked(t);
        DeviceSetup{c.controller, 1234, controllerWords}.ApplyTo(linked.device);
        ASSERT_TRUE(linked.Link());
        StopProgramTimers(p);
        MonitorRun run(t);
        // The level the device reports started a recording, with nothing to record yet: stopped, live data
        // on, then a recording of the controller started from the toolbar.
        ClickToolbarButton(view, kStop);
        p.main.Boutton_Frame.click();
        run.Run(linked.device, 1000);
        ASSERT_EQ(p.chart.SampleCount, 0);
        ClickToolbarButton(view, kStart);
        ASSERT_TRUE(p.chart.Recording);
        run.Run(linked.device, 2000);

        ASSERT_TRUE(run.Unplug(linked.device));
        const long recorded = p.chart.SampleCount;
        ASSERT_GT(recorded, 0);
        devsim::SimDevice next(t.port, 1);
        display.ApplyTo(next);
        // The level the display reports applies the level again, whose start asks about the samples
        // held: Cancel keeps them.
        t.prompter.script = {MsgAnswer::Cancel};
        ASSERT_TRUE(run.PlugIn(next));
        StopProgramTimers(p);
        EXPECT_FALSE(p.chart.Recording) << "ended at the display's identification";
        EXPECT_TRUE(ToolbarButton(view, kStart)->isEnabled());
        EXPECT_FALSE(ToolbarButton(view, kStop)->isEnabled());
        run.Run(next, 1000);
        ASSERT_EQ(t.prompter.asked.size(), 1u);
        EXPECT_EQ(t.prompter.asked[0].text, "Data not saved. Do you want to save data?");
        EXPECT_FALSE(p.chart.Recording);
        EXPECT_EQ(p.chart.SampleCount, recorded) << "the display's samples went nowhere";
        // The display's own channel 1, as its setup's read brings it into the program.
        ASSERT_TRUE(ParseChannelLine(p, 1, "Speed;0x200;3;4;1;0;0;1;0;0;300;km/h;255;NO;0"));

        t.files.saveAnswers = {folder.file("controller.DA1")};
        ChooseFromFileMenu(view, p.main.DataSaveAs);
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
        ClickToolbarButton(view, kStart);
        ASSERT_TRUE(p.chart.Recording);
        run.Run(next, 1000);
        ClickToolbarButton(view, kStop);
        t.files.saveAnswers = {folder.file("display.DA1")};
        ChooseFromFileMenu(view, p.main.DataSaveAs);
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
        EXPECT_EQ(t.prompter.asked.size(), 1u);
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
        TestProgram t(c.edition());
        Program& p = t.program;
        p.shared.AppPath = folder.path();
        MainView view(p);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        LinkedSimDevice linked(t);
        DeviceSetup{c.controller, 1234, {}}.ApplyTo(linked.device);
        ASSERT_TRUE(linked.Link());
        StopProgramTimers(p);
        MonitorRun run(t);
        ClickToolbarButton(view, kStop);
        t.files.openAnswers = {opened};
        ChooseFromFileMenu(view, p.main.DataOpen);
        ASSERT_EQ(p.chart.SampleCount, 3);
        p.main.Boutton_Frame.click();

        t.prompter.script = {MsgAnswer::Yes};
        ClickToolbarButton(view, kStart);
        ASSERT_EQ(t.prompter.asked.size(), 1u);
        EXPECT_EQ(t.prompter.asked[0].text, "Data file opened. Do you want to append new datas?");
        EXPECT_EQ(p.chart.Recording, c.appended);
        run.Run(linked.device, 500);
        EXPECT_EQ(p.chart.SampleCount > 3, c.appended);
        if (p.chart.Recording)
            ClickToolbarButton(view, kStop);

        t.files.saveAnswers = {folder.file("saved.DA1")};
        ChooseFromFileMenu(view, p.main.DataSaveAs);
        const DataFile saved = ReadSaved(folder.file("saved.DA1"));
        EXPECT_NE(saved.header().find(std::string("Data file from ") + c.fileDevice + " created: "),
                  std::string::npos)
            << saved.header();
        EXPECT_EQ(static_cast<long>(saved.rows.size()), p.chart.SampleCount);
    }
}

} // namespace
} // namespace vx::test
