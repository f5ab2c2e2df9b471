// Line splitting, CR LF writing, the code page conversion and the save that keeps the old file.
#include "base/TextFile.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/FileContent.h"
#include "support/OrdinaryUser.h"
#include "support/TempDir.h"

namespace vx {
namespace {

using Lines = std::vector<std::string>;

// The names in a folder, sorted.
Lines FilesIn(const std::string& folder) {
    Lines names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    // directory_iterator gives no fixed order, so the names are sorted before being compared with
    // sorted lists.
    std::sort(names.begin(), names.end());
    return names;
}

// A line ends at LF, and a CR is dropped only directly before it. A final line end adds no empty
// line, so "" gives no lines and "\r\n" gives one empty line. The NUL case shows the bytes are
// handled by length, not as a C string.
TEST(SplitLines, ReadsCrLfAndLfAlike) {
    const std::pair<std::string, Lines> cases[] = {
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"a\r\nb", {"a", "b"}},         // last line without an end
        {"a\nb\r\nc", {"a", "b", "c"}}, // mixed
        {"", {}},
        {"\r\n", {""}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\rb\n", {"a\rb"}}, // a lone CR is part of the line
        {std::string("x\0y\n", 4), {std::string("x\0y", 3)}},
    };
    for (const auto& [bytes, lines] : cases)
        EXPECT_EQ(SplitLines(bytes), lines);
}

// The cursor hands out each line as a view, numbered from 1, and cut() says whether the last line
// lacked its LF. LastLineCut must agree using the whole bytes at once. A trailing lone CR counts
// as cut and is left out of the line, unlike a CR inside a line.
TEST(LineCursor, NumbersTheLinesAndFindsALastLineWithoutItsEnd) {
    struct Case {
        std::string bytes;
        Lines lines;
        bool cut;
    };
    const Case cases[] = {
        {"a\r\nb\r\n", {"a", "b"}, false},
        {"a\r\nb", {"a", "b"}, true},         // cut between lines' text
        {"a\r\nb\r", {"a", "b"}, true},       // cut between CR and LF
        {"a\r\n[VOUT", {"a", "[VOUT"}, true}, // cut inside a key
        {"a\n", {"a"}, false},
        {"", {}, false},
    };
    for (const Case& c : cases) {
        LineCursor cursor(c.bytes);
        Lines seen;
        std::string_view line;
        while (cursor.next(line)) {
            seen.emplace_back(line);
            EXPECT_EQ(cursor.number(), static_cast<long>(seen.size()));
            // Only the last line can lack its end.
            if (seen.size() < c.lines.size()) {
                // Checked only before the last line, because cut may turn true there.
                EXPECT_FALSE(cursor.cut()) << c.bytes;
            }
        }
        EXPECT_EQ(seen, c.lines) << c.bytes;
        EXPECT_EQ(cursor.cut(), c.cut) << c.bytes;
        EXPECT_EQ(LastLineCut(c.bytes), c.cut) << c.bytes;
    }
}

// Fields split at ';' up to the count asked for. A trailing separator gives an empty last field,
// empty text gives one empty field, and fields past the count are dropped.
TEST(SplitFieldsUpTo, KeepsNoMoreFieldsThanAskedHoweverManySeparators) {
    using Fields = std::vector<std::string_view>;
    EXPECT_EQ(SplitFieldsUpTo("a;b;c", 5), (Fields{"a", "b", "c"}));
    EXPECT_EQ(SplitFieldsUpTo("a;b;", 5), (Fields{"a", "b", ""}));
    EXPECT_EQ(SplitFieldsUpTo("", 5), (Fields{""}));
    EXPECT_EQ(SplitFieldsUpTo("a;b;c;d", 2), (Fields{"a", "b"}));
    // A line of nothing but separators, as long as a file may be, costs the fields asked for.
    const std::string separators(size_t{8} << 20, ';');
    EXPECT_EQ(SplitFieldsUpTo(separators, 3), (Fields{"", "", ""}));
    EXPECT_EQ(SplitFieldsUpTo("x" + separators, 1), (Fields{"x"}));
}

// Both readers drop one mark at the very start and nothing else: a second mark, a mark after text
// and a partial mark stay as bytes.
TEST(ReadFileChecked, LeavesOutAByteOrderMarkBeforeTheFirstLine) {
    test::TempDir dir;
    const std::string bom = "\xEF\xBB\xBF";
    const std::pair<std::string, std::string> cases[] = {
        {bom + "[Prot]:USER\r\n", "[Prot]:USER\r\n"},
        {bom, ""},
        {bom + bom + "x", bom + "x"},                 // only the one mark an editor puts there
        {"x" + bom + "\r\n", "x" + bom + "\r\n"},     // inside the text it is text
        {"\xEF\xBB" + std::string("x"), "\xEF\xBBx"}, // not a whole mark
    };
    for (const auto& [written, read] : cases) {
        ASSERT_TRUE(SaveFileAtomic(dir.file("f"), written));
        FileBytes file = ReadFileChecked(dir.file("f"));
        ASSERT_TRUE(file);
        EXPECT_EQ(file.bytes, read);
        EXPECT_EQ(ReadFileBytes(dir.file("f")), read);
    }
    ASSERT_TRUE(SaveFileAtomic(dir.file("f"), bom + "[COM]: 5\r\n[VXP]:a.VXP"));
    // ReadTextLines drops the mark as well, and the last line, which has no CR LF, is both read
    // and reported by lastLineCut.
    EXPECT_EQ(ReadTextLines(dir.file("f")), (Lines{"[COM]: 5", "[VXP]:a.VXP"}));
    EXPECT_TRUE(ReadFileChecked(dir.file("f")).lastLineCut());
}

// Why a file is refused, as the user is told after "Fail to open file" and its path: what is not there,
// what the user may not read, what is no file at all, and what is too large.
TEST(ReadFileChecked, TellsWhyAFileIsRefused) {
    // locked.VXP has mode 0000, folder.VXP is a directory with a setup-file name, and big.VXP
    // holds 64 bytes but is read with a 16-byte limit.
    test::TempDir dir;
    ASSERT_TRUE(SaveFileAtomic(dir.file("locked.VXP"), "[VXP]\r\n"));
    ::chmod(dir.file("locked.VXP").c_str(), 0000);
    std::filesystem::create_directory(dir.file("folder.VXP"));
    ASSERT_TRUE(SaveFileAtomic(dir.file("big.VXP"), std::string(64, 'x')));
    struct Case {
        const char* name;
        size_t maxBytes;
        ReadProblem problem;
        const char* told;
    };
    const Case cases[] = {
        {"none.VXP", kMaxTextFileBytes, ReadProblem::Missing, ": there is no such file"},
        {"none/inside.VXP", kMaxTextFileBytes, ReadProblem::Missing, ": there is no such file"},
        {"locked.VXP", kMaxTextFileBytes, ReadProblem::NoPermission, ": you may not read it"},
        {"folder.VXP", kMaxTextFileBytes, ReadProblem::NotAFile, ": it is not a regular file"},
        {"big.VXP", 16, ReadProblem::TooLarge, ": it is too large to be a setup file"},
    };
    // Under Unix the superuser reads a mode 0000 file anyway, hence test::RunAsOrdinaryUser. The
    // lambda gathers every mismatch into one string, so a single EXPECT_EQ reports them all.
    const std::string outcome = test::RunAsOrdinaryUser(dir.path(), [&] {
        std::string wrong;
        for (const Case& c : cases) {
            const FileBytes read = ReadFileChecked(dir.file(c.name), c.maxBytes);
            const std::string told = RefusedFileReason(read.problem, "setup");
            // A refusal must also leave bytes empty, and the reason must be exactly the text that
            // follows the path.
            if (read.problem != c.problem || told != c.told || !read.bytes.empty())
                wrong += std::string(c.name) + " told \"" + told + "\"; ";
        }
        return wrong;
    });
    EXPECT_EQ(outcome, "");
}

TEST(TextFile, WritesCrLfAndReadsItBack) {
    test::TempDir dir;
    // The lines include an empty one and bytes above 127. Every line, the last included, is
    // written ending in CR LF, and all of them come back unchanged.
    Lines lines{"[Vexilo]", "Port=3", "", "Temp\xBA=\xE7"};
    ASSERT_TRUE(SaveFileAtomic(dir.file("a.ini"), JoinLinesCrLf(lines)));
    EXPECT_EQ(ReadFileBytes(dir.file("a.ini")), "[Vexilo]\r\nPort=3\r\n\r\nTemp\xBA=\xE7\r\n");
    EXPECT_EQ(ReadTextLines(dir.file("a.ini")), lines);
}

TEST(TextFile, MissingFileOrFolderReadsAsNothing) {
    test::TempDir dir;
    // A missing file, and below a directory read as a file, both give nullopt rather than empty
    // bytes.
    EXPECT_EQ(ReadFileBytes(dir.file("none")), std::nullopt);
    EXPECT_EQ(ReadTextLines(dir.file("none")), std::nullopt);
    EXPECT_EQ(ReadFileBytes(dir.path()), std::nullopt);
}

TEST(Cp1252, EveryByteSurvivesTheRoundTrip) {
    // Bytes 1 to 255 go to UTF-8 and back unchanged; byte 0 is left out of the loop.
    std::string all;
    for (int b = 1; b < 256; ++b)
        all += static_cast<char>(b);
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
}

TEST(Cp1252, ConvertsTheProgramsOwnCharacters) {
    EXPECT_EQ(Cp1252ToUtf8("\xBA"), "\xC2\xBA");     // degree sign as the program writes it
    EXPECT_EQ(Cp1252ToUtf8("\xE7"), "\xC3\xA7");     // c cedilla
    EXPECT_EQ(Cp1252ToUtf8("\x80"), "\xE2\x82\xAC"); // euro sign
    EXPECT_EQ(Utf8ToCp1252("\xE2\x80\x93"), "\x96"); // en dash
}

TEST(Cp1252, TextOutsideTheCodePageBecomesQuestionMarks) {
    // Each character the code page lacks becomes one '?', whatever its UTF-8 length. Truncated
    // sequences give '?' too: "\xE2\x82" gives two, but a cut four-byte lead "\xF0\x9F" gives one.
    EXPECT_EQ(Utf8ToCp1252("a\xF0\x9F\x98\x80"
                           "b"),
              "a?b");                             // a four-byte character
    EXPECT_EQ(Utf8ToCp1252("\xE4\xB8\xAD"), "?"); // outside the code page
    EXPECT_EQ(Utf8ToCp1252("\xC3"), "?");         // cut short
    EXPECT_EQ(Utf8ToCp1252("\xE2\x82"), "??");    // cut short
    EXPECT_EQ(Utf8ToCp1252("\xF0\x9F"), "?");     // cut short, four-byte lead
}

TEST(SaveFileAtomic, ReplacesTheFileAndLeavesNoTemporaryFile) {
    test::TempDir dir;
    std::string path = dir.file("setup.VXP");
    ASSERT_TRUE(SaveFileAtomic(path, "old\r\n"));
    ::chmod(path.c_str(), 0600);
    ASSERT_TRUE(SaveFileAtomic(path, "new\r\n"));
    EXPECT_EQ(ReadFileBytes(path), "new\r\n");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u); // the replaced file's permissions are kept
    // Only setup.VXP may remain; any temporary from the saves would raise the count.
    int files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path()))
        ++files;
    EXPECT_EQ(files, 1);
}

