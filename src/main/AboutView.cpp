// The About box: release notes in a fixed-pitch font over a drawn backdrop.
#include "main/AboutView.h"

#include <algorithm>
#include <cmath>

#include <QLinearGradient>
#include <QPainter>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

#include "forms/FieldBindingView.h"
#include "main/About.h"

namespace vx {

AboutView::AboutView(About& form, QWidget* parent) : QDialog(parent), form_(form) {
    setModal(true);
    setWindowTitle(ToQt(form.window.caption()));
    auto* layout = new QVBoxLayout(this);
    // The tall top margin leaves room for the title that paintEvent draws between y 15 and 65.
    layout->setContentsMargins(40, 80, 40, 30);
    auto* notes = new QTextEdit(this);
    QFont courier(QStringLiteral("Courier"));
    courier.setStyleHint(QFont::Monospace);
    notes->setFont(courier);
    notes->setLineWrapMode(QTextEdit::NoWrap);
    notes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The text has to be in the widget before the loop below measures its lines.
    BindTextBox(notes, form.ReleaseNote);
    notes->setReadOnly(true);
    layout->addWidget(notes);
    // The notes are never wrapped: the box is as wide as their longest line needs in the font in use.
    int longest = 0;
    for (const QString& line : notes->toPlainText().split(QLatin1Char('\n')))
        longest = std::max(longest, notes->fontMetrics().horizontalAdvance(line));
    // Besides the longest line, the text area needs both document margins rounded up, both frame
    // edges, the always-shown scroll bar and two spare pixels.
    const int inside = static_cast<int>(std::ceil(2 * notes->document()->documentMargin())) +
                       2 * notes->frameWidth() + notes->verticalScrollBar()->sizeHint().width() + 2;
    notes->setMinimumWidth(longest + inside);
    // At least 620 by 420; wider when the notes and the 40-pixel side margins need more.
    resize(std::max(620, layout->sizeHint().width()), 420);
    notes_ = notes;
}

void AboutView::paintEvent(QPaintEvent*) {
    QPainter g(this);
    // The gradient runs from dark blue at the top edge to light blue at the bottom.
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
    // Every close, accept or reject passes here, so the form unloads before the dialog finishes.
    form_.Form_Unload();
    QDialog::done(result);
}

} // namespace vx
