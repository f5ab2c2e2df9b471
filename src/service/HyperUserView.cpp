// The service window's widgets. Every widget is bound to its field; Enter, leaving a field and mouse
// presses go to the form's handlers; closing the window runs the form's unload, after which the
// monitor tick may bring the window back.
#include "service/HyperUserView.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <functional>
#include <iterator>
#include <vector>

#include "apps/Program.h"
#include "forms/FieldBindingView.h"
#include "platform/ScreenFitView.h"

namespace vx {

namespace {

// Hands a line edit's focus loss and mouse presses to the form. Losing the focus to another window
// is not leaving the field: the user comes back to it as it was. A field that sends on a press owns
// its middle button, which the text box would otherwise take to paste the selection.
class FieldEvents : public QObject {
public:
    // The filter is made a child of the edit, so it is deleted with the edit; either handler may
    // be empty, and an empty one turns that kind of event off.
    FieldEvents(QLineEdit* edit, std::function<void()> leave, std::function<void(int)> press)
        : QObject(edit), edit_(edit), leave_(std::move(leave)), press_(std::move(press)) {
        // Installed on the edit, the filter sees the edit's events before the edit handles them.
        edit->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        // Only a visible field is checked on focus loss, so a field that loses the focus because
        // its window is being hidden or closed runs no check. Threshold fields pass no leave
        // handler and are never checked here.
        if (event->type() == QEvent::FocusOut && leave_ && edit_->isVisible()) {
            Qt::FocusReason why = static_cast<QFocusEvent*>(event)->reason();
            // Switching to another window or opening a popup keeps the entry as it stands; any
            // other reason (Tab, a click elsewhere in the window) counts as leaving the field.
            if (why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason)
                leave_();
        } else if (press_ && (event->type() == QEvent::MouseButtonPress ||
                              event->type() == QEvent::MouseButtonRelease ||
                              event->type() == QEvent::MouseButtonDblClick)) {
            // Any button other than right or middle is reported as the left button.
            Qt::MouseButton b = static_cast<QMouseEvent*>(event)->button();
            // The second press of a double-click comes as the double-click alone: it sends too.
            if (event->type() != QEvent::MouseButtonRelease)
                press_(b == Qt::RightButton    ? HyperUser::kRightButton
                       : b == Qt::MiddleButton ? HyperUser::kMiddleButton
                                               : HyperUser::kLeftButton);
            // Only the middle button is swallowed, on press, release and double-click alike; left
            // and right still reach the edit, which places the cursor as usual.
            return b == Qt::MiddleButton;
        }
        // Every other event goes on to the edit unchanged.
        return false;
    }

private:
    // Not owned: the filter lives inside this edit.
    QLineEdit* edit_;
    std::function<void()> leave_;
    std::function<void(int)> press_;
};

// The label's text is the field's caption, read once when the label is built.
QLabel* Caption(QWidget* parent, const Control& field) {
    auto* label = new QLabel(ToQt(field.caption()), parent);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

// Auto-default is off so that a button that takes the focus does not also become the one Enter
// presses.
QPushButton* Push(QWidget* parent, Button& field, const char* name) {
    auto* w = new QPushButton(parent);
    w->setObjectName(QLatin1String(name));
    w->setAutoDefault(false);
    BindButton(w, field);
    return w;
}

// The check box is bound to its field, which keeps it and the form in step.
QCheckBox* Check(QWidget* parent, CheckBox& field, const QString& name) {
    auto* w = new QCheckBox(parent);
    w->setObjectName(name);
    BindCheckBox(w, field);
    return w;
}

// A text box wide enough for `sample` in the font in use.
QLineEdit* Edit(QWidget* parent, TextBox& field, const char* name, const QString& sample) {
    // The field is bound before the width is set; the width comes from the edit's own font.
    auto* w = new QLineEdit(parent);
    w->setObjectName(QLatin1String(name));
    BindTextBox(w, field);
    QFontMetrics fm(w->font());
    // Sample width plus two average characters plus 8 pixels for the frame; with "-00000" that is
    // six characters of text and room on both sides.
    w->setMinimumWidth(fm.horizontalAdvance(sample) + 2 * fm.averageCharWidth() + 8);
    return w;
}

// An editor whose entry the form checks on Enter and again when the field is left.
QLineEdit* Checked(QWidget* parent, TextBox& field, const char* name, void (HyperUser::*keyPress)(int),
                   void (HyperUser::*validate)(), HyperUser& h) {
    // "-00000" sizes every checked field for a sign and five digits.
    QLineEdit* w = Edit(parent, field, name, QStringLiteral("-00000"));
    // Enter reaches the form as key code 13, the code its KeyPress handlers test for.
    QObject::connect(w, &QLineEdit::returnPressed, w, [&h, keyPress] { (h.*keyPress)(13); });
    // Focus loss goes through the field's leave, which is handed the check to run; no press
    // handler is given, so mouse presses reach the edit untouched.
    new FieldEvents(w, [&h, validate, &field] { field.leave([&h, validate] { (h.*validate)(); }); }, {});
    return w;
}

// Vertical, and at least seven text lines tall, so the bar stays usable when the window is small.
QScrollBar* Bar(QWidget* parent, ScrollBar& field, const char* name) {
    auto* w = new QScrollBar(Qt::Vertical, parent);
    w->setObjectName(QLatin1String(name));
    BindScrollBar(w, field);
    w->setMinimumHeight(QFontMetrics(w->font()).lineSpacing() * 7);
    return w;
}

} // namespace

// Qt::Window makes the view a top-level window even when a parent is given.
HyperUserView::HyperUserView(Program& program, QWidget* parent) : QWidget(parent, Qt::Window), p_(program) {
    HyperUser& h = p_.hyper;
    // Closing deletes the view; the values stay in the form, so a view built again shows them.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Each of the four items is bound to its form item, which decides what a click does.
    auto* menus = new QMenuBar(this);
    QMenu* file = menus->addMenu(ToQt(h.mnuFile.caption()));
    for (MenuItem* item : {&h.mnuOpen, &h.mnuSave, &h.mnuSaveAs, &h.Exit})
        BindMenuItem(file->addAction(ToQt(item->caption())), *item);
    outer->setMenuBar(menus);

    // The body scrolls when the window is smaller than what the body needs.
    sections_ = new QScrollArea(this);
    sections_->setWidgetResizable(true);
    sections_->setFrameShape(QFrame::NoFrame);
    outer->addWidget(sections_);
    auto* body = new QWidget(sections_);
    sections_->setWidget(body);

    // Output calibration, Vgnd and VDD: each value with its bar and its send button.
    auto* calBox = new QGroupBox(tr("Calibration"), body);
    auto* cal = new QGridLayout(calBox);
    // One calibration column: the value, its bar and its send button, with the object names and
    // the form handlers for Enter and leaving.
    struct Column {
        TextBox& field;
        ScrollBar& bar;
        Button& send;
        const char* names[3]; // field, bar, button
        void (HyperUser::*keyPress)(int);
        void (HyperUser::*validate)();
    };
    const Column output[] = {
        {h.GainVout,
         h.Scroll_GVout,
         h.SendGVout,
         {"GainVout", "Scroll_GVout", "SendGVout"},
         &HyperUser::GainVout_KeyPress,
         &HyperUser::GainVout_Validate},
        {h.OffsetVout,
         h.Scroll_OffVout,
         h.SendOffVout,
         {"OffsetVout", "Scroll_OffVout", "SendOffVout"},
         &HyperUser::OffsetVout_KeyPress,
         &HyperUser::OffsetVout_Validate},
    };
    const Column vs[] = {
        {h.OffsetVs,
         h.Scroll_Vs,
         h.SendVs,
         {"OffsetVs", "Scroll_Vs", "SendVs"},
         &HyperUser::OffsetVs_KeyPress,
         &HyperUser::OffsetVs_Validate},
    };
    const Column supply[] = {
        {h.OffsetVgnd,
         h.Scroll_Vgnd,
         h.SendVgnd,
         {"OffsetVgnd", "Scroll_Vgnd", "SendVgnd"},
         &HyperUser::OffsetVgnd_KeyPress,
         &HyperUser::OffsetVgnd_Validate},
        {h.VDD,
         h.Scroll_VDD,
         h.SendVDD,
         {"VDD", "Scroll_VDD", "SendVDD"},
         &HyperUser::VDD_KeyPress,
         &HyperUser::VDD_Validate},
    };
    // The older devices have a Vs offset in place of the output gain and offset.
    const bool vsOffset = h.editionValues.vsOffset;
    // Columns in order: either the Vs offset or the output gain and offset, then Vgnd and VDD, so
    // three or four columns in all.
    std::vector<const Column*> columns;
    if (vsOffset)
        columns.push_back(&vs[0]);
    else
        for (const Column& c : output)
            columns.push_back(&c);
    for (const Column& c : supply)
        columns.push_back(&c);
    // After the loop col holds the number of columns, which the test-point row below spans.
    int col = 0;
    for (const Column* column : columns) {
        const Column& c = *column;
        cal->addWidget(Caption(calBox, c.field), 0, col, Qt::AlignHCenter);
        cal->addWidget(Checked(calBox, c.field, c.names[0], c.keyPress, c.validate, h), 1, col);
        cal->addWidget(Bar(calBox, c.bar, c.names[1]), 2, col, Qt::AlignHCenter);
        cal->addWidget(Push(calBox, c.send, c.names[2]), 3, col);
        ++col;
    }
    // The 100 mV and 4500 mV buttons go with the output gain and offset, so they are left out when
    // the Vs offset stands in their place; otherwise they span all four columns in row 4.
    if (!vsOffset) {
        auto* testPoints = new QHBoxLayout;
        testPoints->addWidget(Push(calBox, h.Set100mV, "Set100mV"));
        testPoints->addWidget(Push(calBox, h.Set4500mV, "Set4500mV"));
        testPoints->addStretch(1);
        cal->addLayout(testPoints, 4, 0, 1, col);
    }

    // Controller gains, and the three one-byte values that a mouse press sends.
    auto* gainBox = new QGroupBox(tr("Gains"), body);
    auto* gains = new QGridLayout(gainBox);
    gains->addWidget(Caption(gainBox, h.W_Tprop), 0, 0);
    gains->addWidget(
        Checked(gainBox, h.W_Tprop, "W_Tprop", &HyperUser::W_Tprop_KeyPress, &HyperUser::W_Tprop_Validate, h),
        0, 1);
    // One gain byte each on the older devices: no slow gains.
    const bool slow = h.editionValues.slowGains;
    // The slow gains take a third column beside each gain.
    if (slow)
        gains->addWidget(Checked(gainBox, h.W_Tprop_Sl, "W_Tprop_Sl", &HyperUser::W_Tprop_Sl_KeyPress,
                                 &HyperUser::W_Tprop_Sl_Validate, h),
                         0, 2);
    gains->addWidget(Caption(gainBox, h.W_Tint), 1, 0);
    gains->addWidget(
        Checked(gainBox, h.W_Tint, "W_Tint", &HyperUser::W_Tint_KeyPress, &HyperUser::W_Tint_Validate, h), 1,
        1);
    if (slow)
        gains->addWidget(Checked(gainBox, h.W_Tint_Sl, "W_Tint_Sl", &HyperUser::W_Tint_Sl_KeyPress,
                                 &HyperUser::W_Tint_Sl_Validate, h),
                         1, 2);
    // The send button spans both gain columns when the slow gains are shown, one column otherwise.
    gains->addWidget(Push(gainBox, h.SendTpropInt, "SendTpropInt"), 2, 1, 1, slow ? 2 : 1);
    // A one-byte value that a mouse press sends, with its form handler.
    struct Threshold {
        TextBox& field;
        const char* name;
        void (HyperUser::*mouseDown)(int, int, int, int);
    };
    const Threshold thresholds[] = {{h.SeuilG, "SeuilG", &HyperUser::SeuilG_MouseDown},
                                    {h.SeuilD, "SeuilD", &HyperUser::SeuilD_MouseDown},
                                    {h.SIteration, "SIteration", &HyperUser::SIteration_MouseDown}};
    col = 0;
    for (const Threshold& t : thresholds) {
        // "Iteration" sizes each of the three value boxes alike.
        QLineEdit* w = Edit(gainBox, t.field, t.name, QStringLiteral("Iteration"));
        auto handler = t.mouseDown;
        // No leave handler: these fields are not checked on focus loss. The press passes the
        // button alone; shift and both coordinates go to the form as 0.
        new FieldEvents(w, {}, [&h, handler](int button) { (h.*handler)(button, 0, 0, 0); });
        // The right button sends: it opens no menu.
        w->setContextMenuPolicy(Qt::PreventContextMenu);
        // All three fill row 3, columns 0 to 2.
        gains->addWidget(w, 3, col++);
    }
    // Extra height goes below the values, keeping the rows together at the top.
    gains->setRowStretch(4, 1);

    // Probe used time.
    auto* timeBox = new QGroupBox(body);
    // The frame takes its title from the Time_setup field.
    BindFrame(timeBox, h.Time_setup);
    auto* time = new QHBoxLayout(timeBox);
    auto* timeEdit = new QLineEdit(timeBox);
    timeEdit->setObjectName(QStringLiteral("Set_Time"));
    // Each 9 takes one digit and ";_" makes "_" the prompt shown in empty places; a character the
    // mask refuses raises inputRejected.
    timeEdit->setInputMask(QStringLiteral("9999:99:99;_"));
    BindTextBox(timeEdit, h.Set_Time);
    // Wide enough for a full time plus four average characters of margin.
    timeEdit->setMinimumWidth(QFontMetrics(timeEdit->font()).horizontalAdvance(QStringLiteral("0000:00:00")) +
                              4 * QFontMetrics(timeEdit->font()).averageCharWidth());
    // Every refused character reaches the form, which reports the error.
    connect(timeEdit, &QLineEdit::inputRejected, this, [&h] { h.Set_Time_ValidationError(); });
    time->addWidget(timeEdit, 1);
    time->addWidget(Push(timeBox, h.Send_Time, "Send_Time"));

    // Identity and the user level kept in the device.
    auto* idBox = new QGroupBox(tr("Identity"), body);
    auto* id = new QGridLayout(idBox);
    id->addWidget(Caption(idBox, h.W_HW), 0, 0);
    id->addWidget(Checked(idBox, h.W_HW, "W_HW", &HyperUser::W_HW_KeyPress, &HyperUser::W_HW_Validate, h), 0,
                  1);
    id->addWidget(Checked(idBox, h.W_RHW, "W_RHW", &HyperUser::W_RHW_KeyPress, &HyperUser::W_RHW_Validate, h),
                  0, 2);
    id->addWidget(Caption(idBox, h.W_SW), 1, 0);
    id->addWidget(Checked(idBox, h.W_SW, "W_SW", &HyperUser::W_SW_KeyPress, &HyperUser::W_SW_Validate, h), 1,
                  1);
    id->addWidget(Checked(idBox, h.W_RSW, "W_RSW", &HyperUser::W_RSW_KeyPress, &HyperUser::W_RSW_Validate, h),
                  1, 2);
    id->addWidget(Caption(idBox, h.W_SN), 2, 0);
    id->addWidget(Checked(idBox, h.W_SN, "W_SN", &HyperUser::W_SN_KeyPress, &HyperUser::W_SN_Validate, h), 2,
                  1);
    // Send spans the value column and the revision column beside it.
    id->addWidget(Push(idBox, h.Send2, "Send2"), 3, 1, 1, 2);
    id->addWidget(Caption(idBox, h.W_Userlevel), 4, 0);
    // A plain edit: the user level is not checked on Enter or on leaving.
    id->addWidget(Edit(idBox, h.W_Userlevel, "W_Userlevel", QStringLiteral("-00000")), 4, 1);
    id->addWidget(Push(idBox, h.SendUser, "SendUser"), 4, 2);
    id->setRowStretch(5, 1);

    auto* readRow = new QHBoxLayout;
    readRow->addWidget(Push(body, h.Read_All, "Read_All"));
    // Two average characters of space between the button and the counter.
    readRow->addSpacing(QFontMetrics(font()).averageCharWidth() * 2);
    readRow->addWidget(Caption(body, h.WDT_CNT));
    readRow->addWidget(Edit(body, h.WDT_CNT, "WDT_CNT", QStringLiteral("00000")));
    readRow->addStretch(1);

    // What the receiver, the transmit ring and the monitor tick report.
    auto* diagBox = new QGroupBox(tr("Diagnostics"), body);
    auto* diag = new QGridLayout(diagBox);
    // Only a sizing sample: the receive and transmit boxes are made wide enough for a line of this
    // length.
    const QString record = QStringLiteral(":1400000102030405060708090A0B0C0D0E0F1011121314FF");
    diag->addWidget(Caption(diagBox, h.DEBUG_RX), 0, 0);
    diag->addWidget(Edit(diagBox, h.DEBUG_RX, "DEBUG_RX", record), 0, 1, 1, 3);
    diag->addWidget(Caption(diagBox, h.DEBUG_TX), 1, 0);
    diag->addWidget(Edit(diagBox, h.DEBUG_TX, "DEBUG_TX", record), 1, 1, 1, 3);
    diag->addWidget(Caption(diagBox, h.BufferLevel), 2, 0);
    auto* level = new QProgressBar(diagBox);
    level->setObjectName(QStringLiteral("BufferLevel"));
    BindProgressBar(level, h.BufferLevel);
    diag->addWidget(level, 2, 1, 1, 3);
    diag->addWidget(Edit(diagBox, h.W_DIAG, "W_DIAG", QStringLiteral("00000")), 3, 1);
    diag->addWidget(Caption(diagBox, h.CNTErrCAN), 3, 2, Qt::AlignRight);
    diag->addWidget(Edit(diagBox, h.CNTErrCAN, "CNTErrCAN", QStringLiteral("00000")), 3, 3);
    // Six boxes in three rows and two column pairs: box i goes to row 4 + i % 3 and column (i / 3)
    // * 2, spanning two columns, so box 4 lands in row 5, column 2.
    for (size_t i = 0; i < h.DiagCan.size(); ++i)
        diag->addWidget(Check(diagBox, h.DiagCan[i], QStringLiteral("DiagCan%1").arg(i)),
                        4 + static_cast<int>(i % 3), static_cast<int>(i / 3) * 2, 1, 2);
    // Check1 to Check5 keep their object names, numbered from 1, in a row under the CAN boxes.
    CheckBox* link[] = {&h.Check1, &h.Check2, &h.Check3, &h.Check4, &h.Check5};
    auto* linkRow = new QHBoxLayout;
    for (size_t i = 0; i < std::size(link); ++i)
        linkRow->addWidget(Check(diagBox, *link[i], QStringLiteral("Check%1").arg(i + 1)));
    linkRow->addStretch(1);
    diag->addLayout(linkRow, 7, 0, 1, 4);
    // The two value columns take the extra width; caption columns keep their size.
    diag->setColumnStretch(1, 1);
    diag->setColumnStretch(3, 1);

    // The service log.
    auto* logBox = new QGroupBox(tr("Log"), body);
    auto* log = new QVBoxLayout(logBox);
    auto* logText = new QPlainTextEdit(logBox);
    logText->setObjectName(QStringLiteral("W_Log"));
    // No wrapping, so each logged line stays on one screen line.
    logText->setLineWrapMode(QPlainTextEdit::NoWrap);
    BindTextBox(logText, h.W_Log);
    // At least eight lines of log are visible.
    logText->setMinimumHeight(QFontMetrics(logText->font()).lineSpacing() * 8);
    log->addWidget(logText, 1);
    auto* logButtons = new QHBoxLayout;
    logButtons->addWidget(Push(logBox, h.StartWlog, "StartWlog"));
    logButtons->addWidget(Push(logBox, h.StopWlog, "StopWlog"));
    logButtons->addWidget(Push(logBox, h.ClearWlog, "ClearWlog"));
    logButtons->addStretch(1);
    log->addLayout(logButtons);

    // Gains, probe time and the read row stack in the middle column between calibration and
    // identity.
    auto* middle = new QVBoxLayout;
    middle->addWidget(gainBox);
    middle->addWidget(timeBox);
    middle->addLayout(readRow);
    auto* top = new QHBoxLayout;
    top->addWidget(calBox);
    top->addLayout(middle);
    top->addWidget(idBox);
    // The log takes the extra width of the bottom row, and the bottom row takes the extra height.
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(diagBox);
    bottom->addWidget(logBox, 1);
    auto* all = new QVBoxLayout(body);
    all->addLayout(top);
    all->addLayout(bottom, 1);

    // The guard turns null when the view is deleted, as happens on closing.
    QPointer<HyperUserView> guard(this);
    // The form calls this when its caption changes; once the view is gone it does nothing.
    h.window.observer = [guard, &h] {
        // The title is set only when it differs, so repeated calls with the same caption leave the
        // window alone.
        if (guard && guard->windowTitle() != ToQt(h.window.caption()))
            guard->setWindowTitle(ToQt(h.window.caption()));
    };
    // The observer only reacts to changes, so the caption in place now is shown here.
    setWindowTitle(ToQt(h.window.caption()));

    // The design size, raised to what the font in use needs, within the screen.
    QSize size(TwipsToPixels(HyperUser::kDesignWidth), TwipsToPixels(HyperUser::kDesignHeight));
    // Horizontal: the scroll area's frame on both sides plus a vertical scroll bar's width;
    // vertical: the menu bar plus the frame on both sides.
    const QSize chrome(2 * sections_->frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent),
                       menus->sizeHint().height() + 2 * sections_->frameWidth());
    // Each dimension takes the larger of the design size and what the body asks for, so a larger
    // font widens the window rather than forcing scrolling.
    size = size.expandedTo(body->sizeHint() + chrome);
    // The result is then limited to the screen, where the scroll area takes over.
    resize(FitOnScreen(*this, size));
}

// The caption's observer outlives the view harmlessly (it is guarded), and a view built again after
// this one was closed has already put its own in place.
HyperUserView::~HyperUserView() = default;

// The form is unloaded only if it is still loaded, so a close that follows an unload done
// elsewhere does not unload it again.
void HyperUserView::closeEvent(QCloseEvent* event) {
    // The close box only unloads the window; the monitor tick brings it back while the level is Master.
    if (p_.hyper.loaded)
        p_.hyper.Form_Unload();
    // The base handler accepts the close, and the view is then deleted on close.
    QWidget::closeEvent(event);
}

} // namespace vx
