// The real message box: the answer of each button, the way out when the box is closed without one,
// and the texts shown in Unicode; the real save dialog's question before a file is replaced, and its
// listing, which never opens a file.
#include "platform/DialogsView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <deque>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

#include "base/TextFile.h"
#include "platform/FilePathView.h"
#include "support/FileContent.h"
#include "support/FileDialogUser.h"
#include "support/TempDir.h"

namespace vx {
namespace {

// Acts on the box once it is open (from its own loop), as the user would. The call goes with `scope`
// if no box opened, instead of acting on a later test's box.
MsgAnswer AskAndThen(const MessageRequest& request, std::function<void(QMessageBox&)> user,
                     QString* shownText = nullptr) {
    QObject scope;
    QTimer::singleShot(0, &scope, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        if (shownText)
            *shownText = box->text();
        user(*box);
    });
    MessageBoxPrompter prompter;
    return prompter.ask(request);
}

void Press(QMessageBox& box, QMessageBox::StandardButton which) {
    box.button(which)->click();
}

TEST(MessageBoxPrompter, EachButtonGivesItsAnswer) {
    const std::tuple<MsgButtons, QMessageBox::StandardButton, MsgAnswer> cases[] = {
        {MsgButtons::Ok, QMessageBox::Ok, MsgAnswer::Ok},
        {MsgButtons::YesNo, QMessageBox::Yes, MsgAnswer::Yes},
        {MsgButtons::YesNo, QMessageBox::No, MsgAnswer::No},
        {MsgButtons::YesNoCancel, QMessageBox::Cancel, MsgAnswer::Cancel},
        {MsgButtons::RetryCancel, QMessageBox::Retry, MsgAnswer::Retry},
        {MsgButtons::AbortRetryIgnore, QMessageBox::Ignore, MsgAnswer::Ignore},
    };
    for (auto [buttons, press, answer] : cases) {
        MessageRequest r{"Text", "Vexilo_VozizuzI3", buttons, MsgIcon::Question};
        EXPECT_EQ(AskAndThen(r, [press = press](QMessageBox& b) { Press(b, press); }), answer);
    }
}

TEST(MessageBoxPrompter, ClosedWithoutAButtonTakesTheWayOut) {
    const std::pair<MsgButtons, MsgAnswer> cases[] = {
        {MsgButtons::Ok, MsgAnswer::Ok},
        {MsgButtons::OkCancel, MsgAnswer::Cancel},
        {MsgButtons::YesNoCancel, MsgAnswer::Cancel},
    };
    for (auto [buttons, answer] : cases) {
        MessageRequest r{"Text", "Title", buttons, MsgIcon::None};
        EXPECT_EQ(AskAndThen(r, [](QMessageBox& b) { b.reject(); }), answer);
    }
}

// Esc where the user presses it (on the box's focused button) and the window's close box: a box that
// offers Cancel takes them for Cancel, a box with OK alone for OK; a question without Cancel stays
// open with no answer given, until one of its own buttons is pressed.
TEST(MessageBoxPrompter, EscAndTheCloseBoxAnswerOnlyABoxThatHasAWayOut) {
    struct Case {
        MsgButtons buttons;
        std::optional<MsgAnswer> wayOut;
        QMessageBox::StandardButton thenPressed;
        MsgAnswer pressedAnswer;
    };
    const Case cases[] = {
        {MsgButtons::Ok, MsgAnswer::Ok, {}, {}},
        {MsgButtons::OkCancel, MsgAnswer::Cancel, {}, {}},
        {MsgButtons::YesNoCancel, MsgAnswer::Cancel, {}, {}},
        {MsgButtons::RetryCancel, MsgAnswer::Cancel, {}, {}},
        {MsgButtons::YesNo, std::nullopt, QMessageBox::Yes, MsgAnswer::Yes},
        {MsgButtons::AbortRetryIgnore, std::nullopt, QMessageBox::Retry, MsgAnswer::Retry},
    };
    for (const Case& c : cases) {
        for (bool byEsc : {true, false}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(c.buttons)) + (byEsc ? " Esc" : " close box"));
            bool stillOpen = false;
            bool answered = true;
            MessageRequest r{"Text", "Title", c.buttons, MsgIcon::Question};
            const MsgAnswer answer = AskAndThen(r, [&](QMessageBox& b) {
                if (byEsc)
                    QTest::keyClick(b.focusWidget() ? b.focusWidget() : &b, Qt::Key_Escape);
                else
                    b.close();
                QApplication::processEvents();
                stillOpen = b.isVisible();
                answered = b.clickedButton() != nullptr;
                if (stillOpen && c.wayOut)
                    b.done(0); // a fault: ends the box so that the test goes on
                else if (stillOpen)
                    Press(b, c.thenPressed);
            });
            if (c.wayOut) {
                EXPECT_FALSE(stillOpen);
                EXPECT_EQ(answer, *c.wayOut);
            } else {
                EXPECT_TRUE(stillOpen);
                EXPECT_FALSE(answered);
                EXPECT_EQ(answer, c.pressedAnswer);
            }
        }
    }
}

