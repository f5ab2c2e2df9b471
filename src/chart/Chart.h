// Chart and recording procedures used by the link and the main window.
#pragma once

#include <string>

namespace vx {

class Program;

void AddSample(Program& p);
void DrawSampleSegment(Program& p, long i, long j);
void StartRecording(Program& p);
void StopRecording(Program& p);
void ApplyZoomWindow(Program& p);
void ResetChart(Program& p);
void RedrawChart(Program& p);
// The folder part of a path, without its last "\" or "/" separated part and without a trailing separator.
void DirectoryOfPath(const std::string& path, std::string& folder);

} // namespace vx
