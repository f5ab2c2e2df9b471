// COM-port search, link buttons, streaming switch and usage-time poll.
#include "apps/Program.h"

namespace vx {

void Main::Timer2_Timer() {}
void Main::Timer_SearchPort_Timer() {}
void Main::SearchPort_Click() {}

} // namespace vx
