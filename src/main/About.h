// Form model of the About box: the release notes of the program, newest first.
#pragma once

#include "forms/Fields.h"

namespace vx {

class Program;

class About {
public:
    explicit About(Program& program);
    About(const About&) = delete;
    About& operator=(const About&) = delete;

    bool loaded = false;
    Control window; // caption "About"
    TextBox ReleaseNote;

    void Form_Load();
    void Form_Unload();

private:
    Program& p_;
};

} // namespace vx
