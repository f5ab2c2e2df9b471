// The program's text files: 8-bit bytes (Windows-1252), CR LF written, CR LF or LF read, and a save
// that never destroys the previous file.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

// Splits file bytes into lines; a line may end in CR LF or LF alone, the last line may lack an end.
std::vector<std::string> SplitLines(const std::string& bytes);

// Whether the bytes end inside a line. Every line the program writes ends in a line end, so a last
// line without one is a file cut short (a full disk, a copy stopped half way).
bool LastLineCut(std::string_view bytes);

// Walks the lines of file bytes as SplitLines splits them, one at a time and without copying, and
// says which line the last one is and whether it lacks its line end.
class LineCursor {
public:
    explicit LineCursor(std::string_view bytes) : text_(bytes) {}
    // The next line without its line end; false at the end of the bytes.
    bool next(std::string_view& line);
    // The next line that has its line end; false at the end of the bytes and at a last line without
    // its end, which cut() then tells and number() numbers. Every line the program writes ends in a
    // line end, so a line without one may have lost the end of its last value: no reader takes it as
    // if it were whole.
    bool nextWhole(std::string_view& line);
    // The 1-based number of the line last returned, or of the cut line nextWhole held back.
    long number() const { return number_; }
    // The line last returned, or held back, had no line end: the file may be cut there.
    bool cut() const { return cut_; }

private:
    std::string_view text_;
    size_t pos_ = 0;
    long number_ = 0;
    bool cut_ = false;
};

// Splits a line at each separator into at most maxFields fields: the fields a reader can use, however
// many separators the line holds. An empty line is one empty field.
std::vector<std::string_view> SplitFieldsUpTo(std::string_view line, size_t maxFields, char separator = ';');

// More than any of the program's text files holds: a full data file is a few megabytes.
constexpr size_t kMaxTextFileBytes = size_t{64} << 20;

// Missing: nothing is there under that name; NoPermission: the user may not read it.
enum class ReadProblem { None, Missing, NoPermission, CannotOpen, NotAFile, TooLarge };

struct FileBytes {
    std::string bytes; // the file's bytes after a leading byte-order mark
    ReadProblem problem = ReadProblem::None;
    explicit operator bool() const { return problem == ReadProblem::None; }
    // The file's last line has no line end: the file may be cut (LastLineCut).
    bool lastLineCut() const { return LastLineCut(bytes); }
};

// Reads a whole regular file of at most maxBytes. A named pipe, a device or a folder is refused
// without waiting for it, and so is a file that grows past maxBytes while it is read. A UTF-8
// byte-order mark that an editor put before the first line is no part of the file's text and is
// left out, so that no reader takes it for the start of the first line.
FileBytes ReadFileChecked(const std::string& path, size_t maxBytes = kMaxTextFileBytes);

// What the user is told after "Fail to open file " and the path when ReadFileChecked refused the
// file: ": there is no such file", ": you may not read it", ": it is not a regular file", ": it is too
// large to be a <kind> file"; empty for a file that could not be opened for another reason, which the
// message says by itself.
std::string RefusedFileReason(ReadProblem problem, std::string_view kind);

// What the user is told when a file's line cutLine, its last, has no line end and was not read:
// "<Kind> file read up to line <cutLine - 1>: line <cutLine> has no line end and the file may be cut
// there", the kind ("table") with a capital; "<Kind> file not read: line 1 ..." when that was the
// file's only line.
std::string CutFileMessage(std::string_view kind, long cutLine);

// Reads a file into lines, the last one even without its line end; empty when ReadFileChecked
// refuses the file. Only for the settings file, which is passed over without a word whatever is
// wrong with it.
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