TEST(SaveFileAtomic, NewFileFollowsTheUsersUmask) {
    test::TempDir dir;
    // Each pair is a umask and the mode a new file must get, 0666 without the mask's bits, e.g.
    // 0666 & ~077 = 0600.
    const std::pair<mode_t, mode_t> cases[] = {{022, 0644}, {077, 0600}, {002, 0664}};
    // The test's umask goes back however the test ends.
    struct UmaskGuard {
        mode_t old = ::umask(022);
        ~UmaskGuard() { ::umask(old); }
    } guard;
    for (auto [mask, expected] : cases) {
        ::umask(mask);
        std::string path = dir.file("new-" + std::to_string(mask) + ".DA1");
        ASSERT_TRUE(SaveFileAtomic(path, "data\r\n"));
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, expected) << std::oct << mask;
    }
}

TEST(SaveFileAtomic, TargetThatIsAFolderFailsAndStays) {
    test::TempDir dir;
    std::string target = dir.file("data");
    std::filesystem::create_directory(target);
    // The file inside shows afterwards that the directory was neither replaced nor emptied.
    ASSERT_TRUE(SaveFileAtomic(target + "/inside.DA1", "keep"));
    SaveResult r = SaveFileAtomic(target, "bytes");
    EXPECT_FALSE(r);
    EXPECT_FALSE(r.error.empty());
    EXPECT_TRUE(std::filesystem::is_directory(target));
    EXPECT_EQ(ReadFileBytes(target + "/inside.DA1"), "keep");
    int files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path()))
        ++files;
    EXPECT_EQ(files, 1); // no temporary file left behind
}

