// Form model of the setup window.
#pragma once

#include "forms/Fields.h"

namespace vx {

class Program;

class VexiSetup {
public:
    explicit VexiSetup(Program& program);

    bool loaded = false;
    Control window;

    void ShowNoDeviceMessage();
    void ApplyUserLevelToSetup();

private:
    Program& p_;
};

} // namespace vx
