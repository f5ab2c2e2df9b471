// The level-code dialog's widgets, mirroring the Saisie_Code form model.
#pragma once

#include <QDialog>

namespace vx {

class Program;
class Saisie_Code;

class Saisie_CodeView : public QDialog {
    Q_OBJECT
public:
    Saisie_CodeView(Program& program, Saisie_Code& form, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    Saisie_Code& form_;
};

} // namespace vx
