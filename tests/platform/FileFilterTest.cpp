// The file dialogs' filter text in Qt's form, and the save dialog's default extension.
#include "platform/FileFilter.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

TEST(FileFilter, PipePairsBecomeQtEntries) {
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

} // namespace
} // namespace vx
