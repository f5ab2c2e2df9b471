// Main window widgets (placeholder until the full window lands).
#include "main/MainView.h"

#include "apps/Program.h"

namespace vx {

MainView::MainView(Program& program, QWidget* parent) : QMainWindow(parent), p_(program) {
    setWindowTitle(QString::fromStdString(p_.main.window.caption()));
    resize(1200, 700);
}

} // namespace vx
