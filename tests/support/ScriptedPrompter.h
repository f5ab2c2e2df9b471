// Test doubles for message boxes and dialogs: they answer from a script and record what was asked.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/Prompter.h"

namespace vx::test {

class ScriptedPrompter : public Prompter {
public:
    MsgAnswer ask(const MessageRequest& request) override;
    // Answers given in order; when the script runs out, OK for an OK box, else the default answer.
    std::deque<MsgAnswer> script;
    MsgAnswer defaultAnswer = MsgAnswer::No;
    std::vector<MessageRequest> asked;
    // Runs while a box is "open": lets a test deliver bytes or tick timers behind a message box.
    std::function<void()> whileOpen;
};

// The texts of the boxes asked so far, in order.
inline std::vector<std::string> AskedTexts(const ScriptedPrompter& prompter) {
    std::vector<std::string> texts;
    for (const MessageRequest& r : prompter.asked)
        texts.push_back(r.text);
    return texts;
}

class ScriptedFiles : public FileDialogs {
public:
    std::optional<std::string> openFile(const FileRequest& r) override;
    std::optional<std::string> saveFile(const FileRequest& r) override;
    std::deque<std::optional<std::string>> openAnswers, saveAnswers;
    std::vector<FileRequest> opened, saved;
    // Runs while a dialog is "open", as the prompter's does.
    std::function<void()> whileOpen;
};

class ScriptedColours : public ColourDialog {
public:
    std::optional<Colour> chooseColour(Colour) override;
    std::deque<std::optional<Colour>> answers;
};

// A date and time that stay as set, and a steady clock that moves only when the test moves it.
class FixedClock : public Clock {
public:
    DateTime now() const override { return time; }
    long long steadyMs() const override { return ms; }
    void advance(int by) { ms += by; }
    DateTime time{2026, 12, 14, 10, 30, 0};
    long long ms = 0;
};

} // namespace vx::test
