// The checks a setup field runs when the keyboard leaves it, driven with real keys and clicks: they
// judge only what the user typed there. A value the device holds, however far out of the field's
// range, stays as read when the keyboard passes through it or a click moves it on, with no box; a
// value typed there is refused or cut as it always was.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include "SetupViewDriver.h"
#include "setup/VexiSetupView.h"
#include "support/Keyboard.h"

namespace vx {
namespace {

using test::Keyboard;

// What each box asked since `from`, by its text.
std::vector<std::string> Boxes(const test::TestProgram& t, size_t from = 0) {
    std::vector<std::string> texts;
    for (size_t k = from; k < t.prompter.asked.size(); ++k)
        texts.push_back(t.prompter.asked[k].text);
    return texts;
}

// The fields with a check on leaving, as the window names them.
const char* const kCheckedFields[] = {"ID(0)",        "ID(1)",      "ID(2)",         "Vout_NOT",
                                      "Vout_HS",      "Rich_NOT",   "Rich_HS",       "Text_HC(0)",
                                      "Text_HC(1)",   "Text_HC(2)", "RPM_threshold", "Heater_Timeout",
                                      "Heater_Delai", "W_Stoichio", "Set_Time"};

// A second-generation setup window of a device whose configuration memory is erased (every byte 0xFF
// but the user level, 3, which enables every section), opened as a user opens it: "No" to the last
// setup file, so the load reads the device, and OK to every box the replies bring. Shown and active,
// with the replies in.
struct ErasedDeviceWindow : test::SetupWindowOnDevice {
    explicit ErasedDeviceWindow(const char* type) : SetupWindowOnDevice(SecondGenerationEdition()) {
        EXPECT_TRUE(OpenRead(type, [](devsim::SimDevice& d) {
            d.setConfigBytes(0, std::vector<std::uint8_t>(devsim::kConfigSize, 0xFF));
            d.setConfigBytes(0x0A, {3}); // the user level, in this edition's map
        }));
    }
    ~ErasedDeviceWindow() {
        if (t.program.setup.loaded)
            t.program.setup.Form_Unload();
    }
    template <typename W = QLineEdit> W* Named(const char* name) { return test::NamedChild<W>(*view, name); }
    // A click as the user's: the window scrolls the widget into view first.
    void Click(QWidget* w) {
        test::ClickInView(*view, w);
        QApplication::processEvents();
    }
    // Every field with a check on leaving, by name, with what it shows.
    std::vector<std::pair<std::string, std::string>> Shown() {
        std::vector<std::pair<std::string, std::string>> shown;
        for (const char* name : kCheckedFields)
            if (QLineEdit* w = view->findChild<QLineEdit*>(QLatin1String(name)))
                shown.emplace_back(name, w->displayText().toStdString());
        return shown;
    }
};

// The first-generation controller's grid is disabled, so the keyboard waits in ID 1, which shows the
// erased device's 0xFFF. "Write all" goes out at the first click, without a word about ID 1, which
// then shows what the device holds: the controller takes no identifier, and its erased CAN options,
// which name no fourth word, are not sent, so no read-back of them cuts it again.
TEST(FieldLeaveChecks, AClickAwayFromALoadedIdentifierWritesWithoutABox) {
    ErasedDeviceWindow w("QXA");
    QLineEdit* id = w.Named("ID(0)");
    ASSERT_EQ(id->text(), QStringLiteral("0xFFF")) << "the device's value was read";
    w.Click(id);
    ASSERT_EQ(Keyboard(), id);
    const size_t boxesBefore = w.t.prompter.asked.size();
    const size_t recordsBefore = w.linked.device.records().size();

    w.Click(w.Named<QPushButton>("WriteCfgCAN"));
    w.linked.Settle();

    for (const std::string& box : Boxes(w.t, boxesBefore))
        EXPECT_EQ(box.find("ID 11bit to high"), std::string::npos) << box;
    EXPECT_EQ(id->text(), QStringLiteral("0x1FFFFFFF"));
    EXPECT_EQ(w.t.program.setup.ID[0].text(), "0x1FFFFFFF");
    EXPECT_GT(w.linked.device.records().size(), recordsBefore) << "the write went out";
}

// Tab and Shift+Tab pass through the fields of an erased second-generation controller: none is cut to
// its limit, none asks anything, nothing counts as an unsaved change.
TEST(FieldLeaveChecks, KeysPassingThroughLoadedFieldsChangeNothing) {
    ErasedDeviceWindow w("QX2");
    // Channel 1 with a falling slope shows the erased threshold below 0, beyond the field's lower limit.
    ASSERT_TRUE(ParseChannelLine(w.t.program, 1, "CAN1;0x100;1;2;-1;0;0;1;0;0;5000;mV;255;NO"));
    w.Click(w.Named<QPushButton>("ReadCfgCAN"));
    w.linked.Settle();
    const auto shown = w.Shown();
    ASSERT_EQ(w.Named("RPM_threshold")->text(), QStringLiteral("-65535"))
        << "a value below its limit was read";
    const size_t boxesBefore = w.t.prompter.asked.size();
    w.t.program.shared.SetupModified = false;

    QLineEdit* first = w.Named("ID(0)");
    w.Click(first);
    for (Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
        std::set<QWidget*> visited;
        while (visited.insert(Keyboard()).second)
            QTest::keyClick(Keyboard(), key);
        EXPECT_EQ(Keyboard(), first);
    }
    EXPECT_EQ(Boxes(w.t, boxesBefore), std::vector<std::string>{});
    EXPECT_EQ(w.Shown(), shown);
    EXPECT_FALSE(w.t.program.shared.SetupModified);
}

// What the user types is judged on leaving as before: refused with its box, or cut to its limit.
TEST(FieldLeaveChecks, ATypedValueIsStillJudgedOnLeaving) {
    struct Case {
        const char* field;
        const char* typed;
        std::vector<std::string> boxes;
        const char* shown;
    };
    const Case cases[] = {
        // The device's two other identifiers, both 0xFFF, are alike, which the check says too.
        {"ID(0)", "FFF", {"ID 11bit to high. No more than 0x7FF", "IDs could not be same"}, "0x7FF"},
        {"ID(1)", "0x12G", {"Invalid caracter"}, "0x12G"},
        {"Vout_NOT", "6000", {}, "5000"},
        {"RPM_threshold", "-5", {}, "0"},
        {"Heater_Timeout", "300", {}, "255"},
        {"Set_Time", "12", {"Invalid time format(hhhhh:mm:ss)"}, "12__:__:__"},
    };
    ErasedDeviceWindow w("QX2");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        QLineEdit* field = w.Named(c.field);
        w.Click(field);
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        field->home(false);
        QTest::keyClicks(field, QLatin1String(c.typed));
        const size_t boxesBefore = w.t.prompter.asked.size();
        QTest::keyClick(field, Qt::Key_Tab);
        EXPECT_NE(Keyboard(), field);
        EXPECT_EQ(Boxes(w.t, boxesBefore), c.boxes);
        EXPECT_EQ(field->displayText().toStdString(), c.shown);
    }
}

} // namespace
} // namespace vx
