// The program's text files: 8-bit bytes (Windows-1252), CR LF written, CR LF or LF read, and a save
// that never destroys the previous file.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vx {

// Splits file bytes into lines; a line may end in CR LF or LF alone, the last line may lack an end.
std::vector<std::string> SplitLines(const std::string& bytes);

// Reads a whole file's bytes; empty when it cannot be opened.
std::optional<std::string> ReadFileBytes(const std::string& path);

// Reads a file into lines; empty when it cannot be opened.
std::optional<std::vector<std::string>> ReadTextLines(const std::string& path);

// Joins lines with CR LF after each.
std::string JoinLinesCrLf(const std::vector<std::string>& lines);

struct SaveResult {
    bool ok = false;
    std::string error; // what went wrong, for the message shown to the user
    explicit operator bool() const { return ok; }
};

// Writes bytes to a temporary file in the target's folder, flushes it and renames it over the target,
// then flushes the folder. A symbolic link is followed: the file it names gets the bytes. A target
// the user may not write is refused. On any failure the target keeps its old content and no
// temporary file stays; one that a killed save left is removed by the next save of that file.
SaveResult SaveFileAtomic(const std::string& path, const std::string& bytes);

// Windows-1252 <-> UTF-8, for the skin only: the core keeps bytes.
std::string Cp1252ToUtf8(const std::string& bytes);
std::string Utf8ToCp1252(const std::string& text);

} // namespace vx
