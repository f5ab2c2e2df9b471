// Recording start, pause and stop with their prompts, and the record buttons of the toolbar.
#include "apps/Program.h"
#include "chart/Chart.h"
#include "chart/SampleSource.h"

namespace vx {

namespace {

void SetDataCommandsEnabled(Program& p, bool on) {
    Main& m = p.main;
    m.ToolbarButtonAt(1).setEnabled(on);
    m.ToolbarButtonAt(2).setEnabled(on);
    m.DataNew.setEnabled(on);
    m.DataOpen.setEnabled(on);
    m.DataSave.setEnabled(on);
    m.DataSaveAs.setEnabled(on);
}

// While the start asks the user about the samples held, a level report from the device applies the
// level again and so starts, or a stop follows; either would decide for the user, clearing the ring or
// recording afresh before the answer is in. The question's own answer decides instead.
bool BehindRecordingQuestion(const Program& p) {
    return p.chart.StartQuestion.asking() && p.IsDeviceDriven();
}

// Once the exit asks about the samples held, its question answers for them: a start that a device's
// reply sets off behind it, or one that waited for its turn and comes behind it, records nothing and
// asks nothing, so that the answer saves or drops the samples the question was about.
bool BehindExitQuestion(const Program& p) {
    return p.main.exitBegun() && p.IsDeviceDriven();
}

// Whether a start now asks about the samples held.
bool StartAsks(const ChartState& c) {
    return c.DataFileOpened || (c.DataNotSaved && !c.Recording);
}

enum class BeforeStart { Start, Stop, KeepsAnotherDevice };

// The start's questions. Each test reads MsgBoxAnswer as it is then, so an answer given in New's own
// question counts as well.
BeforeStart KeepOrSaveBeforeStart(Program& p) {
    ChartState& c = p.chart;
    const std::string& answer = p.shared.MsgBoxAnswer;
    if (c.DataFileOpened) {
        p.MsgBox("Data file opened. Do you want to append new datas?", MsgButtons::YesNoCancel);
        if (answer == "7") {
            c.DataFileOpened = false;
            p.main.DataNew_Click();
        }
        // Read again: New may have asked its own question in between.
        if (answer == "2")
            return BeforeStart::Stop;
    }
    if (c.DataNotSaved && !c.Recording) {
        p.MsgBox("Data not saved. Do you want to save data?", MsgButtons::YesNoCancel);
        if (answer == "6") {
            p.main.DataSaveAs_Click();
            p.main.DataNew_Click();
        }
        if (answer == "7") {
            c.DataNotSaved = false;
            p.main.DataNew_Click();
        }
        if (answer == "2")
            return BeforeStart::Stop;
    }
    // A recording holds one device: samples of another device in the ring take none of the linked
    // one's. Samples the user kept (not saved, or a file chosen to append to) stop the start; saved
    // ones make room for a new recording.
    if (p.link.LinkUp && c.Source.OfAnotherDevice(p.link.identity())) {
        if (c.DataNotSaved || c.DataFileOpened)
            return BeforeStart::KeepsAnotherDevice;
        p.main.DataNew_Click();
    }
    return BeforeStart::Start;
}

// Why a start the user agreed to records nothing: the ring keeps another device's samples.
void SayWhyNothingRecords(Program& p) {
    const ChartState& c = p.chart;
    const std::string held = c.Source.HeaderDevice(p.link.identity());
    const std::string linked = DataFileDeviceText(p.link.identity());
    const std::string text =
        c.DataFileOpened
            ? "Recording not started: the data file opened is from " + held + ", and data from " + linked +
                  " cannot be added to it. To record, start again and do not append."
            : "Recording not started: the data from " + held + " are not saved, and data from " + linked +
                  " cannot be added to them. Save them or choose New, then start again.";
    p.MsgBox(text, MsgButtons::Ok, MsgIcon::Exclamation);
}

// The record buttons and the data commands as the recording stands: the Master level shows them
// recording before its start asks, and a start that did not start must not leave them so.
void ShowRecordingState(Program& p) {
    const ChartState& c = p.chart;
    SetDataCommandsEnabled(p, !c.Recording);
    for (const auto& [key, on] :
         {std::pair<const char*, bool>{"Start_Record", !c.Recording || c.RecordPaused},
          {"Pause_Record", c.Recording && !c.RecordPaused},
          {"Stop_Record", c.Recording}}) {
        if (on)
            EnableToolbarButton(p, key);
        else
            DisableToolbarButton(p, key);
    }
}

void Start(Program& p) {
    if (BehindExitQuestion(p))
        return;
    ChartState& c = p.chart;
    {
        // A start inside the questions' own loop leaves them asking.
        struct Asking {
            RecordingStartQuestion& question;
            bool nested;
            ~Asking() {
                if (!nested)
                    question.settle();
            }
        } asking{c.StartQuestion, c.StartQuestion.asking()};
        c.StartQuestion.ask();
        const BeforeStart before = KeepOrSaveBeforeStart(p);
        if (before != BeforeStart::Start) {
            ShowRecordingState(p);
            if (before == BeforeStart::KeepsAnotherDevice)
                SayWhyNothingRecords(p);
            return;
        }
    }
    SetDataCommandsEnabled(p, false);
    c.RecordPaused = false;
    c.Recording = true;
    DisableToolbarButton(p, "Start_Record");
    EnableToolbarButton(p, "Pause_Record");
    EnableToolbarButton(p, "Stop_Record");
}

// A question asked while a received byte is handled would hold that handling, and every rule the byte
// sets off after the start, until the user answers. The start asks from the event loop instead, once
// the byte's handling is over; by then the user may have started or stopped the recording, which takes
// its place, and what it asks is decided by what the ring holds then. It waits its turn behind a box
// raised before it ("COM port disconnected" when the swap began with a loss), so that a key meant for
// that box never answers this one. Its questions stay the device's doing: one is not stacked on an
// open box of its kind, and counts as cancelled.
void StartAfterTheReply(Program& p) {
    ShowRecordingState(p);
    if (!p.chart.StartQuestion.wait())
        return;
    p.AskLater([&p] {
        RecordingStartQuestion& question = p.chart.StartQuestion;
        if (!question.waiting())
            return;
        question.settle();
        const Program::DeviceDriven driven(p);
        Start(p);
    });
}

} // namespace

void StartRecording(Program& p) {
    if (BehindRecordingQuestion(p))
        return;
    if (p.IsDeviceDriven() && StartAsks(p.chart)) {
        StartAfterTheReply(p);
        return;
    }
    Start(p);
}

void PauseRecording(Program& p) {
    p.chart.RecordPaused = true;
    DisableToolbarButton(p, "Pause_Record");
    EnableToolbarButton(p, "Start_Record");
}

namespace {

void EndRecording(Program& p) {
    p.chart.RecordPaused = false;
    p.chart.Recording = false;
    SetDataCommandsEnabled(p, true);
    DisableToolbarButton(p, "Stop_Record");
    DisableToolbarButton(p, "Pause_Record");
    EnableToolbarButton(p, "Start_Record");
}

} // namespace

void StopRecording(Program& p) {
    if (BehindRecordingQuestion(p))
        return;
    // A start still waiting to ask is overtaken by this stop.
    if (p.chart.StartQuestion.waiting())
        p.chart.StartQuestion.settle();
    EndRecording(p);
}

void KeepSamplesWithTheirDevice(Program& p) {
    ChartState& c = p.chart;
    if (!c.Source.OfAnotherDevice(p.link.identity()))
        return;
    std::array<ChannelRecord, 5> channels;
    for (size_t k = 0; k < channels.size(); ++k)
        channels[k] = p.config.ChannelTable[k + 1];
    c.Source.KeepChannels(channels);
    // Not even a start's open question keeps it going: whatever the answer, none of this device's
    // samples may join the ring.
    if (c.Recording)
        EndRecording(p);
}

// A record button's greyed image follows its own in the image list; the enabled state guards the
// shift so that switching a button twice never moves its image twice.
void DisableToolbarButton(Program& p, const std::string& key) {
    for (ToolbarButton& b : p.main.Toolbar1)
        if (b.key == key && b.enabled()) {
            b.setEnabled(false);
            b.setImage(b.image() + 1);
        }
}

void EnableToolbarButton(Program& p, const std::string& key) {
    for (ToolbarButton& b : p.main.Toolbar1)
        if (b.key == key && !b.enabled()) {
            b.setEnabled(true);
            b.setImage(b.image() - 1);
        }
}

} // namespace vx