TEST(MessageBoxPrompter, ShowsTheCodePageTextInUnicode) {
    QString shown;
    MessageRequest r{"Temp\xE9rature 20\xBA", "Title", MsgButtons::Ok, MsgIcon::Exclamation};
    AskAndThen(
        r, [](QMessageBox& b) { Press(b, QMessageBox::Ok); }, &shown);
    EXPECT_EQ(shown, QString::fromUtf8("Temp\u00E9rature 20\u00BA"));
}

// Closes the dialog it is given a moment later if its owner did not take it along, so that a failing
// test ends, and tells the test it had to. It acts on that dialog alone, and its timer, like the test's
// calls tied to it, goes when the test ends: left running, it would close the next test's dialog.
class StrayDialogCloser : public QObject {
public:
    StrayDialogCloser() {
        timer_.setSingleShot(true);
        connect(&timer_, &QTimer::timeout, this, [this] {
            if (dialog_ && dialog_->isVisible()) {
                closedOne = true;
                dialog_->close();
            }
        });
    }
    void closeLater(QWidget* dialog) {
        dialog_ = dialog;
        timer_.start(50);
    }
    bool closedOne = false;

private:
    QPointer<QWidget> dialog_;
    QTimer timer_;
};

// A box or dialog opens over the window the user works in, not beneath it over the main window; and
// one whose owner closes while it waits is closed without an answer, never used after its owner took
// it along.
TEST(MessageBoxPrompter, OpensOverTheActiveWindowAndOutlivesNoOwner) {
    QWidget mainWindow;
    mainWindow.show();
    for (bool ownerCloses : {false, true}) {
        SCOPED_TRACE(ownerCloses ? "owner deleted while the box waits" : "answered");
        auto* service = new QWidget(&mainWindow, Qt::Window);
        service->show();
        QApplication::setActiveWindow(service);
        ASSERT_EQ(QApplication::activeWindow(), service);
        QPointer<QWidget> owner;
        StrayDialogCloser stray;
        QTimer::singleShot(0, &stray, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            owner = box->parentWidget();
            if (ownerCloses) {
                stray.closeLater(box);
                delete service;
            } else
                Press(*box, QMessageBox::Yes);
        });
        MessageBoxPrompter prompter;
        prompter.parent = &mainWindow;
        const MsgAnswer answer = prompter.ask({"Text", "Title", MsgButtons::YesNoCancel, MsgIcon::None});
        EXPECT_EQ(answer, ownerCloses ? MsgAnswer::Cancel : MsgAnswer::Yes);
        EXPECT_FALSE(stray.closedOne) << "the box outlived its owner";
        if (!ownerCloses) {
            EXPECT_EQ(owner.data(), service);
            delete service;
        }
    }
}

