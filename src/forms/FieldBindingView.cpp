// Generic widget bindings, one per field kind.
#include "forms/FieldBindingView.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabBar>
#include <QTableWidget>
#include <QTextCursor>
#include <QTextEdit>
#include <algorithm>
#include <memory>

#include "base/TextFile.h"
#include "platform/TimerBindingView.h"

namespace vx {

QString ToQt(const std::string& bytes) {
    return QString::fromStdString(Cp1252ToUtf8(bytes));
}

std::string FromQt(const QString& text) {
    return Utf8ToCp1252(text.toStdString());
}

QColor ToQColor(Colour bgr) {
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

Colour FromQColor(const QColor& c) {
    return Bgr(c.red(), c.green(), c.blue());
}

namespace {

// A widget keeps its style's own colours until its form gives it one: every field starts white on
// black, and painting every label and button white would hide the style. A colour the form gave
// before the widget was bound (a load that marks its controls runs before its view is built) counts
// as given, so it shows from the first paint.
struct ColourMemory {
    explicit ColourMemory(const Control& field, Colour startBack, Colour startFore)
        : initialBack(startBack), initialFore(startFore), focusSeen(field.focusRequests()) {}
    Colour initialBack;
    Colour initialFore;
    bool backGiven = false;
    bool foreGiven = false;
    unsigned focusSeen = 0; // focus requests already carried out
};

// The colours every field starts with.
ColourMemory FreshColours(const Control& field) {
    static const Control fresh;
    return ColourMemory(field, fresh.backColour(), fresh.foreColour());
}

bool LayoutHolds(const QLayout* layout, const QWidget* w) {
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == w)
            return true;
        if (const QLayout* inner = item->layout(); inner && LayoutHolds(inner, w))
            return true;
    }
    return false;
}

bool InLayout(const QWidget* w) {
    const QWidget* parent = w->parentWidget();
    return parent && parent->layout() && LayoutHolds(parent->layout(), w);
}

bool PlacedByView(const QWidget* w) {
    return w->property(kPlacedByViewProperty).toBool();
}

void MirrorControl(QWidget* w, const Control& f, ColourMemory& colours) {
    if (w->isEnabled() != f.enabled())
        w->setEnabled(f.enabled());
    // A top-level widget is shown by its owner, never by a field.
    if (!w->isWindow() && w->isHidden() == f.visible())
        w->setHidden(!f.visible());
    QString tip = ToQt(f.tooltip());
    if (w->toolTip() != tip)
        w->setToolTip(tip);
    // Geometry goes only to widgets nobody else places: a layout owns its widgets' geometry, and a
    // view that places a widget itself converts the form's units for it.
    if ((f.width() > 0 || f.height() > 0) && !PlacedByView(w) && !InLayout(w)) {
        QRect r(f.left(), f.top(), f.width(), f.height());
        if (w->geometry() != r)
            w->setGeometry(r);
    }
    colours.backGiven = colours.backGiven || f.backColour() != colours.initialBack;
    colours.foreGiven = colours.foreGiven || f.foreColour() != colours.initialFore;
    if (colours.backGiven || colours.foreGiven) {
        QPalette pal = w->palette();
        if (colours.backGiven) {
            QColor back = ToQColor(f.backColour());
            pal.setColor(QPalette::Window, back);
            pal.setColor(QPalette::Base, back);
            pal.setColor(QPalette::Button, back);
            if (qobject_cast<QLabel*>(w))
                w->setAutoFillBackground(true);
        }
        if (colours.foreGiven) {
            QColor fore = ToQColor(f.foreColour());
            pal.setColor(QPalette::WindowText, fore);
            pal.setColor(QPalette::Text, fore);
            pal.setColor(QPalette::ButtonText, fore);
        }
        if (pal != w->palette())
            w->setPalette(pal);
    }
    if (f.focusRequests() != colours.focusSeen) {
        colours.focusSeen = f.focusRequests();
        w->setFocus();
    }
    if (f.fontSize() > 0 && w->font().pointSize() != f.fontSize()) {
        QFont font = w->font();
        font.setPointSize(f.fontSize());
        w->setFont(font);
    }
}

// Installs an observer that mirrors the field onto the widget while the widget exists; the mirror
// blocks the widget's signals so that showing a value is never taken for a user's edit.
template <typename W, typename F, typename Mirror> void Observe(W* widget, F& field, Mirror mirror) {
    QPointer<W> guard(widget);
    auto colours = std::make_shared<ColourMemory>(FreshColours(field));
    auto run = [guard, &field, colours, mirror] {
        if (!guard)
            return;
        QSignalBlocker block(guard.data());
        MirrorControl(guard.data(), field, *colours);
        mirror(guard.data(), field);
    };
    field.observer = run;
    run();
}

void SetTextIfDifferent(QLabel* w, const QString& t) {
    if (w->text() != t)
        w->setText(t);
}

} // namespace