TEST(SaveFileAtomic, ReadOnlyFolderKeepsTheOldFileByteForByte) {
    test::TempDir dir;
    std::string path = dir.file("Default.VXP");
    // The explicit length 14 keeps the NUL, so the old bytes are compared in full.
    std::string old("line one\r\n\xBA\x00\xFF\r\n", 14);
    ASSERT_TRUE(SaveFileAtomic(path, old));
    std::string outcome = test::RunAsOrdinaryUser(dir.path(), [&] {
        ::chmod(dir.path().c_str(), 0500);
        SaveResult r = SaveFileAtomic(path, "replacement");
        ::chmod(dir.path().c_str(), 0700);
        // Three outcomes, so a failure that gives no reason is told apart from success.
        return std::string(r ? "saved" : r.error.empty() ? "failed without a reason" : "failed");
    });
    EXPECT_EQ(outcome, "failed");
    EXPECT_EQ(ReadFileBytes(path), old);
    EXPECT_EQ(FilesIn(dir.path()), Lines{"Default.VXP"});
}

// The folder stays writable, so only the file's own 0444 mode stands in the way. The save must
// refuse, name the path in its error, and keep both bytes and mode.
TEST(SaveFileAtomic, WriteProtectedFileIsRefusedAndKept) {
    test::TempDir dir;
    std::string path = dir.file("run.DA1");
    ASSERT_TRUE(SaveFileAtomic(path, "recorded\r\n"));
    ::chmod(path.c_str(), 0444);
    std::string outcome = test::RunAsOrdinaryUser(dir.path(), [&] {
        SaveResult r = SaveFileAtomic(path, "replacement");
        return std::string(r                                         ? "saved"
                           : r.error.find(path) == std::string::npos ? "no path in " + r.error
                                                                     : "failed");
    });
    EXPECT_EQ(outcome, "failed");
    EXPECT_EQ(ReadFileBytes(path), "recorded\r\n");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0444u);
    EXPECT_EQ(FilesIn(dir.path()), Lines{"run.DA1"});
}

