// The setup window's widgets. Every widget is bound to its field; keys, double clicks and the focus
// leaving a field go to the form's handlers. Frames and controls sit in layouts, so each is as large as
// its text needs in the font in use and never smaller than its design size; the floating parts are
// placed by this view over what the form names. The window closes through the form's unload.
#include "setup/VexiSetupView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <map>
#include <vector>

#include "apps/Program.h"
#include "base/NumberText.h"
#include "forms/FieldBindingView.h"
#include "forms/HeldRowGridView.h"
#include "platform/ScreenFitView.h"

namespace vx {

namespace {

// What the form wants to hear of one widget besides what its binding already carries.
struct WidgetEvents {
    std::function<void(int key)> key; // before the key reaches the widget
    std::function<void()> doubleClick;
    std::function<void()> click;
    std::function<void()> leave; // the focus went to another control of the window
};

// Asks for room for all of its contents, so that the window opens as large as they need (and the screen
// allows); a smaller window scrolls them.
class WholeScrollArea : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override {
        const int frame = 2 * frameWidth();
        return widget() ? widget()->sizeHint() + QSize(frame, frame) : QScrollArea::sizeHint();
    }
};

// Every column in view: the grid never scrolls sideways, so its first column (channel or point
// numbers) stays in place; a narrow window scrolls the whole window instead.
void KeepColumnsInView(QTableWidget* grid) {
    auto fit = [grid] {
        grid->setMinimumWidth(grid->horizontalHeader()->length() + 2 * grid->frameWidth() +
                              grid->verticalScrollBar()->sizeHint().width());
    };
    QObject::connect(grid->horizontalHeader(), &QHeaderView::sectionResized, grid, fit);
    QObject::connect(grid->horizontalHeader(), &QHeaderView::sectionCountChanged, grid, fit);
    fit();
}

// A cell editor lies on its grid's viewport, so a key it does not use would go on to the grid:
// Up, Down, PageUp or PageDown would move the grid's current cell away from the cell being edited,
// or scroll it. While the editor is open its keys are its own; Tab still moves the focus on, before
// the key gets here.
class CellEditor : public QLineEdit {
public:
    explicit CellEditor(QTableWidget* grid) : QLineEdit(grid->viewport()), grid_(grid) {}

protected:
    void keyPressEvent(QKeyEvent* event) override {
        QLineEdit::keyPressEvent(event);
        event->accept();
    }

    // The editor is made after every other control, so Qt's own Tab order would go on from it to the
    // window's first control, scrolling the window away from the grid. Tab goes on from the grid
    // instead, to the stop after it; Shift+Tab back to the grid.
    bool focusNextPrevChild(bool next) override {
        QWidget* stop = grid_;
        if (next) {
            do
                stop = stop->nextInFocusChain();
            while (stop != grid_ && !IsTabStop(stop));
        }
        stop->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        // Leaving the editor may have given the keyboard elsewhere (the CAN grid takes it back).
        if (QWidget* now = QApplication::focusWidget())
            for (QWidget* w = now->parentWidget(); w; w = w->parentWidget())
                if (auto* area = qobject_cast<QScrollArea*>(w)) {
                    area->ensureWidgetVisible(now);
                    break;
                }
        return true;
    }

private:
    bool IsTabStop(const QWidget* w) const {
        return w->window() == window() && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() &&
               w->isVisibleTo(window()) && !grid_->isAncestorOf(w);
    }

    QTableWidget* grid_;
};

std::map<const QObject*, WidgetEvents>& EventsOf(const QWidget* view) {
    static std::map<const QWidget*, std::map<const QObject*, WidgetEvents>> all;
    return all[view];
}

// The key code a handler receives: 13 Enter, 27 Esc, the character otherwise; 0 for keys that type
// nothing (arrows, function keys, and Tab, which only moves the focus on).
int KeyCode(const QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        return keys::Enter;
    if (e->key() == Qt::Key_Escape)
        return keys::Esc;
    if (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab)
        return 0;
    return e->text().isEmpty() ? 0 : e->text().at(0).unicode();
}

int ButtonCode(Qt::MouseButton b) {
    switch (b) {
    case Qt::LeftButton:
        return mouse::Left;
    case Qt::RightButton:
        return mouse::Right;
    case Qt::MiddleButton:
        return mouse::Middle;
    default:
        return 0;
    }
}

QIcon ToolIcon(int image) {
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter g(&pm);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(Qt::black, 1.2));
    switch (image) {
    case 1: // open: a folder
        g.setBrush(QColor(240, 200, 80));
        g.drawRect(3, 8, 18, 12);
        g.drawRect(3, 5, 8, 3);
        break;
    case 2: // save: a disk
        g.setBrush(QColor(70, 110, 190));
        g.drawRect(4, 4, 16, 16);
        g.setBrush(Qt::white);
        g.drawRect(7, 4, 10, 6);
        break;
    case 3:   // write to the device: an arrow into a box
    case 4: { // read from the device: an arrow out of the box
        g.setBrush(QColor(200, 200, 200));
        g.drawRect(4, 14, 16, 7);
        QPainterPath arrow;
        if (image == 3) {
            arrow.moveTo(12, 14);
            arrow.lineTo(6, 8);
            arrow.lineTo(18, 8);
        } else {
            arrow.moveTo(12, 2);
            arrow.lineTo(6, 8);
            arrow.lineTo(18, 8);
        }
        arrow.closeSubpath();
        g.setBrush(image == 3 ? QColor(200, 60, 60) : QColor(60, 160, 60));
        g.drawPath(arrow);
        g.drawRect(10, image == 3 ? 3 : 8, 4, 5);
        break;
    }
    default:
        break;
    }
    return QIcon(pm);
}

