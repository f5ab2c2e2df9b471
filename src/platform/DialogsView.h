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
    // A name typed without an extension gets the request's default one before an existing file of
    // that name is asked about.
    std::optional<std::string> saveFile(const FileRequest& request) override;
    QPointer<QWidget> parent;
    // Qt's own dialog rather than the desktop's, as the tests drive it.
    bool useOwnDialog = false;
};

class QtColourDialog : public ColourDialog {
public:
    std::optional<Colour> chooseColour(Colour initial) override;
    QPointer<QWidget> parent;
};

} // namespace vx
