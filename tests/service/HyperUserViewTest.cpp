// The service window's widgets mirror its form model, hand Enter, leaving, mouse presses and refused
// characters to its handlers, keep the log in step with the bounded model, and show every text whole
// under a large font; against the simulated device, a refused user level shows the device's.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

// The test's mouse goes through the window, as the user's does, so that a right press makes its
// context-menu event.
#define QTEST_QPA_MOUSE_HANDLING

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

#include "forms/FieldBindingView.h"
#include "link/Link.h"
#include "main/MainView.h"
#include "service/HyperUserView.h"
#include "support/LinkedSimDevice.h"
#include "support/Queued.h"
#include "support/TempDir.h"
#include "support/TestProgram.h"

namespace vx {
namespace {

QLineEdit* EditShowing(QWidget& root, const QString& text) {
    for (QLineEdit* w : root.findChildren<QLineEdit*>())
        if (w->text() == text)
            return w;
    return nullptr;
}

QLineEdit* EditWithTip(QWidget& root, const QString& tip, int nth = 0) {
    for (QLineEdit* w : root.findChildren<QLineEdit*>())
        if (w->toolTip() == tip && nth-- == 0)
            return w;
    return nullptr;
}

QPushButton* ButtonNamed(QWidget& root, const QString& text) {
    for (QPushButton* w : root.findChildren<QPushButton*>())
        if (w->text() == text)
            return w;
    return nullptr;
}

using test::Queued;

class HyperUserViewTest : public ::testing::Test {
protected:
    HyperUserViewTest() { p.hyper.Form_Load(); }
    test::TestProgram tp;
    Program& p = tp.program;
};

TEST_F(HyperUserViewTest, EveryControlOfTheWindowIsThere) {
    HyperUserView view(p);
    EXPECT_EQ(view.windowTitle(), "Hyper User Window");
    for (const char* caption :
         {"Send Gain Vout", "Send Off Vout", "Send Vgnd", "Send VDD", "100mV", "4500mV", "Send Tprop et Tint",
          "Send HW SW S/N", "Send UserLevel", "SEND TIME", "READ ALL", "Start", "Stop", "Clear"})
        EXPECT_NE(ButtonNamed(view, caption), nullptr) << caption;
    QStringList labels;
    for (QLabel* l : view.findChildren<QLabel*>())
        labels << l->text();
    for (const char* caption :
         {"Gain Vout", "Offset Vout", "Offset Vgnd", "VDD Adj", "Tprop", "Tint", "Version HW", "Version SW",
          "S/N", "User Level", "WDT", "RX FRAME", "TX FRAME", "TX buff level"})
        EXPECT_TRUE(labels.contains(caption)) << caption;
    QStringList checks;
    for (QCheckBox* c : view.findChildren<QCheckBox*>())
        checks << c->text();
    for (const char* caption :
         {" Warning", "RX Warn (>95)", "TX Warn (>95)", "RX Passive (>127)", "TX Passive (>127)",
          "TX Bus Off (>255)", "Chksum", "Blank", "Verify", "OverRun", "Perte de trame"})
        EXPECT_TRUE(checks.contains(caption)) << caption;
    bool timeFrame = false;
    for (QGroupBox* g : view.findChildren<QGroupBox*>())
        timeFrame = timeFrame || g->title() == "Time SETUP";
    EXPECT_TRUE(timeFrame);

    // The tool tips as designed, two spaces included.
    EXPECT_NE(EditWithTip(view, "Double click pour lire la valeur. Ajustert avec valeur  =4500"), nullptr);
    EXPECT_NE(EditWithTip(view, "Click droit pour envoyer", 2), nullptr);
    EXPECT_NE(EditWithTip(view, QString::fromUtf8("Ecrire le numéro avec une décimale ex: 1.0"), 1), nullptr);
    EXPECT_NE(EditWithTip(view, "Set probe used time (hhhh:mm:ss)"), nullptr);

    // Four upright bars: the two output bars count down from 127 at the top.
    int bars = 0, inverted = 0;
    for (QScrollBar* b : view.findChildren<QScrollBar*>()) {
        if (b->orientation() != Qt::Vertical || b->parentWidget() == nullptr ||
            qobject_cast<QAbstractScrollArea*>(b->parentWidget()->parentWidget()))
            continue; // the scroll areas' own bars
        ++bars;
        inverted += b->invertedAppearance() ? 1 : 0;
    }
    EXPECT_EQ(bars, 4);
    EXPECT_EQ(inverted, 2);

    // The File menu's items as designed.
    QStringList items;
    for (QAction* a : view.findChildren<QAction*>())
        items << a->text();
    for (const char* item : {"&Open", "&Save", "&save as", "&Exit"})
        EXPECT_TRUE(items.contains(item)) << item;
}

TEST(HyperUserSecondGenerationViewTest, TheVsOffsetTakesThePlaceOfTheOutputControls) {
    test::TestProgram tp{SecondGenerationEdition()};
    Program& p = tp.program;
    p.hyper.Form_Load();
    HyperUserView view(p);
    for (const char* caption : {"Send Vs", "Send Vgnd", "Send VDD", "Send Tprop et Tint", "Send HW SW S/N"})
        EXPECT_NE(ButtonNamed(view, caption), nullptr) << caption;
    for (const char* caption : {"Send Gain Vout", "Send Off Vout", "100mV", "4500mV"})
        EXPECT_EQ(ButtonNamed(view, caption), nullptr) << caption;
    QStringList labels;
    for (QLabel* l : view.findChildren<QLabel*>())
        labels << l->text();
    for (const char* caption : {"Offset Vs", "Offset Vgnd", "VDD", "Tprop", "Tint"})
        EXPECT_TRUE(labels.contains(caption)) << caption;
    for (const char* caption : {"Gain Vout", "Offset Vout", "VDD Adj"})
        EXPECT_FALSE(labels.contains(caption)) << caption;
    // Offset Vs, Vgnd and VDD: three upright bars, none inverted.
    int bars = 0;
    QScrollBar* vsBar = nullptr;
    for (QScrollBar* b : view.findChildren<QScrollBar*>()) {
        if (b->orientation() != Qt::Vertical || b->parentWidget() == nullptr ||
            qobject_cast<QAbstractScrollArea*>(b->parentWidget()->parentWidget()))
            continue;
        if (b->minimum() == -4095 && !vsBar)
            vsBar = b;
        ++bars;
        EXPECT_FALSE(b->invertedAppearance());
    }
    EXPECT_EQ(bars, 3);
    // The first of the two -4095 bars is the Vs offset's: at its top it shows and sends 4095.
    ASSERT_NE(vsBar, nullptr);
    p.link.LinkUp = true;
    vsBar->setValue(-4095);
    EXPECT_EQ(p.hyper.OffsetVs.text(), " 4095");
    ButtonNamed(view, "Send Vs")->click();
    EXPECT_EQ(Queued(p),
              (std::vector<std::string>{":0200000400F00A", ":020036000FFFBA", ":00023610B8", ":00000214EA"}));
}

TEST_F(HyperUserViewTest, WidgetsMirrorTheFieldsAndHandTheUsersActionsBack) {
    HyperUserView view(p);
    p.hyper.W_SN.setText(" 1234");
    EXPECT_NE(EditShowing(view, " 1234"), nullptr);
    p.hyper.BufferLevel.setValue(42);
    EXPECT_EQ(view.findChild<QProgressBar*>()->value(), 42);

    // Enter in a calibration field runs its check: a refused entry shows again what the field showed.
    p.config.VddAdjust = 5000;
    p.hyper.VDD.setText(" 5000");
    QLineEdit* vdd = EditWithTip(view, "Double click pour lire la valeur dans le controleur", 1);
    ASSERT_NE(vdd, nullptr);
    vdd->setText("4900");
    emit vdd->textEdited(vdd->text());
    emit vdd->returnPressed();
    EXPECT_EQ(vdd->text(), " 5000");

    // Leaving a field runs it too.
    vdd->setText("4950");
    emit vdd->textEdited(vdd->text());
    view.show();
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(vdd, &leave);
    EXPECT_EQ(p.config.VddAdjust, 4950);
    // Another window taking the focus is not leaving the field.
    vdd->setText("4900");
    emit vdd->textEdited(vdd->text());
    QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(vdd, &away);
    EXPECT_EQ(vdd->text(), "4900");

    // A right press into SeuilD sends it; a left one does not.
    QLineEdit* seuilD = EditShowing(view, "SeuilD");
    ASSERT_NE(seuilD, nullptr);
    seuilD->setText("9");
    emit seuilD->textEdited(seuilD->text());
    QMouseEvent left(QEvent::MouseButtonPress, QPointF(3, 3), QPointF(3, 3), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(seuilD, &left);
    EXPECT_TRUE(Queued(p).empty());
    QMouseEvent right(QEvent::MouseButtonPress, QPointF(3, 3), QPointF(3, 3), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(seuilD, &right);
    EXPECT_EQ(Queued(p), (std::vector<std::string>{":0200000400F00A", ":0100290009CD", ":00012910C6"}));

    // A letter typed into the time box is refused with the box's message.
    QLineEdit* time = EditWithTip(view, "Set probe used time (hhhh:mm:ss)");
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->displayText(), "____:__:__");
    time->setFocus();
    time->setCursorPosition(0);
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(time, &letter);
    ASSERT_EQ(tp.prompter.asked.size(), 1u);
    EXPECT_EQ(tp.prompter.asked[0].text, "Invalid time format(hhhhh:mm:ss)");
    // Digits fill the mask and reach the field.
    for (char c : std::string("00010203")) {
        QKeyEvent digit(QEvent::KeyPress, Qt::Key_0 + (c - '0'), Qt::NoModifier, QString(QChar(c)));
        QApplication::sendEvent(time, &digit);
    }
    EXPECT_EQ(p.hyper.Set_Time.text(), "0001:02:03");
}

TEST_F(HyperUserViewTest, TheLogShowsTheFieldsLinesAndFollowsTheNewest) {
    HyperUserView view(p);
    view.resize(900, 640);
    view.show();
    auto* log = view.findChild<QPlainTextEdit*>();
    ASSERT_NE(log, nullptr);
    EXPECT_TRUE(log->isReadOnly());
    EXPECT_EQ(log->toPlainText(), "Log window\n");
    auto plain = [](std::string t) {
        for (size_t at; (at = t.find("\r\n")) != std::string::npos;)
            t.erase(at, 1);
        return QString::fromLatin1(t.c_str());
    };
    for (size_t n = 0; n < HyperUser::kLogMaxLines + 50; ++n)
        p.hyper.AppendHyperLog("Put in buffer PC :00000015EB " + std::to_string(n) + "\r\n");
    EXPECT_EQ(log->toPlainText(), plain(p.hyper.W_Log.text())) << "the same lines after the oldest went";
    QScrollBar* bar = log->verticalScrollBar();
    EXPECT_EQ(bar->value(), bar->maximum()) << "it follows the newest line";

    // Scrolled up by the user, it stays where it is.
    bar->setValue(bar->maximum() / 2);
    int where = bar->value();
    p.hyper.AppendHyperLog("one more\r\n");
    EXPECT_EQ(bar->value(), where);

    p.hyper.ClearWlog.click();
    EXPECT_EQ(log->toPlainText(), "new");
}

// The lines of a log text as a plain-text box shows them: CR LF, a lone CR and a lone LF each end one.
QString BoxLines(const std::string& text) {
    QString t = QString::fromLatin1(text.c_str());
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

struct FloodCase {
    const char* name;
    std::vector<std::string> texts; // appended in turn, over and over
};

TEST_F(HyperUserViewTest, AFloodedLogKeepsNoUndoHistoryAndAsManyLinesAsTheModel) {
    HyperUserView view(p);
    view.show();
    auto* log = view.findChild<QPlainTextEdit*>(QStringLiteral("W_Log"));
    ASSERT_NE(log, nullptr);
    QTextDocument* doc = log->document();
    const std::vector<FloodCase> cases{
        {"records queued and sent", {"Put in buffer PC :00000015EB\r\n"}},
        {"an XON inside a record that holds a CR", {"Xon pendant trame : :0100\r28\r\n", "TxON re\xE7u\r\n"}},
        {"a lone LF", {"Chaine re\xE7ue : :00\n"}},
        {"a CR LF split between two texts", {"Put in buffer PC :00\r", "\nTxON re\xE7u\r\n"}},
    };
    for (const FloodCase& fc : cases) {
        p.hyper.ClearWlog.click();
        for (size_t n = 0; n < 3 * HyperUser::kLogMaxLines; ++n)
            p.hyper.AppendHyperLog(fc.texts[n % fc.texts.size()]);
        EXPECT_EQ(doc->availableUndoSteps(), 0) << fc.name;
        EXPECT_FALSE(log->isUndoRedoEnabled()) << fc.name;
        EXPECT_LE(static_cast<size_t>(doc->blockCount()), HyperUser::kLogMaxLines + 1) << fc.name;
        EXPECT_TRUE(log->toPlainText() == BoxLines(p.hyper.W_Log.text())) << fc.name << ": other lines";
    }
}

TEST_F(HyperUserViewTest, ClosingTheWindowOnlyUnloadsIt) {
    auto* view = new HyperUserView(p);
    view->show();
    view->close(); // the close box; the view deletes itself
    EXPECT_FALSE(p.hyper.loaded);
    EXPECT_FALSE(p.hyper.isVisible());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    p.hyper.window.setCaption("after the view"); // no observer of the gone view is left to run
    EXPECT_EQ(p.hyper.window.caption(), "after the view");
}

TEST_F(HyperUserViewTest, EveryTextShowsWholeUnderALargeFont) {
    QFont before = QApplication::font();
    QFont big = before;
    big.setPointSize(20);
    QApplication::setFont(big);
    {
        HyperUserView view(p);
        view.resize(800, 600);
        view.show();
        QApplication::processEvents();
        auto wide = [](QWidget* w, const QString& text) {
            return w->width() >= w->fontMetrics().horizontalAdvance(text);
        };
        for (QPushButton* b : view.findChildren<QPushButton*>())
            EXPECT_TRUE(wide(b, b->text())) << b->text().toStdString();
        for (QLabel* l : view.findChildren<QLabel*>())
            EXPECT_TRUE(wide(l, l->text())) << l->text().toStdString();
        for (QCheckBox* c : view.findChildren<QCheckBox*>())
            EXPECT_TRUE(wide(c, c->text())) << c->text().toStdString();
        for (QLineEdit* e : view.findChildren<QLineEdit*>()) {
            EXPECT_TRUE(wide(e, e->displayText())) << e->displayText().toStdString();
            EXPECT_GE(e->height(), e->fontMetrics().height());
        }
        // What does not fit the window is reached by scrolling, not cut.
        QWidget* body = view.sections()->widget();
        EXPECT_GE(body->width(), body->minimumSizeHint().width());
        EXPECT_GE(body->height(), body->minimumSizeHint().height());
    }
    QApplication::setFont(before);
}

// A field with the port open and a linked device, for the fields whose records need both.
class HyperUserViewLinkedTest : public HyperUserViewTest {
protected:
    HyperUserViewLinkedTest() {
        tp.port.attach(1, peer);
        tp.port.open(1);
        p.link.LinkUp = true;
        p.link.device.Identified(DeviceIdentity{"QX3", 1234, 2, 1, 7, 3});
        p.hyper.TakeIdentity(p.link.identity());
        // As the identification shows them.
        p.hyper.W_SN.setText(" 1234");
        p.hyper.W_HW.setText(" 2");
        p.hyper.W_RHW.setText(" 1");
        view.show();
        view.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&view));
    }
    template <typename W> W* Named(const char* name) {
        W* w = view.findChild<W*>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // The window is no larger than the screen: the user scrolls to a control before using it.
    void Click(QWidget* w, Qt::MouseButton button = Qt::LeftButton) {
        view.sections()->ensureWidgetVisible(w);
        QTest::mouseClick(w, button);
    }
    void Retype(QLineEdit* w, const char* text) {
        view.sections()->ensureWidgetVisible(w);
        w->setFocus();
        w->selectAll();
        QTest::keyClick(w, Qt::Key_Backspace);
        QTest::keyClicks(w, QLatin1String(text));
    }
    struct Peer : PortPeer {
        void fromProgram(const std::string&) override {}
    } peer;
    HyperUserView view{p};
};

TEST_F(HyperUserViewLinkedTest, ATextWithNoNumberSendsNothingAndShowsWhatTheFieldShowed) {
    // A user level emptied or typed as a word is not level 0: the field shows again the level sent.
    QLineEdit* level = Named<QLineEdit>("W_Userlevel");
    QPushButton* sendUser = Named<QPushButton>("SendUser");
    Retype(level, "4");
    Click(sendUser);
    EXPECT_EQ(Queued(p), (std::vector<std::string>{":0200000400F00A", ":0100100004EB", ":00011010DF"}));
    for (const char* text : {"", "Master"}) {
        EmptyRing(p);
        Retype(level, text);
        Click(sendUser);
        EXPECT_TRUE(Queued(p).empty()) << text;
        EXPECT_EQ(level->text().toStdString(), "4") << text;
    }

    // A click into SeuilG or SIteration as the window shows them sends no 0.
    EmptyRing(p);
    for (const char* name : {"SeuilG", "SIteration"}) {
        QLineEdit* w = Named<QLineEdit>(name);
        const QString design = w->text();
        Click(w);
        EXPECT_TRUE(Queued(p).empty()) << name;
        EXPECT_EQ(w->text().toStdString(), design.toStdString()) << name;
    }

    // An identity field emptied and left shows the device's serial again, which "Send HW SW S/N" writes.
    QLineEdit* serial = Named<QLineEdit>("W_SN");
    Retype(serial, "");
    QTest::keyClick(serial, Qt::Key_Tab);
    EXPECT_FALSE(serial->hasFocus());
    EXPECT_EQ(serial->text().toStdString(), " 1234");
    QLineEdit* hw = Named<QLineEdit>("W_HW");
    Retype(hw, "x");
    QTest::keyClick(hw, Qt::Key_Return);
    EXPECT_EQ(hw->text().toStdString(), " 2");
    Retype(Named<QLineEdit>("W_RHW"), "1");
    QTest::keyClick(Named<QLineEdit>("W_RHW"), Qt::Key_Return);
    EmptyRing(p);
    Click(Named<QPushButton>("Send2"));
    const std::vector<std::string> sent = Queued(p);
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(sent[1], ":02000E0004D21A") << "serial 1234";
    EXPECT_EQ(sent[2], ":02000C000201EF") << "hardware 2.1";
}

// Each press of a double-click sends, the second one too, which the window system reports as the
// double-click itself.
TEST_F(HyperUserViewLinkedTest, EachPressOfADoubleClickSends) {
    struct Case {
        const char* name;
        Qt::MouseButton button;
        std::vector<std::string> records; // of one press
    };
    const Case cases[] = {
        {"SeuilG", Qt::LeftButton, {":0200000400F00A", ":0100280009CE", ":00012810C7"}},
        {"SeuilD", Qt::RightButton, {":0200000400F00A", ":0100290009CD", ":00012910C6"}},
        {"SIteration", Qt::LeftButton, {":0200000400F00A", ":01002A0009CC", ":00012A10C5"}},
    };
    for (const Case& c : cases) {
        QLineEdit* w = Named<QLineEdit>(c.name);
        Retype(w, "9");
        EmptyRing(p);
        view.sections()->ensureWidgetVisible(w);
        QTest::mouseDClick(w, c.button);
        std::vector<std::string> twice = c.records;
        twice.insert(twice.end(), c.records.begin(), c.records.end());
        EXPECT_EQ(Queued(p), twice) << c.name;
    }
}

// A reply beyond a field's range is shown as "Overflow"; the keyboard passing through that field
// leaves it so, and the stored value as the reply left it.
TEST_F(HyperUserViewLinkedTest, PassingThroughAReportedValueLeavesItAsShown) {
    p.config.VddAdjust = 4099;
    p.hyper.VDD.setText("Overflow"); // as the decoder shows such a reply
    QLineEdit* vdd = Named<QLineEdit>("VDD");
    Click(vdd);
    QTest::keyClick(vdd, Qt::Key_Tab);
    EXPECT_FALSE(vdd->hasFocus());
    EXPECT_EQ(vdd->text().toStdString(), "Overflow");
    EXPECT_EQ(p.config.VddAdjust, 4099);
}

TEST_F(HyperUserViewLinkedTest, TheFieldsThatSendOnAClickShowNoMenuAndPasteNothing) {
    for (const char* name : {"SeuilG", "SeuilD", "SIteration"}) {
        QLineEdit* w = Named<QLineEdit>(name);
        Retype(w, "9");
        EmptyRing(p);
        QWidget* menu = nullptr;
        QTimer::singleShot(0, [&menu] {
            menu = QApplication::activePopupWidget();
            if (menu)
                menu->close();
        });
        Click(w, Qt::RightButton);
        QApplication::processEvents();
        EXPECT_EQ(menu, nullptr) << name << ": a menu opened";
        EXPECT_EQ(Queued(p).size(), 3u) << name << ": the right button sends";

        // The middle button is the field's, not the text box's: the box keeps its text and its
        // selection, where a system with a selection clipboard would paste over it.
        w->selectAll();
        EmptyRing(p);
        Click(w, Qt::MiddleButton);
        EXPECT_EQ(w->text().toStdString(), "9") << name;
        EXPECT_TRUE(w->hasSelectedText()) << name;
        EXPECT_EQ(Queued(p).size(), std::string(name) == "SeuilD" ? 0u : 3u) << name;
    }
}

// An empty or worded "User Level", or a level the device does not keep (it keeps 1 to 4), sends
// nothing and shows again what the field showed: the level the simulated device reported at Master, and
// nothing when it reported it before the user reached Master, when the field was not shown.
TEST(HyperUserViewDeviceTest, ARefusedUserLevelShowsWhatTheFieldShowed) {
    struct Controller {
        const Edition& (*edition)();
        const char* code;
    };
    for (const Controller controller :
         {Controller{&ThirdGenerationEdition, "QX3"}, {&SecondGenerationEdition, "QX2"}}) {
        for (bool reportedAtMaster : {true, false}) {
            for (const char* typed : {"", "abc", "5", "0", "255"}) {
                SCOPED_TRACE(std::string(controller.code) +
                             (reportedAtMaster ? " at Master" : " before Master") + ", typed \"" + typed +
                             "\"");
                test::TestProgram t{controller.edition()};
                Program& p = t.program;
                test::LinkedSimDevice linked{t, [] { QApplication::processEvents(); }};
                devsim::SimDevice& device = linked.device;
                device.setDeviceCode(controller.code);
                const ParameterInfo* row = device.parameterMap().find(Param::UserLevel);
                ASSERT_NE(row, nullptr);
                device.setConfigBytes(row->address, {2});
                p.hyper.Form_Load();
                p.shared.UserLevel = reportedAtMaster ? 4 : 3;
                ASSERT_TRUE(linked.Link());
                if (!reportedAtMaster) {
                    ASSERT_EQ(p.shared.UserLevel, 2);
                    p.shared.UserLevel = 4;
                    p.main.ApplyUserLevel();
                }
                HyperUserView view(p);
                view.show();
                view.activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
                auto* level = view.findChild<QLineEdit*>(QStringLiteral("W_Userlevel"));
                auto* sendUser = view.findChild<QPushButton*>(QStringLiteral("SendUser"));
                ASSERT_NE(level, nullptr);
                ASSERT_NE(sendUser, nullptr);

                view.sections()->ensureWidgetVisible(level);
                level->setFocus();
                level->selectAll();
                QTest::keyClick(level, Qt::Key_Backspace);
                QTest::keyClicks(level, QLatin1String(typed));
                view.sections()->ensureWidgetVisible(sendUser);
                QTest::mouseClick(sendUser, Qt::LeftButton);
                EXPECT_TRUE(Queued(p).empty());
                EXPECT_EQ(level->text().toStdString(), reportedAtMaster ? " 2" : "");
                linked.Settle();
                EXPECT_EQ(device.parameter(Param::UserLevel), 2u);
            }
        }
    }
}

// The service window closed and brought back by the monitor tick comes with blank fields: each send
// button then sends nothing, whatever the device holds and wherever the bars stand, and after a typed
// entry it sends what its field shows. Both programs, closed by the close box (as Alt+F4 closes it) or
// by File > Exit.
TEST(HyperUserViewReloadTest, ShownAgainEachSendSendsNothingOrWhatItsFieldShows) {
    struct Controller {
        const Edition& (*edition)();
        const char* code;
        std::vector<const char*> sends;
        std::vector<std::string> vddRecords; // "Send VDD" after typing 4950 and Enter
    };
    const Controller controllers[] = {
        {&ThirdGenerationEdition,
         "QX3",
         {"SendGVout", "SendOffVout", "SendVgnd", "SendVDD", "SendTpropInt", "Send2"},
         {":0200000400F00A", ":0200380013565D", ":00023810B6", ":00000214EA"}},
        {&SecondGenerationEdition,
         "QX2",
         {"SendVs", "SendVgnd", "SendVDD", "SendTpropInt", "Send2"},
         {":0200000400F00A", ":0200380013565D", ":00023810B6"}},
    };
    for (const Controller& controller : controllers) {
        for (const char* closing : {"close box", "File > Exit"}) {
            SCOPED_TRACE(std::string(controller.code) + ", " + closing);
            test::TempDir folder;
            const std::filesystem::path previous = std::filesystem::current_path();
            std::filesystem::current_path(folder.path());
            {
                test::TestProgram t{controller.edition()};
                Program& p = t.program;
                MainView main(p);
                test::LinkedSimDevice linked{t, [] { QApplication::processEvents(); }};
                devsim::SimDevice& device = linked.device;
                device.setDeviceCode(controller.code);
                device.setConfigBytes(device.parameterMap().find(Param::UserLevel)->address, {4});
                device.setConfigBytes(0x38, {0x13, 0x88}); // VDD 5000 mV
                device.setConfigBytes(0x34, {0x01, 0x2C}); // Vgnd 300
                p.shared.UserLevel = 4;
                p.hyper.Form_Load();
                ASSERT_TRUE(linked.Link());
                // The window comes back by the tick the test runs itself, and the ring holds only what a
                // click queues: the running timers (the monitor tick, the usage-time poll) would fire
                // between the steps of a slow run. What they asked before they stopped is answered
                // before the window closes.
                p.main.Timer1.stop();
                p.main.Timer2.stop();
                linked.Settle();
                auto* first = qobject_cast<HyperUserView*>(main.host().window(WindowId::Service));
                ASSERT_NE(first, nullptr);
                ASSERT_EQ(p.hyper.VDD.text(), " 5000");
                std::map<QString, int> bars;
                for (QScrollBar* b : first->findChildren<QScrollBar*>(QRegularExpression("^Scroll_")))
                    bars[b->objectName()] = b->value();
                const auto memory = device.configMemory();

                if (std::string(closing) == "close box") {
                    first->close();
                } else {
                    QAction* exit = nullptr;
                    for (QAction* a : first->findChildren<QAction*>())
                        if (a->text() == "&Exit")
                            exit = a;
                    ASSERT_NE(exit, nullptr);
                    exit->trigger();
                }
                QApplication::processEvents();
                ASSERT_FALSE(p.hyper.isVisible());
                p.main.Timer1_Timer();
                auto* view = qobject_cast<HyperUserView*>(main.host().window(WindowId::Service));
                ASSERT_NE(view, nullptr);
                ASSERT_TRUE(view->isVisible());
                view->activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(view));
                for (const auto& [name, value] : bars) {
                    auto* b = view->findChild<QScrollBar*>(name);
                    ASSERT_NE(b, nullptr) << name.toStdString();
                    EXPECT_EQ(b->value(), value) << name.toStdString() << " keeps its place";
                }

                // What a click queues, held in the ring until it is read and then let go to the device.
                auto press = [&](const char* name) {
                    auto* send = view->findChild<QPushButton*>(QLatin1String(name));
                    EXPECT_NE(send, nullptr) << name;
                    if (!send)
                        return std::vector<std::string>{};
                    return linked.QueuedWhileHeld([&] {
                        view->sections()->ensureWidgetVisible(send);
                        QTest::mouseClick(send, Qt::LeftButton);
                    });
                };
                for (const char* name : controller.sends)
                    EXPECT_TRUE(press(name).empty()) << name;
                EXPECT_TRUE(device.configMemory() == memory) << "the device keeps its values";

                auto* vdd = view->findChild<QLineEdit*>(QStringLiteral("VDD"));
                ASSERT_NE(vdd, nullptr);
                view->sections()->ensureWidgetVisible(vdd);
                vdd->setFocus();
                QTest::keyClicks(vdd, QStringLiteral("4950"));
                QTest::keyClick(vdd, Qt::Key_Return);
                EXPECT_EQ(press("SendVDD"), controller.vddRecords);
                EXPECT_EQ(device.parameter(Param::VddAdjust), 4950u);
            }
            std::filesystem::current_path(previous);
        }
    }
}

} // namespace
} // namespace vx
