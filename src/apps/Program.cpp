// Builds the program and wires the port's bytes to the receiver.
#include "apps/Program.h"

#include <algorithm>

#include "link/Link.h"

namespace vx {

Program::Program(const Edition& e, Services services)
    : edition(e), svc(services), main(*this), hyper(*this), setup(*this), firmware(*this) {
    link.device.ChooseType(e.defaultDeviceType);
    svc.port.onByte = [this](unsigned char c) { ReceiveByte(*this, c); };
    svc.port.onFailure = [this](const std::string&) { PortDied(*this); };
    svc.port.onOpenProblem = [this](int port, OpenResult, const std::string& advice) {
        PortOpenProblem(*this, port, advice);
    };
}

MsgAnswer Program::MsgBox(const std::string& text, MsgButtons buttons, MsgIcon icon,
                          const std::string& title) {
    const std::string& kind = title.empty() ? edition.programName : title;
    if (deviceDriven_ > 0 && BoxOfKindOpen(kind))
        return HoldBack(text, buttons);
    return ShowBox(kind, text, buttons, icon, title);
}

std::optional<MsgAnswer> Program::MsgBoxOfKind(const std::string& kind, const std::string& text,
                                               MsgButtons buttons, MsgIcon icon, const std::string& title) {
    if (BoxOfKindOpen(kind)) {
        HoldBack(text, buttons);
        return std::nullopt;
    }
    return ShowBox(kind, text, buttons, icon, title);
}

MsgAnswer Program::ShowBox(const std::string& kind, const std::string& text, MsgButtons buttons, MsgIcon icon,
                           const std::string& title) {
    struct Open {
        std::multiset<std::string>& open;
        std::multiset<std::string>::iterator at;
        ~Open() { open.erase(at); }
    } opened{openKinds_, openKinds_.insert(kind)};
    MessageRequest req{text, title.empty() ? edition.programName : title, buttons, icon};
    return KeepAnswer(svc.prompter.ask(req));
}

// A box not shown is closed without a choice: whoever asked, and whoever reads MsgBoxAnswer after
// it, sees the answer that goes no further, never the one a box before it was given.
MsgAnswer Program::HoldBack(const std::string& text, MsgButtons buttons) {
    return CloseUnshown("Not shown, the same box is open: ", text, buttons);
}

MsgAnswer Program::CloseUnshown(const std::string& why, const std::string& text, MsgButtons buttons) {
    hyper.AppendHyperLog(why + text + "\r\n");
    return KeepAnswer(WayOut(buttons));
}

void Program::MsgBoxLater(const std::string& text, MsgButtons buttons, MsgIcon icon, const std::string& title,
                          StillSo stillSo) {
    laterBoxes_.push_back({{}, MessageRequest{text, title, buttons, icon}, std::move(stillSo), {}});
    svc.deferred.post([this] { ShowLaterBoxes(); });
}

void Program::MsgBoxOfKindLater(const std::string& kind, const std::string& text, MsgButtons buttons,
                                MsgIcon icon, const std::string& title, StillSo stillSo) {
    const auto waiting = std::find_if(laterBoxes_.begin(), laterBoxes_.end(),
                                      [&kind](const LaterBox& b) { return b.kind == kind; });
    if (waiting != laterBoxes_.end()) {
        // The box that waits stands for this one too: it is so as long as this one is.
        waiting->stillSo = std::move(stillSo);
        HoldBack(text, buttons);
        return;
    }
    if (BoxOfKindOpen(kind)) {
        HoldBack(text, buttons);
        return;
    }
    laterBoxes_.push_back({kind, MessageRequest{text, title, buttons, icon}, std::move(stillSo), {}});
    svc.deferred.post([this] { ShowLaterBoxes(); });
}

void Program::AskLater(std::function<void()> ask) {
    laterBoxes_.push_back({{}, {}, {}, std::move(ask)});
    svc.deferred.post([this] { ShowLaterBoxes(); });
}

void Program::ShowLaterBoxes() {
    // A call that comes while one of these boxes is open leaves the rest to the loop below, which
    // shows them once that box has closed.
    if (showingLaterBoxes_)
        return;
    showingLaterBoxes_ = true;
    struct Showing {
        bool& on;
        ~Showing() { on = false; }
    } showing{showingLaterBoxes_};
    while (!laterBoxes_.empty()) {
        LaterBox box = std::move(laterBoxes_.front());
        laterBoxes_.pop_front();
        if (box.ask) {
            box.ask();
            continue;
        }
        const MessageRequest& r = box.request;
        // Its turn may come long after it was raised, behind another box: what it says is asked again.
        if (box.stillSo && !box.stillSo()) {
            CloseUnshown("Not shown, no longer so: ", r.text, r.buttons);
            continue;
        }
        if (!box.kind.empty() && BoxOfKindOpen(box.kind)) {
            HoldBack(r.text, r.buttons);
            continue;
        }
        const std::string& kind = !box.kind.empty() ? box.kind
                                  : r.title.empty() ? edition.programName
                                                    : r.title;
        ShowBox(kind, r.text, r.buttons, r.icon, r.title);
    }
}

MsgAnswer Program::KeepAnswer(MsgAnswer a) {
    shared.MsgBoxAnswer = std::to_string(static_cast<int>(a));
    return a;
}

} // namespace vx
