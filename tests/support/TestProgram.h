// A whole program, headless: in-process port, scripted dialogs, fixed clock.
#pragma once

#include "apps/Program.h"
#include "platform/InProcessPort.h"
#include "support/ScriptedPrompter.h"

namespace vx::test {

struct TestProgram {
    // `realBoxes`, when given, shows the message boxes in place of the scripted prompter, and
    // `realFiles` the file dialogs in place of the scripted ones.
    explicit TestProgram(const Edition& edition = ThirdGenerationEdition(), Prompter* realBoxes = nullptr,
                         FileDialogs* realFiles = nullptr)
        : program(edition, Services{port, realBoxes ? *realBoxes : prompter, realFiles ? *realFiles : files,
                                    colours, clock, deferred}) {}
    InProcessPort port;
    ScriptedPrompter prompter;
    ScriptedFiles files;
    ScriptedColours colours;
    FixedClock clock;
    // Boxes raised inside a tick wait here until the test lets the event loop run them.
    HeldCalls deferred;
    Program program;
};

// What the tests write in place of an identification record: the linked device's identity as `change`
// leaves it, taken as an identification takes it.
template <typename Change> void IdentifiedAs(Program& p, Change change) {
    DeviceIdentity id = p.link.identity();
    change(id);
    p.link.device.Identified(id);
}

} // namespace vx::test
