// Device traffic through the receiver and the live-data decoding: bytes per second, and how many
// times faster than the link's 5760 bytes per second that is.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "apps/Program.h"
#include "link/Codec.h"
#include "link/Link.h"
#include "platform/InProcessPort.h"

namespace {

// Answers every box with OK and every dialog with a cancel: nothing here asks the user.
struct QuietPrompter : vx::Prompter {
    vx::MsgAnswer ask(const vx::MessageRequest&) override { return vx::MsgAnswer::Ok; }
};
struct NoFiles : vx::FileDialogs {
    std::optional<std::string> openFile(const vx::FileRequest&) override { return std::nullopt; }
    std::optional<std::string> saveFile(const vx::FileRequest&) override { return std::nullopt; }
};
struct NoColours : vx::ColourDialog {
    std::optional<vx::Colour> chooseColour(vx::Colour) override { return std::nullopt; }
};

struct BenchProgram {
    vx::InProcessPort port;
    QuietPrompter prompter;
    NoFiles files;
    NoColours colours;
    vx::SystemClock clock;
    vx::Program program{vx::ThirdGenerationEdition(), vx::Services{port, prompter, files, colours, clock}};
};

constexpr double kLineBytesPerSecond = 5760; // 57600 baud, ten bits a byte

std::string Record(int type, int address, const std::vector<std::uint8_t>& data) {
    std::string text =
        ":" + vx::HexByteOf(static_cast<int>(data.size())) + vx::HexWordOf(address) + vx::HexByteOf(type);
    for (std::uint8_t b : data)
        text += vx::HexByteOf(b);
    return text + vx::RecordChecksum(text);
}

// One second of what a streaming device sends: 50 live-data records with a running frame counter and
// the slow values in turn, each followed by its XON, and a usage-time reply.
std::string OneSecondOfTraffic(const std::string& code) {
    std::string out;
    for (int frame = 0; frame < 50; ++frame) {
        int selector = 1 << (frame % 8);
        std::vector<std::uint8_t> data{0x09, 0xC4, 0x03, 0xE8, 0x03, 0xE8, 0x00, 0x15, 0x03, 0x0C};
        for (int k = 0; k < (code == "KMV" ? 5 : 4); ++k) {
            data.push_back(static_cast<std::uint8_t>(k));
            data.push_back(static_cast<std::uint8_t>(frame));
        }
        out += Record(0x13, (frame + 1) % 256 * 256 + selector, data);
        out += '\x11';
    }
    out += Record(0x15, 0, {0x00, 0x05, 0x7E, 0x40});
    return out;
}

void ReceiveTraffic(benchmark::State& state, const std::string& code, bool serviceVisible,
                    bool keepLog = false) {
    BenchProgram t;
    vx::Program& p = t.program;
    p.link.LinkUp = true;
    p.link.identity.DeviceType = code;
    if (serviceVisible)
        p.hyper.Form_Load();
    const std::string traffic = OneSecondOfTraffic(code);
    for (auto _ : state) {
        for (char c : traffic)
            vx::ReceiveByte(p, static_cast<std::uint8_t>(c));
        if (serviceVisible && !keepLog)
            p.hyper.W_Log.setText("");
        benchmark::DoNotOptimize(p.link.live.LiveVout);
    }
    double bytes = static_cast<double>(traffic.size()) * static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
    state.counters["bytes_per_second"] = benchmark::Counter(bytes, benchmark::Counter::kIsRate);
    state.counters["times_line_rate"] =
        benchmark::Counter(bytes / kLineBytesPerSecond, benchmark::Counter::kIsRate);
}

void BM_ReceiveController(benchmark::State& state) {
    ReceiveTraffic(state, "QX3", false);
}
void BM_ReceiveDisplay(benchmark::State& state) {
    ReceiveTraffic(state, "KMV", false);
}
void BM_ReceiveControllerServiceWindow(benchmark::State& state) {
    ReceiveTraffic(state, "QX3", true);
}

// The log runs and is never cleared: it grows to its bound and then drops its oldest lines.
void BM_ReceiveControllerServiceLogRunning(benchmark::State& state) {
    ReceiveTraffic(state, "QX3", true, true);
}

// One typical log line appended to a log that stands at its bound.
void BM_ServiceLogAppendAtBound(benchmark::State& state) {
    BenchProgram t;
    vx::Program& p = t.program;
    p.hyper.Form_Load();
    const std::string line = "Put in buffer PC :00000113EC\r\n";
    for (size_t n = 0; n < vx::HyperUser::kLogMaxLines; ++n)
        p.hyper.AppendHyperLog(line);
    for (auto _ : state)
        p.hyper.AppendHyperLog(line);
    benchmark::DoNotOptimize(p.hyper.W_Log.text().size());
}

BENCHMARK(BM_ReceiveController);
BENCHMARK(BM_ReceiveDisplay);
BENCHMARK(BM_ReceiveControllerServiceWindow);
BENCHMARK(BM_ReceiveControllerServiceLogRunning);
BENCHMARK(BM_ServiceLogAppendAtBound);

} // namespace

BENCHMARK_MAIN();
