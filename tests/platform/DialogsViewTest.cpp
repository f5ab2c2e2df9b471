// The real message box: the answer of each button, the way out when the box is closed without one,
// and the texts shown in Unicode; the real save dialog's question before a file is replaced.
#include "platform/DialogsView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>
#include <deque>
#include <functional>
#include <gtest/gtest.h>

#include "base/TextFile.h"
#include "support/TempDir.h"

namespace vx {
namespace {

// Acts on the box once it is open (from its own loop), as the user would.
MsgAnswer AskAndThen(const MessageRequest& request, std::function<void(QMessageBox&)> user,
                     QString* shownText = nullptr) {
    QTimer::singleShot(0, [&] {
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

TEST(MessageBoxPrompter, ShowsTheCodePageTextInUnicode) {
    QString shown;
    MessageRequest r{"Temp\xE9rature 20\xBA", "Title", MsgButtons::Ok, MsgIcon::Exclamation};
    AskAndThen(
        r, [](QMessageBox& b) { Press(b, QMessageBox::Ok); }, &shown);
    EXPECT_EQ(shown, QString::fromUtf8("Temp\u00E9rature 20\u00BA"));
}

// A user at the save dialog: types the next name (an empty one cancels), and answers the replace
// question from a script, remembering it.
struct SaveDialogUser {
    SaveDialogUser(std::deque<QString> names, std::deque<QMessageBox::StandardButton> answers)
        : typed(std::move(names)), replies(std::move(answers)) {
        QObject::connect(&timer, &QTimer::timeout, [this] { act(); });
        timer.start(0);
    }
    void act() {
        QWidget* w = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<QFileDialog*>(w)) {
            QString name = typed.empty() ? QString() : typed.front();
            if (!typed.empty())
                typed.pop_front();
            if (name.isEmpty()) {
                dialog->reject();
                return;
            }
            dialog->selectFile(name);
            QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
        } else if (auto* box = qobject_cast<QMessageBox*>(w)) {
            questions.push_back(box->text());
            QMessageBox::StandardButton reply = replies.empty() ? QMessageBox::No : replies.front();
            if (!replies.empty())
                replies.pop_front();
            box->button(reply)->click();
        }
    }
    std::deque<QString> typed;
    std::deque<QMessageBox::StandardButton> replies;
    QStringList questions;
    QTimer timer;
};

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
        SaveDialogUser user(c.typed, c.replies);
        FileRequest r{"Save as", "Setup archive (*.DA1)|*.DA1", dir.path(), "Default", "DA1"};
        EXPECT_EQ(dialogs.saveFile(r), c.chosen);
        EXPECT_EQ(user.questions, c.questions);
    }
    EXPECT_EQ(ReadFileBytes(dir.file("rec1.DA1")), "recording");
}

} // namespace
} // namespace vx