void BindControl(QWidget* widget, Control& field) {
    Observe(widget, field, [](QWidget*, Control&) {});
}

void BindLabel(QLabel* widget, Label& field) {
    Observe(widget, field, [](QLabel* w, Label& f) { SetTextIfDifferent(w, ToQt(f.caption())); });
}

void BindFrame(QWidget* widget, Frame& field) {
    Observe(widget, field, [](QWidget* w, Frame& f) {
        if (auto* box = qobject_cast<QGroupBox*>(w); box && box->title() != ToQt(f.caption()))
            box->setTitle(ToQt(f.caption()));
    });
}

void BindButton(QPushButton* widget, Button& field) {
    Observe(widget, field, [](QPushButton* w, Button& f) {
        if (w->text() != ToQt(f.caption()))
            w->setText(ToQt(f.caption()));
    });
    QObject::connect(widget, &QPushButton::clicked, widget, [&field] { field.click(); });
}

void BindTextBox(QLineEdit* widget, TextBox& field) {
    Observe(widget, field, [](QLineEdit* w, TextBox& f) {
        QString t = ToQt(f.text());
        if (w->text() != t)
            w->setText(t);
        if (w->isReadOnly() != f.locked)
            w->setReadOnly(f.locked);
        int max = f.maxLength > 0 ? f.maxLength : 32767;
        if (w->maxLength() != max)
            w->setMaxLength(max);
    });
    QPointer<QLineEdit> guard(widget);
    QObject::connect(widget, &QLineEdit::textEdited, widget, [&field, guard](const QString& t) {
        field.typeText(FromQt(t));
        // A character outside the code page comes back as "?": show what the field holds.
        if (guard && guard->text() != ToQt(field.text())) {
            int pos = guard->cursorPosition();
            guard->setText(ToQt(field.text()));
            guard->setCursorPosition(pos);
        }
    });
}

void BindTextBox(QTextEdit* widget, TextBox& field) {
    widget->setAcceptRichText(false);
    Observe(widget, field, [](QTextEdit* w, TextBox& f) {
        if (f.appended() > 0) {
            QTextCursor end(w->document());
            end.movePosition(QTextCursor::End);
            end.insertText(ToQt(f.text().substr(f.text().size() - f.appended())));
            if (w->isReadOnly() != f.locked)
                w->setReadOnly(f.locked);
            return;
        }
        QString t = ToQt(f.text());
        if (w->toPlainText() != t)
            w->setPlainText(t);
        if (w->isReadOnly() != f.locked)
            w->setReadOnly(f.locked);
    });
    QPointer<QTextEdit> guard(widget);
    QObject::connect(widget, &QTextEdit::textChanged, widget, [&field, guard] {
        if (guard)
            field.setText(FromQt(guard->toPlainText()));
    });
}

namespace {
// A plain-text box shows each line end (CR LF, a lone CR, a lone LF: PastLineEnd's rule) as one line
// break, so that its lines are the field's lines.
QString PlainLines(const std::string& bytes) {
    QString t = ToQt(bytes);
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}
} // namespace

