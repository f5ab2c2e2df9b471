// Channel library files: which names make a file in the library folder, the first line of a file,
// and the list of files.
#include "setup/ChannelLibrary.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/TextFile.h"
#include "support/TempDir.h"

namespace vx {
namespace {

TEST(ChannelLibrary, FileNameComesFromTheChannelName) {
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"Boost", "lib/Boost.lib"},
        {"", "lib/.lib"},
        // The name is the program's text; the file is named as the file system spells it.
        {"Oil temp \xBA"
         "C",
         "lib/Oil temp \xC2\xBA"
         "C.lib"},
        {"Temp\xE9rature", "lib/Temp\xC3\xA9rature.lib"},
        {"\x80 per km", "lib/\xE2\x82\xAC per km.lib"},
        {"..x", "lib/..x.lib"},
        {"a/b", std::nullopt},
        {"../../etc/x", std::nullopt},
        {"a\\b", std::nullopt},
        {"C:x", std::nullopt},
        {"tab\there", std::nullopt},
        {std::string("nul\0x", 5), std::nullopt},
        {"del\x7F", std::nullopt},
        {".", std::nullopt},
        {"..", std::nullopt},
    };
    for (const auto& [name, path] : cases)
        EXPECT_EQ(LibraryFilePath("lib", name), path) << name;
    EXPECT_EQ(LibraryChannelName("Boost;0x100; 1"), "Boost");
    EXPECT_EQ(LibraryChannelName(";0x100"), "");
    EXPECT_EQ(LibraryFileBytes("CAN1;0x100"), "CAN1;0x100\r\n");
}

// Only the first line is read, and only whole: a line without its line end may have lost the end of
// its last value.
TEST(ChannelLibrary, ReadsTheFirstLineOnlyAndOnlyWhole) {
    test::TempDir dir;
    struct Case {
        std::string bytes;
        std::optional<std::string> line;
        long cutAtLine;
    };
    const Case cases[] = {
        {"A;0x1; 1\r\nB;0x2; 2\r\n", "A;0x1; 1", 0},
        {"A;0x1; 1\nB", "A;0x1; 1", 0},
        {"A;0x1; 1", std::nullopt, 1},
        {"A;0x1; 1\r", std::nullopt, 1},
        {"", std::nullopt, 0},
        {"\r\nA;0x1\r\n", std::nullopt, 0},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(SaveFileAtomic(dir.file("x.lib"), c.bytes));
        LibraryChannelRead read = ReadLibraryChannel(dir.file("x.lib"));
        EXPECT_EQ(read.line, c.line) << c.bytes;
        EXPECT_EQ(read.cutAtLine, c.cutAtLine) << c.bytes;
        EXPECT_EQ(read.problem, ReadProblem::None) << c.bytes;
    }
    EXPECT_EQ(ReadLibraryChannel(dir.file("missing.lib")).problem, ReadProblem::Missing);
    std::filesystem::create_directory(dir.file("folder.lib"));
    EXPECT_EQ(ReadLibraryChannel(dir.file("folder.lib")).problem, ReadProblem::NotAFile);
    EXPECT_EQ(ReadLibraryChannel(dir.file("folder.lib")).line, std::nullopt);
}

TEST(ChannelLibrary, ListsTheLibraryFilesOfTheFolder) {
    test::TempDir dir;
    for (const char* name : {"b.lib", "A.lib", ".lib", "c.LIB", "notes.txt", "lib", "x.lib.bak"})
        ASSERT_TRUE(SaveFileAtomic(dir.file(name), "x\r\n"));
    std::filesystem::create_directory(dir.file("sub.lib"));
    EXPECT_EQ(ListLibraryFiles(dir.path()), (std::vector<std::string>{".lib", "A.lib", "b.lib", "c.LIB"}));
    EXPECT_TRUE(ListLibraryFiles(dir.file("missing")).empty());
}

} // namespace
} // namespace vx
