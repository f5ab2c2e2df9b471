// Scripted dialogs for headless tests.
#include "support/ScriptedPrompter.h"

namespace vx::test {

// The request is recorded before whileOpen runs, so a callback can already see it in asked;
// scripted answers come first, then OK for an OK-only box, otherwise defaultAnswer.
MsgAnswer ScriptedPrompter::ask(const MessageRequest& request) {
    asked.push_back(request);
    if (whileOpen)
        whileOpen();
    if (!script.empty()) {
        MsgAnswer a = script.front();
        script.pop_front();
        return a;
    }
    return request.buttons == MsgButtons::Ok ? MsgAnswer::Ok : defaultAnswer;
}

namespace {
// Takes the front answer off the queue; an empty queue gives none, just as a scripted none does.
std::optional<std::string> Next(std::deque<std::optional<std::string>>& q) {
    if (q.empty())
        return std::nullopt;
    auto a = q.front();
    q.pop_front();
    return a;
}
} // namespace

std::optional<std::string> ScriptedFiles::openFile(const FileRequest& r) {
    opened.push_back(r);
    if (whileOpen)
        whileOpen();
    return Next(openAnswers);
}

std::optional<std::string> ScriptedFiles::saveFile(const FileRequest& r) {
    saved.push_back(r);
    if (whileOpen)
        whileOpen();
    return Next(saveAnswers);
}

// The starting colour is ignored; answers come only from the queue, none once it is empty.
std::optional<Colour> ScriptedColours::chooseColour(Colour) {
    if (answers.empty())
        return std::nullopt;
    auto a = answers.front();
    answers.pop_front();
    return a;
}

} // namespace vx::test
