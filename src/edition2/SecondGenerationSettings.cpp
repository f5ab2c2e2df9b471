// Reading and writing the second-generation settings line "[HC]:".
#include "edition2/SecondGenerationSettings.h"

#include <optional>
#include <string_view>

#include "apps/Program.h"
#include "base/NumberText.h"

namespace vx {

namespace {
constexpr std::string_view kHcKey = "[HC]:";
}

void ReadHcRatioSetting(Program& p, const std::string& line) {
    if (line.find(kHcKey) == std::string::npos)
        return;
    const std::string_view value =
        line.size() > kHcKey.size() ? std::string_view(line).substr(kHcKey.size()) : std::string_view();
    // A number beyond a double's range is no ratio, as for the stoichiometric ratio: the one in force
    // stays rather than be written back as an infinity.
    if (std::optional<double> ratio = LeadingNumberInRange(value))
        p.shared.HCRatio = *ratio;
    p.main.UpdateAfLabel();
}

std::string HcRatioSettingLine(const Program& p) {
    return std::string(kHcKey) + NumberText(p.shared.HCRatio);
}

} // namespace vx
