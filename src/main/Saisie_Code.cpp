// The level-code dialog: asks the device for its user code id, then checks the typed code against
// the level chosen in the Level menu.
#include "main/Saisie_Code.h"

#include "apps/Program.h"
#include "base/NumberText.h"
#include "link/Link.h"

namespace vx {

Saisie_Code::Saisie_Code(Program& program) : p_(program) {
    window.setCaption("User Code");
    window.setVisible(false);
    Code.setText("Code");
    Valide_Code.setCaption("Enter");
    Valide_Code.onClick = [this] { Valide_Code_Click(); };
}

void Saisie_Code::Form_Load() {
    loaded = true;
    window.setCaption("User Code");
    RequestMemoryBlock(p_, Saturate<int>(static_cast<double>(p_.link.identity().DeviceSerial) + 0x1000), 2);
    window.setVisible(true);
    Code.setText("");
    passwordChar = p_.main.RequestedLevel == 4 ? 'X' : 0;
}

bool Saisie_Code::CodeIsRight(double typed) const {
    const Edition& e = p_.edition;
    int level = p_.main.RequestedLevel;
    if (level == 4)
        return typed == static_cast<double>(e.masterCode);
    if (level < 1 || level > 3)
        return false;
    long long expected =
        (static_cast<long long>(p_.shared.UserCodeId) * 31 + static_cast<long long>(e.levelCodeKey) * level) %
        100000;
    if (expected < 0)
        expected += 100000;
    return typed == static_cast<double>(expected);
}

void Saisie_Code::Valide_Code_Click() {
    int level = p_.main.RequestedLevel;
    // A code with no number in it is wrong, never the code 0 that some user code ids expect.
    const std::optional<double> typed = LeadingNumberIfAny(Code.text());
    if (typed && CodeIsRight(*typed)) {
        if (level >= 1 && level <= 3) {
            QueueParameterArea(p_);
            if (const ParameterInfo* row = p_.edition.parameterMap().find(Param::UserLevel))
                WriteParameter(p_, row->address, std::string(1, static_cast<char>(level)));
            p_.shared.UserLevel = level;
            p_.main.ApplyUserLevel();
        } else {
            // The Master item applies the level once the dialog has closed.
            p_.shared.UserLevel = 4;
        }
    } else {
        p_.MsgBox("Wrong Code");
        if (level >= 1 && level <= 3)
            p_.main.ApplyUserLevel();
    }
    Form_Unload();
}

void Saisie_Code::Code_KeyPress(int keyCode) {
    if (keyCode == 13)
        Valide_Code_Click();
    else if (keyCode == 27)
        Form_Unload();
}

void Saisie_Code::Form_KeyPress(int keyCode) {
    if (keyCode == 27)
        Form_Unload();
}

void Saisie_Code::Form_Unload() {
    if (!loaded)
        return;
    loaded = false;
    window.setVisible(false);
    if (p_.svc.windows)
        p_.svc.windows->close(WindowId::LevelCode);
}

} // namespace vx
