// Chart and recording procedures used by the link and the main window.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "chart/ChartState.h"

namespace vx {

class Program;

void AddSample(Program& p);
void DrawSampleSegment(Program& p, long i, long j);
void StartRecording(Program& p);
void StopRecording(Program& p);
// After an identification: when the ring holds samples of another device than the one that
// identified, a recording ends as Stop ends it, and the samples keep the channel definitions they were
// converted with.
void KeepSamplesWithTheirDevice(Program& p);
void ApplyZoomWindow(Program& p);
void ResetChart(Program& p);
void RedrawChart(Program& p);
// The folder part of a path, without its last "\" or "/" separated part and without a trailing separator.
void DirectoryOfPath(const std::string& path, std::string& folder);

// Sample ring
void ClearSamples(Program& p, long first, long last);
void ShowDataMemoryUsed(Program& p);

// Drawing. ScaleToPixel maps value from lo..hi onto p0..p1, held to -32768..32767 and rounded down;
// hi equal to lo is widened to lo + 1 in the caller's variable.
int ScaleToPixel(double value, double lo, double& hi, double p0, std::int16_t p1);
int ScaleToPixel(double value, double lo, long& hi, double p0, std::int16_t p1);
void DrawChartAxes(Program& p);
void RedrawTraces(Program& p);
void UpdateZoomBand(Program& p);
void DrawCursor(Program& p, long& pos);
void ShowCursorValues(Program& p, long& pos);

// Recording
void PauseRecording(Program& p);
void DisableToolbarButton(Program& p, const std::string& key);
void EnableToolbarButton(Program& p, const std::string& key);

// Time base: the combo's texts in order, and the view width in samples of one text (exact match).
const std::vector<std::string>& TimeBaseTexts();
std::optional<long> TimeBaseSamplesFor(const std::string& text);

// The file of the chart's pan or zoom pointer in the program folder (empty for the default pointer).
std::string ChartPointerFile(const Program& p, ChartPointer pointer);

// Data files: the whole file's bytes from the ring and the channel table, and the reader.
std::string FormatDataFile(Program& p);
enum class DataFileStatus { Empty, Refused, Complete, Stopped };
struct DataFileReadResult {
    DataFileStatus status = DataFileStatus::Empty;
    long samplesRead = 0;
    long stoppedAtLine = 0; // 1-based line of the file that ended the reading (Stopped only)
    // Stopped because the ring was full while sample lines remained (stoppedAtLine is the first).
    bool moreThanTheRingHolds = false;
    // Stopped at a last line without its line end: the file may be cut there (stoppedAtLine is it).
    bool lastLineCut = false;
};
// Loads a data file's bytes into the ring, channels 1 to 4 and the first four trace boxes. An empty
// or refused file changes nothing; a malformed line, a number beyond a double's range, a last line
// without its line end, or a sample line past the ring's 65000 ends the reading and keeps what came
// before it.
DataFileReadResult ReadDataFile(Program& p, const std::string& bytes);

// Gives the main window's chart, trace, time-base and data-file controls their handlers.
void ConnectChartControls(Program& p);

} // namespace vx
