// Reading and atomically saving the program's 8-bit text files.
#include "base/TextFile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace vx {

std::vector<std::string> SplitLines(const std::string& bytes) {
    std::vector<std::string> lines;
    LineCursor cursor(bytes);
    for (std::string_view line; cursor.next(line);)
        lines.emplace_back(line);
    return lines;
}

bool LastLineCut(std::string_view bytes) {
    return !bytes.empty() && bytes.back() != '\n';
}

bool LineCursor::next(std::string_view& line) {
    if (pos_ >= text_.size())
        return false;
    const size_t nl = text_.find('\n', pos_);
    const size_t end = nl == std::string_view::npos ? text_.size() : nl;
    line = text_.substr(pos_, end - pos_);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    cut_ = nl == std::string_view::npos;
    pos_ = cut_ ? text_.size() : nl + 1;
    ++number_;
    return true;
}

bool LineCursor::nextWhole(std::string_view& line) {
    return next(line) && !cut_;
}

std::vector<std::string_view> SplitFieldsUpTo(std::string_view line, size_t maxFields, char separator) {
    std::vector<std::string_view> fields;
    size_t start = 0;
    while (fields.size() < maxFields) {
        const size_t end = line.find(separator, start);
        if (end == std::string_view::npos) {
            fields.push_back(line.substr(start));
            break;
        }
        fields.push_back(line.substr(start, end - start));
        start = end + 1;
    }
    return fields;
}

namespace {
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
}

FileBytes ReadFileChecked(const std::string& path, size_t maxBytes) {
    FileBytes out;
    // Not blocking: opening a named pipe for reading would wait for a writer forever.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        out.problem = errno == ENOENT || errno == ENOTDIR ? ReadProblem::Missing
                      : errno == EACCES || errno == EPERM ? ReadProblem::NoPermission
                                                          : ReadProblem::CannotOpen;
        return out;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        out.problem = ReadProblem::CannotOpen;
    } else if (!S_ISREG(st.st_mode)) {
        out.problem = ReadProblem::NotAFile;
    } else if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        out.problem = ReadProblem::TooLarge;
    } else {
        out.bytes.reserve(static_cast<size_t>(st.st_size));
        char buf[65536];
        for (;;) {
            ssize_t n = ::read(fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                out.problem = ReadProblem::CannotOpen;
                break;
            }
            if (n == 0)
                break;
            if (out.bytes.size() + static_cast<size_t>(n) > maxBytes) {
                out.problem = ReadProblem::TooLarge;
                break;
            }
            out.bytes.append(buf, static_cast<size_t>(n));
        }
    }
    ::close(fd);
    if (!out)
        out.bytes.clear();
    else if (std::string_view(out.bytes).substr(0, kUtf8ByteOrderMark.size()) == kUtf8ByteOrderMark)
        out.bytes.erase(0, kUtf8ByteOrderMark.size());
    return out;
}

std::string RefusedFileReason(ReadProblem problem, std::string_view kind) {
    switch (problem) {
    case ReadProblem::Missing:
        return ": there is no such file";
    case ReadProblem::NoPermission:
        return ": you may not read it";
    case ReadProblem::NotAFile:
        return ": it is not a regular file";
    case ReadProblem::TooLarge:
        return ": it is too large to be a " + std::string(kind) + " file";
    case ReadProblem::None:
    case ReadProblem::CannotOpen:
        break;
    }
    return {};
}

std::string CutFileMessage(std::string_view kind, long cutLine) {
    std::string told(kind);
    if (!told.empty())
        told[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(told[0])));
    // A file whose only line is cut gave nothing at all, which "read up to line 0" would hide.
    const std::string read =
        cutLine > 1 ? " file read up to line " + std::to_string(cutLine - 1) : " file not read";
    return told + read + ": line " + std::to_string(cutLine) +
           " has no line end and the file may be cut there";
}

std::optional<std::vector<std::string>> ReadTextLines(const std::string& path) {
    FileBytes read = ReadFileChecked(path);
    if (!read)
        return std::nullopt;
    return SplitLines(read.bytes);
}

std::string JoinLinesCrLf(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) {
        out += l;
        out += "\r\n";
    }
    return out;
}

namespace {

namespace fs = std::filesystem;

// The file a save lands in: a symbolic link is followed to the file it names, so the link stays and
// its file gets the new content.
fs::path SaveTarget(const std::string& path) {
    fs::path p(path);
    std::error_code ec;
    for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(p, ec)); ++hops) {
        fs::path to = fs::read_symlink(p, ec);
        if (ec)
            break;
        p = to.is_absolute() ? to : p.parent_path() / to;
    }
    return p;
}

// The hidden name "." + file name + "." + six characters that a save gives its temporary file.
bool IsTemporaryOf(const std::string& entry, const std::string& fileName) {
    const std::string prefix = "." + fileName + ".";
    if (entry.size() != prefix.size() + 6 || entry.compare(0, prefix.size(), prefix) != 0)
        return false;
    for (size_t k = prefix.size(); k < entry.size(); ++k)
        if (!std::isalnum(static_cast<unsigned char>(entry[k])))
            return false;
    return true;
}

