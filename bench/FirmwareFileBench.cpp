// Checking a firmware file when it is chosen: a 1 MB image of 16-byte records, from the file on disk
// and from bytes already read, in bytes per second.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "link/Codec.h"
#include "service/FirmwareFile.h"
#include "support/TempDir.h"

namespace {

// About 1 MB of data records and the end record, CR LF after each line.
std::string Image() {
    std::string bytes;
    for (int k = 0; bytes.size() < 1024 * 1024; ++k) {
        std::string line = ":10" + vx::HexWordOf((16 * k) & 0xFFFF) + "00";
        for (int i = 0; i < 16; ++i)
            line += vx::HexByteOf((k * 7 + i) % 256);
        bytes += line + vx::RecordChecksum(line) + "\r\n";
    }
    return bytes + vx::kFirmwareEndRecord + "\r\n";
}

void BM_CheckFirmwareBytes(benchmark::State& state) {
    const std::string bytes = Image();
    for (auto _ : state)
        benchmark::DoNotOptimize(vx::FirstBadFirmwareLine(bytes));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_CheckFirmwareBytes)->Unit(benchmark::kMillisecond);

// What choosing the file costs: reading it and checking it.
void BM_OpenFirmwareFile(benchmark::State& state) {
    vx::test::TempDir dir;
    const std::string path = dir.file("image.QX3");
    const std::string bytes = Image();
    std::ofstream(path, std::ios::binary) << bytes;
    for (auto _ : state) {
        vx::FirmwareFile f;
        if (f.open(path).outcome != vx::FirmwareFile::Opened::Ok)
            state.SkipWithError("the image was refused");
        benchmark::DoNotOptimize(f.length());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_OpenFirmwareFile)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
