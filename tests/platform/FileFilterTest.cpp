// The file dialogs' filter text in Qt's form, and the save dialog's default extension.
#include "platform/FileFilter.h"

#include <filesystem>
#include <gtest/gtest.h>

#include "base/TextFile.h"
#include "support/FileContent.h"
#include "support/TempDir.h"

namespace vx {
namespace {

// Tests QtFilterText, WithDefaultExtension and ChooseSaveName. QtFilterText rewrites
// "name|pattern" pairs into Qt's ";;"-joined entries. WithDefaultExtension adds an extension only
// when the last path component has none. ChooseSaveName shows the dialog and adds the extension to
// the answer. It asks about overwriting only when that full path already exists (following
// symlinks), shows the dialog again after a "no", and stops on cancel. TypedNames plays the
// dialog: it returns scripted answers and records the name each showing started with.
TEST(FileFilter, PipePairsBecomeQtEntries) {
    // Each pair is input then expected output. "*.*" becomes Qt's "*". Patterns split on ';' lose
    // their spaces and are joined by single spaces. A name without parentheses gets the patterns
    // appended. A name that already carries them is rebuilt from the pattern half rather than
    // doubled.
    const std::pair<const char*, const char*> cases[] = {
        {"Data files (*.DA1)|*.DA1|All files (*.*)|*.*", "Data files (*.DA1);;All files (*)"},
        {"Setup (*.VXP)|*.VXP", "Setup (*.VXP)"},
        {"Tables|*.TB1;*.TB2", "Tables (*.TB1 *.TB2)"},
        {"Tables (*.TB1;*.TB2)|*.TB1; *.TB2", "Tables (*.TB1 *.TB2)"},
        {"Firmware (*.hex)", "Firmware (*.hex)"}, // a name whose pattern is missing
        {"", ""},
    };
    for (auto [in, out] : cases)
        EXPECT_EQ(QtFilterText(in), out) << in;
}

TEST(FileFilter, DefaultExtensionOnlyWhenNoneWasTyped) {
    // Columns are path, extension and expected result. A leading dot on the extension is not
    // doubled. A dot in a directory name does not count as an extension. An empty extension or an
    // empty path leaves the path as it is.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"/home/u/run1", "DA1", "/home/u/run1.DA1"},
        {"/home/u/run1", ".DA1", "/home/u/run1.DA1"},
        {"/home/u/run1.txt", "DA1", "/home/u/run1.txt"},
        {"/home/u.v/run1", "DA1", "/home/u.v/run1.DA1"},
        {"/home/u/run1", "", "/home/u/run1"},
        {"", "DA1", ""},
    };
    for (auto [path, ext, out] : cases)
        EXPECT_EQ(WithDefaultExtension(path, ext), out) << path;
}

// A save dialog that answers from a list and remembers the names it was shown with.
struct TypedNames {
    explicit TypedNames(std::vector<std::optional<std::string>> a) : answers(std::move(a)) {}
    std::vector<std::optional<std::string>> answers;
    // The fileName of each request, in order, so a test can see what a repeated showing began
    // with.
    std::vector<std::string> shownWith;
    size_t next = 0;
    std::optional<std::string> operator()(const FileRequest& r) {
        shownWith.push_back(r.fileName);
        // Once the answers run out it returns nullopt, as a cancel does, so a ChooseSaveName that
        // loops too often ends instead of hanging.
        return next < answers.size() ? answers[next++] : std::nullopt;
    }
};

TEST(ChooseSaveName, ExistingFileIsAskedAboutWithTheExtensionItWillGet) {
    test::TempDir dir;
    for (const char* name : {"rec1.DA1", "rec2", "rec3.txt", "Default.VXP", "Boost.TAB", "Boost.lib"})
        ASSERT_TRUE(SaveFileAtomic(dir.file(name), "kept"));
    // link.DA1 resolves to an existing file and is asked about; dangling.DA1 resolves to nothing
    // and, by the cases below, counts as a new name.
    std::filesystem::create_symlink("rec1.DA1", dir.file("link.DA1"));
    std::filesystem::create_symlink("nowhere.DA1", dir.file("dangling.DA1"));
    struct Case {
        const char* typed;
        const char* ext; // data, setup, table and library files
        const char* path;
        bool asked;
    };
    // Each case is the typed name, the default extension, the expected path and whether the
    // question comes. rec3 becomes rec3.DA1 and so misses rec3.txt. Default.DA1 is new even though
    // Default.VXP exists.
    const Case cases[] = {
        {"rec1", "DA1", "rec1.DA1", true},       {"rec1.DA1", "DA1", "rec1.DA1", true},
        {"rec2", "DA1", "rec2.DA1", false},      {"rec3", "DA1", "rec3.DA1", false},
        {"rec3.txt", "DA1", "rec3.txt", true},   {"new", "DA1", "new.DA1", false},
        {"link", "DA1", "link.DA1", true},       {"dangling", "DA1", "dangling.DA1", false},
        {"Default", "VXP", "Default.VXP", true}, {"Default", "DA1", "Default.DA1", false},
        {"Boost", "TAB", "Boost.TAB", true},     {"Boost", "lib", "Boost.lib", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed + std::string(" with ") + c.ext);
        FileRequest r{"Save as", "", dir.path(), "Default", c.ext};
        TypedNames dialog({dir.file(c.typed)});
        std::vector<std::string> asked;
        // The confirm callback records each path it is asked about and answers yes, so the first
        // typed name is the one chosen.
        auto chosen = ChooseSaveName(r, std::ref(dialog), [&](const std::string& p) {
            asked.push_back(p);
            return true;
        });
        EXPECT_EQ(chosen, dir.file(c.path));
        EXPECT_EQ(asked, c.asked ? std::vector<std::string>{dir.file(c.path)} : std::vector<std::string>{});
    }
    EXPECT_EQ(ReadFileBytes(dir.file("rec1.DA1")), "kept"); // choosing a name writes nothing
}

TEST(ChooseSaveName, NoShowsTheDialogAgainAndCancelEndsIt) {
    test::TempDir dir;
    ASSERT_TRUE(SaveFileAtomic(dir.file("rec1.DA1"), "kept"));
    FileRequest r{"Save as", "", dir.path(), "Default", "DA1"};

    TypedNames again({dir.file("rec1"), dir.file("rec2")});
    int questions = 0;
    auto no = [&](const std::string&) { return ++questions, false; };
    // rec1 becomes the existing rec1.DA1 and is refused, so the dialog reopens. The second answer,
    // rec2, becomes rec2.DA1 with no question.
    EXPECT_EQ(ChooseSaveName(r, std::ref(again), no), dir.file("rec2.DA1"));
    EXPECT_EQ(questions, 1);
    // The first showing uses the request's default name; the second shows the refused name with
    // its extension already added.
    EXPECT_EQ(again.shownWith, (std::vector<std::string>{"Default", dir.file("rec1.DA1")}));

    TypedNames cancelled({dir.file("rec1"), std::nullopt});
    // A cancel after a refusal returns nullopt, after exactly one more question.
    EXPECT_EQ(ChooseSaveName(r, std::ref(cancelled), no), std::nullopt);
    EXPECT_EQ(questions, 2);
}

} // namespace
} // namespace vx
