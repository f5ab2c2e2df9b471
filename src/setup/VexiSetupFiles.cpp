// The setup window's file commands: the setup file (Open, Save, Save as and the reload at opening),
// the table files of the table grid's pop-up menu and the channel library of the CAN grid's pop-up
// menu.
#include <filesystem>
#include <system_error>
#include <unistd.h>

#include "apps/Program.h"
#include "base/PathText.h"
#include "base/TextFile.h"
#include "chart/Chart.h"
#include "config/ChannelTable.h"
#include "config/SetupGrids.h"
#include "config/Tables.h"
#include "setup/ChannelLibrary.h"
#include "setup/SetupFile.h"
#include "setup/TableFiles.h"
#include "setup/VexiSetup.h"

namespace vx {

namespace {

constexpr int kBackspace = 8;

// Whether a file could be created or replaced at path at all. A save that fails although it could is
// a failed write (a full disk, a removed drive), which the user is told apart from a file that could
// not even be opened.
bool CouldOpenForWriting(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path target = fs::weakly_canonical(fs::path(path), ec);
    if (ec)
        target = path;
    if (fs::is_directory(target, ec))
        return false;
    fs::path folder = target.parent_path();
    if (folder.empty())
        folder = ".";
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return false;
    return !fs::exists(target, ec) || ::access(target.c_str(), W_OK) == 0;
}

// Saves through the atomic save, which keeps the previous file whole when anything fails, and says
// which step failed.
bool SaveOrTell(Program& p, const std::string& path, const std::string& bytes) {
    if (SaveFileAtomic(path, bytes))
        return true;
    p.MsgBox((CouldOpenForWriting(path) ? "Fail to save file " : "Fail to open file ") + PathToDisplay(path),
             MsgButtons::Ok, MsgIcon::Exclamation, "Error");
    return false;
}

// Save and Save as: the setup as the window holds it. Only a file really written clears the unsaved
// flag and paints the grid as the file's.
bool WriteSetupTo(Program& p, const std::string& path) {
    if (!SaveOrTell(p, path, WriteSetupFile(p, p.edition.procedures().SetupFile())))
        return false;
    RefreshCanGrid(p, CellState::FromFile);
    p.shared.SetupModified = false;
    return true;
}

// A read that did not take in the whole file keeps what it applied; the user is told why, once, and
// the file is marked so that a plain Save does not replace it with less than it held.
void NoteHowTheFileWasRead(Program& p, const SetupReadResult& read) {
    p.shared.SetupFileIncomplete = !read.readInFull();
    if (p.shared.SetupFileIncomplete)
        p.MsgBox(SetupPartialReadMessage(read), MsgButtons::Ok, MsgIcon::Exclamation, "Error");
}

// Writes a channel definition line to the library file named after its channel.
void SaveLibraryChannel(Program& p, const std::string& line) {
    auto notSaved = [&p](const std::string& why) {
        p.MsgBox("Library file not saved: " + why, MsgButtons::Ok, MsgIcon::Critical, "Lib file error");
    };
    const std::string folder = ChannelLibraryFolder(p);
    // The name must stay a file name inside the library folder.
    std::optional<std::string> path = LibraryFilePath(folder, LibraryChannelName(line));
    if (!path) {
        notSaved("the channel's name cannot name a file (it is \".\" or \"..\", or holds \"/\", \"\\\", "
                 "\":\" or a control character)");
        return;
    }
    if (LibraryFileIsLink(*path)) {
        notSaved(PathToDisplay(*path) + " is a link, which could lead the save out of the library folder");
        return;
    }
    if (std::string why = MakeLibraryFolder(folder); !why.empty()) {
        notSaved(PathToDisplay(why));
        return;
    }
    std::error_code ec;
    if (std::filesystem::exists(*path, ec) && p.MsgBox("File exist. Overwrite?", MsgButtons::OkCancel,
                                                       MsgIcon::None, "Lib file exist") == MsgAnswer::Cancel)
        return;
    if (SaveResult saved = SaveFileAtomic(*path, LibraryFileBytes(line)); !saved) {
        notSaved(PathToDisplay(saved.error));
        return;
    }
    p.MsgBox("channel saved");
}

// The list's chosen file, by its position: the shown name is only for the eye.
std::optional<std::string> ChosenLibraryFile(const VexiSetup& s) {
    const int index = s.FileListLib.listIndex();
    if (index < 0 || index >= std::ssize(s.FileListLibFiles))
        return std::nullopt;
    return s.FileListLibPath + "/" + s.FileListLibFiles[static_cast<size_t>(index)];
}

} // namespace

void VexiSetup::Open_Click() {
    FileRequest request{"Open Setup File", "Setup Archive(*.VXP)|*.VXP", p_.shared.SetupDir, "", "VXP"};
    std::optional<std::string> path = p_.svc.files.openFile(request);
    if (!path)
        return;
    FileBytes file = ReadFileChecked(*path);
    if (!file) {
        p_.MsgBox("Fail to open file " + PathToDisplay(*path) + RefusedFileReason(file.problem, "setup"),
                  MsgButtons::Ok, MsgIcon::Critical, "Error");
        return;
    }
    // The file replaces the cells: what an open editor holds goes with them.
    HideCellEditors();
    p_.shared.SetupFilePath = *path;
    DirectoryOfPath(*path, p_.shared.SetupDir);
    // Opened while a device is linked, the file's setup is for that device. A window that holds another
    // device's is first laid out for this one, as at opening, so that no row, table or choice of the
    // other is left for a write to send.
    const bool forLinkedDevice = DeviceLinked();
    const bool layOutAnew = forLinkedDevice && !HoldsLinkedDevice();
    if (layOutAnew) {
        LayOutForLinkedDevice();
        InitGrids();
    }
    SetupReadResult read = ReadSetupFile(p_, file.bytes, p_.edition.procedures().SetupFile());
    if (layOutAnew)
        FinishFill();
    // The file's setup takes the place of whatever a read had still to fill.
    if (read.gaveAny())
        awaited_.Reset();
    // A file that gave nothing leaves a window laid out anew with its design values, which are no
    // device's; one that held the linked device's values keeps them.
    if (forLinkedDevice && (read.gaveAny() || !layOutAnew))
        owner_.TakeFrom(p_.link.identity());
    else
        owner_.Reset();
    p_.shared.SetupModified = false;
    window.setCaption("SETUP (" + PathToDisplay(*path) + ")");
    NoteHowTheFileWasRead(p_, read);
}

void VexiSetup::Save_Click() {
    CommitCellEditor();
    // A file read only in part would lose what was not read: as for a data file, a name is asked.
    if (p_.shared.SetupFilePath.empty() || p_.shared.SetupFileIncomplete) {
        Save_as_Click();
        return;
    }
    WriteSetupTo(p_, p_.shared.SetupFilePath);
}

SaveOutcome VexiSetup::Save_as_Click() {
    return SaveAs(false);
}

SaveOutcome VexiSetup::SaveAs(bool becomesCurrent) {
    CommitCellEditor();
    FileRequest request{"Save as", "Setup archive (*.VXP)|*.VXP", "", "Default", "VXP"};
    std::optional<std::string> path = p_.svc.files.saveFile(request);
    if (!path)
        return SaveOutcome::Cancelled;
    // From the menu, the file just written does not become the current setup file: Save goes on
    // writing that one.
    if (!WriteSetupTo(p_, *path))
        return SaveOutcome::Failed;
    if (becomesCurrent)
        p_.shared.SetupFilePath = *path;
    // The user chose to replace the file read only in part: it now holds the whole setup.
    if (*path == p_.shared.SetupFilePath)
        p_.shared.SetupFileIncomplete = false;
    return SaveOutcome::Saved;
}

bool VexiSetup::LoadLastSetupFile() {
    const std::string path = p_.shared.SetupFilePath;
    // The user asked for the file and a write may follow: a window left with its design values must
    // not pass for one that holds the file's, so the user is told which file gave nothing and why.
    auto notLoaded = [this](const std::string& why) {
        p_.MsgBox(
            why + "\r\nThis setup holds no device's values yet: read the setup from the device (Read all), "
                  "or open a setup file, before writing.",
            MsgButtons::Ok, MsgIcon::Exclamation, "Setup File");
        return false;
    };
    if (path.empty())
        return notLoaded("No last setup file is known, so none was loaded.");
    FileBytes file = ReadFileChecked(path);
    if (!file)
        return notLoaded("Fail to open file " + PathToDisplay(path) +
                         RefusedFileReason(file.problem, "setup"));
    SetupReadResult read = ReadSetupFile(p_, file.bytes, p_.edition.procedures().SetupFile());
    if (!read.gaveAny()) {
        // Nothing of it is in the window, so a plain Save must not take its place either.
        p_.shared.SetupFileIncomplete = true;
        return notLoaded("Fail to load file " + PathToDisplay(path) + "\r\n" + SetupPartialReadMessage(read));
    }
    window.setCaption("SETUP (" + PathToDisplay(path) + ")");
    NoteHowTheFileWasRead(p_, read);
    return true;
}

void VexiSetup::SaveMapFile_Click() {
    // A device without a table has nothing to save: no dialog, no empty file.
    std::optional<int> table = TableShown(p_);
    if (!table)
        return;
    FileRequest request{"Save as", "Setup archive (*.TAB)|*.TAB", ChannelLibraryFolder(p_), "Default", "TAB"};
    std::optional<std::string> path = p_.svc.files.saveFile(request);
    if (!path)
        return;
    SaveOrTell(p_, *path, WriteTableFile(p_.config, *table));
}

void VexiSetup::LoadMapFile_Click() {
    FileRequest request{"Open Setup File", "Setup Archive(*.TAB)|*.TAB", ChannelLibraryFolder(p_), "", "TAB"};
    std::optional<std::string> path = p_.svc.files.openFile(request);
    if (!path)
        return;
    FileBytes file = ReadFileChecked(*path);
    if (!file) {
        p_.MsgBox("Fail to open file " + PathToDisplay(*path) + RefusedFileReason(file.problem, "table"),
                  MsgButtons::Ok, MsgIcon::Critical, "Error");
        return;
    }
    std::optional<int> table = TableShown(p_);
    if (!table)
        return;
    // The file replaces the table's cells: what an open editor holds goes with them.
    HideCellEditors();
    // A table line cut short would load its last value cut too, and the table's Write would send it:
    // nothing is loaded, and the user is told why.
    if (TableReadResult read = ReadTableFile(p_, *table, file.bytes); read.cutAtLine != 0)
        p_.MsgBox(CutFileMessage("table", read.cutAtLine), MsgButtons::Ok, MsgIcon::Exclamation, "Error");
}

void VexiSetup::AddToLibrary_Click() {
    if (CurrentGridRow >= 1 && CurrentGridRow <= kChannelCount)
        SaveLibraryChannel(p_, FormatChannelLine(p_, CurrentGridRow));
    RefreshLibraryList();
}

void VexiSetup::SelFromLibrary_Click() {
    FileListLib.move(CAN_SETUP.left() + GrilleCan.left() + LibraryPopupX,
                     CAN_SETUP.top() + GrilleCan.top() + LibraryPopupY, FileListLib.width(),
                     FileListLib.height());
    FileListLib.setVisible(true);
    FileListLib.requestFocus();
}

void VexiSetup::FileListLib_Click() {
    // A click only chooses a file; a double-click loads it.
}

void VexiSetup::FileListLib_DblClick() {
    std::optional<std::string> file = ChosenLibraryFile(*this);
    // A library load needs a channel row to go into.
    if (!file || CurrentGridRow < 1 || CurrentGridRow > kChannelCount)
        return;
    // A file refused, cut or unreadable, or one whose line holds no channel, leaves the row's channel
    // as it was: a line cut short would give the channel a cut limit, no unit and no colour, all
    // marked for writing.
    LibraryChannelRead read = ReadLibraryChannel(*file);
    if (std::string why = RefusedFileReason(read.problem, "library"); !why.empty()) {
        p_.MsgBox("Fail to open file " + PathToDisplay(*file) + why, MsgButtons::Ok, MsgIcon::Critical,
                  "Lib file error");
        return;
    }
    if (read.cutAtLine != 0) {
        p_.MsgBox(CutFileMessage("library", read.cutAtLine), MsgButtons::Ok, MsgIcon::Exclamation,
                  "Lib file error");
        return;
    }
    // The file replaces the row's cells: what an open editor holds goes with them.
    HideCellEditors();
    if (!read.line || !ParseChannelLine(p_, CurrentGridRow, *read.line)) {
        p_.MsgBox("Channel Library file not find", MsgButtons::Ok, MsgIcon::Critical, "Lib file error");
        return;
    }
    RefreshCanGrid(p_, 0);
    // The whole channel is marked so that "Write selected cells" sends all of it.
    for (int c = 1; c <= 14; ++c)
        GrilleCan.setCellColour(CurrentGridRow, c, ChangedColour);
    FileListLib.setVisible(false);
}

void VexiSetup::FileListLib_KeyPress(int key) {
    if (key == keys::Esc) {
        FileListLib.setVisible(false);
        return;
    }
    if (key != kBackspace)
        return;
    std::optional<std::string> file = ChosenLibraryFile(*this);
    if (!file)
        return;
    std::error_code ec;
    if (!std::filesystem::remove(*file, ec))
        p_.MsgBox("Fail to delete file");
    RefreshLibraryList();
}

void VexiSetup::RefreshLibraryList() {
    FileListLibPath = ChannelLibraryFolder(p_);
    FileListLibFiles = ListLibraryFiles(FileListLibPath);
    std::vector<std::string> shown;
    shown.reserve(FileListLibFiles.size());
    for (const std::string& name : FileListLibFiles)
        shown.push_back(PathToDisplay(name));
    FileListLib.clear();
    FileListLib.setItems(std::move(shown));
}

} // namespace vx
