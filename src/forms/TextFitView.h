// Text that stays whole in any font: the design font of a control, shrunk only as far as its text needs
// to fit the room the control gives it, and the room a label, a button or a list gives its text.
#pragma once

#include <QFont>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace vx {

class Control;

// The faces the windows are designed with (Arial, Comic Sans MS...) are rarely installed: each is asked
// for by name with a system stand-in. Tests choose one face (and a stretch) for every design font so
// that what they measure is the same on every machine.
void ChooseDesignFace(const QString& family, int stretch = 100);
// `standIns` are asked for, in order, where the family is missing.
QFont DesignFont(const QString& family, double points, bool bold, const QStringList& standIns = {});

// The design font when the text fits the room; otherwise the largest smaller size in which it does.
// A room height of 0 leaves the height unchecked.
QFont FitFont(const QFont& design, const QString& text, QSize room);

// The room a label (inside its frame, margin and indent), a push button or a list box (inside the
// style's frame, margins and arrow) gives its text.
QSize TextRoom(const QWidget* widget);

// Keeps the widget's text whole: after every change of its field and every resize, the widget's font is
// its design font fitted to `room()` for `text()`. Call after the widget's Bind call.
void KeepTextWhole(QWidget* widget, Control& field, const QFont& design, std::function<QString()> text,
                   std::function<QSize()> room);
// Fits every widget under root again, as after a layout that moved their neighbours.
void RefitText(QWidget* root);

} // namespace vx
