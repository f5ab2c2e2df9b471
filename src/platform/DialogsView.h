// The real message boxes, file dialogs and colour dialog, on Qt.
#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/Prompter.h"

namespace vx {

// A modal QMessageBox; texts are Windows-1252 bytes from the core.
class MessageBoxPrompter : public Prompter {
public:
    MsgAnswer ask(const MessageRequest& request) override;
    // The window the boxes belong to (none: the active window).
    QPointer<QWidget> parent;
};

class QtFileDialogs : public FileDialogs {
public:
    std::optional<std::string> openFile(const FileRequest& request) override;
    std::optional<std::string> saveFile(const FileRequest& request) override;
    QPointer<QWidget> parent;
};

class QtColourDialog : public ColourDialog {
public:
    std::optional<Colour> chooseColour(Colour initial) override;
    QPointer<QWidget> parent;
};

} // namespace vx
