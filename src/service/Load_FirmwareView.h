// The firmware update window's widgets, mirroring the Load_Firmware form model.
#pragma once

#include <QDialog>

namespace vx {

class Program;
class Load_Firmware;

class Load_FirmwareView : public QDialog {
    Q_OBJECT
public:
    Load_FirmwareView(Program& program, Load_Firmware& form, QWidget* parent = nullptr);
    // Esc: the window closes only when the form lets it.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    Load_Firmware& form_;
};

} // namespace vx
