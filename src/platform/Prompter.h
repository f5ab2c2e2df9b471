// Message boxes and the common dialogs, behind interfaces so that every rule that asks the user
// something runs headless in tests.
#pragma once

#include <optional>
#include <string>

#include "forms/Fields.h"

namespace vx {

enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class MsgIcon { None, Critical, Question, Exclamation, Information };
// The numbers are the answers' codes as the program stores them in MsgBoxAnswer.
enum class MsgAnswer { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

struct MessageRequest {
    std::string text;
    std::string title; // never empty here: the caller puts the program's title in
    MsgButtons buttons = MsgButtons::Ok;
    MsgIcon icon = MsgIcon::None;
};

// The answer of a box closed without a choice (its close box or Escape where it offers Cancel or only
// OK, or a box that went with its window): the one that goes no further.
inline MsgAnswer WayOut(MsgButtons buttons) {
    switch (buttons) {
    case MsgButtons::Ok:
        return MsgAnswer::Ok;
    case MsgButtons::YesNo:
        return MsgAnswer::No;
    case MsgButtons::AbortRetryIgnore:
        return MsgAnswer::Abort;
    case MsgButtons::OkCancel:
    case MsgButtons::YesNoCancel:
    case MsgButtons::RetryCancel:
        break;
    }
    return MsgAnswer::Cancel;
}

class Prompter {
public:
    virtual ~Prompter() = default;
    virtual MsgAnswer ask(const MessageRequest& request) = 0;
};

struct FileRequest {
    std::string title;
    std::string filter; // "Data files (*.DA1)|*.DA1|All files (*.*)|*.*"
    std::string initialDir;
    std::string fileName; // proposed name
    std::string defaultExt;
};

class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // The chosen path, or nothing when the user cancelled.
    virtual std::optional<std::string> openFile(const FileRequest& request) = 0;
    virtual std::optional<std::string> saveFile(const FileRequest& request) = 0;
};

class ColourDialog {
public:
    virtual ~ColourDialog() = default;
    virtual std::optional<Colour> chooseColour(Colour initial) = 0;
};

} // namespace vx
