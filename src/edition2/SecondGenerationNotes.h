// The second-generation program's release notes, as the About box shows them.
#pragma once

#include <string>

namespace vx {

std::string SecondGenerationReleaseNotes();

} // namespace vx
