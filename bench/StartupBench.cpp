// Start-up of the main window until it has been painted once, offscreen, and the cost of a monitor
// tick when nothing changed.
#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>

#include "main/MainView.h"
#include "support/TestProgram.h"

namespace {

// Builds the application once, on first call, for every benchmark in this program; widgets and
// grab() need it to exist first. setenv with overwrite 0 keeps any platform the caller already
// set.
QApplication& App() {
    static int argc = 1;
    static char name[] = "bench_Startup";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QApplication app(argc, argv);
    return app;
}

// Each iteration builds a fresh program and main window, loads it, shows it and grabs one paint.
// Destruction is paused out, so only start-up to first paint is timed.
void BM_StartupToFirstPaint(benchmark::State& state) {
    App();
    for (auto _ : state) {
        auto tp = std::make_unique<vx::test::TestProgram>();
        auto view = std::make_unique<vx::MainView>(tp->program);
        tp->program.main.Form_Load();
        view->show();
        QPixmap painted = view->grab();
        benchmark::DoNotOptimize(painted.cacheKey());
        state.PauseTiming();
        // The view goes before the TestProgram because it refers to that program.
        view.reset();
        tp.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartupToFirstPaint)->Unit(benchmark::kMillisecond);

void BM_QuietMonitorTick(benchmark::State& state) {
    App();
    vx::test::TestProgram tp;
    vx::MainView view(tp.program);
    tp.program.main.Form_Load();
    view.show();
    // One untimed tick first, so the loop times only ticks where nothing changed; processEvents
    // adds the events each tick posts.
    tp.program.main.Timer1_Timer();
    for (auto _ : state) {
        tp.program.main.Timer1_Timer();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_QuietMonitorTick)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
