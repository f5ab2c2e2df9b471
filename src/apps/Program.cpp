// Builds the program and wires the port's bytes to the receiver.
#include "apps/Program.h"

#include "link/Link.h"

namespace vx {

Program::Program(const Edition& e, Services services)
    : edition(e), svc(services), main(*this), hyper(*this), setup(*this), firmware(*this) {
    link.identity.DeviceType = e.defaultDeviceType;
    svc.port.onByte = [this](unsigned char c) { ReceiveByte(*this, c); };
    svc.port.onFailure = [this](const std::string&) { PortDied(*this); };
    svc.port.onOpenProblem = [this](int, OpenResult, const std::string& advice) {
        PortOpenProblem(*this, advice);
    };
}

MsgAnswer Program::MsgBox(const std::string& text, MsgButtons buttons, MsgIcon icon,
                          const std::string& title) {
    MessageRequest req{text, title.empty() ? edition.programName : title, buttons, icon};
    MsgAnswer a = svc.prompter.ask(req);
    shared.MsgBoxAnswer = std::to_string(static_cast<int>(a));
    return a;
}

std::optional<MsgAnswer> Program::MsgBoxOfKind(const std::string& kind, const std::string& text,
                                               MsgButtons buttons, MsgIcon icon, const std::string& title) {
    if (!openKinds_.insert(kind).second) {
        hyper.AppendHyperLog("Not shown, the same box is open: " + text + "\r\n");
        return std::nullopt;
    }
    struct Close {
        std::set<std::string>& open;
        const std::string& kind;
        ~Close() { open.erase(kind); }
    } close{openKinds_, kind};
    return MsgBox(text, buttons, icon, title);
}

} // namespace vx
