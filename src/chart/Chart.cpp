// Chart and recording (to be completed).
#include "chart/Chart.h"

#include "apps/Program.h"

namespace vx {

void AddSample(Program&) {}
void DrawSampleSegment(Program&, long, long) {}
void StartRecording(Program&) {}
void StopRecording(Program&) {}
void ApplyZoomWindow(Program&) {}
void ResetChart(Program&) {}
void RedrawChart(Program&) {}
void DirectoryOfPath(const std::string& path, std::string& folder) {
    auto pos = path.find_last_of("\\/");
    folder = pos == std::string::npos ? std::string() : path.substr(0, pos);
}

} // namespace vx