void BindTextBox(QPlainTextEdit* widget, TextBox& field) {
    Observe(widget, field, [](QPlainTextEdit* w, TextBox& f) {
        // A box only the program writes keeps no undo history: every line it takes and every line it
        // drops would stay in memory for an undo nobody can ask for.
        if (w->isUndoRedoEnabled() == f.locked)
            w->setUndoRedoEnabled(!f.locked);
        QScrollBar* bar = w->verticalScrollBar();
        const bool atEnd = bar->value() >= bar->maximum();
        if (f.droppedLines() > 0) {
            QTextCursor start(w->document());
            start.movePosition(QTextCursor::Start);
            start.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor,
                               static_cast<int>(f.droppedLines()));
            start.removeSelectedText();
        } else if (f.appended() > 0) {
            const std::string& all = f.text();
            size_t from = all.size() - f.appended();
            // A LF that completes the CR ending the text before it: the box has that line already.
            if (from > 0 && all[from - 1] == '\r' && all[from] == '\n')
                ++from;
            QTextCursor end(w->document());
            end.movePosition(QTextCursor::End);
            end.insertText(PlainLines(all.substr(from)));
        } else {
            QString t = PlainLines(f.text());
            if (w->toPlainText() != t)
                w->setPlainText(t);
        }
        if (w->isReadOnly() != f.locked)
            w->setReadOnly(f.locked);
        if (atEnd && bar->value() != bar->maximum())
            bar->setValue(bar->maximum());
    });
    QPointer<QPlainTextEdit> guard(widget);
    QObject::connect(widget, &QPlainTextEdit::textChanged, widget, [&field, guard] {
        if (guard && !guard->isReadOnly())
            field.setText(FromQt(guard->toPlainText().replace(QStringLiteral("\n"), QStringLiteral("\r\n"))));
    });
}

namespace {
QStringList ItemsOf(const ListBox& f) {
    QStringList items;
    for (const auto& i : f.items())
        items << ToQt(i);
    return items;
}
} // namespace

void BindListBox(QComboBox* widget, ListBox& field) {
    Observe(widget, field, [](QComboBox* w, ListBox& f) {
        QStringList items = ItemsOf(f);
        QStringList shown;
        for (int i = 0; i < w->count(); ++i)
            shown << w->itemText(i);
        if (shown != items) {
            w->clear();
            w->addItems(items);
        }
        if (w->currentIndex() != f.listIndex())
            w->setCurrentIndex(f.listIndex());
        if (w->isEditable() && w->currentText() != ToQt(f.text()))
            w->setEditText(ToQt(f.text()));
        // The text line shows what no item says: the design text, or "???" for a value the list
        // does not have.
        QString line = f.listIndex() < 0 ? ToQt(f.text()) : QString();
        if (w->placeholderText() != line)
            w->setPlaceholderText(line);
        // That line is the list's own text, not a hint: drawn grey it would make the list look disabled.
        QPalette pal = w->palette();
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
            pal.setColor(group, QPalette::PlaceholderText, pal.color(group, QPalette::ButtonText));
        if (pal != w->palette())
            w->setPalette(pal);
    });
    QObject::connect(widget, &QComboBox::activated, widget, [&field](int i) { field.setListIndex(i); });
    if (widget->isEditable() && widget->lineEdit())
        QObject::connect(widget->lineEdit(), &QLineEdit::textEdited, widget,
                         [&field](const QString& t) { field.setText(FromQt(t)); });
}

void BindListBox(QListWidget* widget, ListBox& field) {
    Observe(widget, field, [](QListWidget* w, ListBox& f) {
        QStringList items = ItemsOf(f);
        QStringList shown;
        for (int i = 0; i < w->count(); ++i)
            shown << w->item(i)->text();
        if (shown != items) {
            w->clear();
            w->addItems(items);
        }
        if (w->currentRow() != f.listIndex())
            w->setCurrentRow(f.listIndex());
    });
    QObject::connect(widget, &QListWidget::currentRowChanged, widget,
                     [&field](int row) { field.setListIndex(row); });
}

namespace {
Qt::CheckState CheckStateOf(int value) {
    return value == 1 ? Qt::Checked : value == 2 ? Qt::PartiallyChecked : Qt::Unchecked;
}
} // namespace

void BindCheckBox(QCheckBox* widget, CheckBox& field) {
    Observe(widget, field, [](QCheckBox* w, CheckBox& f) {
        if (w->text() != ToQt(f.caption()))
            w->setText(ToQt(f.caption()));
        if (w->checkState() != CheckStateOf(f.value()))
            w->setCheckState(CheckStateOf(f.value()));
    });
    // A click checks an unchecked or greyed box and clears a checked one; Qt's own cycle through the
    // greyed state is not the user's to reach.
    QObject::connect(widget, &QCheckBox::clicked, widget, [&field] {
        field.setValue(field.value() == 1 ? 0 : 1);
        if (field.observer)
            field.observer();
    });
}

