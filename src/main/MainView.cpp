// The main window's widgets: menus, toolbar, live panel, lamps, chart area and status bar, each bound
// to its field of the Main form model; and the host of the secondary windows.
#include "main/MainView.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "apps/Program.h"
#include "chart/ChartView.h"
#include "forms/FieldBindingView.h"
#include "forms/TextFitView.h"
#include "main/AboutView.h"
#include "main/Saisie_CodeView.h"
#include "platform/ScreenFitView.h"
#include "service/HyperUserView.h"
#include "service/Load_FirmwareView.h"
#include "setup/VexiSetupView.h"

namespace vx {

namespace {

QFont Font(const char* family, double points, bool bold) {
    return DesignFont(QString::fromLatin1(family), points, bold);
}

// Where Arial Narrow is missing, a narrow face of the system rather than a wide default.
QFont NarrowFont() {
    return DesignFont(QStringLiteral("Arial Narrow"), 9, false,
                      {QStringLiteral("Nimbus Sans Narrow"), QStringLiteral("Liberation Sans Narrow"),
                       QStringLiteral("DejaVu Sans Condensed")});
}

// A label whose text is shown whole: its font is the design font, shrunk where the label is too small.
void FitLabel(QLabel* label, Control& field, const QFont& design) {
    KeepTextWhole(
        label, field, design, [label] { return label->text(); }, [label] { return TextRoom(label); });
}

// Gives a widget the colours its field was created with: the bindings follow later changes.
void Paint(QWidget* w, const Control& f, bool back = true) {
    QPalette pal = w->palette();
    if (back) {
        pal.setColor(QPalette::Window, ToQColor(f.backColour()));
        pal.setColor(QPalette::Base, ToQColor(f.backColour()));
        pal.setColor(QPalette::Button, ToQColor(f.backColour()));
        w->setAutoFillBackground(true);
    }
    pal.setColor(QPalette::WindowText, ToQColor(f.foreColour()));
    pal.setColor(QPalette::Text, ToQColor(f.foreColour()));
    pal.setColor(QPalette::ButtonText, ToQColor(f.foreColour()));
    w->setPalette(pal);
}

// Only the area around a radio button's or check box's mark takes the field's colour: the mark
// itself keeps the style's light face, so that it stays visible on the black panel.
void PaintBehind(QWidget* w, const Control& f) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, ToQColor(f.backColour()));
    w->setAutoFillBackground(true);
    w->setPalette(pal);
}

// A value display or a lamp: its back colour and one text, drawn centred across its width; a
// display also centres it vertically, a lamp draws it near its top.
class PictureView : public QWidget {
public:
    PictureView(Picture& field, bool lamp, QWidget* parent) : QWidget(parent), field_(field), lamp_(lamp) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        BindControl(this, field);
        auto mirror = field.observer;
        QPointer<QWidget> guard(this);
        field.observer = [mirror, guard] {
            if (mirror)
                mirror();
            if (guard)
                guard->update();
        };
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), ToQColor(field_.backColour()));
        painter.setPen(ToQColor(field_.textColour()));
        painter.setFont(font());
        QString text = ToQt(field_.drawnText());
        if (lamp_) {
            QRect r = rect().adjusted(0, 3, 0, 0);
            painter.drawText(r, Qt::AlignHCenter | Qt::AlignTop, text);
        } else {
            painter.drawText(rect(), Qt::AlignCenter, text);
        }
    }

private:
    Picture& field_;
    bool lamp_;
};

