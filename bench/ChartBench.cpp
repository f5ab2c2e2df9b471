// Chart speed: a full redraw of a full ring into an image, one live segment, and a full data file
// written to disk (its text and the atomic save) and read back from disk (reading and parsing).
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include "base/TextFile.h"
#include "chart/Chart.h"
#include "chart/ChartView.h"
#include "config/ChannelTable.h"
#include "support/TempDir.h"
#include "support/TestProgram.h"

namespace vx {
namespace {

// A full ring with every trace shown on a 1000 by 400 chart.
struct FullChart {
    FullChart() : chart(colours::Black), strip(colours::ButtonFace) {
        Program& p = t.program;
        ConnectChartControls(p);
        for (int k = 1; k <= 13; ++k)
            ParseChannelLine(p.config, k, DefaultChannelLine(k));
        p.link.device.ChooseType("KMV");
        chart.resize(1000, 400);
        strip.resize(1000, 16);
        p.chart.Oscillo = &chart;
        p.chart.CtrlZoom = &strip;
        p.chart.TimeBaseSamples = 1000;
        p.chart.RecordPaused = true;
        p.main.OptionChOscillo[1].setValue(true);
        for (auto& box : p.main.ShowCanal)
            box.setValue(1);
        for (long i = 0; i < SampleRingSize; ++i) {
            LiveValues& v = p.link.live;
            v.LiveRichness = static_cast<int>((i * 7) % 1800);
            v.LiveVout = static_cast<int>((i * 3) % 5000);
            for (int k = 0; k < 5; ++k)
                v.LiveChannel[static_cast<size_t>(k)] = static_cast<int>((i * (k + 2)) % 5000);
            ++p.chart.SampleCount;
            AddSample(p);
        }
        p.chart.ViewStart = 0;
        p.chart.ViewEnd = SampleRingSize;
    }
    test::TestProgram t;
    ImageCanvas chart;
    ImageCanvas strip;
};

FullChart& Shared() {
    static FullChart full;
    return full;
}

void BM_RedrawChartOfAFullRing(benchmark::State& state) {
    FullChart& f = Shared();
    for (auto _ : state) {
        UpdateZoomBand(f.t.program);
        RedrawChart(f.t.program);
        benchmark::DoNotOptimize(f.chart.image().constBits());
    }
}
BENCHMARK(BM_RedrawChartOfAFullRing)->Unit(benchmark::kMillisecond);

void BM_DrawOneLiveSegment(benchmark::State& state) {
    FullChart& f = Shared();
    f.t.program.chart.ViewStart = SampleRingSize - 1000;
    long i = SampleRingSize - 1000;
    for (auto _ : state) {
        DrawSampleSegment(f.t.program, i, i + 1);
        if (++i >= SampleRingSize - 1)
            i = SampleRingSize - 1000;
    }
    benchmark::DoNotOptimize(f.chart.image().constBits());
    f.t.program.chart.ViewStart = 0;
}
BENCHMARK(BM_DrawOneLiveSegment)->Unit(benchmark::kMicrosecond);

// What Save does: the file's text and the atomic save to disk, flushes included.
void BM_SaveFullDataFileToDisk(benchmark::State& state) {
    FullChart& f = Shared();
    test::TempDir dir;
    const std::string path = dir.file("full.DA1");
    for (auto _ : state) {
        SaveResult saved = SaveFileAtomic(path, FormatDataFile(f.t.program));
        if (!saved)
            state.SkipWithError(saved.error.c_str());
    }
}
BENCHMARK(BM_SaveFullDataFileToDisk)->Unit(benchmark::kMillisecond);

// What Open does after its dialog: reading the file from disk and loading it into the ring.
void BM_OpenFullDataFileFromDisk(benchmark::State& state) {
    FullChart& f = Shared();
    test::TempDir dir;
    const std::string path = dir.file("full.DA1");
    if (!SaveFileAtomic(path, FormatDataFile(f.t.program)))
        state.SkipWithError("the data file could not be written");
    test::TestProgram reader;
    for (auto _ : state) {
        FileBytes file = ReadFileChecked(path);
        DataFileReadResult r = vx::ReadDataFile(reader.program, file.bytes);
        benchmark::DoNotOptimize(r.samplesRead);
    }
}
BENCHMARK(BM_OpenFullDataFileFromDisk)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace vx

int main(int argc, char** argv) {
    // Text is measured with the platform's fonts, so a (windowless) application must exist.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
