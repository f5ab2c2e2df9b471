// The firmware update window: instructions with the warning picture, file and port choice, the
// boot-loader option, progress, the lines sent, Load and Cancel, and a one-panel status bar. The
// window closes through the form, which refuses while an upload runs.
#include "service/Load_FirmwareView.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTextEdit>
#include <QVBoxLayout>

#include "forms/FieldBindingView.h"
#include "service/Load_Firmware.h"

namespace vx {

namespace {

// The warning picture: a yellow triangle with an exclamation mark, drawn at the height of a few text
// lines. It keeps its place while it blinks, so nothing around it moves.
class WarningPicture : public QWidget {
public:
    WarningPicture(Control& field, QWidget* parent) : QWidget(parent) {
        BindControl(this, field);
        QSizePolicy policy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        policy.setRetainSizeWhenHidden(true);
        setSizePolicy(policy);
    }
    QSize sizeHint() const override {
        int side = fontMetrics().height() * 3;
        return {side, side};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter g(this);
        g.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(2, 2, -2, -2);
        QPainterPath triangle;
        triangle.moveTo(r.center().x(), r.top());
        triangle.lineTo(r.right(), r.bottom());
        triangle.lineTo(r.left(), r.bottom());
        triangle.closeSubpath();
        g.setPen(QPen(Qt::black, 2));
        g.setBrush(QColor(250, 200, 0));
        g.drawPath(triangle);
        const double w = r.width() / 10;
        const double x = r.center().x();
        g.setPen(Qt::NoPen);
        g.setBrush(Qt::black);
        g.drawRoundedRect(QRectF(x - w / 2, r.top() + r.height() * 0.35, w, r.height() * 0.35), w / 3, w / 3);
        g.drawEllipse(QPointF(x, r.top() + r.height() * 0.82), w * 0.6, w * 0.6);
    }
};

// The form's texts end their lines with CR LF; a label breaks at LF alone.
void BindMultiLineLabel(QLabel* widget, Label& field) {
    BindLabel(widget, field);
    auto mirror = field.observer;
    QPointer<QLabel> guard(widget);
    field.observer = [mirror, guard, &field] {
        if (mirror)
            mirror();
        if (!guard)
            return;
        QString text = ToQt(field.caption()).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        if (guard->text() != text)
            guard->setText(text);
    };
    field.observer();
}

QPushButton* Push(QWidget* parent, Button& field) {
    auto* w = new QPushButton(parent);
    w->setAutoDefault(false);
    BindButton(w, field);
    return w;
}

} // namespace

Load_FirmwareView::Load_FirmwareView(Program&, Load_Firmware& form, QWidget* parent)
    : QDialog(parent), form_(form) {
    setModal(true);
    auto* layout = new QVBoxLayout(this);

    // Warning picture and instructions.
    auto* top = new QHBoxLayout;
    top->addWidget(new WarningPicture(form.Image1, this), 0, Qt::AlignTop);
    auto* instructions = new QLabel(this);
    instructions->setWordWrap(true);
    BindMultiLineLabel(instructions, form.Label2);
    top->addWidget(instructions, 1);
    layout->addLayout(top);

    // File, boot-loader option and port.
    auto* choices = new QHBoxLayout;
    choices->addWidget(Push(this, form.BoutonFile));
    auto* bootloader = new QCheckBox(this);
    BindCheckBox(bootloader, form.Check_BootloaderUpdate);
    choices->addWidget(bootloader);
    auto* bootloaderLabel = new QLabel(this);
    BindLabel(bootloaderLabel, form.Label1);
    bootloaderLabel->setBuddy(bootloader);
    choices->addWidget(bootloaderLabel);
    choices->addStretch(1);
    auto* ports = new QComboBox(this);
    BindListBox(ports, form.PORTCOM_List);
    ports->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Until a port is chosen the list shows its design text.
    ports->setPlaceholderText(ToQt(form.PORTCOM_List.text()));
    choices->addWidget(ports);
    layout->addLayout(choices);

    // Progress.
    auto* progressRow = new QHBoxLayout;
    auto* progress = new QProgressBar(this);
    progress->setTextVisible(false);
    BindProgressBar(progress, form.ProgressBar1);
    progressRow->addWidget(progress, 1);
    auto* percent = new QLineEdit(this);
    BindTextBox(percent, form.Etat_load);
    percent->setReadOnly(true);
    percent->setAlignment(Qt::AlignRight);
    // Room for "100%" in the font in use.
    percent->setMinimumWidth(percent->fontMetrics().horizontalAdvance(QStringLiteral(" 100%")) +
                             2 * percent->fontMetrics().averageCharWidth() + 8);
    percent->setMaximumWidth(percent->minimumWidth());
    progressRow->addWidget(percent);
    layout->addLayout(progressRow);

    // The lines sent during a boot-loader update.
    auto* sent = new QTextEdit(this);
    sent->setReadOnly(true);
    sent->setLineWrapMode(QTextEdit::NoWrap);
    sent->setMinimumHeight(sent->fontMetrics().lineSpacing() * 5);
    BindTextBox(sent, form.Text1);
    layout->addWidget(sent, 1);

    // Load and Cancel.
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Push(this, form.BoutonLoad));
    buttons->addWidget(Push(this, form.Cancel_update));
    layout->addLayout(buttons);

    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    auto* panel = new QLabel(status);
    BindStatusPanel(panel, form.StatusBar1);
    status->addWidget(panel, 1);
    layout->addWidget(status);

    BindTimer(this, form.Timer1);
    BindTimer(this, form.Timer2);

    QPointer<Load_FirmwareView> guard(this);
    form.window.observer = [guard, &form] {
        if (guard && guard->windowTitle() != ToQt(form.window.caption()))
            guard->setWindowTitle(ToQt(form.window.caption()));
    };
    setWindowTitle(ToQt(form.window.caption()));

    // The instructions read in lines of about sixty characters, whatever the font.
    instructions->setMinimumWidth(instructions->fontMetrics().averageCharWidth() * 60);
}

void Load_FirmwareView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

void Load_FirmwareView::reject() {
    // Esc closes only before or after an upload; the form decides.
    form_.Form_KeyPress(27);
    if (!form_.loaded)
        QDialog::reject();
}

void Load_FirmwareView::closeEvent(QCloseEvent* event) {
    if (!form_.Form_Unload()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

} // namespace vx