// The toolbar's images, drawn rather than loaded: each record button has a grey twin at index + 1.
QIcon ToolbarImage(int index) {
    if (index <= 0)
        return QIcon();
    QPixmap pm(20, 20);
    pm.fill(Qt::transparent);
    QPainter g(&pm);
    g.setRenderHint(QPainter::Antialiasing);
    bool grey = index == 6 || index == 8 || index == 10;
    QColor ink = grey ? QColor(150, 150, 150) : QColor(30, 30, 30);
    switch (index) {
    case 1: // open: a folder
        g.setBrush(QColor(230, 190, 60));
        g.setPen(ink);
        g.drawRect(2, 6, 16, 11);
        g.drawRect(2, 4, 7, 3);
        break;
    case 2: // save: a disk
        g.setBrush(QColor(60, 100, 200));
        g.setPen(ink);
        g.drawRect(3, 3, 14, 14);
        g.fillRect(6, 3, 8, 5, Qt::white);
        break;
    case 3: // setup: a wrench-like cross
        g.setPen(QPen(ink, 3));
        g.drawLine(4, 16, 16, 4);
        g.drawEllipse(QPoint(15, 5), 3, 3);
        break;
    case 4: // firmware: a chip
        g.setBrush(QColor(40, 40, 40));
        g.setPen(ink);
        g.drawRect(5, 5, 10, 10);
        for (int i = 6; i <= 14; i += 4) {
            g.drawLine(i, 2, i, 5);
            g.drawLine(i, 15, i, 18);
        }
        break;
    case 5:
    case 6: // record
        g.setBrush(grey ? ink : QColor(220, 30, 30));
        g.setPen(Qt::NoPen);
        g.drawEllipse(QPoint(10, 10), 6, 6);
        break;
    case 7:
    case 8: // pause
        g.fillRect(5, 4, 4, 12, ink);
        g.fillRect(11, 4, 4, 12, ink);
        break;
    default: // stop
        g.fillRect(5, 5, 10, 10, ink);
        break;
    }
    return QIcon(pm);
}

} // namespace

// ---- Secondary windows ----

QWidget* MainWindowHost::create(WindowId id) {
    switch (id) {
    case WindowId::LevelCode:
        return new Saisie_CodeView(p_, p_.main.SaisieCode, &view_);
    case WindowId::About:
        return new AboutView(p_.main.F_About, &view_);
    case WindowId::Setup:
        return new VexiSetupView(p_, &view_);
    case WindowId::Service:
        return new HyperUserView(p_, &view_);
    case WindowId::Firmware:
        return new Load_FirmwareView(p_, p_.firmware, &view_);
    }
    return nullptr;
}

QWidget* MainWindowHost::window(WindowId id) const {
    auto it = open_.find(id);
    return it == open_.end() ? nullptr : it->second.data();
}

void MainWindowHost::show(WindowId id, bool modal) {
    QPointer<QWidget> w = window(id);
    if (!w) {
        w = create(id);
        if (!w)
            return;
        w->setAttribute(Qt::WA_DeleteOnClose);
        // However the view sized itself, it opens within the screen.
        OpenWithinScreen(*w, w->testAttribute(Qt::WA_Resized) ? w->size() : w->sizeHint());
        open_[id] = w;
        // However a dialog ends, it is destroyed, so that the next opening builds it afresh.
        if (auto* d = qobject_cast<QDialog*>(w.data()))
            QObject::connect(d, &QDialog::finished, d, [this, id] { close(id); });
    }
    auto* dialog = qobject_cast<QDialog*>(w.data());
    if (modal && dialog) {
        dialog->exec();
        // A modal window is finished once exec returns, however it was closed.
        if (window(id) == dialog)
            close(id);
    } else {
        ShowBeneathOpenBox(*w);
    }
}

// A box the user must answer first stays on top and keeps the keyboard when the program shows a window
// of its own (the device's level reply shows the service window): under the new window the box would
// still block every click, but where nobody sees it, and the program would look frozen.
void MainWindowHost::ShowBeneathOpenBox(QWidget& w) {
    QPointer<QWidget> box = QApplication::activeModalWidget();
    w.show();
    if (!box || box == &w || !box->isVisible()) {
        w.raise();
        return;
    }
    box->raise();
    box->activateWindow();
}

void MainWindowHost::hide(WindowId id) {
    if (QWidget* w = window(id))
        w->hide();
}

void MainWindowHost::close(WindowId id) {
    QPointer<QWidget> w = window(id);
    open_.erase(id);
    if (!w)
        return;
    if (auto* dialog = qobject_cast<QDialog*>(w.data()); dialog && dialog->isVisible())
        dialog->done(0);
    w->close();
}

// ---- Main window ----