// A save that was killed before its rename leaves its temporary file behind; the next save of the
// same file removes the ones that belong to this user.
void RemoveStaleTemporaries(const fs::path& dir, const std::string& fileName) {
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        struct stat st {};
        if (IsTemporaryOf(entry, fileName) && ::lstat(it->path().c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            st.st_uid == ::geteuid())
            ::unlink(it->path().c_str());
    }
}

// Flushes the folder itself, so that the renamed entry survives a power loss.
void FlushFolder(const fs::path& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

bool WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return false;
        done += static_cast<size_t>(w);
    }
    return true;
}

SaveResult Failed(const std::string& what, const std::string& path, int err) {
    return {false, what + " " + path + ": " + std::strerror(err)};
}

} // namespace

SaveResult SaveFileAtomic(const std::string& path, const std::string& bytes) {
    const fs::path target = SaveTarget(path);
    fs::path dir = target.parent_path();
    if (dir.empty())
        dir = ".";
    const std::string fileName = target.filename().string();

    // The rename would go around the file's own permission: a file the user may not write is
    // refused as an ordinary write to it would be.
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
        return Failed("cannot write", path, errno);
    if (exists && S_ISDIR(existing.st_mode))
        return Failed("cannot replace", path, EISDIR);

    // Keep the permissions of the file being replaced; a new file gets what the user's umask allows,
    // as any other program's new file would, not more.
    mode_t mask = ::umask(0);
    ::umask(mask);
    const mode_t mode = exists ? existing.st_mode & 07777 : 0666 & ~mask;

    RemoveStaleTemporaries(dir, fileName);

    std::string tmpl = (dir / ("." + fileName + ".XXXXXX")).string();
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    auto replaceTarget = [&]() -> SaveResult {
        if (::rename(name.data(), target.c_str()) != 0) {
            SaveResult r = Failed("cannot replace", path, errno);
            ::unlink(name.data());
            return r;
        }
        FlushFolder(dir);
        return {true, {}};
    };

    // An unnamed file first: a save killed before its end then leaves nothing behind. It gets its
    // name only once its content is complete, just before the rename.
    int fd = ::open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0) {
        if (!WriteAll(fd, bytes) || ::fsync(fd) != 0) {
            SaveResult r = Failed("cannot write", path, errno);
            ::close(fd);
            return r;
        }
        ::fchmod(fd, mode);
        // A free hidden name: mkstemp's own is taken and freed again, so a name someone else takes
        // meanwhile only makes the link fail, never overwrite.
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        bool linked = false;
        for (int attempt = 0; attempt < 8 && !linked; ++attempt) {
            std::copy(tmpl.begin(), tmpl.end(), name.begin());
            int probe = ::mkstemp(name.data());
            if (probe < 0)
                break;
            ::close(probe);
            ::unlink(name.data());
            linked = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.data(), AT_SYMLINK_FOLLOW) == 0;
            if (!linked && errno != EEXIST)
                break;
        }
        const bool closed = ::close(fd) == 0;
        if (linked && !closed) {
            SaveResult r = Failed("cannot close", path, errno);
            ::unlink(name.data());
            return r;
        }
        if (linked)
            return replaceTarget();
        // The file cannot be named here (no /proc): write a named temporary file instead.
        std::copy(tmpl.begin(), tmpl.end(), name.begin());
    }

    fd = ::mkstemp(name.data());
    if (fd < 0)
        return {false, std::string("cannot create a file in ") + dir.string() + ": " + std::strerror(errno)};
    auto fail = [&](const char* what) {
        SaveResult r = Failed(what, path, errno);
        ::close(fd);
        ::unlink(name.data());
        return r;
    };
    if (!WriteAll(fd, bytes))
        return fail("cannot write");
    if (::fsync(fd) != 0)
        return fail("cannot flush");
    ::fchmod(fd, mode);
    if (::close(fd) != 0) {
        SaveResult r = Failed("cannot close", path, errno);
        ::unlink(name.data());
        return r;
    }
    return replaceTarget();
}

static const char16_t kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                         0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                         0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                         0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

static void AppendUtf8(std::string& out, unsigned cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string Cp1252ToUtf8(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (unsigned char c : bytes) {
        unsigned cp = c;
        if (c >= 0x80 && c < 0xA0)
            cp = kCp1252High[c - 0x80];
        AppendUtf8(out, cp);
    }
    return out;
}

std::string Utf8ToCp1252(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        unsigned cp;
        size_t len;
        if (c < 0x80) {
            cp = c;
            len = 1;
        } else if ((c & 0xE0) == 0xC0 && i + 1 < text.size()) {
            cp = ((c & 0x1F) << 6) | (text[i + 1] & 0x3F);
            len = 2;
        } else if ((c & 0xF0) == 0xE0 && i + 2 < text.size()) {
            cp = ((c & 0x0F) << 12) | ((text[i + 1] & 0x3F) << 6) | (text[i + 2] & 0x3F);
            len = 3;
        } else {
            // Four-byte sequences and broken bytes have no place in the code page.
            cp = '?';
            len = (c & 0xF8) == 0xF0 ? 4 : 1;
        }
        i += len;
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
            out += static_cast<char>(cp);
            continue;
        }
        char mapped = '?';
        for (int k = 0; k < 32; ++k)
            if (kCp1252High[k] == cp)
                mapped = static_cast<char>(0x80 + k);
        out += mapped;
    }
    return out;
}

} // namespace vx
