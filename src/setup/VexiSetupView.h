// The setup window's widgets, mirroring the VexiSetup form model: the CAN section with its channel grid,
// the output, heater and fuel fields, the table grid and the read and write buttons.
#pragma once

#include <QDialog>

namespace vx {

class Program;

class VexiSetupView : public QDialog {
    Q_OBJECT
public:
    explicit VexiSetupView(Program& program, QWidget* parent = nullptr);
    ~VexiSetupView() override;

    void done(int result) override;

private:
    Program& p_;
};

} // namespace vx
