// Converting the file dialogs' filter text.
#include "platform/FileFilter.h"

#include <sys/stat.h>

namespace vx {

namespace {

// Always gives at least one part: an empty string gives one empty part, and "a||b|" gives "a", "",
// "b", "".
std::vector<std::string> SplitOn(const std::string& s, char sep) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t at = s.find(sep, start);
        parts.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos)
            return parts;
        start = at + 1;
    }
}

// Uses the last '(' and the last ')', so "Data (*.DA1)" gives "*.DA1"; with either bracket
// missing, or ')' before '(', every file is allowed.
std::string PatternsInBrackets(const std::string& name) {
    size_t open = name.rfind('(');
    size_t close = name.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open)
        return "*";
    return name.substr(open + 1, close - open - 1);
}

} // namespace

std::vector<FilterEntry> ParseFilter(const std::string& pipeFilter) {
    std::vector<FilterEntry> entries;
    if (pipeFilter.empty())
        return entries;
    auto parts = SplitOn(pipeFilter, '|');
    // Parts are taken as name/patterns pairs; with an odd count, the last name stands alone and
    // gets its patterns from its brackets. A trailing '|', as in "A|*.a|", leaves an empty lone
    // name at index 2, which is skipped.
    for (size_t i = 0; i < parts.size(); i += 2) {
        if (parts[i].empty() && (i + 1 >= parts.size() || parts[i + 1].empty()))
            continue;
        std::string patterns = i + 1 < parts.size() ? parts[i + 1] : PatternsInBrackets(parts[i]);
        // An entry with no name is shown under its patterns.
        entries.push_back({parts[i].empty() ? patterns : parts[i], patterns});
    }
    return entries;
}

std::string QtFilterText(const std::string& pipeFilter) {
    std::string out;
    for (const auto& e : ParseFilter(pipeFilter)) {
        std::string patterns;
        for (const auto& p : SplitOn(e.patterns, ';')) {
            size_t b = p.find_first_not_of(' ');
            if (b == std::string::npos)
                continue;
            // "*.*" means every file on the system the filters were written for.
            std::string q = p.substr(b, p.find_last_not_of(' ') - b + 1) == "*.*" ? "*" : p.substr(b);
            patterns += (patterns.empty() ? "" : " ") + q;
        }
        // Qt reads the patterns from the last brackets of an entry, so the display name loses its own.
        std::string name = e.name;
        // Only a '(' with a ')' after it starts the bracketed part that is cut off.
        if (size_t open = name.rfind('(');
            open != std::string::npos && name.find(')', open) != std::string::npos)
            name = name.substr(0, open);
        while (!name.empty() && name.back() == ' ')
            name.pop_back();
        out += (out.empty() ? "" : ";;") + name + " (" + patterns + ")";
    }
    return out;
}

// The name already has an extension only when a dot comes after the last slash: "dir.v/rec"
// becomes "dir.v/rec.DA1", while "rec." stays as it is. A default given as ".DA1" or "DA1" adds
// just one dot.
std::string WithDefaultExtension(const std::string& path, const std::string& defaultExt) {
    if (path.empty() || defaultExt.empty())
        return path;
    size_t slash = path.find_last_of('/');
    size_t dot = path.find_last_of('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        return path;
    return path + (defaultExt.front() == '.' ? "" : ".") + defaultExt;
}

std::optional<std::string>
ChooseSaveName(const FileRequest& request,
               const std::function<std::optional<std::string>(const FileRequest&)>& showDialog,
               const std::function<bool(const std::string& path)>& confirmReplace) {
    FileRequest shown = request;
    for (;;) {
        std::optional<std::string> typed = showDialog(shown);
        if (!typed || typed->empty())
            return std::nullopt;
        // The extension comes from the caller's request, as the dialog's copy only changes its
        // file name.
        std::string path = WithDefaultExtension(*typed, request.defaultExt);
        // A link that names no file replaces nothing: the save creates the file it names.
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0 || confirmReplace(path))
            return path;
        // The dialog opens again on the full name that was declined, extension included.
        shown.fileName = path;
    }
}

} // namespace vx
