// The About box: release notes in a fixed-pitch font over a drawn backdrop.
#include "main/AboutView.h"

#include <QLinearGradient>
#include <QPainter>
#include <QTextEdit>
#include <QVBoxLayout>

#include "forms/FieldBindingView.h"
#include "main/About.h"

namespace vx {

AboutView::AboutView(About& form, QWidget* parent) : QDialog(parent), form_(form) {
    setModal(true);
    setWindowTitle(ToQt(form.window.caption()));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 80, 40, 30);
    auto* notes = new QTextEdit(this);
    QFont courier(QStringLiteral("Courier"));
    courier.setStyleHint(QFont::Monospace);
    notes->setFont(courier);
    notes->setLineWrapMode(QTextEdit::NoWrap);
    notes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    BindTextBox(notes, form.ReleaseNote);
    notes->setReadOnly(true);
    layout->addWidget(notes);
    resize(620, 420);
}

void AboutView::paintEvent(QPaintEvent*) {
    QPainter g(this);
    QLinearGradient sky(0, 0, 0, height());
    sky.setColorAt(0, QColor(20, 40, 90));
    sky.setColorAt(1, QColor(120, 150, 200));
    g.fillRect(rect(), sky);
    g.setPen(Qt::white);
    QFont title = font();
    title.setPointSize(20);
    title.setBold(true);
    g.setFont(title);
    g.drawText(QRect(0, 15, width(), 50), Qt::AlignCenter, windowTitle());
}

void AboutView::done(int result) {
    form_.Form_Unload();
    QDialog::done(result);
}

} // namespace vx