// Widgets carry their field's name, so that tests and tools find them by it.
template <typename W> W* Named(W* widget, const QString& name) {
    widget->setObjectName(name);
    return widget;
}

// A widget of the window and the field that gives its design place (twips).
struct DesignPlace {
    QWidget* widget;
    const Control* field;
};

// Lays the places out on a grid whose columns begin at the design's left edges and whose rows begin at
// its top edges: each widget spans the columns and rows its design rectangle reaches, so the window
// keeps its design's arrangement while each widget takes the size its text needs. The spare room goes
// to the largest section, shared as the design shares it.
void ArrangeByDesign(QGridLayout* grid, const std::vector<DesignPlace>& places) {
    if (places.empty())
        return;
    std::vector<int> lefts, tops;
    for (const DesignPlace& d : places) {
        lefts.push_back(d.field->left());
        tops.push_back(d.field->top());
    }
    for (std::vector<int>* edges : {&lefts, &tops}) {
        std::sort(edges->begin(), edges->end());
        edges->erase(std::unique(edges->begin(), edges->end()), edges->end());
    }
    // The first edge and the count of edges from `start` up to before `end`.
    auto span = [](const std::vector<int>& edges, int start, int end) {
        const int first =
            static_cast<int>(std::lower_bound(edges.begin(), edges.end(), start) - edges.begin());
        const int past = static_cast<int>(std::lower_bound(edges.begin(), edges.end(), end) - edges.begin());
        return std::pair{first, std::max(1, past - first)};
    };
    const DesignPlace* largest = &places.front();
    for (const DesignPlace& d : places)
        if (static_cast<long>(d.field->width()) * d.field->height() >
            static_cast<long>(largest->field->width()) * largest->field->height())
            largest = &d;
    for (const DesignPlace& d : places) {
        const Control& f = *d.field;
        auto [col, cols] = span(lefts, f.left(), f.left() + f.width());
        auto [row, rows] = span(tops, f.top(), f.top() + f.height());
        grid->addWidget(d.widget, row, col, rows, cols);
        if (&d != largest)
            continue;
        const int right = f.left() + f.width(), bottom = f.top() + f.height();
        for (int c = col; c < col + cols; ++c)
            grid->setColumnStretch(c, std::max(1, std::min(right, c + 1 < static_cast<int>(lefts.size())
                                                                      ? lefts[static_cast<size_t>(c + 1)]
                                                                      : right) -
                                                      lefts[static_cast<size_t>(c)]));
        for (int r = row; r < row + rows; ++r)
            grid->setRowStretch(r, std::max(1, std::min(bottom, r + 1 < static_cast<int>(tops.size())
                                                                    ? tops[static_cast<size_t>(r + 1)]
                                                                    : bottom) -
                                                   tops[static_cast<size_t>(r)]));
    }
}

} // namespace

int VexiSetupView::ToPixels(int twips) const {
    return static_cast<int>(RoundHalfEven(twips / twipsPerPixel_));
}

int VexiSetupView::ToTwips(double pixels) const {
    return static_cast<int>(RoundHalfEven(pixels * twipsPerPixel_));
}

