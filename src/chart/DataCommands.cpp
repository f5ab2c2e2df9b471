// The File menu's data-file commands New, Open, Save and Save As, and the folder part of a path.
// They change only the data's saved state: the setup window, open beside the main window at Master,
// asks about its own edits when it closes, whatever the main window saved or opened meanwhile.
#include "apps/Program.h"
#include "base/PathText.h"
#include "base/TextFile.h"
#include "chart/Chart.h"
#include "chart/ChartInternal.h"

namespace vx {

namespace {

constexpr char kPathSeparator = '/';

// Far more than 65000 sample lines of any sensible width: a bigger file is no data file, and
// reading it would only exhaust the memory.
constexpr size_t kMaxDataFileBytes = size_t{32} << 20;

void ShowDataFileInCaption(Program& p) {
    p.main.window.setCaption(" (" + PathToDisplay(p.chart.DataFile.path()) + ")");
}

// Writes the ring to path without ever destroying the file already there; says so when it fails.
bool WriteDataFileTo(Program& p, const std::string& path) {
    if (!SaveFileAtomic(path, FormatDataFile(p))) {
        p.MsgBox("Fail to open file " + PathToDisplay(path), MsgButtons::Ok, MsgIcon::Exclamation, "Error");
        return false;
    }
    return true;
}

// Save As; false when the user cancelled the dialog or the file could not be written.
bool SaveDataAs(Program& p) {
    FileRequest request{"Save as", "Setup archive (*.DA1)|*.DA1", p.shared.DataDir, "Default", "DA1"};
    std::optional<std::string> path = p.svc.files.saveFile(request);
    if (!path)
        return false;
    if (!WriteDataFileTo(p, *path))
        return false;
    p.chart.DataFile.Choose(*path);
    DirectoryOfPath(*path, p.shared.DataDir);
    ShowDataFileInCaption(p);
    p.chart.DataNotSaved = false;
    return true;
}

// The question about unsaved samples before they are replaced. False when the command must stop:
// the user cancelled, or chose to save and the save did not happen, so nothing unsaved is lost.
bool KeepUnsavedSamples(Program& p) {
    if (!p.chart.DataNotSaved)
        return true;
    p.MsgBox("Data not saved. Do you want to save data?", MsgButtons::YesNoCancel);
    if (p.shared.MsgBoxAnswer == "6" && !SaveDataAs(p))
        return false;
    return p.shared.MsgBoxAnswer != "2";
}

} // namespace

namespace chart {

std::string JoinPath(const std::string& dir, const std::string& name) {
    if (dir.empty())
        return name;
    if (dir.back() == '/')
        return dir + name;
    return dir + kPathSeparator + name;
}

} // namespace chart

void Main::DataNew_Click() {
    if (!KeepUnsavedSamples(p_))
        return;
    ChartState& c = p_.chart;
    c.DataNotSaved = false;
    c.DataFileOpened = false;
    c.OldestSampleIndex = 0;
    c.SampleWriteIndex = 0;
    ClearSamples(p_, 0, SampleRingSize);
    c.ViewStart = 0;
    c.ViewEnd = c.TimeBaseSamples;
    c.SampleCount = 0;
    c.BufferWrapped = false;
    c.Source.Clear();
    UpdateZoomBand(p_);
    RedrawChart(p_);
    ShowDataMemoryUsed(p_);
    c.DataFile.Name(chart::JoinPath(p_.shared.DataDir, "Default.DA1"));
    ShowDataFileInCaption(p_);
}

void Main::DataOpen_Click() {
    if (!KeepUnsavedSamples(p_))
        return;
    FileRequest request{"Open Data File", "Setup Archive(*.DA1)|*.DA1", p_.shared.DataDir, "", "DA1"};
    std::optional<std::string> path = p_.svc.files.openFile(request);
    if (!path)
        return;
    FileBytes file = ReadFileChecked(*path, kMaxDataFileBytes);
    if (!file) {
        p_.MsgBox("Fail to open file " + PathToDisplay(*path) + RefusedFileReason(file.problem, "data"),
                  MsgButtons::Ok, MsgIcon::Critical, "Error");
        return;
    }
    DataFileReadResult read = ReadDataFile(p_, file.bytes);
    // An empty or refused file has changed nothing, and must not pass for the current data file.
    if (read.status == DataFileStatus::Empty || read.status == DataFileStatus::Refused)
        return;
    ChartState& c = p_.chart;
    const bool readInPart = read.status == DataFileStatus::Stopped;
    if (readInPart)
        c.DataFile.ChooseReadInPart(*path);
    else
        c.DataFile.Choose(*path);
    DirectoryOfPath(*path, p_.shared.DataDir);
    ShowDataFileInCaption(p_);
    ShowDataMemoryUsed(p_);
    c.DataNotSaved = false;
    c.DataFileOpened = true;
    if (readInPart && read.moreThanTheRingHolds)
        p_.MsgBox("Data file read up to line " + std::to_string(read.stoppedAtLine - 1) +
                      ": it holds more than " + std::to_string(SampleRingSize) +
                      " samples and the rest was not read",
                  MsgButtons::Ok, MsgIcon::Exclamation, "Error");
    else if (readInPart && read.lastLineCut)
        p_.MsgBox(CutFileMessage("data", read.stoppedAtLine), MsgButtons::Ok, MsgIcon::Exclamation, "Error");
    else if (readInPart)
        p_.MsgBox("Data file read up to line " + std::to_string(read.stoppedAtLine - 1) + ": line " +
                      std::to_string(read.stoppedAtLine) + " is not valid data and reading stopped there",
                  MsgButtons::Ok, MsgIcon::Exclamation, "Error");
}

void Main::DataSave_Click() {
    ChartState& c = p_.chart;
    if (c.DataFile.savesWithoutAsking()) {
        if (!WriteDataFileTo(p_, c.DataFile.path()))
            return;
        c.DataNotSaved = false;
        return;
    }
    SaveDataAs(p_);
}

bool Main::DataSaveAs_Click() {
    return SaveDataAs(p_);
}

void DirectoryOfPath(const std::string& path, std::string& folder) {
    if (path.empty())
        return;
    // Only "/" separates folders on this system: a "\" is an ordinary character of a file's name, so
    // "rec\1.DA1" is a file in the folder it was saved to, not a file in a folder "rec".
    std::vector<std::string> parts;
    std::string current;
    for (char ch : path) {
        if (ch == kPathSeparator) {
            parts.push_back(current);
            current.clear();
        } else {
            current.push_back(ch);
        }
    }
    parts.push_back(current);

    std::string result = parts[0];
    for (size_t k = 1; k < parts.size(); ++k) {
        if (k + 1 == parts.size() || parts[k + 1].empty())
            break;
        result += kPathSeparator;
        result += parts[k];
    }
    // A file in the root folder keeps the root as its folder.
    if (result.empty() && path[0] == kPathSeparator)
        result = "/";
    folder = result;
}

} // namespace vx
