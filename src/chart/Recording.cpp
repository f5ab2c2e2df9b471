// Recording start, pause and stop with their prompts, and the record buttons of the toolbar.
#include "apps/Program.h"
#include "chart/Chart.h"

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
    return p.chart.RecordingQuestionOpen && p.IsDeviceDriven();
}

// The start's questions; false when the start must stop. Each test reads MsgBoxAnswer as it is then,
// so an answer given in New's own question counts as well.
bool KeepOrSaveBeforeStart(Program& p) {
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
            return false;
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
            return false;
    }
    // A recording holds one device: samples of another device in the ring take none of the linked
    // one's. Samples the user kept (not saved, or a file chosen to append to) stop the start; saved
    // ones make room for a new recording.
    if (p.link.LinkUp && c.Source.OfAnotherDevice(p.link.identity())) {
        if (c.DataNotSaved || c.DataFileOpened)
            return false;
        p.main.DataNew_Click();
    }
    return true;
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

} // namespace

void StartRecording(Program& p) {
    ChartState& c = p.chart;
    if (BehindRecordingQuestion(p))
        return;
    {
        struct Asking {
            bool& open;
            bool before;
            ~Asking() { open = before; }
        } asking{c.RecordingQuestionOpen, c.RecordingQuestionOpen};
        c.RecordingQuestionOpen = true;
        if (!KeepOrSaveBeforeStart(p)) {
            ShowRecordingState(p);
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
