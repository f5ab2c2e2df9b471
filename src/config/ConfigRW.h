// Reading and writing the device's configuration from and to the setup window's controls.
#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace vx {

class Program;

// One parameter read: address and byte count.
using ParameterRequest = std::pair<int, int>;

// The read requests for the marked items (every item when readAll), in the device's reading order.
// Addresses in `leaveOut` are not asked for (items the writer could not send stay marked).
std::vector<ParameterRequest> ConfigurationReadRequests(const Program& p, bool readAll,
                                                        const std::set<int>& leaveOut = {});

// One record of a planned configuration write.
struct Outgoing {
    enum class Kind { Record, Write, Command };
    Kind kind;
    std::string text; // the record, or the data bytes of a write
    int number = 0;   // the parameter address of a write, the code of a command
};

// The records of a configuration write, in order, and the items left out: by address (none of them
// is read back), and by the names the user is told, those whose values do not fit apart from those
// whose fields show no value (a blank, a design word, a list with no choice) and those the window's
// read asked for and no reply filled (which are read back).
struct ConfigurationWrite {
    std::vector<Outgoing> items;
    std::set<int> skipped;
    std::vector<std::string> skippedNames;
    std::vector<std::string> noValueNames;
    std::vector<std::string> notReadNames;
};
// The writes of the marked items (every item when writeAll), from the configuration-memory select
// on; the bit rate's bytes come from the edition.
ConfigurationWrite PlanConfigurationWrite(const Program& p, bool writeAll);
void QueueConfigurationWrite(Program& p, const ConfigurationWrite& write);
// "These values are out of range ...", "These fields show no value ..." and "These fields were not
// read ...", in one box, when any item was left out.
void ShowSkippedItems(Program& p, const ConfigurationWrite& write);

// Queues the read requests and sets the window caption; without a link shows the no-device message.
void ReadConfiguration(Program& p, bool readAll);
// Queues the writes of the marked items (every item when writeAll), their read-back and command 3.
// Nothing is queued, and the user is told, when the ring lacks room for them and `roomAfter` more
// records that must follow them; false then and without a link. `tableNotRead`: the table that was
// to go with them is left out, as the window's read did not fill it, and named among its fields.
bool WriteConfiguration(Program& p, bool writeAll, int roomAfter = 0, bool tableNotRead = false);

// The window caption "SETUP ( Vexilo S/N  1234 )" that a configuration read sets.
void SetSetupCaption(Program& p);
// Queues every request, or none when the ring lacks room for them and `alsoQueued` more records.
bool QueueRequestsWhole(Program& p, const std::vector<ParameterRequest>& requests, int alsoQueued);
// Said when a whole sequence did not fit into the transmit ring and nothing of it was queued.
void ShowRingFullMessage(Program& p);

// Whether the window holds every block of the table that its write would send: one its read asked for
// and no reply filled shows the factory table, not the device's.
bool TableHeld(const Program& p);
// The table write's records and read requests, queued whole or not at all; nothing, and the user is
// told, while the window does not hold the table.
void WriteTables(Program& p);
// How many records WriteTables would queue now.
int TableWriteRecordCount(const Program& p);
void ReadTables(Program& p);

} // namespace vx
