// The file dialogs' filter text: the program writes "Name (*.ext)|*.ext|..." pairs, Qt wants
// "Name (*.ext);;..." entries.
#pragma once

#include <string>
#include <vector>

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

} // namespace vx