TEST(QtFileDialogs, ADialogWhoseOwnerClosesGivesNoFile) {
    test::TempDir dir;
    QWidget mainWindow;
    mainWindow.show();
    auto* service = new QWidget(&mainWindow, Qt::Window);
    service->show();
    QApplication::setActiveWindow(service);
    QPointer<QWidget> owner;
    StrayDialogCloser stray;
    QTimer::singleShot(0, &stray, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        owner = dialog->parentWidget();
        EXPECT_EQ(owner.data(), service);
        stray.closeLater(dialog);
        delete service;
    });
    QtFileDialogs dialogs;
    dialogs.useOwnDialog = true;
    dialogs.parent = &mainWindow;
    EXPECT_EQ(dialogs.openFile({"Open", "Setup archive (*.DA1)|*.DA1", dir.path(), "Default", "DA1"}),
              std::nullopt);
    EXPECT_FALSE(stray.closedOne) << "the dialog outlived its owner";
}

TEST(QtFileDialogs, NameTypedWithoutExtensionIsAskedAboutBeforeAFileIsReplaced) {
    test::TempDir dir;
    ASSERT_TRUE(SaveFileAtomic(dir.file("rec1.DA1"), "recording"));
    const QString replace = QString("rec1.DA1 already exists.\nDo you want to replace it?");
    struct Case {
        std::deque<QString> typed;
        std::deque<QMessageBox::StandardButton> replies;
        std::optional<std::string> chosen;
        QStringList questions;
    };
    const Case cases[] = {
        {{"rec1"}, {QMessageBox::Yes}, dir.file("rec1.DA1"), {replace}},
        {{"rec1.DA1"}, {QMessageBox::Yes}, dir.file("rec1.DA1"), {replace}},
        {{"fresh"}, {}, dir.file("fresh.DA1"), {}},
        {{"rec1", ""}, {QMessageBox::No}, std::nullopt, {replace}},
        {{"rec1", "other"}, {QMessageBox::No}, dir.file("other.DA1"), {replace}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.front().toStdString());
        QtFileDialogs dialogs;
        dialogs.useOwnDialog = true;
        test::FileDialogUser user(c.typed, c.replies);
        FileRequest r{"Save as", "Setup archive (*.DA1)|*.DA1", dir.path(), "Default", "DA1"};
        EXPECT_EQ(dialogs.saveFile(r), c.chosen);
        EXPECT_EQ(user.questions, c.questions);
    }
    EXPECT_EQ(ReadFileBytes(dir.file("rec1.DA1")), "recording");
}

// Folder and file names beyond the code page: the dialogs start in the folder the core names, give back
// the bytes that open() needs, and ask about replacing a file by the name the user sees.
TEST(QtFileDialogs, PathsStayTheFileSystemsBytesWhateverTheirLetters) {
    test::TempDir dir;
    for (const char* name :
         {"caf\u00e9", "\u00fcber", "\u041f\u0440\u0438\u0432\u0435\u0442", "\u6f22\u5b57"}) {
        SCOPED_TRACE(name);
        const QString qname = QString::fromUtf8(name);
        const std::string folder = dir.file(name);
        ASSERT_TRUE(std::filesystem::create_directory(folder));
        const std::string existing = folder + "/" + name + ".VXP";
        ASSERT_TRUE(SaveFileAtomic(existing, "setup"));
        QtFileDialogs dialogs;
        dialogs.useOwnDialog = true;

        {
            test::FileDialogUser opener({qname + ".VXP"}, {});
            EXPECT_EQ(dialogs.openFile({"Open Setup File", "Setup Archive(*.VXP)|*.VXP", folder, "", "VXP"}),
                      existing);
            EXPECT_EQ(opener.folders, std::vector<std::string>{folder});
        }
        {
            test::FileDialogUser saver({QString::fromUtf8("r\u00e9sum\u00e9")}, {});
            std::optional<std::string> saved =
                dialogs.saveFile({"Save as", "Setup archive (*.VXP)|*.VXP", folder, "Default", "VXP"});
            EXPECT_EQ(saved, folder + "/r\u00e9sum\u00e9.VXP");
            EXPECT_EQ(saver.folders, std::vector<std::string>{folder});
            ASSERT_TRUE(saved && SaveFileAtomic(*saved, "saved"));
            EXPECT_EQ(ReadFileBytes(folder + "/r\u00e9sum\u00e9.VXP"), "saved");
        }
        {
            test::FileDialogUser replacer({qname}, {QMessageBox::Yes});
            EXPECT_EQ(dialogs.saveFile({"Save as", "Setup archive (*.VXP)|*.VXP", folder, "Default", "VXP"}),
                      existing);
            EXPECT_EQ(replacer.questions,
                      QStringList{qname + ".VXP already exists.\nDo you want to replace it?"});
        }
    }
}

