// The sample ring, the chart's view and the recording flags.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "chart/Canvas.h"
#include "chart/SampleSource.h"

namespace vx {

constexpr long SampleRingSize = 65000;
constexpr long SamplesPerSecond = 50;

// One live sample; the field order is also the column order of a data file's sample lines.
struct SampleRecord {
    std::int16_t Vout = 0;     // mV
    std::int16_t Richness = 0; // x 1000
    std::int32_t O2 = 0;       // % x 100
    std::int32_t Lambda = 0;   // x 1000
    std::int32_t AFR = 0;      // x 100
    std::int16_t TProbe = 0;   // degrees C
    std::int16_t Vs = 0;       // mV
    std::uint8_t Diag = 0;
    std::int32_t Can1 = 0, Can2 = 0, Can3 = 0, Can4 = 0, Vin = 0; // steps of 10^-Dec of their channel
    bool operator==(const SampleRecord&) const = default;
};

// Where the recording start's questions about the samples held stand. A start that a device's reply
// sets off asks once that reply has been handled (waiting), so that the receiver, the monitor tick and
// the new device's data go on behind the question; while the questions are asked, nothing the device
// sets off starts or stops the recording: the user's answer decides.
class RecordingStartQuestion {
public:
    bool asking() const { return stage_ == Stage::Asking; }
    bool waiting() const { return stage_ == Stage::Waiting; }
    // A start the device set off is to ask later; false when a start waits or asks already.
    bool wait() {
        if (stage_ != Stage::None)
            return false;
        stage_ = Stage::Waiting;
        return true;
    }
    // The questions are asked now, in place of a start that waited.
    void ask() { stage_ = Stage::Asking; }
    // Nothing asked and nothing waiting: the questions were answered, or a start or stop took the place
    // of the start that waited.
    void settle() { stage_ = Stage::None; }

private:
    enum class Stage { None, Waiting, Asking };
    Stage stage_ = Stage::None;
};

// The current data file, and whether a plain Save writes to it without asking. Only a file the user
// chose, saved by Save As or read whole by Open, is written so. The name the program gives at start-up
// and at New is only a name, which a file saved earlier may well carry, and a file read only in part
// would lose the rest of it: Save asks for a name there, as Save As does, with its question before a
// file is replaced.
class CurrentDataFile {
public:
    const std::string& path() const { return path_; }
    bool savesWithoutAsking() const { return kind_ == Kind::Chosen; }
    bool readInPart() const { return kind_ == Kind::ReadInPart; }
    // The name the program gives.
    void Name(std::string path) { Take(std::move(path), Kind::Named); }
    // A file the user chose and the ring now holds whole.
    void Choose(std::string path) { Take(std::move(path), Kind::Chosen); }
    // A file the user chose that was read only in part.
    void ChooseReadInPart(std::string path) { Take(std::move(path), Kind::ReadInPart); }

private:
    enum class Kind { Named, Chosen, ReadInPart };
    void Take(std::string path, Kind kind) {
        path_ = std::move(path);
        kind_ = kind;
    }
    std::string path_ = "default.DA1";
    Kind kind_ = Kind::Named;
};

// The pointer the chart shows: the skin loads the pan and zoom pointers from their files.
enum class ChartPointer { Default, Pan, Zoom };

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
    CurrentDataFile DataFile;

    // Slots 0..64999 hold the ring; the extra slot is never written by recording.
    std::vector<SampleRecord> Samples = std::vector<SampleRecord>(SampleRingSize + 1);
    // The device the ring's samples are of.
    SampleSource Source;

    long CursorSample = 0;
    long DragStart = 0;
    std::int16_t ZoomBandLeft = 0, ZoomBandRight = 0;
    bool AfrColumnPresent = false;
    ChartPointer OscilloPointer = ChartPointer::Default;
    // The start's questions about the samples held, and the New and Save As they run.
    RecordingStartQuestion StartQuestion;

    // The surfaces of the chart and of the zoom strip under it; none in a headless program.
    Canvas* Oscillo = nullptr;
    Canvas* CtrlZoom = nullptr;
};

} // namespace vx
