// COM numbers to device paths, with and without the replacement list, and the open advice.
#include "platform/PortTable.h"

#include <cerrno>
#include <gtest/gtest.h>

#include "support/Pty.h"

namespace vx {
namespace {

// Tests PortPath, DescribePort, PortTableFromEnvironment and OpenAdvice. ScopedPortTable sets the
// port variable for one test, with null meaning unset. Without the variable, COM1 to COM16 map to
// ttyUSB0 to ttyUSB15 and COM17 to COM32 map to ttyACM0 to ttyACM15. A non-empty comma list
// replaces that table entirely, with trimmed entries counted from COM1.
TEST(PortTable, FixedTableWithoutTheVariable) {
    test::ScopedPortTable env(nullptr);
    // Numbers outside 1 to 32 give an empty path.
    const std::pair<int, const char*> cases[] = {
        {1, "/dev/ttyUSB0"},
        {16, "/dev/ttyUSB15"},
        {17, "/dev/ttyACM0"},
        {32, "/dev/ttyACM15"},
        {0, ""},
        {33, ""},
        {-1, ""},
    };
    for (auto [port, path] : cases)
        EXPECT_EQ(PortPath(port), path) << port;
    EXPECT_EQ(DescribePort(1), "COM1 (/dev/ttyUSB0)");
    // COM20 is three past COM17, so it maps to ttyACM3.
    EXPECT_EQ(DescribePort(20), "COM20 (/dev/ttyACM3)");
}

TEST(PortTable, VariableReplacesTheTable) {
    // Spaces around entries are trimmed, but the one inside "/tmp/dev b" is kept.
    test::ScopedPortTable env("/dev/pts/7, /tmp/dev b ,/dev/ttyS0");
    EXPECT_EQ(PortPath(1), "/dev/pts/7");
    EXPECT_EQ(PortPath(2), "/tmp/dev b");
    EXPECT_EQ(PortPath(3), "/dev/ttyS0");
    EXPECT_EQ(PortPath(4), ""); // not in the list: no such port, not the fixed table
    EXPECT_EQ(PortPath(17), "");
    EXPECT_EQ(DescribePort(1), "COM1 (/dev/pts/7)");
    // With no path, DescribePort gives only the COM name.
    EXPECT_EQ(DescribePort(4), "COM4");
}

TEST(PortTable, EmptyVariableKeepsTheTable) {
    test::ScopedPortTable env("");
    EXPECT_EQ(PortPath(1), "/dev/ttyUSB0");
}

TEST(PortTable, ListParsing) {
    using V = std::vector<std::string>;
    EXPECT_EQ(PortTableFromEnvironment(nullptr), V{});
    EXPECT_EQ(PortTableFromEnvironment(""), V{});
    EXPECT_EQ(PortTableFromEnvironment("/a"), V{"/a"});
    // An empty entry is kept so the entries after it keep their numbers: /b stays COM2.
    EXPECT_EQ(PortTableFromEnvironment(",/b"), (V{"", "/b"})); // COM1 left out on purpose
    EXPECT_EQ(PortTableFromEnvironment("/a,"), (V{"/a", ""}));
}

TEST(PortTable, AdviceSaysWhatToDo) {
    test::ScopedPortTable env(nullptr);
    // The EACCES advice names the port and the dialout group, the EBUSY advice names another
    // program, and ENOENT gives no advice at all.
    std::string denied = OpenAdvice(3, EACCES);
    EXPECT_NE(denied.find("COM3 (/dev/ttyUSB2)"), std::string::npos);
    EXPECT_NE(denied.find("dialout"), std::string::npos);
    std::string busy = OpenAdvice(3, EBUSY);
    EXPECT_NE(busy.find("COM3 (/dev/ttyUSB2)"), std::string::npos);
    EXPECT_NE(busy.find("another program"), std::string::npos);
    EXPECT_EQ(OpenAdvice(3, ENOENT), "");
}

} // namespace
} // namespace vx
