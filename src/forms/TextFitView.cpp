// Fitting a control's font to the room its text has, and the room each kind of control gives it.
#include "forms/TextFitView.h"

#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <algorithm>
#include <cmath>

#include "forms/Fields.h"

namespace vx {

namespace {

QString gFace;
int gStretch = 100;

bool Fits(const QFont& font, const QString& text, QSize room) {
    QFontMetrics fm(font);
    return fm.horizontalAdvance(text) <= room.width() && (room.height() <= 0 || fm.height() <= room.height());
}

// Lives as a child of the widget it fits, so that it goes with it.
class TextFitter : public QObject {
public:
    TextFitter(QWidget* widget, const QFont& design, std::function<QString()> text,
               std::function<QSize()> room)
        : QObject(widget), widget_(widget), design_(design), text_(std::move(text)), room_(std::move(room)) {
        widget->installEventFilter(this);
    }
    void refit() {
        if (fitting_)
            return;
        fitting_ = true;
        // The room may depend on the font itself (a framed label indents by half an "x"): fit again
        // in the room the new font leaves, until the text fits it.
        QFont fitTo = design_;
        for (int pass = 0; pass < 4; ++pass) {
            QFont f = FitFont(fitTo, text_(), room_());
            if (widget_->font() != f)
                widget_->setFont(f);
            if (Fits(f, text_(), room_()))
                break;
            fitTo = f;
        }
        fitting_ = false;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == widget_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
            refit();
        return false;
    }

private:
    QWidget* widget_;
    QFont design_;
    std::function<QString()> text_;
    std::function<QSize()> room_;
    bool fitting_ = false;
};

} // namespace

void ChooseDesignFace(const QString& family, int stretch) {
    gFace = family;
    gStretch = stretch;
}

QFont DesignFont(const QString& family, double points, bool bold, const QStringList& standIns) {
    QFont f(gFace.isEmpty() ? family : gFace);
    if (gFace.isEmpty() && !standIns.isEmpty())
        f.setFamilies(QStringList{family} + standIns);
    f.setPointSizeF(points);
    f.setBold(bold);
    if (gStretch != 100)
        f.setStretch(gStretch);
    // Where the family is missing, the system's nearest face stands in.
    f.setStyleHint(QFont::SansSerif, QFont::PreferMatch);
    return f;
}

QFont FitFont(const QFont& design, const QString& text, QSize room) {
    if (text.isEmpty() || Fits(design, text, room))
        return design;
    QFont f = design;
    QFontMetricsF fm(design);
    double points = design.pointSizeF() > 0 ? design.pointSizeF() : QFontInfo(design).pointSizeF();
    double scale = fm.horizontalAdvance(text) > 0 ? room.width() / fm.horizontalAdvance(text) : 1.0;
    if (room.height() > 0 && fm.height() > 0)
        scale = std::min(scale, room.height() / fm.height());
    // Start near the size that should fit, then step down a quarter point at a time.
    points = std::max(1.0, std::floor(points * std::min(1.0, scale) * 4) / 4);
    for (;;) {
        f.setPointSizeF(points);
        if (points <= 1.0 || Fits(f, text, room))
            return f;
        points -= 0.25;
    }
}

QSize TextRoom(const QWidget* widget) {
    if (auto* label = qobject_cast<const QLabel*>(widget)) {
        QRect r = label->contentsRect();
        int margins = 2 * label->margin();
        int indent = label->indent();
        // A label that sets no indent indents its text by half an "x" when it has a frame.
        if (indent < 0)
            indent =
                label->frameWidth() > 0 ? label->fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 : 0;
        return QSize(std::max(0, r.width() - margins - indent), std::max(0, r.height() - margins));
    }
    if (auto* button = qobject_cast<const QPushButton*>(widget)) {
        QStyleOptionButton opt;
        opt.initFrom(button);
        QSize frame = button->style()->sizeFromContents(QStyle::CT_PushButton, &opt, QSize(0, 0), button);
        return QSize(std::max(0, button->width() - frame.width()), 0);
    }
    if (auto* combo = qobject_cast<const QComboBox*>(widget)) {
        QStyleOptionComboBox opt;
        opt.initFrom(combo);
        opt.editable = combo->isEditable();
        QSize frame = combo->style()->sizeFromContents(QStyle::CT_ComboBox, &opt, QSize(0, 0), combo);
        return QSize(std::max(0, combo->width() - frame.width()), 0);
    }
    return QSize(widget->width(), widget->height());
}

void KeepTextWhole(QWidget* widget, Control& field, const QFont& design, std::function<QString()> text,
                   std::function<QSize()> room) {
    auto* fitter = new TextFitter(widget, design, std::move(text), std::move(room));
    auto mirror = field.observer;
    QPointer<TextFitter> guard(fitter);
    field.observer = [mirror, guard] {
        if (mirror)
            mirror();
        if (guard)
            guard->refit();
    };
    fitter->refit();
}

void RefitText(QWidget* root) {
    for (QObject* o : root->findChildren<QObject*>())
        if (auto* fitter = dynamic_cast<TextFitter*>(o))
            fitter->refit();
}

} // namespace vx
