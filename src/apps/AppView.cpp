// The Qt application around one Program: platform services, the main window, the event loop.
#include "apps/AppView.h"

#include <QApplication>
#include <QDir>
#include <clocale>

#include "apps/Program.h"
#include "main/MainView.h"
#include "platform/AppPath.h"
#include "platform/DeferredCallsView.h"
#include "platform/DialogsView.h"
#include "platform/FilePathView.h"
#include "platform/SerialPortView.h"

namespace vx {

int RunProgram(const Edition& edition, int argc, char** argv) {
    QApplication app(argc, argv);
    app.setApplicationName(QString::fromStdString(edition.programName));
    // QApplication takes the user's locale for the C library too; numbers in files, records and
    // texts always use "." whatever the user's language, so the numeric part stays "C".
    std::setlocale(LC_NUMERIC, "C");

    // The settings file, the "lib" folder and the cursor files are found relative to the program
    // folder, so it becomes the current directory before anything is read.
    std::string folder =
        ProgramFolder(PathFromQt(QCoreApplication::applicationDirPath()), edition.programName);
    QDir::setCurrent(PathToQt(folder));

    SerialPortView serial;
    MessageBoxPrompter prompter;
    QtFileDialogs files;
    QtColourDialog colours;
    SystemClock clock;
    DeferredCallsView deferred;
    // The main window brings the host of the secondary windows; until it exists there is none.
    Program program(edition, Services{serial.port(), prompter, files, colours, clock, deferred, nullptr});
    program.shared.AppPath = folder;

    int rc = 0;
    {
        MainView window(program);
        prompter.parent = &window;
        files.parent = &window;
        colours.parent = &window;
        program.main.Form_Load();
        if (!program.main.unloaded()) {
            window.show();
            rc = app.exec();
        }
        // The loop may end without the window's close (the session ends): the exit runs here, and a
        // save it asked for that did not happen keeps the program running with its data.
        while (!program.main.unloaded() && !program.main.Form_Unload()) {
            window.show();
            rc = app.exec();
        }
    }
    serial.port().close();
    return rc;
}

} // namespace vx
