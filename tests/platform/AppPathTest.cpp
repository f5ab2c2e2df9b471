// Choosing the program folder: the executable's own folder when it can be written, otherwise the
// user's data folder under the program's name.
#include "platform/AppPath.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>

#include "support/TempDir.h"

namespace vx {
namespace {

// Sets or clears an environment variable for one test and puts the old value back afterwards.
class EnvVar {
public:
    EnvVar(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~EnvVar() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    EnvVar(const EnvVar&) = delete;
    EnvVar& operator=(const EnvVar&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(ProgramFolder, WritableExecutableFolderIsUsed) {
    test::TempDir exe;
    EXPECT_EQ(ProgramFolder(exe.path(), "Vexilo_VozizuzI3"), exe.path());
}

TEST(ProgramFolder, OtherwiseTheUsersDataFolderUnderTheProgramName) {
    test::TempDir home, data;
    const std::string gone = home.file("no-such-folder");
    struct Case {
        const char* xdg;
        std::string expected;
    };
    const Case cases[] = {
        {data.path().c_str(), data.file("Vexilo_Monitor")},
        {nullptr, home.path() + "/.local/share/Vexilo_Monitor"},
        {"", home.path() + "/.local/share/Vexilo_Monitor"},
        // A relative one would follow the folder the program was started from.
        {"relative/share", home.path() + "/.local/share/Vexilo_Monitor"},
    };
    EnvVar homeVar("HOME", home.path().c_str());
    for (const auto& c : cases) {
        EnvVar xdg("XDG_DATA_HOME", c.xdg);
        EXPECT_EQ(ProgramFolder(gone, "Vexilo_Monitor"), c.expected) << (c.xdg ? c.xdg : "(unset)");
        EXPECT_TRUE(std::filesystem::is_directory(c.expected)) << c.expected;
    }
    EXPECT_FALSE(std::filesystem::exists("relative/share/Vexilo_Monitor"));
}

} // namespace
} // namespace vx