VexiSetupView::VexiSetupView(Program& program, QWidget* parent) : QDialog(parent), p_(program) {
    VexiSetup& s = p_.setup;
    twipsPerPixel_ = 1440.0 / std::max(1, logicalDpiX());
    auto& events = EventsOf(this);
    auto watch = [this, &events](QWidget* w, WidgetEvents e) {
        events[w] = std::move(e);
        w->installEventFilter(this);
    };
    auto list = [](QWidget* parent, ListBox& field) {
        auto* w = new QComboBox(parent);
        w->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        BindListBox(w, field);
        return w;
    };
    auto check = [](QWidget* parent, CheckBox& field) {
        auto* w = new QCheckBox(parent);
        BindCheckBox(w, field);
        return w;
    };
    auto option = [](QWidget* parent, OptionButton& field) {
        auto* w = new QRadioButton(parent);
        BindOptionButton(w, field);
        return w;
    };
    auto push = [](QWidget* parent, Button& field) {
        auto* w = new QPushButton(parent);
        BindButton(w, field);
        return w;
    };
    auto caption = [](QWidget* parent, Label& field) {
        auto* w = new QLabel(parent);
        BindLabel(w, field);
        return w;
    };
    auto plain = [](QWidget* parent, TextBox& field) {
        auto* w = new QLineEdit(parent);
        BindTextBox(w, field);
        return w;
    };
    // A field whose keys, double click and leaving run the form's field handlers.
    auto field = [&](QWidget* parent, TextBox& f) {
        QLineEdit* w = plain(parent, f);
        watch(w, {[&s, &f](int key) { s.Field_KeyPress(f, key); },
                  [&s, &f] { s.Field_DblClick(f); },
                  {},
                  [&s, &f] { f.leave([&s, &f] { s.Field_Validate(f); }); }});
        return w;
    };

    // ---- Menus and toolbar ----
    auto* menuBar = new QMenuBar(this);
    auto* fileMenu = menuBar->addMenu(ToQt(s.File.caption()));
    for (MenuItem* item : {&s.Open, &s.Save, &s.Save_as}) {
        QAction* a = fileMenu->addAction(QString());
        BindMenuItem(a, *item);
    }
    fileMenu->addSeparator();
    BindMenuItem(fileMenu->addAction(QString()), s.Exit_Setup);
    auto* toolBar = new QToolBar(this);
    toolBar->setIconSize(QSize(24, 24));
    for (ToolbarButton& b : s.SetupToolBarre)
        BindToolbarButton(toolBar->addAction(QString()), b, ToolIcon);
    libraryMenu_ = new QMenu(ToQt(s.ChannelsLibrary.caption()), this);
    BindMenuItem(libraryMenu_->addAction(QString()), s.SelFromLibrary);
    BindMenuItem(libraryMenu_->addAction(QString()), s.AddToLibrary);
    mapMenu_ = new QMenu(ToQt(s.MapFile.caption()), this);
    BindMenuItem(mapMenu_->addAction(QString()), s.LoadMapFile);
    BindMenuItem(mapMenu_->addAction(QString()), s.SaveMapFile);
    s.onPopupMenu = [this](MenuItem& menu) { ShowPopup(menu); };

    scroll_ = new WholeScrollArea(this);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    // The scroll area shows nothing of its own to hold the keyboard: as a focus stop it would swallow
    // the first key and one Tab of every round through the window.
    scroll_->setFocusPolicy(Qt::NoFocus);
    body_ = new QWidget(scroll_);
    // Never below what the text needs: a window smaller than that scrolls rather than squeezes.
    body_->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    body_->installEventFilter(this);

    // ---- CAN SETUP ----
    auto* canBox = new QGroupBox(body_);
    BindFrame(canBox, s.CAN_SETUP);
    auto* can = new QGridLayout(canBox);
    can->addWidget(caption(canBox, s.Label21), 0, 0, 1, 6);
    can->addWidget(caption(canBox, s.Label2), 1, 0);
    auto* baud = Named(list(canBox, s.BaudRateList), QStringLiteral("BaudRateList"));
    watch(baud, {{}, [&s] { s.BaudRateList_DblClick(); }, {}, {}});
    can->addWidget(baud, 1, 1);
    can->addWidget(Named(option(canBox, s.Option_User), QStringLiteral("Option_User")), 1, 2, 1, 2);
    auto* ovrena = Named(option(canBox, s.Option_Ovrena), QStringLiteral("Option_Ovrena"));
    watch(ovrena, {{}, [&s] { s.Option_Ovrena_DblClick(); }, {}, {}});
    can->addWidget(ovrena, 1, 4);
    can->addWidget(check(canBox, s.Format_Intel), 1, 5);
    Label* idLabels[] = {&s.Label3, &s.Label4, &s.Label5};
    std::function<void()> labelClicks[] = {[&s] { s.Label3_DblClick(); }, [&s] { s.Label4_DblClick(); },
                                           [&s] { s.Label5_DblClick(); }};
    auto idField = [&](int k) {
        QLineEdit* w = Named(plain(canBox, s.ID[static_cast<size_t>(k)]), QStringLiteral("ID(%1)").arg(k));
        watch(w, {[&s, k](int key) { s.ID_KeyPress(k, key); },
                  [&s, k] { s.ID_DblClick(k); },
                  {},
                  [&s, k] { s.ID[static_cast<size_t>(k)].leave([&s, k] { s.ID_Validate(k); }); }});
        return w;
    };
    for (int k = 0; k < 3; ++k) {
        QLabel* l = caption(canBox, *idLabels[k]);
        watch(l, {{}, labelClicks[k], {}, {}});
        can->addWidget(l, 2 + k, 0);
        can->addWidget(idField(k), 2 + k, 1);
        can->addWidget(
            Named(check(canBox, s.SelMsg[static_cast<size_t>(k)]), QStringLiteral("SelMsg(%1)").arg(k)),
            2 + k, 2);
    }
    QLabel* word4 = caption(canBox, s.Label8);
    watch(word4, {{}, {}, [&s] { s.Label8_Click(); }, {}});
    can->addWidget(word4, 2, 3);
    auto* typeData = Named(list(canBox, s.TypeDataMSG1), QStringLiteral("TypeDataMSG1"));
    watch(typeData, {{}, [&s] { s.TypeDataMSG1_DblClick(); }, {}, {}});
    can->addWidget(typeData, 2, 4, 1, 2);
    can->addWidget(caption(canBox, s.Label20), 3, 3);
    can->addWidget(Named(list(canBox, s.ListeProtocoles), QStringLiteral("ListeProtocoles")), 3, 4, 1, 2);
    can->addWidget(caption(canBox, s.Label7), 4, 3);
    auto* ecu = new QHBoxLayout;
    ecu->addWidget(idField(3));
    ecu->addWidget(idField(4));
    auto* sensors = Named(list(canBox, s.ListSensorOvrena), QStringLiteral("ListSensorOvrena"));
    watch(sensors, {[&s](int key) { s.ListSensorOvrena_KeyPress(key); }, {}, {}, {}});
    ecu->addWidget(sensors);
    can->addLayout(ecu, 4, 4, 1, 2);
    can->addWidget(caption(canBox, s.Label19), 5, 0, 1, 6);
    canGrid_ = Named(new HeldRowGridView(canBox), QStringLiteral("GrilleCan"));
    BindGrid(canGrid_, s.GrilleCan);
    // Every channel row in view, so that the header row never scrolls away.
    canGrid_->setMinimumHeight(
        std::max(ToPixels(s.GrilleCan.height()),
                 s.GrilleCan.rows() * canGrid_->verticalHeader()->defaultSectionSize() +
                     2 * canGrid_->frameWidth() + canGrid_->horizontalScrollBar()->sizeHint().height()));
    KeepColumnsInView(canGrid_);
    can->addWidget(canGrid_, 6, 0, 1, 6);
    can->setRowStretch(6, 1);
    can->setColumnStretch(5, 1);

    // ---- Vout and Richness setup ----
    voutBox_ = new QGroupBox(body_);
    BindFrame(voutBox_, s.VOUT_SETUP);
    auto* vout = new QGridLayout(voutBox_);
    vout->addWidget(caption(voutBox_, s.Label9), 0, 0);
    vout->addWidget(Named(field(voutBox_, s.Vout_NOT), QStringLiteral("Vout_NOT")), 0, 1);
    vout->addWidget(caption(voutBox_, s.Label1), 0, 2);
    vout->addWidget(Named(field(voutBox_, s.Rich_NOT), QStringLiteral("Rich_NOT")), 0, 3);
    vout->addWidget(caption(voutBox_, s.Label10), 1, 0);
    vout->addWidget(Named(field(voutBox_, s.Vout_HS), QStringLiteral("Vout_HS")), 1, 1);
    vout->addWidget(caption(voutBox_, s.Label11), 1, 2);
    vout->addWidget(Named(field(voutBox_, s.Rich_HS), QStringLiteral("Rich_HS")), 1, 3);
    vout->addWidget(caption(voutBox_, s.Label22), 2, 0);
    vout->addWidget(Named(list(voutBox_, s.Combo_Filtre), QStringLiteral("Combo_Filtre")), 2, 1);
    vout->addWidget(check(voutBox_, s.Check_FastMode), 2, 2, 1, 2);

    // ---- Heater ----
    auto* heaterBox = new QGroupBox(body_);
    BindFrame(heaterBox, s.Frame_Heater);
    auto* heater = new QGridLayout(heaterBox);
    heater->addWidget(check(heaterBox, s.Check_Heater), 0, 0, 1, 2);
    heater->addWidget(check(heaterBox, s.Check_WarmInit), 1, 0, 1, 2);
    heater->addWidget(caption(heaterBox, s.Label23), 2, 0);
    heater->addWidget(Named(field(heaterBox, s.RPM_threshold), QStringLiteral("RPM_threshold")), 2, 1);
    heater->addWidget(caption(heaterBox, s.Label24), 3, 0);
    heater->addWidget(Named(field(heaterBox, s.Heater_Timeout), QStringLiteral("Heater_Timeout")), 3, 1);
    heater->addWidget(caption(heaterBox, s.Label6), 4, 0);
    heater->addWidget(Named(field(heaterBox, s.Heater_Delai), QStringLiteral("Heater_Delai")), 4, 1);

    // ---- Fuel ----
    auto* fuelBox = new QGroupBox(body_);
    BindFrame(fuelBox, s.Frame_FuelType);
    auto* fuel = new QGridLayout(fuelBox);
    fuel->addWidget(list(fuelBox, s.Combo_FuelType), 0, 0, 1, 6);
    Label* atomLabels[] = {&s.Label_C, &s.Label25, &s.Label26};
    for (int k = 0; k < 3; ++k) {
        fuel->addWidget(caption(fuelBox, *atomLabels[k]), 1, 2 * k);
        QLineEdit* atom =
            Named(field(fuelBox, s.Text_HC[static_cast<size_t>(k)]), QStringLiteral("Text_HC(%1)").arg(k));
        fuel->addWidget(atom, 1, 2 * k + 1);
    }
    // Without the fuel frame the ratio and its label lie on the window itself, at their design place.
    const bool ratioInFuelFrame = s.Frame_FuelType.visible();
    QWidget* ratioParent = ratioInFuelFrame ? static_cast<QWidget*>(fuelBox) : body_;
    QLabel* ratioLabel = caption(ratioParent, s.Label13);
    QLineEdit* ratio = Named(field(ratioParent, s.W_Stoichio), QStringLiteral("W_Stoichio"));
    if (ratioInFuelFrame) {
        fuel->addWidget(ratioLabel, 2, 0, 1, 3);
        fuel->addWidget(ratio, 2, 3, 1, 3);
    }

    // ---- Time ----
    auto* timeBox = new QGroupBox(body_);
    BindFrame(timeBox, s.Time_setup);
    auto* time = new QHBoxLayout(timeBox);
    auto* timeEdit = Named(new QLineEdit(timeBox), QStringLiteral("Set_Time"));
    timeEdit->setInputMask(QStringLiteral("9999:99:99;_"));
    {
        // The masked text with its unfilled places, as the form reads it.
        BindControl(timeEdit, s.Set_Time);
        QPointer<QLineEdit> guard(timeEdit);
        auto mirror = s.Set_Time.observer;
        s.Set_Time.observer = [guard, mirror, &s] {
            mirror();
            if (guard && guard->displayText() != ToQt(s.Set_Time.text())) {
                QSignalBlocker block(guard.data());
                guard->setText(ToQt(s.Set_Time.text()));
            }
        };
        s.Set_Time.observer();
        connect(timeEdit, &QLineEdit::textEdited, this,
                [guard, &s] { s.Set_Time.typeText(FromQt(guard->displayText())); });
        watch(timeEdit, {{}, {}, {}, [&s] { s.Set_Time.leave([&s] { s.Set_Time_Validate(); }); }});
    }
    time->addWidget(timeEdit);
    time->addWidget(Named(push(timeBox, s.Send_Time), QStringLiteral("Send_Time")));

    // ---- Table ----
    auto* tableBox = new QGroupBox(body_);
    BindFrame(tableBox, s.Linearisation_Vout);
    auto* table = new QVBoxLayout(tableBox);
    auto* tabs = new QTabBar(tableBox);
    tabs->setExpanding(false);
    BindTabStrip(tabs, s.TabStripCarto);
    table->addWidget(tabs);
    tableGrid_ = Named(new HeldRowGridView(tableBox), QStringLiteral("GrilleConversion"));
    BindGrid(tableGrid_, s.GrilleConversion);
    KeepColumnsInView(tableGrid_);
    table->addWidget(tableGrid_, 1);
    auto* units = new QHBoxLayout;
    units->addWidget(option(tableBox, s.OptionRich));
    units->addWidget(option(tableBox, s.OptionLbda));
    units->addWidget(option(tableBox, s.OptionAF));
    table->addLayout(units);
    auto* tableButtons = new QHBoxLayout;
    tableButtons->addWidget(Named(push(tableBox, s.ReadVout), QStringLiteral("ReadVout")));
    tableButtons->addWidget(Named(push(tableBox, s.WriteVout), QStringLiteral("WriteVout")));
    tableButtons->addWidget(Named(push(tableBox, s.FactorySet), QStringLiteral("FactorySet")));
    table->addLayout(tableButtons);
    QLabel* notAllowed = caption(tableBox, s.Label_NotAllowed);
    notAllowed->setWordWrap(true);
    table->addWidget(notAllowed);

    // ---- Read and write, and the arrangement of the whole ----
    // The sections keep the places the design gives them: the window is cut into columns at the gaps
    // between them, each column into rows, and so on.
    std::vector<DesignPlace> places = {
        {canBox, &s.CAN_SETUP},
        {voutBox_, &s.VOUT_SETUP},
        {tableBox, &s.Linearisation_Vout},
        {heaterBox, &s.Frame_Heater},
        {fuelBox, &s.Frame_FuelType},
        {timeBox, &s.Time_setup},
        {Named(push(body_, s.ReadCfg_Selection), QStringLiteral("ReadCfg_Selection")), &s.ReadCfg_Selection},
        {Named(push(body_, s.WriteCfg_selection), QStringLiteral("WriteCfg_selection")),
         &s.WriteCfg_selection},
        {Named(push(body_, s.ReadCfgCAN), QStringLiteral("ReadCfgCAN")), &s.ReadCfgCAN},
        {Named(push(body_, s.WriteCfgCAN), QStringLiteral("WriteCfgCAN")), &s.WriteCfgCAN},
    };
    if (!ratioInFuelFrame) {
        places.push_back({ratioLabel, &s.Label13});
        places.push_back({ratio, &s.W_Stoichio});
    }
    // What this program's window does not have takes no place.
    std::erase_if(places, [](const DesignPlace& d) { return !d.field->visible(); });
    ArrangeByDesign(new QGridLayout(body_), places);

    // Design sizes are minimums, raised to what the text needs in the font in use.
    struct Design {
        QWidget* widget;
        const Control& field;
    };
    const Design designs[] = {
        {canBox, s.CAN_SETUP},       {voutBox_, s.VOUT_SETUP},    {tableBox, s.Linearisation_Vout},
        {heaterBox, s.Frame_Heater}, {fuelBox, s.Frame_FuelType}, {timeBox, s.Time_setup}};
    for (const Design& d : designs)
        d.widget->setMinimumSize(QSize(ToPixels(d.field.width()), ToPixels(d.field.height()))
                                     .expandedTo(d.widget->minimumSizeHint()));

    // ---- Floating parts ----
    auto floating = [this](QWidget* w) {
        w->setProperty(kPlacedByViewProperty, true);
        return w;
    };
    canEditor_ =
        Named(static_cast<QLineEdit*>(floating(new CellEditor(canGrid_))), QStringLiteral("SaisieTextCan"));
    BindTextBox(canEditor_, s.SaisieTextCan);
    watch(canEditor_, {[&s](int key) { s.SaisieTextCan_KeyPress(key); },
                       [&s] { s.SaisieTextCan_DblClick(); },
                       {},
                       [&s] {
                           if (s.SaisieTextCan.visible())
                               s.SaisieTextCan_Validate();
                       }});
    tableEditor_ =
        Named(static_cast<QLineEdit*>(floating(new CellEditor(tableGrid_))), QStringLiteral("SaisieText"));
    BindTextBox(tableEditor_, s.SaisieText);
    watch(tableEditor_, {[&s](int key) { s.SaisieText_KeyPress(key); },
                         {},
                         {},
                         [&s] {
                             if (s.SaisieText.visible())
                                 s.SaisieText_Validate();
                         }});
    for (auto [editor, f] : {std::pair{canEditor_, &s.SaisieTextCan}, {tableEditor_, &s.SaisieText}}) {
        QPointer<QLineEdit> guard(editor);
        QTableWidget* grid = editor == canEditor_ ? canGrid_ : tableGrid_;
        auto mirror = f->observer;
        auto focusSeen = std::make_shared<unsigned>(f->focusRequests());
        f->observer = [this, guard, grid, f, mirror, focusSeen] {
            // A hidden editor must not keep the keyboard: what the user types next would go on into
            // the cell it left, and Qt, moving the focus on by itself, would step the grid's current
            // cell as a Tab does. The grid takes it back, its current cell where it was.
            if (guard && !f->visible() &&
                (guard->hasFocus() || guard->window()->focusWidget() == guard.data()))
                grid->setFocus(Qt::OtherFocusReason);
            mirror();
            if (!guard)
                return;
            PlaceEditor(grid, guard, *f);
            if (*focusSeen != f->focusRequests()) {
                *focusSeen = f->focusRequests();
                guard->selectAll();
            }
        };
    }
    for (HeldRowGridView* t : {canGrid_, tableGrid_}) {
        // Only the arrow keys move the current cell; Tab goes on to the next control.
        t->setTabKeyNavigation(false);
        t->installEventFilter(this);
        t->viewport()->installEventFilter(this);
        t->heldRow()->viewport()->installEventFilter(this);
        auto scrolled = [this, t, &s] {
            if (t == canGrid_)
                s.GrilleCan_Scroll();
            else
                s.GrilleConversion_Scroll();
            PlaceFloating();
        };
        connect(t->verticalScrollBar(), &QScrollBar::valueChanged, this, scrolled);
        connect(t->horizontalScrollBar(), &QScrollBar::valueChanged, this, scrolled);
    }

    toolbox_ =
        Named(static_cast<QGroupBox*>(floating(new QGroupBox(body_))), QStringLiteral("Frame_CalculCoef"));
    BindFrame(toolbox_, s.Frame_CalculCoef);
    toolbox_->setAutoFillBackground(true);
    auto* coef = new QGridLayout(toolbox_);
    coef->addWidget(caption(toolbox_, s.Label14), 0, 0);
    coef->addWidget(caption(toolbox_, s.Label15), 0, 2);
    coef->addWidget(Named(plain(toolbox_, s.VX1), QStringLiteral("VX1")), 1, 0);
    coef->addWidget(caption(toolbox_, s.Label16), 1, 1);
    coef->addWidget(plain(toolbox_, s.VY1), 1, 2);
    coef->addWidget(plain(toolbox_, s.VX2), 2, 0);
    coef->addWidget(caption(toolbox_, s.Label17), 2, 1);
    coef->addWidget(plain(toolbox_, s.VY2), 2, 2);
    coef->addWidget(caption(toolbox_, s.Label18), 0, 3);
    coef->addWidget(plain(toolbox_, s.Vdec), 1, 3);
    coef->addWidget(option(toolbox_, s.OptionAx), 0, 4);
    coef->addWidget(option(toolbox_, s.Option1surX), 1, 4);
    coef->addWidget(push(toolbox_, s.SET_COEF), 2, 4);
    coef->addWidget(push(toolbox_, s.CloseFrame), 0, 5);
    {
        auto mirror = s.Frame_CalculCoef.observer;
        s.Frame_CalculCoef.observer = [this, mirror] {
            mirror();
            PlaceFloating();
        };
    }

    libraryList_ =
        Named(static_cast<QListWidget*>(floating(new QListWidget(body_))), QStringLiteral("FileListLib"));
    BindListBox(libraryList_, s.FileListLib);
    // A double click lands on the list's viewport, so the item signal carries it rather than the
    // event filter; Backspace and Esc reach the list itself.
    connect(libraryList_, &QListWidget::itemDoubleClicked, this, [&s] { s.FileListLib_DblClick(); });
    watch(libraryList_, {[&s](int key) { s.FileListLib_KeyPress(key); }, {}, {}, {}});
    {
        auto mirror = s.FileListLib.observer;
        s.FileListLib.observer = [this, mirror] {
            mirror();
            PlaceFloating();
        };
    }

    // Enter belongs to the field it is typed in, never to a default button.
    for (QPushButton* b : findChildren<QPushButton*>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    auto* top = new QVBoxLayout(this);
    top->setMenuBar(menuBar);
    top->addWidget(toolBar);
    scroll_->setWidget(body_);
    top->addWidget(scroll_, 1);

    s.window.observer = [this, &s] { setWindowTitle(ToQt(s.window.caption())); };
    setWindowTitle(ToQt(s.window.caption()));
    const QSize design(ToPixels(s.window.width()), ToPixels(s.window.height()));
    resize(FitOnScreen(*this, sizeHint().expandedTo(design)));
    contentsHint_ = scroll_->sizeHint();
    PlaceFloating();
    // The load gave the CAN grid the focus before this view existed: the window opens with the
    // keyboard on the grid's current cell, so Enter edits it at once. A disabled grid does not take it.
    canGrid_->setFocus(Qt::OtherFocusReason);
}

VexiSetupView::~VexiSetupView() {
    VexiSetup& s = p_.setup;
    s.window.observer = nullptr;
    s.onPopupMenu = nullptr;
    // These observers also call back into this view; the fields outlive it.
    for (Control* c : std::initializer_list<Control*>{&s.SaisieTextCan, &s.SaisieText, &s.Frame_CalculCoef,
                                                      &s.FileListLib})
        c->observer = nullptr;
    EventsOf(this).clear();
}

void VexiSetupView::done(int result) {
    if (p_.setup.loaded && !p_.setup.Form_Unload())
        return;
    QDialog::done(result);
}

void VexiSetupView::ShowPopup(MenuItem& menu) {
    QMenu* m = &menu == &p_.setup.ChannelsLibrary ? libraryMenu_
               : &menu == &p_.setup.MapFile       ? mapMenu_
                                                  : nullptr;
    if (m)
        m->popup(QCursor::pos());
}

void VexiSetupView::PlaceEditor(QTableWidget* grid, QLineEdit* editor, const TextBox& field) {
    if (!field.visible())
        return;
    const VexiSetup& s = p_.setup;
    QTableWidgetItem* item = grid->item(s.EditorRow, s.EditorCol);
    if (!item)
        return;
    const QRect cell = grid->visualItemRect(item);
    if (editor->geometry() != cell)
        editor->setGeometry(cell);
    editor->raise();
}

void VexiSetupView::PlaceFloating() {
    const VexiSetup& s = p_.setup;
    if (canEditor_)
        PlaceEditor(canGrid_, canEditor_, s.SaisieTextCan);
    if (tableEditor_)
        PlaceEditor(tableGrid_, tableEditor_, s.SaisieText);
    if (toolbox_ && voutBox_) {
        // Over the output frame's top-left corner, as large as its contents need.
        QSize size = toolbox_->sizeHint().expandedTo(
            QSize(ToPixels(s.Frame_CalculCoef.width()), ToPixels(s.Frame_CalculCoef.height())));
        QRect r(voutBox_->geometry().topLeft(), size);
        if (toolbox_->geometry() != r)
            toolbox_->setGeometry(r);
        if (s.Frame_CalculCoef.visible())
            toolbox_->raise();
    }
    if (libraryList_ && canGrid_) {
        // At the last right click on the CAN grid, kept inside the window.
        QPoint at =
            canGrid_->viewport()->mapTo(body_, QPoint(ToPixels(s.LibraryPopupX), ToPixels(s.LibraryPopupY)));
        int widest = 0;
        for (int i = 0; i < libraryList_->count(); ++i)
            widest = std::max(widest,
                              libraryList_->fontMetrics().horizontalAdvance(libraryList_->item(i)->text()));
        QSize size(std::max(ToPixels(s.FileListLib.width()), widest + 30), ToPixels(s.FileListLib.height()));
        at.setX(std::clamp(at.x(), 0, std::max(0, body_->width() - size.width())));
        at.setY(std::clamp(at.y(), 0, std::max(0, body_->height() - size.height())));
        QRect r(at, size);
        if (libraryList_->geometry() != r)
            libraryList_->setGeometry(r);
        if (s.FileListLib.visible())
            libraryList_->raise();
    }
}

void VexiSetupView::keyPressEvent(QKeyEvent* event) {
    // The window closes through its close box and Exit Setup only: Esc belongs to the editors and
    // lists that take it, and elsewhere does nothing.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void VexiSetupView::FollowContents() {
    const QSize hint = scroll_->sizeHint();
    const bool grew = hint.width() > contentsHint_.width() || hint.height() > contentsHint_.height();
    contentsHint_ = hint;
    if (!grew)
        return;
    // As at opening: room for all of the contents, as far as the screen allows; never smaller.
    const QSize size = FitOnScreen(*this, this->size() + (hint - scroll_->size()).expandedTo(QSize(0, 0)))
                           .expandedTo(this->size());
    if (size == this->size())
        return;
    resize(size);
    // Grown past the screen's edge: back inside it.
    MoveWithinScreen(*this);
}

void VexiSetupView::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    PlaceFloating();
}

