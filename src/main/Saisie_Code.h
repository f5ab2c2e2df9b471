// Form model of the level-code dialog: the user types the code that unlocks the level chosen in the
// Level menu.
#pragma once

#include "forms/Fields.h"

namespace vx {

class Program;

class Saisie_Code {
public:
    explicit Saisie_Code(Program& program);
    Saisie_Code(const Saisie_Code&) = delete;
    Saisie_Code& operator=(const Saisie_Code&) = delete;

    bool loaded = false;
    Control window; // caption "User Code" until the device's id arrives
    TextBox Code;
    char passwordChar = 0; // 0: the typed digits stay readable
    Button Valide_Code;

    void Form_Load();
    void Valide_Code_Click();
    void Code_KeyPress(int keyCode);
    void Form_KeyPress(int keyCode);
    void Form_Unload();

private:
    bool CodeIsRight(double typed) const;
    Program& p_;
};

} // namespace vx
