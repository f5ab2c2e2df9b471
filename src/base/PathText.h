// File-system paths beside the program's 8-bit text. A path holds the file system's own bytes (UTF-8,
// Qt's file-name encoding here) from the dialog that chose it to the open() that uses it, and in the
// settings file; it becomes text only to be shown.
#pragma once

#include <string>

namespace vx {

// A path as the program's 8-bit text, for a caption or a message: what the name spells, with "?" for a
// character the code page lacks. The result names no file and is never opened.
std::string PathToDisplay(const std::string& path);

// A file name made from the program's text (a channel's name), spelt as the file system spells it.
std::string PathFromText(const std::string& text);

} // namespace vx