MainView::MainView(Program& program, QWidget* parent)
    : QMainWindow(parent), p_(program), host_(program, *this) {
    Main& m = p_.main;
    p_.svc.windows = &host_;

    client_ = new QWidget(this);
    setCentralWidget(client_);

    BuildMenus();
    BuildPanel();
    BuildToolbar();
    BuildStatusBar();

    BindTimer(this, m.Timer1);
    BindTimer(this, m.Timer2);
    BindTimer(this, m.Timer_SearchPort);
    BindTimer(this, m.Timer_WatchPort);

    auto* clock = new QTimer(this);
    connect(clock, &QTimer::timeout, this, [this] { p_.main.UpdateClockPanels(); });
    clock->start(1000);
    m.UpdateClockPanels();

    QPointer<MainView> guard(this);
    m.window.observer = [guard, &m] {
        if (guard && guard->windowTitle() != ToQt(m.window.caption()))
            guard->setWindowTitle(ToQt(m.window.caption()));
    };
    setWindowTitle(ToQt(m.window.caption()));

    m.onResizeRequest = [guard](int w, int h) {
        if (!guard)
            return;
        const QSize frame = FrameAround(*guard);
        guard->resize(
            FitOnScreen(*guard, QSize(std::max(1, w - frame.width()), std::max(1, h - frame.height()))));
    };
    m.onCloseRequest = [guard] {
        if (guard)
            guard->close();
    };
    NoteScreen();
    // The window manager keeps the window at or above the minimum; the layout checks it again.
    setMinimumSize(m.minWidthPx, m.minHeightPx);
    OpenWithinScreen(*this, QSize(static_cast<int>(m.outerWidthPx), static_cast<int>(m.outerHeightPx)),
                     [this] { FollowFrame(); });
}

MainView::~MainView() {
    Main& m = p_.main;
    m.onResizeRequest = nullptr;
    m.onCloseRequest = nullptr;
    m.window.observer = nullptr;
    if (p_.svc.windows == &host_)
        p_.svc.windows = nullptr;
}

void MainView::BuildMenus() {
    Main& m = p_.main;
    auto item = [this](QMenu* menu, MenuItem& field, bool checkable = false) {
        auto* a = new QAction(this);
        a->setCheckable(checkable);
        BindMenuItem(a, field);
        menu->addAction(a);
        return a;
    };
    QMenu* file = menuBar()->addMenu(ToQt(m.MenuFile.caption()));
    item(file, m.DataNew);
    item(file, m.DataOpen);
    item(file, m.DataSave);
    item(file, m.DataSaveAs);
    file->addSeparator();
    item(file, m.Vexilo_OffLine, true);
    item(file, m.Kalto_OffLine, true);
    item(file, m.GRV_OffLine, true);
    file->addSeparator();
    item(file, m.Exit)->setObjectName(QStringLiteral("Exit"));

    QMenu* tools = menuBar()->addMenu(ToQt(m.MenuTools.caption()));
    item(tools, m.MenuSetup);
    QMenu* level = tools->addMenu(ToQt(m.Niveau.caption()));
    item(level, m.NiveauBasic);
    item(level, m.NiveauNormal);
    item(level, m.NiveauExpert);
    item(level, m.NiveauHyperUser);
    item(tools, m.Firmware);

    // The About menu has no items: choosing it opens the box.
    auto* about = new QAction(this);
    BindMenuItem(about, m.About);
    menuBar()->addAction(about);
}

