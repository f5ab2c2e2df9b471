// The settings file's line that only the second-generation program keeps: the fuel's
// hydrogen-to-carbon ratio "[HC]:", written after "[VXP]:".
#pragma once

#include <string>

namespace vx {

class Program;

// The "[HC]:" test of the settings reader, run on every line between the "[VXP]:" and "[STOICHIO]:"
// tests. The key may stand anywhere in the line; its value is read after the line's first five
// characters, and text without a number gives 0. The A/F caption is refreshed with the ratio in force.
void ReadHcRatioSetting(Program& p, const std::string& line);

// The line that keeps the ratio, " 2" for 2.0.
std::string HcRatioSettingLine(const Program& p);

} // namespace vx