// Each link must stay a link while the write goes to the file at the end of the chain, created if
// the link dangles. Relative targets resolve from the link's folder.
TEST(SaveFileAtomic, SavingThroughALinkWritesTheFileItNames) {
    test::TempDir dir;
    std::filesystem::create_directory(dir.file("store"));
    ASSERT_TRUE(SaveFileAtomic(dir.file("store/real.DA1"), "old"));
    struct Case {
        std::string link, pointsTo, file;
    };
    const Case cases[] = {
        {"relative.DA1", "store/real.DA1", "store/real.DA1"},
        {"absolute.DA1", dir.file("store/real.DA1"), "store/real.DA1"},
        {"chain.DA1", "relative.DA1", "store/real.DA1"},
        {"dangling.DA1", "store/new.DA1", "store/new.DA1"}, // the named file is created
    };
    for (const auto& c : cases) {
        std::filesystem::create_symlink(c.pointsTo, dir.file(c.link));
        ASSERT_TRUE(SaveFileAtomic(dir.file(c.link), "via " + c.link)) << c.link;
        EXPECT_TRUE(std::filesystem::is_symlink(dir.file(c.link))) << c.link;
        EXPECT_EQ(ReadFileBytes(dir.file(c.file)), "via " + c.link) << c.link;
    }
    // Only the two named files end up in store: no temporary was left there.
    EXPECT_EQ(FilesIn(dir.file("store")), (Lines{"new.DA1", "real.DA1"}));
}

