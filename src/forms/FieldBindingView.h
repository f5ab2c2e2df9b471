// Binds Qt widgets to form fields: the widget mirrors its field through the field's observer, and each
// user edit goes back through the field's own setter so the form's handler runs exactly as for a change
// made in code. A field has one observer, so binding a field again replaces its earlier binding.
#pragma once

#include <QIcon>
#include <QString>
#include <functional>
#include <string>

#include "forms/Fields.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QObject;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QTabBar;
class QTableWidget;
class QTextEdit;
class QWidget;

namespace vx {

// Control positions and sizes are pixels (the forms convert their own units); grid column widths are
// twips, as the windows give them.
constexpr int kTwipsPerPixel = 15;
constexpr int TwipsToPixels(int twips) {
    return twips / kTwipsPerPixel;
}

// A widget with this property set to true is placed by its view, which converts the form's units
// itself; the bindings then leave its geometry alone, as they do for any widget inside a layout.
constexpr const char* kPlacedByViewProperty = "vxPlacedByView";

// The core keeps Windows-1252 bytes; Qt shows Unicode. These are the only crossings.
QString ToQt(const std::string& bytes);
std::string FromQt(const QString& text);
QColor ToQColor(Colour bgr);
Colour FromQColor(const QColor& colour);

// What every control carries: enabled, visible, tooltip, position and size (when the form gives one),
// back and fore colour, font size. The Bind functions below include this; use it alone for widgets
// that only the view draws (a chart's picture box).
void BindControl(QWidget* widget, Control& field);

void BindLabel(QLabel* widget, Label& field);        // caption
void BindFrame(QWidget* widget, Frame& field);       // a QGroupBox shows the caption as its title
void BindButton(QPushButton* widget, Button& field); // caption; a press runs click()
void BindTextBox(QLineEdit* widget, TextBox& field); // text, locked, max length
void BindTextBox(QTextEdit* widget, TextBox& field); // multi-line text, locked
// Multi-line plain text, locked; CR LF line ends are shown as line breaks. Appended text and dropped
// first lines cost only themselves, and a box scrolled to its end stays at the end as text is added.
void BindTextBox(QPlainTextEdit* widget, TextBox& field);
void BindListBox(QComboBox* widget, ListBox& field);              // items, position; an editable combo's text
void BindListBox(QListWidget* widget, ListBox& field);            // items, position
void BindCheckBox(QCheckBox* widget, CheckBox& field);            // caption, 0/1/2 (2 greyed)
void BindOptionButton(QRadioButton* widget, OptionButton& field); // the field's group decides, not Qt
void BindScrollBar(QScrollBar* widget, ScrollBar& field);
void BindProgressBar(QProgressBar* widget, ProgressBar& field);
void BindStatusPanel(QLabel* widget, StatusPanel& field); // text
void BindMenuItem(QAction* action, MenuItem& field);      // caption, checked; triggering runs click()
// caption as tool tip when the field has none; `icons` maps the field's image number to an icon
void BindToolbarButton(QAction* action, ToolbarButton& field, std::function<QIcon(int)> icons = {});
void BindTabStrip(QTabBar* widget, TabStrip& field); // tabs, 1-based selection, highlighted tabs
// Every cell, including the fixed first rows and columns the form fills in, is a plain table cell;
// the table's own headers are hidden and the cells are not edited in place.
void BindGrid(QTableWidget* widget, Grid& field);

// Runs a Qt timer for the field while it is enabled and calls fire() on each tick. The binding is a
// child of `owner` and lives as long as it does.
void BindTimer(QObject* owner, TimerField& field);

} // namespace vx
