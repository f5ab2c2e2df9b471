// Recording start, pause and stop: states, prompts, toolbar images and data menus.
#include <gtest/gtest.h>

#include "ChartTestSupport.h"

namespace vx::test {
namespace {

struct Row {
    bool recording, paused;
    bool start, pause, stop; // enabled
    bool dataCommands;
};

void ExpectRow(ChartProgram& t, const Row& r, const char* where) {
    SCOPED_TRACE(where);
    Program& p = t.program;
    EXPECT_EQ(p.chart.Recording, r.recording);
    EXPECT_EQ(p.chart.RecordPaused, r.paused);
    const std::pair<int, bool> buttons[] = {{6, r.start}, {7, r.pause}, {8, r.stop}};
    const int images[] = {5, 7, 9};
    for (int k = 0; k < 3; ++k) {
        ToolbarButton& b = p.main.ToolbarButtonAt(buttons[k].first);
        EXPECT_EQ(b.enabled(), buttons[k].second) << b.key;
        // The greyed image follows the button's own.
        EXPECT_EQ(b.image(), images[k] + (buttons[k].second ? 0 : 1)) << b.key;
    }
    for (MenuItem* m : {&p.main.DataNew, &p.main.DataOpen, &p.main.DataSave, &p.main.DataSaveAs})
        EXPECT_EQ(m->enabled(), r.dataCommands);
    EXPECT_EQ(p.main.ToolbarButtonAt(1).enabled(), r.dataCommands);
    EXPECT_EQ(p.main.ToolbarButtonAt(2).enabled(), r.dataCommands);
    EXPECT_EQ(p.main.ToolbarButtonAt(1).image(), 1);
    EXPECT_EQ(p.main.ToolbarButtonAt(2).image(), 2);
}

const Row kStopped{false, false, true, false, false, true};
const Row kRecording{true, false, false, true, true, false};
const Row kPaused{true, true, true, false, true, false};

TEST(Recording, StateTable) {
    ChartProgram t;
    Program& p = t.program;
    ExpectRow(t, kStopped, "at start");
    StartRecording(p);
    ExpectRow(t, kRecording, "started");
    PauseRecording(p);
    ExpectRow(t, kPaused, "paused");
    StartRecording(p);
    ExpectRow(t, kRecording, "resumed");
    StartRecording(p); // a level applied again while recording
    ExpectRow(t, kRecording, "started twice");
    PauseRecording(p);
    StopRecording(p);
    ExpectRow(t, kStopped, "stopped from pause");
    StopRecording(p);
    ExpectRow(t, kStopped, "stopped twice");
    EXPECT_TRUE(t.prompter.asked.empty());
}

TEST(Recording, ToolbarButtonSwitchesItsImageOnce) {
    ChartProgram t;
    ToolbarButton& start = t.program.main.ToolbarButtonAt(6);
    DisableToolbarButton(t.program, "Start_Record");
    DisableToolbarButton(t.program, "Start_Record");
    EXPECT_FALSE(start.enabled());
    EXPECT_EQ(start.image(), 6);
    EnableToolbarButton(t.program, "start_record"); // keys compare exactly
    EnableToolbarButton(t.program, "Nothing");
    EXPECT_EQ(start.image(), 6);
    EnableToolbarButton(t.program, "Start_Record");
    EnableToolbarButton(t.program, "Start_Record");
    EXPECT_TRUE(start.enabled());
    EXPECT_EQ(start.image(), 5);
}

TEST(Recording, UnsavedSamplesQuestionOnStart) {
    struct Case {
        MsgAnswer answer;
        bool recording;
        long samplesLeft;
    };
    const Case cases[] = {
        {MsgAnswer::No, true, 0},      // the ring is emptied through New, then recording starts afresh
        {MsgAnswer::Cancel, false, 5}, // nothing changes
    };
    for (const Case& c : cases) {
        ChartProgram t;
        Program& p = t.program;
        StartRecording(p);
        t.recordCounting(5);
        StopRecording(p);
        t.prompter.script = {c.answer};
        StartRecording(p);
        ASSERT_EQ(t.prompter.asked.size(), 1u);
        EXPECT_EQ(t.prompter.asked[0].text, "Data not saved. Do you want to save data?");
        EXPECT_EQ(t.prompter.asked[0].buttons, MsgButtons::YesNoCancel);
        EXPECT_EQ(p.chart.Recording, c.recording);
        EXPECT_EQ(p.chart.SampleCount, c.samplesLeft);
        ExpectRow(t, c.recording ? kRecording : kStopped, "after the question");
    }
}

TEST(Recording, AppendQuestionAfterAnOpenedFile) {
    ChartProgram t;
    Program& p = t.program;
    t.recordCounting(5);
    p.chart.DataNotSaved = false;
    p.chart.DataFileOpened = true;
    t.prompter.script = {MsgAnswer::Yes};
    StartRecording(p);
    EXPECT_EQ(t.prompter.asked.back().text, "Data file opened. Do you want to append new datas?");
    EXPECT_TRUE(p.chart.Recording);
    EXPECT_TRUE(p.chart.DataFileOpened);
    EXPECT_EQ(p.chart.SampleCount, 5);

    // Asked again at every start until answered No, which clears the ring through New.
    t.prompter.script = {MsgAnswer::No};
    StartRecording(p);
    EXPECT_EQ(t.prompter.asked.size(), 2u);
    EXPECT_FALSE(p.chart.DataFileOpened);
    EXPECT_EQ(p.chart.SampleCount, 0);
    StartRecording(p);
    EXPECT_EQ(t.prompter.asked.size(), 2u);
}

TEST(Recording, CancelInsideNewStopsTheStart) {
    // No to the append question runs New, whose own question is cancelled: the start stops too.
    ChartProgram t;
    Program& p = t.program;
    t.recordCounting(5);
    p.chart.DataFileOpened = true;
    t.prompter.script = {MsgAnswer::No, MsgAnswer::Cancel};
    StartRecording(p);
    EXPECT_EQ(t.prompter.asked.size(), 2u);
    EXPECT_FALSE(p.chart.Recording);
    EXPECT_EQ(p.chart.SampleCount, 5);
    ExpectRow(t, kStopped, "cancelled");
}

TEST(Recording, CancelledSaveAsNeverWipesUnsavedSamples) {
    // Yes runs Save As, whose dialog is cancelled; New then asks again and Cancel keeps the samples.
    ChartProgram t;
    Program& p = t.program;
    t.recordCounting(5);
    t.files.saveAnswers = {std::nullopt};
    t.prompter.script = {MsgAnswer::Yes, MsgAnswer::Cancel};
    StartRecording(p);
    EXPECT_EQ(t.prompter.asked.size(), 2u);
    EXPECT_EQ(p.chart.SampleCount, 5);
    EXPECT_TRUE(p.chart.DataNotSaved);
    EXPECT_FALSE(p.chart.Recording);
}

// A start that a device's reply sets off, with samples to ask about, asks only once the reply has been
// handled. A start or a stop before then (the user's Start, the search that found no device) takes its
// place: the waiting start asks nothing more and starts nothing.
TEST(Recording, AStartOrStopOvertakesAStartWaitingToAsk) {
    for (bool userStarts : {true, false}) {
        SCOPED_TRACE(userStarts ? "Start clicked" : "stopped");
        ChartProgram t;
        Program& p = t.program;
        StartRecording(p);
        t.recordCounting(5);
        StopRecording(p);
        {
            const Program::DeviceDriven reply(p);
            StartRecording(p);
        }
        EXPECT_TRUE(t.prompter.asked.empty());
        ExpectRow(t, kStopped, "waiting");

        t.prompter.script = {MsgAnswer::Cancel};
        if (userStarts)
            p.main.ToolbarButtonAt(6).click();
        else
            StopRecording(p);
        t.deferred.runAll();
        EXPECT_EQ(t.prompter.asked.size(), userStarts ? 1u : 0u);
        EXPECT_EQ(p.chart.SampleCount, 5);
        ExpectRow(t, kStopped, "after");
    }
}

} // namespace
} // namespace vx::test