TEST(SaveFileAtomic, KilledSaveLeavesNoTemporaryFileOnceTheFileIsSavedAgain) {
    test::TempDir dir;
    std::string path = dir.file("data.DA1");
    ASSERT_TRUE(SaveFileAtomic(path, "old"));
    // The child is killed partway through writing: a file-size limit with its signal left to kill.
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The killed child leaves no core file.
        rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        // With SIGXFSZ at its default, passing the 1024-byte limit while writing 8000 bytes kills
        // the child mid-write, with its temporary on disk.
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit small{1024, 1024};
        ::setrlimit(RLIMIT_FSIZE, &small);
        (void)SaveFileAtomic(path, std::string(8000, 'n'));
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // The status must show death by SIGXFSZ, not a normal exit, or nothing partial was left to
    // clean up.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
    EXPECT_EQ(ReadFileBytes(path), "old");

    // The next save in the same folder must clear the killed save's temporary, leaving only
    // data.DA1.
    ASSERT_TRUE(SaveFileAtomic(path, "new"));
    EXPECT_EQ(ReadFileBytes(path), "new");
    EXPECT_EQ(FilesIn(dir.path()), Lines{"data.DA1"});
}

// Names made of a dot, the target name, a dot and six letters or digits count as this file's
// temporaries and are removed. A different suffix or length, another file's prefix, or no leading
// dot is kept.
TEST(SaveFileAtomic, RemovesOnlyItsOwnStaleTemporaries) {
    test::TempDir dir;
    const Lines others{".data.DA1.bak", ".data.DA1.toolong7", ".other.DA1.a1B2c3", "data.DA1.Xy12Zz"};
    for (const auto& name : Lines{".data.DA1.a1B2c3", ".data.DA1.ZZZZZZ"})
        ASSERT_TRUE(SaveFileAtomic(dir.file(name), "left by a killed save"));
    for (const auto& name : others)
        ASSERT_TRUE(SaveFileAtomic(dir.file(name), "someone else's"));
    ASSERT_TRUE(SaveFileAtomic(dir.file("data.DA1"), "new"));
    Lines expected = others;
    expected.push_back("data.DA1");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FilesIn(dir.path()), expected);
}

TEST(SaveFileAtomic, WriteFailingMidwayKeepsTheOldFile) {
    test::TempDir dir;
    std::string path = dir.file("data.DA1");
    std::string old(3000, 'o');
    ASSERT_TRUE(SaveFileAtomic(path, old));
    // A file-size limit makes the write stop partway, as a full disk would.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // SIGXFSZ is ignored so the write past 1024 bytes fails with an error instead of killing the
    // process, and the save sees a short write.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    SaveResult r = SaveFileAtomic(path, std::string(8000, 'n'));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(r);
    EXPECT_FALSE(r.error.empty());
    EXPECT_EQ(ReadFileBytes(path), old);
    int files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path()))
        ++files;
    EXPECT_EQ(files, 1);
}

TEST(SaveFileAtomic, MissingFolderFails) {
    test::TempDir dir;
    // Missing folders on the way are not created; the save just fails.
    EXPECT_FALSE(SaveFileAtomic(dir.file("no/such/file.txt"), "x"));
}

} // namespace
} // namespace vx