void MainView::BuildToolbar() {
    Main& m = p_.main;
    auto* bar = new QToolBar(client_);
    bar->setMovable(false);
    // Small buttons packed tight: the seven of them must end before the time base list, which the
    // window's design places at a fixed spot over the toolbar.
    bar->setIconSize(QSize(16, 16));
    bar->setContentsMargins(0, 0, 0, 0);
    if (bar->layout()) {
        bar->layout()->setContentsMargins(0, 0, 0, 0);
        bar->layout()->setSpacing(0);
    }
    bar->setStyleSheet(QStringLiteral("QToolButton { padding: 0px; margin: 0px; }"));
    toolbar_ = bar;
    BindControl(bar, m.ToolbarArea);
    for (int n = 1; n <= 8; ++n) {
        ToolbarButton& b = m.ToolbarButtonAt(n);
        if (b.key.empty()) {
            bar->addSeparator();
            continue;
        }
        auto* a = new QAction(this);
        BindToolbarButton(a, b, ToolbarImage);
        bar->addAction(a);
    }
    // The time base list sits over the toolbar's right part.
    auto* timeBase = new QComboBox(client_);
    timeBase->setEditable(true);
    timeBase->setFont(NarrowFont());
    BindListBox(timeBase, m.TimeBase);
    // The list stays at its design spot; it is widened to the right as far as its texts need.
    {
        auto mirror = m.TimeBase.observer;
        QPointer<QComboBox> guard(timeBase);
        auto widen = [guard] {
            if (!guard)
                return;
            QFontMetrics fm(guard->font());
            int text = fm.horizontalAdvance(guard->currentText());
            for (int i = 0; i < guard->count(); ++i)
                text = std::max(text, fm.horizontalAdvance(guard->itemText(i)));
            QStyleOptionComboBox opt;
            opt.initFrom(guard);
            opt.editable = true;
            // The line edit keeps a small margin of its own on each side.
            QSize need = guard->style()->sizeFromContents(QStyle::CT_ComboBox, &opt,
                                                          QSize(text + 6, fm.height()), guard);
            if (guard->width() < need.width())
                guard->resize(need.width(), guard->height());
        };
        m.TimeBase.observer = [mirror, widen] {
            if (mirror)
                mirror();
            widen();
        };
        widen();
    }
    // The list is narrow: a text set while the user is not typing shows from its start, not its end.
    QLineEdit* edit = timeBase->lineEdit();
    edit->setTextMargins(0, 0, 0, 0);
    connect(edit, &QLineEdit::textChanged, edit, [edit] {
        if (!edit->hasFocus())
            edit->setCursorPosition(0);
    });
    edit->setCursorPosition(0);
    timeBase_ = timeBase;
    // A typed time base takes effect when the user confirms it, as a chosen one does at once.
    connect(timeBase->lineEdit(), &QLineEdit::editingFinished, this, [this] { p_.main.TimeBase_Validate(); });
    timeBase->raise();
}

void MainView::BuildPanel() {
    Main& m = p_.main;
    QFont large = Font("Comic Sans MS", 39.75, true);
    QFont medium = Font("Comic Sans MS", 21.75, true);
    QFont caption = Font("Arial", 9.75, true);
    QFont lampOk = Font("Arial", 9.75, false);

    // Created bottom-up: what is made later lies on top (captions over the foot of their displays,
    // buttons and boxes inside the captions, red lamps over green ones).
    auto* chartArea = new ChartView(p_, client_, ChartSurface::Chart);
    auto* zoom = new ChartView(p_, client_, ChartSurface::ZoomStrip);
    BindControl(chartArea, m.Oscillo);
    BindControl(zoom, m.Ctrl_Zoom);

    for (size_t k = 0; k < 18; ++k) {
        auto* d = new PictureView(m.Display[k], false, client_);
        // A value never loses a digit: its font shrinks to the box instead.
        Picture& field = m.Display[k];
        KeepTextWhole(
            d, field, k < 4 ? large : medium, [&field] { return ToQt(field.drawnText()); },
            [d] { return d->size(); });
        displays_[k] = d;
    }
    for (size_t k = 0; k < 18; ++k) {
        auto* c = new QLabel(client_);
        c->setFont(caption);
        c->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        BindLabel(c, m.DisplayLabel[k]);
        Paint(c, m.DisplayLabel[k]);
        captions_[k] = c;
    }
    for (size_t k = 0; k < 5; ++k) {
        auto* o = new QRadioButton(client_);
        BindOptionButton(o, m.OptionChOscillo[k]);
        PaintBehind(o, m.OptionChOscillo[k]);
        auto* box = new QCheckBox(client_);
        BindCheckBox(box, m.ShowCanal[k]);
        PaintBehind(box, m.ShowCanal[k]);
    }
    for (size_t k = 0; k < m.ValCurseur.size(); ++k) {
        auto* l = new QLabel(client_);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        BindLabel(l, m.ValCurseur[k]);
        Paint(l, m.ValCurseur[k]);
        FitLabel(l, m.ValCurseur[k], caption);
        cursorValues_[k] = l;
    }
    auto* cursorTime = new QLabel(client_);
    BindLabel(cursorTime, m.WCuseur);
    Paint(cursorTime, m.WCuseur);
    FitLabel(cursorTime, m.WCuseur, Font("Arial", 8.25, false));
    // A caption's text ends where the cursor value box laid over its right part begins.
    for (size_t k = 0; k < 18; ++k) {
        QLabel* cap = captions_[k];
        QLabel* cur = k <= 4 ? cursorValues_[k] : k >= 13 ? cursorValues_[k - 8] : nullptr;
        KeepTextWhole(
            cap, m.DisplayLabel[k], caption, [cap] { return cap->text(); },
            [cap, cur] {
                QSize room = TextRoom(cap);
                if (cur && !cur->isHidden())
                    room.setWidth(std::clamp(cur->x() - cap->x() - 2, 0, room.width()));
                return room;
            });
    }

    for (size_t i = 0; i < 18; ++i) {
        Picture& lamp = i < 9 ? m.Alarme_DiagVert[i] : m.Alarme_DiagRouge[i - 9];
        auto* l = new PictureView(lamp, true, client_);
        lamps_[i] = l;
        KeepTextWhole(
            l, lamp, i < 9 ? lampOk : caption, [&lamp] { return ToQt(lamp.drawnText()); },
            [l] { return QSize(l->width(), 0); });
    }
    for (Button* b : {&m.SearchPort, &m.Identifie, &m.Boutton_Frame}) {
        auto* w = new QPushButton(client_);
        BindButton(w, *b);
        KeepTextWhole(
            w, *b, caption, [w] { return w->text(); }, [w] { return TextRoom(w); });
    }
    for (ListBox* list : {&m.Combo_Channel, &m.Combo_TypeCarburant, &m.Combo_Luminosité}) {
        auto* c = new QComboBox(client_);
        BindListBox(c, *list);
        KeepTextWhole(
            c, *list, NarrowFont(), [c] { return c->currentText(); }, [c] { return TextRoom(c); });
    }
}