void BindOptionButton(QRadioButton* widget, OptionButton& field) {
    widget->setAutoExclusive(false);
    Observe(widget, field, [](QRadioButton* w, OptionButton& f) {
        if (w->text() != ToQt(f.caption()))
            w->setText(ToQt(f.caption()));
        if (w->isChecked() != f.value())
            w->setChecked(f.value());
    });
    // Clicking a set button would clear it in Qt; the field keeps it set and runs its handler again.
    QObject::connect(widget, &QRadioButton::clicked, widget, [&field] {
        field.setValue(true);
        if (field.observer)
            field.observer();
    });
}

void BindScrollBar(QScrollBar* widget, ScrollBar& field) {
    Observe(widget, field, [](QScrollBar* w, ScrollBar& f) {
        // A bar whose minimum is above its maximum counts down as the thumb moves right.
        bool inverted = f.min() > f.max();
        int lo = inverted ? f.max() : f.min(), hi = inverted ? f.min() : f.max();
        if (w->minimum() != lo || w->maximum() != hi)
            w->setRange(lo, hi);
        if (w->invertedAppearance() != inverted)
            w->setInvertedAppearance(inverted);
        if (w->value() != f.value())
            w->setValue(f.value());
    });
    QObject::connect(widget, &QScrollBar::valueChanged, widget, [&field](int v) { field.setValue(v); });
}

void BindProgressBar(QProgressBar* widget, ProgressBar& field) {
    widget->setTextVisible(false);
    Observe(widget, field, [](QProgressBar* w, ProgressBar& f) {
        int lo = std::min(f.min, f.max), hi = std::max(f.min, f.max);
        if (w->minimum() != lo || w->maximum() != hi)
            w->setRange(lo, hi);
        int v = std::clamp(f.value(), lo, hi);
        if (w->value() != v)
            w->setValue(v);
    });
}

void BindStatusPanel(QLabel* widget, StatusPanel& field) {
    Observe(widget, field, [](QLabel* w, StatusPanel& f) { SetTextIfDifferent(w, ToQt(f.text())); });
}

namespace {
// Actions are not widgets: they carry caption, enabled, visible and tooltip only.
template <typename F> void MirrorAction(QAction* a, const F& f) {
    if (a->text() != ToQt(f.caption()))
        a->setText(ToQt(f.caption()));
    if (a->isEnabled() != f.enabled())
        a->setEnabled(f.enabled());
    if (a->isVisible() != f.visible())
        a->setVisible(f.visible());
    QString tip = ToQt(f.tooltip().empty() ? f.caption() : f.tooltip());
    if (a->toolTip() != tip)
        a->setToolTip(tip);
}

template <typename F, typename Mirror> void ObserveAction(QAction* action, F& field, Mirror mirror) {
    QPointer<QAction> guard(action);
    auto run = [guard, &field, mirror] {
        if (!guard)
            return;
        QSignalBlocker block(guard.data());
        MirrorAction(guard.data(), field);
        mirror(guard.data(), field);
    };
    field.observer = run;
    run();
}
} // namespace

void BindMenuItem(QAction* action, MenuItem& field) {
    ObserveAction(action, field, [](QAction* a, MenuItem& f) {
        if (f.checked() && !a->isCheckable())
            a->setCheckable(true);
        if (a->isChecked() != f.checked())
            a->setChecked(f.checked());
    });
    // Qt toggles a checkable action on its own; the handler decides, so the field is shown again.
    QObject::connect(action, &QAction::triggered, action, [&field] {
        field.click();
        if (field.observer)
            field.observer();
    });
}

void BindToolbarButton(QAction* action, ToolbarButton& field, std::function<QIcon(int)> icons) {
    ObserveAction(action, field, [icons](QAction* a, ToolbarButton& f) {
        if (icons) {
            QIcon icon = icons(f.image());
            if (a->icon().cacheKey() != icon.cacheKey())
                a->setIcon(icon);
        }
    });
    QObject::connect(action, &QAction::triggered, action, [&field] { field.click(); });
}

