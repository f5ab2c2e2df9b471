// The setup window: opening it (the load, then the view built and painted once, no device) and one
// refresh of each grid with the window shown.
#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>

#include "apps/Program.h"
#include "config/ChannelTable.h"
#include "config/SetupGrids.h"
#include "setup/VexiSetupView.h"
#include "support/TestProgram.h"

namespace {

QApplication& App() {
    static int argc = 1;
    static char name[] = "bench_SetupWindow";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QApplication app(argc, argv);
    return app;
}

void Prepare(vx::Program& p) {
    p.link.device.ChooseType("QX3");
    for (int k = 1; k <= 13; ++k)
        vx::ParseChannelLine(p, k, vx::DefaultChannelLine(k));
}

void BM_SetupOpenWithoutDeviceToFirstPaint(benchmark::State& state) {
    App();
    vx::test::TestProgram tp;
    Prepare(tp.program);
    for (auto _ : state) {
        tp.program.setup.Form_Load();
        auto view = std::make_unique<vx::VexiSetupView>(tp.program);
        view->show();
        QPixmap painted = view->grab();
        benchmark::DoNotOptimize(painted.cacheKey());
        state.PauseTiming();
        tp.program.shared.SetupModified = false;
        view->done(0);
        view.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SetupOpenWithoutDeviceToFirstPaint)->Unit(benchmark::kMillisecond);

// One refresh of a grid in a new colour state, and the events it posts (the repaint among them).
void BM_SetupGridRefresh(benchmark::State& state, bool can) {
    App();
    vx::test::TestProgram tp;
    Prepare(tp.program);
    tp.program.setup.Form_Load();
    vx::VexiSetupView view(tp.program);
    view.show();
    QApplication::processEvents();
    for (auto _ : state) {
        if (can)
            vx::RefreshCanGrid(tp.program, 1 + static_cast<int>(state.iterations() % 3));
        else
            vx::RefreshConversionGrid(tp.program, 1 + static_cast<int>(state.iterations() % 3));
        QApplication::processEvents();
    }
}
BENCHMARK_CAPTURE(BM_SetupGridRefresh, CanGrid, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SetupGridRefresh, TableGrid, false)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