// A regular file whose open() waits, as a /proc file's read waits for the kernel: its owner holds a
// write lease on it (no privilege needed), and anyone else's open waits until the owner lets go. The
// owner is told of each such open; it records it and lets go at once, so a fault fails the test
// instead of stalling it.
class HeldFile {
public:
    explicit HeldFile(const std::string& path) {
        if (!SaveFileAtomic(path, "held"))
            return;
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        struct sigaction letGo {};
        letGo.sa_handler = [](int) {
            openedByOthers = true;
            ::fcntl(fd_, F_SETLEASE, F_UNLCK);
        };
        letGo.sa_flags = SA_RESTART;
        ::sigaction(kSignal, &letGo, &before_);
        held_ = fd_ >= 0 && ::fcntl(fd_, F_SETSIG, kSignal) == 0 && ::fcntl(fd_, F_SETLEASE, F_WRLCK) == 0;
        openedByOthers = false;
    }
    ~HeldFile() {
        if (fd_ >= 0) {
            ::fcntl(fd_, F_SETLEASE, F_UNLCK);
            ::close(fd_);
        }
        ::sigaction(kSignal, &before_, nullptr);
        fd_ = -1;
    }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    bool held() const { return held_; }
    static inline volatile std::sig_atomic_t openedByOthers = false;

private:
    static constexpr int kSignal = SIGUSR2;
    static inline int fd_ = -1;
    struct sigaction before_ {};
    bool held_ = false;
};

// The type the dialog shows for a file of the folder's listing, once it has one (read from the rows, as
// asking for the file's own path would fetch it there and then).
QString ListedType(const QFileSystemModel& model, const std::string& folder, const QString& name) {
    const QModelIndex parent = model.index(PathToQt(folder));
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex file = model.index(row, 0, parent);
        if (model.fileName(file) == name)
            return model.type(file);
    }
    return {};
}

// Closing with unsaved samples leads to Save As, where a user may type a path into a folder whose files
// block any read (/proc). The dialogs show a file's icon and type from its kind and name, so a listing,
// and a path typed into the name field, never wait for a file's contents: the file is listed at once,
// its type taken from its extension, and the dialog still answers Esc.
TEST(QtFileDialogs, ListFilesWithoutOpeningThem) {
    struct Case {
        const char* what;
        bool save;
        std::string startName;
        bool typePath;
    };
    const Case cases[] = {
        {"the open dialog lists its folder", false, "", false},
        {"the save dialog gets the file's path typed", true, "", true},
        {"the save dialog starts on the file's name", true, "held.DA1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        const std::string path = dir.file("held.DA1");
        HeldFile file(path);
        ASSERT_TRUE(file.held()) << "no lease on a file of the temporary folder";
        QString listedType;
        bool closedByEsc = false;
        QObject scope; // the call goes with this case if no dialog opened
        QTimer::singleShot(0, &scope, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            auto* model = dialog->findChild<QFileSystemModel*>();
            auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
            ASSERT_TRUE(model && name);
            if (c.typePath)
                QTest::keyClicks(name, PathToQt(path));
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return !(listedType = ListedType(*model, dir.path(), "held.DA1")).isEmpty(); }, 5000));
            QTest::keyClick(name, Qt::Key_Escape);
            closedByEsc = !dialog->isVisible();
            if (!closedByEsc)
                dialog->reject();
        });
        QtFileDialogs dialogs;
        dialogs.useOwnDialog = true;
        FileRequest r{"Save Data", "Data Files (*.DA1)|*.DA1", dir.path(), c.startName, "DA1"};
        EXPECT_EQ(c.save ? dialogs.saveFile(r) : dialogs.openFile(r), std::nullopt);
        EXPECT_FALSE(HeldFile::openedByOthers);
        EXPECT_EQ(listedType.toStdString(), "DA1 File");
        EXPECT_TRUE(closedByEsc);
    }
}

} // namespace
} // namespace vx
