// The level-code dialog: one code box and the Enter button.
#include "main/Saisie_CodeView.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "forms/FieldBindingView.h"
#include "main/Saisie_Code.h"

namespace vx {

Saisie_CodeView::Saisie_CodeView(Program&, Saisie_Code& form, QWidget* parent)
    : QDialog(parent), form_(form) {
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* code = new QLineEdit(this);
    code->setObjectName(QStringLiteral("Code"));
    BindTextBox(code, form.Code);
    // The mask is read only here, so it follows passwordChar as Form_Load left it before the view
    // was built; at level 4 that is 'X', written into the style sheet as its code, 88.
    if (form.passwordChar) {
        code->setEchoMode(QLineEdit::Password);
        code->setStyleSheet(QStringLiteral("lineedit-password-character: %1").arg(int(form.passwordChar)));
    }
    auto* enter = new QPushButton(this);
    // Not an auto-default button, so Return in the code box is handled only by the returnPressed
    // connection below, which submits through Code_KeyPress(13).
    enter->setAutoDefault(false);
    BindButton(enter, form.Valide_Code);
    layout->addWidget(code);
    layout->addWidget(enter);
    connect(code, &QLineEdit::returnPressed, this, [this] { form_.Code_KeyPress(13); });

    // The form model may outlive this dialog; once the dialog is destroyed the guard is null and
    // later caption changes are ignored.
    QPointer<Saisie_CodeView> guard(this);
    form.window.observer = [guard, &form] {
        if (guard && guard->windowTitle() != ToQt(form.window.caption()))
            guard->setWindowTitle(ToQt(form.window.caption()));
    };
    setWindowTitle(ToQt(form.window.caption()));
    resize(260, 90);
}

void Saisie_CodeView::keyPressEvent(QKeyEvent* event) {
    // Esc goes straight to the form model, which unloads it without checking the code.
    if (event->key() == Qt::Key_Escape) {
        form_.Form_KeyPress(27);
        return;
    }
    QDialog::keyPressEvent(event);
}

void Saisie_CodeView::reject() {
    // Esc and the close box end the dialog without a check.
    form_.Form_Unload();
    QDialog::reject();
}

void Saisie_CodeView::closeEvent(QCloseEvent* event) {
    // Form_Unload clears loaded on its first call, so a later reject or close calls nothing twice.
    form_.Form_Unload();
    QDialog::closeEvent(event);
}

} // namespace vx
