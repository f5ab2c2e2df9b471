// The setup window's file commands: the setup file (Open, Save, Save as and the reload at opening),
// the table files of the table grid's pop-up menu and the channel library of the CAN grid's pop-up
// menu. Until the file formats are in, each command does nothing and reports nothing.
#include "apps/Program.h"
#include "setup/VexiSetup.h"

namespace vx {

void VexiSetup::Open_Click() {}

void VexiSetup::Save_Click() {}

SaveOutcome VexiSetup::Save_as_Click() {
    return SaveOutcome::Cancelled;
}

void VexiSetup::LoadLastSetupFile() {}

void VexiSetup::LoadMapFile_Click() {}

void VexiSetup::SaveMapFile_Click() {}

void VexiSetup::SelFromLibrary_Click() {}

void VexiSetup::AddToLibrary_Click() {}

void VexiSetup::FileListLib_Click() {}

void VexiSetup::RefreshLibraryList() {
    FileListLibPath = p_.shared.AppPath.empty() ? std::string("lib") : p_.shared.AppPath + "/lib";
    FileListLib.clear();
}

} // namespace vx
