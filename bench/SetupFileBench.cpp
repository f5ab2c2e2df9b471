// Writing a setup file from an open setup window and saving it to disk, and reading it back from disk
// into the window.
#include <benchmark/benchmark.h>

#include "apps/Program.h"
#include "base/TextFile.h"
#include "setup/SetupFile.h"
#include "setup/SetupFixture.h"
#include "support/TempDir.h"
#include "support/TestProgram.h"

namespace {

void BM_WriteAndSaveSetupFile(benchmark::State& state) {
    vx::test::TestProgram tp;
    vx::test::OpenSetupWindow(tp.program, "QX3", 2);
    vx::test::TempDir dir;
    tp.program.shared.SetupFilePath = dir.file("Bench.VXP");
    // The Save command: the 38 lines, the atomic save with its flushes, the grid painted as saved.
    for (auto _ : state) {
        tp.program.shared.SetupModified = true;
        tp.program.setup.Save_Click();
        benchmark::DoNotOptimize(tp.program.shared.SetupModified);
    }
}
BENCHMARK(BM_WriteAndSaveSetupFile)->Unit(benchmark::kMillisecond);

void BM_ReadSetupFileFromDisk(benchmark::State& state) {
    vx::test::TestProgram tp;
    vx::test::OpenSetupWindow(tp.program, "QX3", 2);
    vx::test::TempDir dir;
    const std::string path = dir.file("Bench.VXP");
    vx::SaveFileAtomic(path, vx::WriteSetupFile(tp.program));
    for (auto _ : state) {
        vx::FileBytes file = vx::ReadFileChecked(path);
        vx::SetupReadResult r = vx::ReadSetupFile(tp.program, file.bytes);
        benchmark::DoNotOptimize(r.complete);
    }
}
BENCHMARK(BM_ReadSetupFileFromDisk)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
