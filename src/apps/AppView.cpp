// The Qt application around one Program: platform services, the main window, the event loop.
#include "apps/AppView.h"

#include <QApplication>
#include <QMessageBox>

#include "apps/Program.h"
#include "base/TextFile.h"
#include "main/MainView.h"
#include "platform/InProcessPort.h"

namespace vx {

namespace {

class MessageBoxPrompter : public Prompter {
public:
    MsgAnswer ask(const MessageRequest& r) override {
        QMessageBox box;
        box.setWindowTitle(QString::fromStdString(Cp1252ToUtf8(r.title)));
        box.setText(QString::fromStdString(Cp1252ToUtf8(r.text)));
        switch (r.buttons) {
        case MsgButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
        case MsgButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
        case MsgButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
        case MsgButtons::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
        case MsgButtons::RetryCancel: box.setStandardButtons(QMessageBox::Retry | QMessageBox::Cancel); break;
        case MsgButtons::AbortRetryIgnore:
            box.setStandardButtons(QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore);
            break;
        }
        switch (r.icon) {
        case MsgIcon::None: break;
        case MsgIcon::Critical: box.setIcon(QMessageBox::Critical); break;
        case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
        case MsgIcon::Exclamation: box.setIcon(QMessageBox::Warning); break;
        case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
        }
        switch (box.exec()) {
        case QMessageBox::Yes: return MsgAnswer::Yes;
        case QMessageBox::No: return MsgAnswer::No;
        case QMessageBox::Cancel: return MsgAnswer::Cancel;
        case QMessageBox::Retry: return MsgAnswer::Retry;
        case QMessageBox::Abort: return MsgAnswer::Abort;
        case QMessageBox::Ignore: return MsgAnswer::Ignore;
        default: return MsgAnswer::Ok;
        }
    }
};

class NoFileDialogs : public FileDialogs {
public:
    std::optional<std::string> openFile(const FileRequest&) override { return std::nullopt; }
    std::optional<std::string> saveFile(const FileRequest&) override { return std::nullopt; }
};

class NoColourDialog : public ColourDialog {
public:
    std::optional<Colour> chooseColour(Colour) override { return std::nullopt; }
};

} // namespace

int RunProgram(const Edition& edition, int argc, char** argv) {
    QApplication app(argc, argv);
    InProcessPort port;
    MessageBoxPrompter prompter;
    NoFileDialogs files;
    NoColourDialog colours;
    SystemClock clock;
    Program program(edition, Services{port, prompter, files, colours, clock});
    program.main.Form_Load();

    MainView window(program);
    window.show();
    int rc = app.exec();
    program.main.Form_Unload();
    return rc;
}

} // namespace vx
