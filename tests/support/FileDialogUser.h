// A user at Qt's own file dialogs, offscreen: types the next name of a script into each dialog (an
// empty one cancels), answers the question boxes from a script, and remembers the questions and the
// folder each dialog opened in. A name the dialog refuses closes the dialog, so that it fails the test
// instead of blocking it.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <deque>
#include <string>
#include <vector>

namespace vx::test {

class FileDialogUser {
public:
    explicit FileDialogUser(std::deque<QString> names, std::deque<QMessageBox::StandardButton> answers = {})
        : typed(std::move(names)), replies(std::move(answers)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { act(); });
        timer_.start(0);
    }

    std::deque<QString> typed;
    std::deque<QMessageBox::StandardButton> replies;
    QStringList questions;
    std::vector<std::string> folders; // as the file system's bytes

private:
    void act() {
        QWidget* w = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<QFileDialog*>(w)) {
            if (dialog == answered_) {
                dialog->reject();
                return;
            }
            answered_ = dialog;
            folders.push_back(QFile::encodeName(dialog->directory().absolutePath()).toStdString());
            QString name = typed.empty() ? QString() : typed.front();
            if (!typed.empty())
                typed.pop_front();
            if (name.isEmpty()) {
                dialog->reject();
                return;
            }
            dialog->selectFile(name);
            // The dialog's own complaint about the name comes up inside accept(), while this timer is
            // busy: a timer of its own closes it.
            QPointer<QFileDialog> owner(dialog);
            QTimer::singleShot(0, [owner] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (owner && box && box->parentWidget() == owner)
                    box->reject();
            });
            QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
        } else if (auto* box = qobject_cast<QMessageBox*>(w)) {
            questions.push_back(box->text());
            QMessageBox::StandardButton reply = replies.empty() ? QMessageBox::No : replies.front();
            if (!replies.empty())
                replies.pop_front();
            if (QAbstractButton* button = box->button(reply))
                button->click();
            else
                box->reject();
        }
    }
    QPointer<QFileDialog> answered_;
    QTimer timer_;
};

} // namespace vx::test
