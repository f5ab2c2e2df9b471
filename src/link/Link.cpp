// Record builders and transmit ring (to be completed).
#include "link/Link.h"

#include "apps/Program.h"

namespace vx {

bool QueueRecord(Program&, const std::string&) { return false; }
bool QueueAlmostFull(Program&) { return false; }
bool QueueIsEmpty(const Program& p) { return p.link.ring.SendReadIndex == p.link.ring.SendWriteIndex; }
int QueueRoom(const Program&) { return 0; }
void SendNextRecord(Program&) {}
void EmptyRing(Program& p) { p.link.ring.SendReadIndex = p.link.ring.SendWriteIndex; }
void ClearLinkErrorChecks(Program&) {}
void SendIdentify(Program&) {}
void SendStartStream(Program&) {}
void SendStopStream(Program&) {}
void RequestUsageTime(Program&) {}
void RequestParameter(Program&, int, int) {}
void WriteParameter(Program&, int, const std::string&) {}
void SendCommand(Program&, int) {}
void RequestMemoryBlock(Program&, int, int) {}
void QueueParameterArea(Program&) {}
void QueueProgramArea(Program&) {}
void ReceiveByte(Program&, std::uint8_t) {}

} // namespace vx
