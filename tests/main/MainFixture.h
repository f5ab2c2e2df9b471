// Shared fixture of the main-window tests: a headless program in its own program folder, a window
// host that records what was opened, and the records waiting in the transmit ring.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/TextFile.h"
#include "link/Link.h"
#include "platform/WindowHost.h"
#include "support/TestProgram.h"

namespace vx::test {

class RecordingHost : public WindowHost {
public:
    struct Call {
        std::string what;
        WindowId id;
        bool modal;
    };
    void show(WindowId id, bool modal) override {
        calls.push_back({"show", id, modal});
        if (auto it = onShow.find(id); it != onShow.end())
            it->second();
    }
    void hide(WindowId id) override { calls.push_back({"hide", id, false}); }
    void close(WindowId id) override { calls.push_back({"close", id, false}); }
    std::vector<Call> calls;
    // Runs while a window is "open", as the user's actions inside it would.
    std::map<WindowId, std::function<void()>> onShow;
};

class NullPeer : public PortPeer {
public:
    void fromProgram(const std::string& bytes) override { received += bytes; }
    std::string received;
};

class MainTest : public ::testing::Test {
protected:
    MainTest() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vexilo-main-XXXXXX").string();
        char* made = mkdtemp(pattern.data());
        folder = made ? std::string(made) : std::string();
        std::error_code ec;
        previousDir = std::filesystem::current_path(ec);
        p.shared.AppPath = folder;
        p.svc.windows = &host;
    }
    ~MainTest() override {
        std::error_code ec;
        std::filesystem::current_path(previousDir, ec);
        std::filesystem::remove_all(folder, ec);
    }

    std::string settingsPath() const { return (std::filesystem::path(folder) / "QXA_Monitor.ini").string(); }
    void writeSettings(const std::vector<std::string>& lines) {
        ASSERT_TRUE(SaveFileAtomic(settingsPath(), JoinLinesCrLf(lines)).ok);
    }
    std::vector<std::string> readSettings() const {
        auto lines = ReadTextLines(settingsPath());
        return lines ? *lines : std::vector<std::string>{};
    }
    // The records waiting in the transmit ring, oldest first.
    std::vector<std::string> queued() const {
        std::vector<std::string> out;
        const TransmitRing& r = p.link.ring;
        for (int i = r.readIndex(); i != r.writeIndex(); i = (i + 1) % TransmitRing::kSlots)
            out.push_back(r.slot(i));
        return out;
    }
    void openPort(int number) {
        tp.port.attach(number, peer);
        tp.port.open(number);
    }

    TestProgram tp;
    Program& p = tp.program;
    Main& m = tp.program.main;
    RecordingHost host;
    NullPeer peer;
    std::string folder;
    std::filesystem::path previousDir;
};

} // namespace vx::test