void VexiSetupView::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    PlaceFloating();
}

bool VexiSetupView::eventFilter(QObject* watched, QEvent* event) {
    VexiSetup& s = p_.setup;
    if (watched == body_ && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)) {
        if (event->type() == QEvent::LayoutRequest)
            FollowContents();
        PlaceFloating();
        return false;
    }
    // The grids: the form chooses the cell and decides what a click does.
    for (HeldRowGridView* t : {canGrid_, tableGrid_}) {
        if (!t)
            continue; // still being built
        const bool can = t == canGrid_;
        // The first row is held above the rows that scroll: a click there is on row 0.
        const bool onHeader = watched == t->heldRow()->viewport();
        if ((watched == t->viewport() || onHeader) &&
            (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
            auto* m = static_cast<QMouseEvent*>(event);
            const QPoint pos = m->position().toPoint();
            const int row = onHeader ? 0 : t->rowAt(pos.y()), col = t->columnAt(pos.x());
            if (event->type() == QEvent::MouseButtonDblClick) {
                if (can)
                    s.GrilleCan_DblClick(row, col);
            } else if (can) {
                s.GrilleCan_MouseDown(ButtonCode(m->button()), row, col, ToTwips(pos.x()), ToTwips(pos.y()));
            } else {
                s.GrilleConversion_MouseDown(ButtonCode(m->button()), row, col);
            }
            PlaceFloating();
            return true;
        }
        if (watched == t && event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            const int code = KeyCode(key);
            if (code == keys::Enter) {
                if (can)
                    s.GrilleCan_KeyPress(keys::Enter);
                else
                    s.GrilleConversion_KeyPress(keys::Enter);
                return true;
            }
            // A typed character does nothing in a grid: Qt's own search would jump to a cell that
            // begins with it.
            return code != 0 && !key->text().isEmpty() && key->text().at(0).isPrint();
        }
    }

    auto& events = EventsOf(this);
    auto it = events.find(watched);
    if (it == events.end())
        return QDialog::eventFilter(watched, event);
    // Copied: a handler may rebuild what the map holds.
    const WidgetEvents e = it->second;
    switch (event->type()) {
    case QEvent::KeyPress: {
        const int code = KeyCode(static_cast<QKeyEvent*>(event));
        if (code == 0 || !e.key)
            return false;
        e.key(code);
        // Enter and Esc end here: neither may reach a default button or close the window.
        return code == keys::Enter || code == keys::Esc;
    }
    case QEvent::MouseButtonDblClick:
        if (e.doubleClick)
            e.doubleClick();
        return false;
    case QEvent::MouseButtonRelease:
        if (e.click)
            e.click();
        return false;
    case QEvent::FocusIn: {
        // An identifier is edited after its "0x".
        auto* edit = qobject_cast<QLineEdit*>(watched);
        for (size_t k = 0; edit && k < s.ID.size(); ++k)
            if (e.key && edit->text().startsWith(QStringLiteral("0x")) && EventsOf(this).count(watched) &&
                ToQt(s.ID[k].text()) == edit->text())
                QMetaObject::invokeMethod(
                    edit, [edit] { edit->setSelection(2, static_cast<int>(edit->text().size())); },
                    Qt::QueuedConnection);
        return false;
    }
    case QEvent::FocusOut: {
        // A message box or a pop-up taking the focus is not the user leaving the field.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (e.leave && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            e.leave();
        return false;
    }
    default:
        return false;
    }
}

} // namespace vx
