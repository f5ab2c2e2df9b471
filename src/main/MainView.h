// The main window's widgets, mirroring the Main form model, and the host that opens the program's
// secondary windows.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <map>
#include <memory>

#include "platform/WindowHost.h"

class QComboBox;
class QLabel;
class QDialog;
class QToolBar;
class QWidget;

namespace vx {

class Program;
class Picture;
class MainView;

// Opens and closes the secondary windows for the core. A modal show returns once the window closed.
class MainWindowHost : public WindowHost {
public:
    MainWindowHost(Program& program, MainView& view) : p_(program), view_(view) {}
    void show(WindowId id, bool modal) override;
    void hide(WindowId id) override;
    void close(WindowId id) override;
    // The window currently open for id, if any.
    QWidget* window(WindowId id) const;

private:
    QWidget* create(WindowId id);
    static void ShowBeneathOpenBox(QWidget& w);
    Program& p_;
    MainView& view_;
    std::map<WindowId, QPointer<QWidget>> open_;
};

class MainView : public QMainWindow {
    Q_OBJECT
public:
    explicit MainView(Program& program, QWidget* parent = nullptr);
    ~MainView() override;

    MainWindowHost& host() { return host_; }
    // The widget that shows display slot k (0..17) and lamp i (0..8), for tests.
    QWidget* displayWidget(int k) const { return displays_[static_cast<size_t>(k)]; }
    QLabel* captionWidget(int k) const { return captions_[static_cast<size_t>(k)]; }
    QLabel* panelWidget(int n) const { return panels_[static_cast<size_t>(n - 1)]; }
    QWidget* client() const { return client_; }
    QToolBar* toolbar() const { return toolbar_; }
    QComboBox* timeBaseWidget() const { return timeBase_; }
    QLabel* cursorValueWidget(int k) const { return cursorValues_[static_cast<size_t>(k)]; }
    // Lamp i: 0..8 green, 9..17 red.
    QWidget* lampWidget(int i) const { return lamps_[static_cast<size_t>(i)]; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildMenus();
    void BuildToolbar();
    void BuildPanel();
    void BuildStatusBar();
    void ReportSize();
    // Keeps the window's minimum the program's outer minimum less the frame, as far as the frame is known.
    void FollowFrame();
    // Tells the layout how high a window its screen takes.
    void NoteScreen();

    Program& p_;
    MainWindowHost host_;
    QWidget* client_ = nullptr;
    std::array<QWidget*, 18> displays_{};
    std::array<QLabel*, 18> captions_{};
    std::array<QLabel*, 8> panels_{};
    std::array<QLabel*, 10> cursorValues_{};
    std::array<QWidget*, 18> lamps_{};
    QToolBar* toolbar_ = nullptr;
    QComboBox* timeBase_ = nullptr;
};

} // namespace vx
