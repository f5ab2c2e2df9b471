// The sample ring, the chart's view and the recording flags.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vx {

struct ChartState {
    bool Recording = false;
    bool RecordPaused = false;
    bool DataNotSaved = false;
    bool DataFileOpened = false;
    bool BufferWrapped = false;
    long SampleCount = 0;
    long OldestSampleIndex = 0;
    long SampleWriteIndex = 0;
    long TimeBaseSamples = 0;
    long ViewStart = 0, ViewEnd = 0, ZoomStart = 0, ZoomEnd = 0;
    std::string DataFileName = "default.DA1";
};

} // namespace vx
