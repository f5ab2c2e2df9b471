// The main window's widgets, mirroring the Main form model.
#pragma once

#include <QMainWindow>

namespace vx {

class Program;

class MainView : public QMainWindow {
    Q_OBJECT
public:
    explicit MainView(Program& program, QWidget* parent = nullptr);

private:
    Program& p_;
};

} // namespace vx
