// The service window's widgets, mirroring the HyperUser form model: calibration, gains, identity,
// used time, diagnostics and the service log, under a File menu whose "&Exit" closes the window.
#pragma once

#include <QWidget>

class QScrollArea;

namespace vx {

class Program;

class HyperUserView : public QWidget {
    Q_OBJECT
public:
    explicit HyperUserView(Program& program, QWidget* parent = nullptr);
    ~HyperUserView() override;

    // The area that scrolls the sections when the window is smaller than they need.
    QScrollArea* sections() const { return sections_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    Program& p_;
    QScrollArea* sections_ = nullptr;
};

} // namespace vx