void MainView::BuildStatusBar() {
    Main& m = p_.main;
    auto* bar = new QWidget(client_);
    BindControl(bar, m.StatusBarArea);
    // Docked over the panel's foot on a short window: nothing beneath may show through.
    bar->setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(2, 1, 2, 1);
    layout->setSpacing(2);
    const int stretch[8] = {1, 1, 4, 2, 2, 2, 1, 1};
    for (int n = 1; n <= 8; ++n) {
        auto* panel = new QLabel(bar);
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        BindStatusPanel(panel, m.Panel(n));
        // The bar is shared out in proportion to what each panel's text needs in the font in use (at
        // least its design share), so a long identity text takes room from short ones; where the bar is
        // too narrow for every text, each is fitted rather than cut. A minimum width would not do: the
        // bar's layout would then lay panels over each other.
        const QFont design = panel->font();
        panel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        StatusPanel& field = m.Panel(n);
        KeepTextWhole(
            panel, field, design, [panel] { return panel->text(); }, [panel] { return TextRoom(panel); });
        layout->addWidget(panel, stretch[n - 1]);
        auto mirror = field.observer;
        QPointer<QLabel> guard(panel);
        const int index = n - 1, designShare = 40 * stretch[n - 1];
        auto share = [guard, design, layout, index, designShare] {
            if (!guard)
                return;
            QSize frame = guard->size() - TextRoom(guard);
            int need = QFontMetrics(design).horizontalAdvance(guard->text()) + std::max(0, frame.width()) + 2;
            int wanted = std::max(need, designShare);
            if (layout->stretch(index) != wanted)
                layout->setStretch(index, wanted);
        };
        field.observer = [mirror, share] {
            if (mirror)
                mirror();
            share();
        };
        share();
        panels_[static_cast<size_t>(n - 1)] = panel;
    }
    bar->raise();
}

void MainView::ReportSize() {
    NoteScreen();
    QSize outer = frameGeometry().size();
    QSize inner = client_->size();
    p_.main.WindowResized(outer.width(), outer.height(), inner.width(), inner.height(),
                          (windowState() & Qt::WindowMinimized) != 0);
    // The layout moved neighbours (a caption's cursor box) as well as the controls themselves.
    RefitText(client_);
    FollowFrame();
}

void MainView::NoteScreen() {
    if (const QScreen* s = screen())
        p_.main.screenHeightPx = s->availableGeometry().height();
}

void MainView::FollowFrame() {
    // The window's minimum follows the layout's (an outer size) once the frame around it is known.
    const QSize frame = FrameAround(*this);
    QSize least(p_.main.minWidthPx - frame.width(), p_.main.MinOuterHeightPx() - frame.height());
    if (minimumSize() != least)
        setMinimumSize(least);
}

void MainView::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    ReportSize();
}

void MainView::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        ReportSize();
}

void MainView::closeEvent(QCloseEvent* event) {
    // The window stays open only where the user's answer keeps data a save did not write.
    if (!p_.main.Form_Unload()) {
        event->ignore();
        return;
    }
    event->accept();
}

} // namespace vx
