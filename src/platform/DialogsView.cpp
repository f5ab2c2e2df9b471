// Qt message boxes and dialogs.
#include "platform/DialogsView.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <utility>

#include "forms/FieldBindingView.h"
#include "platform/FileFilter.h"
#include "platform/FilePathView.h"

namespace vx {

namespace {

// The window the user works in owns what opens over it. A box owned by the main window while the
// service window has the keyboard can open beneath the service window, out of sight, and a modal box
// out of sight leaves the whole program waiting for an answer nobody can give. With no window of the
// program active, the main window owns it.
QWidget* Owner(const QPointer<QWidget>& parent) {
    if (QWidget* active = QApplication::activeWindow())
        return active;
    return parent.data();
}

// An owner may close, and delete what it owns, while its dialog waits for an answer: the dialog lives
// on the heap, and goes with whichever goes first.
template <class Dialog> class Owned {
public:
    template <class... Args> explicit Owned(Args&&... args) : d_(new Dialog(std::forward<Args>(args)...)) {}
    ~Owned() { delete d_.data(); }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    Dialog* operator->() const { return d_.data(); }
    // The dialog's loop; a dialog deleted with its owner is closed without an answer (Rejected).
    int exec() const { return d_->exec(); }

private:
    QPointer<Dialog> d_;
};

// A question without Cancel (Yes/No, Abort/Retry/Ignore) is answered by one of its buttons only. Qt
// would take its No or Abort for Esc and for the window's close, and No often means "throw it away",
// which nobody means by Esc: here Esc and the close do nothing and the question stays open.
class QuestionBox : public QMessageBox {
public:
    QuestionBox(QWidget* owner, bool answeredByButtonsOnly)
        : QMessageBox(owner), answeredByButtonsOnly_(answeredByButtonsOnly) {}

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (answeredByButtonsOnly_ && event->matches(QKeySequence::Cancel)) {
            event->accept();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent* event) override {
        if (answeredByButtonsOnly_) {
            event->ignore();
            return;
        }
        QMessageBox::closeEvent(event);
    }

private:
    bool answeredByButtonsOnly_;
};

bool AnsweredByButtonsOnly(MsgButtons buttons) {
    return buttons == MsgButtons::YesNo || buttons == MsgButtons::AbortRetryIgnore;
}

QString StartPath(const FileRequest& r) {
    if (r.fileName.empty())
        return PathToQt(r.initialDir);
    if (r.initialDir.empty() || r.fileName.front() == '/')
        return PathToQt(r.fileName);
    return PathToQt(r.initialDir + "/" + r.fileName);
}

// A file's icon and type from its kind and name alone. Qt's own provider reads the first bytes of a
// file to tell its type, and a read of a /proc file such as kmsg, or of a file on a stalled mount,
// never returns: the listing, and the whole program with it, would stop. Like every file the program
// reads, a file shown in a dialog is read by the one checked reader, and only once the user chose it.
class IconsByName : public QFileIconProvider {
public:
    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo& info) const override {
        if (info.isRoot())
            return icon(Drive);
        return icon(info.isDir() ? Folder : File);
    }
    QString type(const QFileInfo& info) const override {
        if (info.isRoot())
            return Tr("Drive");
        if (info.isDir())
            return Tr("Folder");
        if (info.suffix().isEmpty())
            return Tr("File");
        return Tr("%1 File").arg(info.suffix());
    }

private:
    static QString Tr(const char* text) {
        return QCoreApplication::translate("QAbstractFileIconProvider", text);
    }
};

// The dialog as both commands show it: the title and filter are the program's texts, the start
// folder and name are paths.
std::optional<std::string> Show(QWidget* owner, const FileRequest& r, QFileDialog::AcceptMode mode,
                                bool useOwnDialog) {
    // The dialog does not own its provider: made before the dialog, it goes after it.
    IconsByName icons;
    const QString start = StartPath(r);
    const QFileInfo startInfo(start);
    const bool startsOnAFile = !start.isEmpty() && !startInfo.isDir();
    Owned<QFileDialog> dialog(owner, ToQt(r.title), startsOnAFile ? startInfo.path() : start,
                              ToQt(QtFilterText(r.filter)));
    // Before the name is selected, which looks the file up at once.
    dialog->setIconProvider(&icons);
    dialog->setOption(QFileDialog::DontUseCustomDirectoryIcons);
    if (startsOnAFile)
        dialog->selectFile(startInfo.fileName());
    dialog->setAcceptMode(mode);
    if (mode == QFileDialog::AcceptOpen) {
        dialog->setFileMode(QFileDialog::ExistingFile);
    } else {
        dialog->setFileMode(QFileDialog::AnyFile);
        // The replace question is asked once the default extension is on the name.
        dialog->setOption(QFileDialog::DontConfirmOverwrite);
    }
    if (useOwnDialog)
        dialog->setOption(QFileDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return std::nullopt;
    return PathFromQt(dialog->selectedFiles().first());
}

} // namespace

MsgAnswer MessageBoxPrompter::ask(const MessageRequest& r) {
    Owned<QuestionBox> box(Owner(parent), AnsweredByButtonsOnly(r.buttons));
    box->setWindowTitle(ToQt(r.title));
    box->setText(ToQt(r.text));
    switch (r.buttons) {
    case MsgButtons::Ok:
        box->setStandardButtons(QMessageBox::Ok);
        break;
    case MsgButtons::OkCancel:
        box->setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case MsgButtons::YesNo:
        box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case MsgButtons::YesNoCancel:
        box->setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    case MsgButtons::RetryCancel:
        box->setStandardButtons(QMessageBox::Retry | QMessageBox::Cancel);
        break;
    case MsgButtons::AbortRetryIgnore:
        box->setStandardButtons(QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore);
        break;
    }
    switch (r.icon) {
    case MsgIcon::None:
        break;
    case MsgIcon::Critical:
        box->setIcon(QMessageBox::Critical);
        break;
    case MsgIcon::Question:
        box->setIcon(QMessageBox::Question);
        break;
    case MsgIcon::Exclamation:
        box->setIcon(QMessageBox::Warning);
        break;
    case MsgIcon::Information:
        box->setIcon(QMessageBox::Information);
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Yes:
        return MsgAnswer::Yes;
    case QMessageBox::No:
        return MsgAnswer::No;
    case QMessageBox::Cancel:
        return MsgAnswer::Cancel;
    case QMessageBox::Retry:
        return MsgAnswer::Retry;
    case QMessageBox::Abort:
        return MsgAnswer::Abort;
    case QMessageBox::Ignore:
        return MsgAnswer::Ignore;
    case QMessageBox::Ok:
        return MsgAnswer::Ok;
    default:
        return WayOut(r.buttons);
    }
}

std::optional<std::string> QtFileDialogs::openFile(const FileRequest& r) {
    return Show(Owner(parent), r, QFileDialog::AcceptOpen, useOwnDialog);
}

std::optional<std::string> QtFileDialogs::saveFile(const FileRequest& r) {
    auto show = [this](const FileRequest& req) {
        return Show(Owner(parent), req, QFileDialog::AcceptSave, useOwnDialog);
    };
    auto replace = [this, &r](const std::string& path) {
        QString name = QFileInfo(PathToQt(path)).fileName();
        Owned<QMessageBox> box(QMessageBox::Warning, ToQt(r.title),
                               QFileDialog::tr("%1 already exists.\nDo you want to replace it?").arg(name),
                               QMessageBox::Yes | QMessageBox::No, Owner(parent));
        box->setDefaultButton(QMessageBox::No);
        return box.exec() == QMessageBox::Yes;
    };
    return ChooseSaveName(r, show, replace);
}

std::optional<Colour> QtColourDialog::chooseColour(Colour initial) {
    QColor c = QColorDialog::getColor(ToQColor(initial), Owner(parent));
    if (!c.isValid())
        return std::nullopt;
    return FromQColor(c);
}

} // namespace vx
