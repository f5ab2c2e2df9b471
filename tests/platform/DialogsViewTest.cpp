// The real message box: the answer of each button, the way out when the box is closed without one,
// and the texts shown in Unicode.
#include "platform/DialogsView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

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

} // namespace
} // namespace vx
