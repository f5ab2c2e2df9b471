// Device traffic through each edition's receiver and live-data decoding: bytes per second, and how
// many times faster than the link's 5760 bytes per second that is.
#include <benchmark/benchmark.h>

#include <string>
#include <utility>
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
    explicit BenchProgram(const vx::Edition& edition = vx::ThirdGenerationEdition())
        : program(edition, vx::Services{port, prompter, files, colours, clock, deferred}) {}
    vx::InProcessPort port;
    QuietPrompter prompter;
    NoFiles files;
    NoColours colours;
    vx::SystemClock clock;
    vx::HeldCalls deferred;
    vx::Program program;
};

// The line rate every receiver benchmark is measured against: 57600 baud with ten bits a byte (a
// start bit, eight data bits, a stop bit) carries 5760 bytes per second. Each edition's receiver is
// to take its devices' traffic at least 1000 times as fast, so the counter times_line_rate reads 1000
// or more.
constexpr double kLineBytesPerSecond = 5760;

std::string Record(int type, int address, const std::vector<std::uint8_t>& data) {
    std::string text =
        ":" + vx::HexByteOf(static_cast<int>(data.size())) + vx::HexWordOf(address) + vx::HexByteOf(type);
    for (std::uint8_t b : data)
        text += vx::HexByteOf(b);
    return text + vx::RecordChecksum(text);
}

// The CAN channel words a device's live-data record carries after its slow pair.
int ChannelWords(const std::string& code) {
    if (code == "KMV")
        return 5;
    if (code == "QXA")
        return 0;
    return 4;
}

// One second of what a streaming device sends: 50 live-data records with a running frame counter and
// the slow values in turn, each followed by its XON, and a usage-time reply.
std::string OneSecondOfTraffic(const std::string& code) {
    std::string out;
    for (int frame = 0; frame < 50; ++frame) {
        int selector = 1 << (frame % 8);
        std::vector<std::uint8_t> data{0x09, 0xC4, 0x03, 0xE8, 0x03, 0xE8, 0x00, 0x15, 0x03, 0x0C};
        for (int k = 0; k < ChannelWords(code); ++k) {
            data.push_back(static_cast<std::uint8_t>(k));
            data.push_back(static_cast<std::uint8_t>(frame));
        }
        out += Record(0x13, (frame + 1) % 256 * 256 + selector, data);
        out += '\x11';
    }
    out += Record(0x15, 0, {0x00, 0x05, 0x7E, 0x40});
    return out;
}

// What runs beside the receiver while it takes the traffic.
enum class Service {
    Hidden,     // the service window is hidden: nothing is logged
    Shown,      // shown, its log emptied after every second of traffic
    LogRunning, // shown, its log never emptied: it grows to its bound, then drops its oldest lines
};

void ReceiveTraffic(benchmark::State& state, const vx::Edition& edition, const std::string& code,
                    Service service) {
    BenchProgram t(edition);
    vx::Program& p = t.program;
    p.link.LinkUp = true;
    // The first-generation controller's PWM rule depends on its firmware; take today's firmware.
    p.link.device.Identified(vx::DeviceIdentity{code, 1234, 0, 0, 17, 0});
    if (service != Service::Hidden)
        p.hyper.Form_Load();
    const std::string traffic = OneSecondOfTraffic(code);
    for (auto _ : state) {
        for (char c : traffic)
            vx::ReceiveByte(p, static_cast<std::uint8_t>(c));
        if (service == Service::Shown)
            p.hyper.W_Log.setText("");
        benchmark::DoNotOptimize(p.link.live.LiveVout);
    }
    double bytes = static_cast<double>(traffic.size()) * static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
    state.counters["bytes_per_second"] = benchmark::Counter(bytes, benchmark::Counter::kIsRate);
    state.counters["times_line_rate"] =
        benchmark::Counter(bytes / kLineBytesPerSecond, benchmark::Counter::kIsRate);
}

// Named Receiver<edition>/<device>LiveData[/ServiceWindow|/ServiceLogRunning]: one second of the
// device's streaming traffic through that edition's receiver.
const bool kReceiverBenchmarksRegistered = [] {
    struct Case {
        const char* edition;
        const vx::Edition& (*get)();
        std::vector<const char*> devices;
    };
    const Case cases[] = {
        {"ThirdGeneration", &vx::ThirdGenerationEdition, {"QX3", "KMV"}},
        {"SecondGeneration", &vx::SecondGenerationEdition, {"QX2", "QXA", "KMV"}},
    };
    const std::pair<Service, const char*> services[] = {{Service::Hidden, ""},
                                                        {Service::Shown, "/ServiceWindow"},
                                                        {Service::LogRunning, "/ServiceLogRunning"}};
    for (const Case& c : cases) {
        for (const char* device : c.devices) {
            for (const auto& [service, suffix] : services) {
                // The display has no service traffic of its own worth measuring apart.
                if (std::string(device) == "KMV" && service != Service::Hidden)
                    continue;
                const std::string name =
                    std::string("Receiver") + c.edition + "/" + device + "LiveData" + suffix;
                benchmark::RegisterBenchmark(name.c_str(), [get = c.get, code = std::string(device),
                                                            service = service](benchmark::State& state) {
                    ReceiveTraffic(state, get(), code, service);
                });
            }
        }
    }
    return true;
}();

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

BENCHMARK(BM_ServiceLogAppendAtBound);

} // namespace

BENCHMARK_MAIN();