void BindTabStrip(QTabBar* widget, TabStrip& field) {
    Observe(widget, field, [](QTabBar* w, TabStrip& f) {
        int n = static_cast<int>(f.tabs.size());
        while (w->count() > n)
            w->removeTab(w->count() - 1);
        while (w->count() < n)
            w->addTab(QString());
        QColor normal = w->palette().color(QPalette::WindowText);
        for (int i = 0; i < n; ++i) {
            QString t = ToQt(f.tabs[static_cast<size_t>(i)]);
            if (w->tabText(i) != t)
                w->setTabText(i, t);
            QColor c = f.highlighted(i + 1) ? QColor(Qt::blue) : normal;
            if (w->tabTextColor(i) != c)
                w->setTabTextColor(i, c);
        }
        int want = f.selected() - 1;
        if (want >= 0 && want < n && w->currentIndex() != want)
            w->setCurrentIndex(want);
    });
    QObject::connect(widget, &QTabBar::currentChanged, widget, [&field](int i) {
        if (i >= 0)
            field.setSelected(i + 1);
    });
}

namespace {
Qt::Alignment AlignmentOf(Align a) {
    switch (a) {
    case Align::Centre:
        return Qt::AlignCenter;
    case Align::Right:
        return Qt::AlignRight | Qt::AlignVCenter;
    case Align::Left:
        break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

void MirrorCell(QTableWidget* w, const Grid& f, int r, int c) {
    if (r >= w->rowCount() || c >= w->columnCount())
        return;
    const Grid::Cell& cell = f.cell(r, c);
    QTableWidgetItem* item = w->item(r, c);
    if (!item) {
        item = new QTableWidgetItem;
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        w->setItem(r, c, item);
    }
    QString t = ToQt(cell.text);
    if (item->text() != t)
        item->setText(t);
    QBrush back(ToQColor(cell.back));
    if (item->background() != back)
        item->setBackground(back);
    Qt::Alignment align = AlignmentOf(cell.align);
    if (item->textAlignment() != static_cast<int>(align))
        item->setTextAlignment(align);
}
} // namespace

namespace {
// A column is as wide as the form asks and never narrower than its widest text needs in the font in
// use; rows are as high as the font needs.
void FitGridColumns(QTableWidget* w, const Grid& f) {
    const QFontMetrics fm(w->font());
    const int margin = 2 * w->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w) + 6;
    for (int c = 0; c < f.cols(); ++c) {
        if (f.colWidth(c) <= 0)
            continue;
        int need = TwipsToPixels(f.colWidth(c));
        for (int r = 0; r < f.rows(); ++r)
            need = std::max(need, fm.horizontalAdvance(ToQt(f.text(r, c))) + margin);
        if (w->columnWidth(c) != need)
            w->setColumnWidth(c, need);
    }
    const int rowHeight = fm.height() + 6;
    if (w->verticalHeader()->defaultSectionSize() != rowHeight) {
        w->verticalHeader()->setMinimumSectionSize(rowHeight);
        w->verticalHeader()->setDefaultSectionSize(rowHeight);
    }
}
} // namespace

void BindGrid(QTableWidget* widget, Grid& field) {
    widget->horizontalHeader()->hide();
    widget->verticalHeader()->hide();
    widget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    widget->setSelectionMode(QAbstractItemView::SingleSelection);
    Observe(widget, field, [](QTableWidget* w, Grid& f) {
        if (w->rowCount() != f.rows())
            w->setRowCount(f.rows());
        if (w->columnCount() != f.cols())
            w->setColumnCount(f.cols());
        for (int r = 0; r < f.rows(); ++r)
            for (int c = 0; c < f.cols(); ++c)
                MirrorCell(w, f, r, c);
        FitGridColumns(w, f);
        if (f.inRange(f.row(), f.col()) && (w->currentRow() != f.row() || w->currentColumn() != f.col()))
            w->setCurrentCell(f.row(), f.col());
    });
    QPointer<QTableWidget> guard(widget);
    field.cellObserver = [guard, &field](int r, int c) {
        if (!guard)
            return;
        QSignalBlocker block(guard.data());
        MirrorCell(guard.data(), field, r, c);
        if (field.colWidth(c) > 0) {
            const QFontMetrics fm(guard->font());
            int need = fm.horizontalAdvance(ToQt(field.text(r, c))) + 10;
            if (guard->columnWidth(c) < need)
                FitGridColumns(guard.data(), field);
        }
    };
    QObject::connect(widget, &QTableWidget::currentCellChanged, widget, [&field](int r, int c, int, int) {
        if (r >= 0 && c >= 0)
            field.setCurrent(r, c);
    });
}

void BindTimer(QObject* owner, TimerField& field) {
    new TimerBindingView(field, owner);
}

} // namespace vx
