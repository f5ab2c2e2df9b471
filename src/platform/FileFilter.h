// The file dialogs' filter text: the program writes "Name (*.ext)|*.ext|..." pairs, Qt wants
// "Name (*.ext);;..." entries.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Prompter.h"

namespace vx {

struct FilterEntry {
    std::string name;     // "Data files (*.DA1)"
    std::string patterns; // "*.DA1" or "*.VXP;*.VX2"
};

// Pairs of the pipe form; a name without its pattern keeps the patterns its name shows in brackets.
std::vector<FilterEntry> ParseFilter(const std::string& pipeFilter);

// The same filter in Qt's form: each entry's name with its patterns (blank-separated) in brackets.
std::string QtFilterText(const std::string& pipeFilter);

// The name a save dialog returns, with the default extension added when the user typed none.
std::string WithDefaultExtension(const std::string& path, const std::string& defaultExt);

// Runs a save dialog until a name is settled: the default extension goes on a name typed without
// one first, and only then is a file of that name looked for, so "rec1" where "rec1.DA1" exists is
// asked about like "rec1.DA1". confirmReplace gets the full name and says whether to replace it; a
// No shows the dialog again with that name, a cancelled dialog gives nothing.
std::optional<std::string>
ChooseSaveName(const FileRequest& request,
               const std::function<std::optional<std::string>(const FileRequest&)>& showDialog,
               const std::function<bool(const std::string& path)>& confirmReplace);

} // namespace vx
