// The service log under a flood: an hour of lines at the link's full rate appended through the real
// service window, with the resident memory measured once the log has reached its bound and again at
// the end of the hour.
#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

#include "apps/Program.h"
#include "service/HyperUserView.h"
#include "support/TestProgram.h"

namespace {

QApplication& App() {
    static int argc = 1;
    static char name[] = "bench_ServiceLog";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QApplication app(argc, argv);
    return app;
}

double ResidentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// 57600 baud is 5760 characters a second; a queued record's line and its sent line average about
// 45 characters, so the link fills the log with some 128 lines a second.
constexpr long kLinesPerHour = 128L * 3600;

void BM_ServiceLogFloodForAnHour(benchmark::State& state) {
    App();
    vx::test::TestProgram tp;
    vx::Program& p = tp.program;
    p.hyper.Form_Load();
    vx::HyperUserView view(p);
    view.show();
    QApplication::processEvents();
    // Lines as the link writes them, one of them carrying a lone CR from device text.
    const std::string lines[] = {"Put in buffer VB6 :00000015EB\r\n", "Put in buffer PC :00000015EB\r\n",
                                 "Xon pendant trame : :0100\r28\r\n", "TxON re\xE7u\r\n"};
    double bounded = 0, end = 0;
    for (auto _ : state) {
        for (long n = 0; n < kLinesPerHour; ++n) {
            p.hyper.AppendHyperLog(lines[n % 4]);
            if (n % 1000 == 0)
                QApplication::processEvents();
            if (n == 4 * static_cast<long>(vx::HyperUser::kLogMaxLines))
                bounded = ResidentMegabytes();
        }
        QApplication::processEvents();
        end = ResidentMegabytes();
    }
    state.counters["lines"] = static_cast<double>(kLinesPerHour);
    state.counters["rss_bounded_MB"] = bounded;
    state.counters["rss_after_hour_MB"] = end;
    state.counters["growth_MB"] = end - bounded;
}
BENCHMARK(BM_ServiceLogFloodForAnHour)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
