// The setup window's widgets, mirroring the VexiSetup form model: menus and toolbar, the CAN section
// with its channel grid, the output, heater, fuel and time fields, the table grid, the read and write
// buttons, and the floating parts (cell editors, coefficient toolbox, library list) that the view
// places itself over the cell or frame the form names.
#pragma once

#include <QDialog>

#include "forms/HeldRowGridView.h"

class QGroupBox;
class QLineEdit;
class QListWidget;
class QMenu;
class QScrollArea;

namespace vx {

class Program;
class MenuItem;
class TextBox;

class VexiSetupView : public QDialog {
    Q_OBJECT
public:
    explicit VexiSetupView(Program& program, QWidget* parent = nullptr);
    ~VexiSetupView() override;

    void done(int result) override;

    // The form's twips in pixels of this window's screen, and back: the window's one conversion.
    int ToPixels(int twips) const;
    int ToTwips(double pixels) const;

    // The widgets the tests look at.
    HeldRowGridView* canGrid() const { return canGrid_; }
    HeldRowGridView* tableGrid() const { return tableGrid_; }
    QLineEdit* canEditor() const { return canEditor_; }
    QLineEdit* tableEditor() const { return tableEditor_; }
    QGroupBox* toolbox() const { return toolbox_; }
    QListWidget* libraryList() const { return libraryList_; }
    // The window's contents, scrolled when the window is smaller than they need.
    QScrollArea* contents() const { return scroll_; }
    QWidget* contentsWidget() const { return body_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void PlaceFloating();
    // Grows the window when what it shows grows, as far as the screen allows.
    void FollowContents();
    void PlaceEditor(QTableWidget* grid, QLineEdit* editor, const TextBox& field);
    void ShowPopup(MenuItem& menu);

    Program& p_;
    QScrollArea* scroll_ = nullptr;
    QWidget* body_ = nullptr;
    QGroupBox* voutBox_ = nullptr;
    HeldRowGridView* canGrid_ = nullptr;
    HeldRowGridView* tableGrid_ = nullptr;
    QLineEdit* canEditor_ = nullptr;
    QLineEdit* tableEditor_ = nullptr;
    QGroupBox* toolbox_ = nullptr;
    QListWidget* libraryList_ = nullptr;
    QMenu* libraryMenu_ = nullptr;
    QMenu* mapMenu_ = nullptr;
    double twipsPerPixel_ = 15;
    QSize contentsHint_; // what the contents asked for when last seen
};

} // namespace vx
