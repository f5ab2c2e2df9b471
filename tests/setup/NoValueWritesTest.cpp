// A setup field or list that shows no value sends nothing: a design word, a cleared field, a word typed
// in, a list with no choice or one naming none of its items, a CAN grid left blank. Driven with real
// clicks and keys on the setup window over a simulated device, in both programs: the device keeps its
// bytes, the rest of the write still goes out, the field is not read back and keeps its mark, and one
// box names every such field.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

#include "SetupViewDriver.h"
#include "base/TextFile.h"
#include "config/ConfigRW.h"
#include "config/ParameterMap.h"
#include "forms/FieldBindingView.h"
#include "setup/SetupFile.h"
#include "setup/VexiSetupView.h"
#include "support/TempDir.h"

namespace vx {
namespace {

using test::ChooseFromFileMenu;
using test::ClickNamed;
using test::ClickToolbarButton;
using test::DoubleClick; // a double click marks a field for "Write selected cells"
using test::ParametersWritten;

const std::string kNoValue = "These fields show no value and were not sent to the device:";

// A parameter of one channel (0 for the others).
struct Item {
    Param key;
    int channel = 0;
};

// Where the device keeps an item, and how wide it is.
const ParameterInfo& Place(const devsim::SimDevice& device, Item item) {
    const ParameterInfo* row = device.parameterMap().find(item.key, item.channel);
    EXPECT_NE(row, nullptr);
    static const ParameterInfo none{};
    return row ? *row : none;
}

std::vector<std::uint8_t> Bytes(const devsim::SimDevice& device, const ParameterInfo& row) {
    const auto& memory = device.configMemory();
    return {memory.begin() + row.address, memory.begin() + row.address + row.width};
}

// The names a box gives under the no-value heading, one a line.
std::vector<std::string> NamedAsShowingNoValue(const std::string& text) {
    std::vector<std::string> names;
    size_t at = text.find(kNoValue);
    if (at == std::string::npos)
        return names;
    at += kNoValue.size();
    while (text.compare(at, 2, "\r\n") == 0) {
        const size_t end = text.find("\r\n", at + 2);
        std::string name = text.substr(at + 2, end == std::string::npos ? std::string::npos : end - at - 2);
        if (name.empty())
            break;
        names.push_back(name);
        if (end == std::string::npos)
            break;
        at = end;
    }
    return names;
}

QLineEdit* Field(VexiSetupView& view, const char* name) {
    auto* field = view.findChild<QLineEdit*>(QString::fromLatin1(name));
    EXPECT_NE(field, nullptr) << name;
    return field;
}

// The field's whole text replaced by what the user types (nothing: cleared).
void Retype(QLineEdit* field, const char* typed) {
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, QString::fromLatin1(typed));
}

// The device's heater values, which a write of the window's design words would lose.
void HeaterValues(devsim::SimDevice& device) {
    const ParameterTable& map = device.parameterMap();
    device.setConfigBytes(map.find(Param::HeaterRpm)->address, {0x05, 0xDC});
    device.setConfigBytes(map.find(Param::HeaterTimeout)->address, {30});
    if (const ParameterInfo* delay = map.find(Param::HeaterDelay))
        device.setConfigBytes(delay->address, {5});
    // Lambda on the fourth word and the first message: a write of the options byte would change it.
    device.setConfigBytes(map.find(Param::CanOptions)->address, {0x22});
}

std::vector<Item> ChannelCells(int rows) {
    std::vector<Item> items;
    for (int r = 1; r <= rows; ++r) {
        if (r <= 4)
            for (Param key : {Param::ChannelId, Param::ChannelMsb, Param::ChannelLsb})
                items.push_back({key, r});
        for (Param key : {Param::BlockMap, Param::BlockA, Param::BlockB, Param::BlockC, Param::BlockD,
                          Param::BlockDec, Param::BlockMin, Param::BlockMax})
            items.push_back({key, r});
    }
    return items;
}

const char* const kRows[] = {"channel 1 ID, MSB, LSB, Map, A, B, C, D, Dec, Min, Max",
                             "channel 2 ID, MSB, LSB, Map, A, B, C, D, Dec, Min, Max",
                             "channel 3 ID, MSB, LSB, Map, A, B, C, D, Dec, Min, Max",
                             "channel 4 ID, MSB, LSB, Map, A, B, C, D, Dec, Min, Max"};

// The device answers the window's read up to the request of `first`, then falls silent until the link
// is lost with the rest of the read, and answers again. It is at Master, so that its identifying again
// while the window is open links it.
void AnswerReadUpTo(test::SetupWindowOnDevice& w, Param first) {
    const std::vector<ParameterRequest> read = ConfigurationReadRequests(w.p, true);
    const int address = w.p.edition.parameterMap().find(first)->address;
    const auto at = std::find_if(read.begin(), read.end(),
                                 [address](const ParameterRequest& r) { return r.first == address; });
    ASSERT_NE(at, read.end());
    const size_t answered = static_cast<size_t>(at - read.begin());
    for (int step = 0; step < 1000 && test::ParameterReadsTaken(w.linked.device) < answered; ++step)
        w.linked.Step(1);
    ASSERT_EQ(test::ParameterReadsTaken(w.linked.device), answered);
    w.linked.FallSilent();
    ASSERT_FALSE(w.p.link.LinkUp);
    w.linked.AnswerAgain();
    w.linked.Settle();
    ASSERT_TRUE(w.p.link.LinkUp);
    ASSERT_TRUE(w.p.setup.HoldsLinkedDevice());
    ASSERT_EQ(w.p.setup.RPM_threshold.text(), "RPM threshold") << "nothing of the read came after the cut";
}

template <typename... T> std::vector<Item> Items(T... keys) {
    return {Item{keys}...};
}

using Names = std::vector<std::string>;

// The window's field that a case watches.
using WatchedField = Control& (*)(VexiSetup&);
template <auto Member> Control& FieldOf(VexiSetup& s) {
    return s.*Member;
}
Control& FirstMessage(VexiSetup& s) {
    return s.SelMsg[0];
}

// How the window comes to show no value before the write.
enum class Shows {
    DesignWordsBeforeReplies, // the load's read answered up to the heater fields, the rest of it lost
    DesignWordMarked,         // the same, then a double click on the RPM threshold
    ClearedTimeout,           // the heater timeout cleared with the keys and double-clicked
    WordInOutput,             // a word typed over the output on invalid measurement
    FileWord4,                // a setup file with no fourth-word choice opened from the File menu
    FileWord4ThenMessage,     // the same, then the first message unticked
    FileProtocol,             // a setup file with no protocol choice
    FileFilter,               // a setup file with no filter choice
    DeviceRateUnknown,        // the device's bit rate is none of the list's
    GridLeftBlank, // a setup file read only up to a line before the channels', opened on a window whose
                   // last setup file was not found
};
enum class Write { ToolbarAll, AllButton, SelectedButton };

TEST(NoValueWrites, AFieldThatShowsNoValueSendsNothingAndIsNamed) {
    struct Case {
        const char* program;
        const Edition& edition;
        const char* type;
        Shows shows;
        Write write;
        std::vector<Item> notSent;
        std::vector<std::string> named;
        std::optional<Param> stillSent;
        WatchedField kept; // left as it was, not read back; null where the load's own read answers after
                           // the write
    };
    const Edition& third = ThirdGenerationEdition();
    const Edition& second = SecondGenerationEdition();
    const WatchedField none = nullptr;
    const std::vector<std::string> heater3 = {"RPM threshold", "Heater timeout", "Heater delay"};
    const std::vector<std::string> heater2 = {"RPM threshold", "Heater timeout"};
    auto withRows = [](int rows, std::vector<std::string> after) {
        std::vector<std::string> named(kRows, kRows + 4);
        if (rows == 5)
            named.push_back("channel 5 Map, A, B, C, D, Dec, Min, Max");
        named.insert(named.end(), after.begin(), after.end());
        return named;
    };
    auto plus = [](std::vector<Item> a, const std::vector<Item>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const Case cases[] = {
        {"third", third, "QX3", Shows::DesignWordsBeforeReplies, Write::AllButton,
         Items(Param::HeaterRpm, Param::HeaterTimeout, Param::HeaterDelay), heater3, Param::VoutInvalid,
         none},
        {"third", third, "QX3", Shows::DesignWordsBeforeReplies, Write::ToolbarAll,
         Items(Param::HeaterRpm, Param::HeaterTimeout, Param::HeaterDelay), heater3, Param::VoutInvalid,
         none},
        {"third", third, "QX3", Shows::DesignWordMarked, Write::SelectedButton, Items(Param::HeaterRpm),
         Names{"RPM threshold"}, std::nullopt, none},
        {"second", second, "QX2", Shows::DesignWordsBeforeReplies, Write::AllButton,
         Items(Param::HeaterRpm, Param::HeaterTimeout), heater2, Param::VoutInvalid, none},
        {"second", second, "QX2", Shows::DesignWordMarked, Write::SelectedButton, Items(Param::HeaterRpm),
         Names{"RPM threshold"}, std::nullopt, none},
        {"third", third, "QX3", Shows::ClearedTimeout, Write::ToolbarAll, Items(Param::HeaterTimeout),
         Names{"Heater timeout"}, Param::HeaterDelay, FieldOf<&VexiSetup::Heater_Timeout>},
        {"third", third, "QX3", Shows::WordInOutput, Write::ToolbarAll, Items(Param::VoutInvalid),
         Names{"Vout on invalid measurement"}, Param::VoutProbeOut, FieldOf<&VexiSetup::Vout_NOT>},
        {"second", second, "QX2", Shows::WordInOutput, Write::ToolbarAll, Items(Param::VoutInvalid),
         Names{"Vout on invalid measurement"}, Param::VoutProbeOut, FieldOf<&VexiSetup::Vout_NOT>},
        {"third", third, "QX3", Shows::FileWord4, Write::AllButton, Items(Param::CanOptions), Names{"Word4"},
         Param::EcuProtocol, FieldOf<&VexiSetup::TypeDataMSG1>},
        {"second", second, "QX2", Shows::FileWord4, Write::AllButton, Items(Param::CanOptions),
         Names{"Word4"}, Param::EcuProtocol, FieldOf<&VexiSetup::TypeDataMSG1>},
        {"third", third, "QX3", Shows::FileWord4ThenMessage, Write::SelectedButton, Items(Param::CanOptions),
         Names{"Word4"}, std::nullopt, FirstMessage},
        {"second", second, "QX2", Shows::FileWord4ThenMessage, Write::SelectedButton,
         Items(Param::CanOptions), Names{"Word4"}, std::nullopt, FirstMessage},
        {"third", third, "QX3", Shows::FileProtocol, Write::AllButton, Items(Param::EcuProtocol),
         Names{"ECU protocol"}, Param::CanOptions, FieldOf<&VexiSetup::ListeProtocoles>},
        {"third", third, "QX3", Shows::FileFilter, Write::AllButton, Items(Param::Filter), Names{"Filter"},
         Param::EcuProtocol, FieldOf<&VexiSetup::Combo_Filtre>},
        {"third", third, "QX3", Shows::DeviceRateUnknown, Write::AllButton, Items(Param::CanBitRate),
         Names{"Baud Rate"}, Param::CanOptions, FieldOf<&VexiSetup::BaudRateList>},
        {"second", second, "QX2", Shows::DeviceRateUnknown, Write::AllButton, Items(Param::CanBitRate),
         Names{"Baud Rate"}, Param::CanOptions, FieldOf<&VexiSetup::BaudRateList>},
        {"third", third, "QX3", Shows::GridLeftBlank, Write::AllButton,
         plus(ChannelCells(4), Items(Param::HeaterRpm, Param::HeaterTimeout, Param::HeaterDelay)),
         withRows(4, heater3), Param::EcuProtocol, none},
        {"third", third, "KMV", Shows::GridLeftBlank, Write::AllButton, ChannelCells(5), withRows(5, {}),
         Param::EcuProtocol, none},
        {"second", second, "QX2", Shows::GridLeftBlank, Write::AllButton,
         plus(ChannelCells(4), Items(Param::HeaterRpm, Param::HeaterTimeout)), withRows(4, heater2),
         Param::EcuProtocol, none},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        static const char* const writes[] = {"toolbar's Write all", "Write all", "Write selected cells"};
        SCOPED_TRACE(std::string(c.program) + " " + c.type + ", " + c.named.front() + " shown as case " +
                     std::to_string(static_cast<int>(c.shows)) + ", " + writes[static_cast<int>(c.write)]);
        test::SetupWindowOnDevice w(c.edition);
        test::TestProgram& t = w.t;
        Program& p = w.p;
        devsim::SimDevice& device = w.linked.device;
        const bool beforeReplies =
            c.shows == Shows::DesignWordsBeforeReplies || c.shows == Shows::DesignWordMarked;
        if (c.shows == Shows::GridLeftBlank) {
            // Nothing fills the window, which then holds no device's values: its channel grid is blank.
            p.shared.SetupFilePath = dir.file("gone.VXP");
            t.prompter.script = {MsgAnswer::Yes};
        }
        ASSERT_TRUE(w.Open(c.type, [&c, beforeReplies](devsim::SimDevice& d) {
            HeaterValues(d);
            if (beforeReplies)
                test::AtMaster(d);
            if (c.shows == Shows::DeviceRateUnknown) {
                // A rate the list has no item for: 12 kbit/s in the older timing, an index past the list.
                const ParameterInfo* rate = d.parameterMap().find(Param::CanBitRate);
                d.setConfigBytes(rate->address, rate->width == 3 ? std::vector<std::uint8_t>{0x3F, 0x3F, 0x07}
                                                                 : std::vector<std::uint8_t>{9});
            }
        }));
        VexiSetupView& view = *w.view;
        if (beforeReplies)
            AnswerReadUpTo(w, Param::HeaterRpm);
        else
            w.linked.Settle();
        VexiSetup& s = p.setup;

        switch (c.shows) {
        case Shows::DesignWordsBeforeReplies:
            break;
        case Shows::GridLeftBlank: {
            // What the file gives makes the window the device's; the grid stays as the load left it.
            const std::string file = dir.file("stopped.VXP");
            ASSERT_TRUE(SaveFileAtomic(file, "[VOUTDEF]:2500\r\n[SPEED]: 1E+400\r\n").ok);
            t.files.openAnswers = {file};
            ChooseFromFileMenu(view, s.Open);
            ASSERT_TRUE(s.HoldsLinkedDevice());
            break;
        }
        case Shows::DesignWordMarked:
            DoubleClick(Field(view, "RPM_threshold"));
            ASSERT_EQ(s.RPM_threshold.backColour(), ChangedColour);
            break;
        case Shows::ClearedTimeout:
            Retype(Field(view, "Heater_Timeout"), "");
            DoubleClick(Field(view, "Heater_Timeout"));
            ASSERT_EQ(s.Heater_Timeout.text(), "");
            ASSERT_EQ(s.Heater_Timeout.backColour(), ChangedColour);
            break;
        case Shows::WordInOutput:
            Retype(Field(view, "Vout_NOT"), "none");
            ASSERT_EQ(s.Vout_NOT.text(), "none");
            ASSERT_EQ(s.Vout_NOT.backColour(), ChangedColour);
            break;
        case Shows::FileWord4:
        case Shows::FileWord4ThenMessage:
        case Shows::FileProtocol:
        case Shows::FileFilter: {
            const char* key = c.shows == Shows::FileProtocol ? "[ECU]:"
                              : c.shows == Shows::FileFilter ? "[FILTER]:"
                                                             : "[WORD4]:";
            std::string text = WriteSetupFile(p, p.edition.procedures().SetupFile());
            const size_t line = text.find(std::string("\r\n") + key);
            ASSERT_NE(line, std::string::npos) << key;
            const size_t value = line + 2 + std::string(key).size();
            text.replace(value, text.find("\r\n", value) - value, "-1");
            const std::string file = dir.file("blank.VXP");
            ASSERT_TRUE(SaveFileAtomic(file, text).ok);
            t.files.openAnswers = {file};
            ChooseFromFileMenu(view, s.Open);
            const ListBox& list = c.shows == Shows::FileProtocol ? s.ListeProtocoles
                                  : c.shows == Shows::FileFilter ? s.Combo_Filtre
                                                                 : s.TypeDataMSG1;
            ASSERT_EQ(list.listIndex(), -1);
            if (c.shows == Shows::FileWord4ThenMessage) {
                auto* first = view.findChild<QCheckBox*>("SelMsg(0)");
                ASSERT_NE(first, nullptr);
                ASSERT_TRUE(s.SelMsg[0].checked());
                QTest::mouseClick(first, Qt::LeftButton);
                ASSERT_FALSE(s.SelMsg[0].checked());
                ASSERT_EQ(s.SelMsg[0].backColour(), ChangedColour);
            }
            break;
        }
        case Shows::DeviceRateUnknown:
            ASSERT_EQ(s.BaudRateList.listIndex(), -1);
            ASSERT_EQ(s.BaudRateList.text(), "???");
            break;
        }
        if (c.shows == Shows::GridLeftBlank) {
            ASSERT_EQ(s.GrilleCan.text(1, 3), "");
        }

        std::vector<std::vector<std::uint8_t>> kept;
        for (const Item& item : c.notSent)
            kept.push_back(Bytes(device, Place(device, item)));
        const std::optional<Colour> colour =
            c.kept ? std::optional<Colour>(c.kept(s).backColour()) : std::nullopt;
        const size_t before = device.records().size();
        t.prompter.asked.clear();
        switch (c.write) {
        case Write::ToolbarAll:
            ClickToolbarButton(view, 4);
            break;
        case Write::AllButton:
            ClickNamed(view, "WriteCfgCAN");
            break;
        case Write::SelectedButton:
            ClickNamed(view, "WriteCfg_selection");
            break;
        }
        w.linked.Settle();

        const std::set<int> written = ParametersWritten(device, before);
        for (size_t k = 0; k < c.notSent.size(); ++k) {
            const ParameterInfo& row = Place(device, c.notSent[k]);
            EXPECT_EQ(written.count(row.address), 0u) << row.name << " " << c.notSent[k].channel;
            EXPECT_EQ(Bytes(device, row), kept[k]) << row.name << " " << c.notSent[k].channel;
        }
        if (c.stillSent) {
            EXPECT_EQ(written.count(Place(device, {*c.stillSent}).address), 1u) << "the rest still goes out";
        }
        EXPECT_EQ(device.rejectedRecords(), 0);
        if (c.kept) {
            EXPECT_EQ(c.kept(s).backColour(), *colour) << "not read back: it keeps its colour";
        }
        EXPECT_EQ(t.prompter.asked.size(), 1u) << "one box for the write";
        const std::string box = t.prompter.asked.empty() ? std::string() : t.prompter.asked[0].text;
        EXPECT_EQ(box.rfind(kNoValue, 0), 0u) << box;
        EXPECT_EQ(NamedAsShowingNoValue(box), c.named) << box;
        s.Form_Unload();
    }
}

// Opened at Master while the device was away, then the same device linked again with the window left
// open: the heater fields still show their design words. The window holds no device's values, so
// "Write all" sends nothing and says so; once the window's setup, kept by Save as, is opened from the
// File menu, "Write all" sends the rest but never the design words as 0.
TEST(NoValueWrites, DesignWordsOfAWindowOpenedWhileTheDeviceWasAwayNeverReachIt) {
    struct Case {
        const char* program;
        const Edition& edition;
        const char* type;
    };
    const Case cases[] = {{"third", ThirdGenerationEdition(), "QX3"},
                          {"second", SecondGenerationEdition(), "QX2"}};
    test::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + c.type);
        test::TestProgram t(c.edition);
        Program& p = t.program;
        test::LinkedSimDevice linked{t, [] { QApplication::processEvents(); }};
        devsim::SimDevice& device = linked.device;
        ASSERT_TRUE(test::LinkWithDefaultChannels(p, linked, c.type, [](devsim::SimDevice& d) {
            HeaterValues(d);
            test::AtMaster(d);
        }));
        ASSERT_EQ(p.shared.UserLevel, 4);

        linked.FallSilent();
        ASSERT_FALSE(p.link.LinkUp);
        VexiSetup& s = p.setup;
        s.Form_Load();
        VexiSetupView view(p);
        view.show();
        view.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
        ASSERT_EQ(s.Heater_Timeout.text(), "Heater timeout");
        const std::string file = dir.file(std::string(c.program) + ".VXP");
        t.files.saveAnswers = {file};
        ChooseFromFileMenu(view, s.Save_as);

        linked.AnswerAgain();
        linked.Settle();
        ASSERT_TRUE(p.link.LinkUp);
        ASSERT_TRUE(s.loaded);
        ASSERT_EQ(s.RPM_threshold.text(), "RPM threshold");

        std::vector<Item> heater = Items(Param::HeaterRpm, Param::HeaterTimeout);
        std::vector<std::string> named = {"RPM threshold", "Heater timeout"};
        if (device.parameterMap().find(Param::HeaterDelay)) {
            heater.push_back({Param::HeaterDelay});
            named.push_back("Heater delay");
        }
        std::vector<std::vector<std::uint8_t>> held;
        for (const Item& item : heater)
            held.push_back(Bytes(device, Place(device, item)));

        size_t before = device.records().size();
        t.prompter.asked.clear();
        ClickNamed(view, "WriteCfgCAN");
        linked.Settle();
        EXPECT_EQ(device.records().size(), before) << "a window that holds no device's values writes nothing";
        ASSERT_EQ(t.prompter.asked.size(), 1u);
        EXPECT_EQ(
            t.prompter.asked[0].text,
            "This setup holds no device's values yet, so nothing was written to the device.\r\nRead the "
            "setup from the device (Read all), or open a setup file, before writing.");

        t.files.openAnswers = {file};
        ChooseFromFileMenu(view, s.Open);
        ASSERT_EQ(s.Heater_Timeout.text(), "Heater timeout");
        before = device.records().size();
        t.prompter.asked.clear();
        ClickNamed(view, "WriteCfgCAN");
        linked.Settle();
        const std::set<int> written = ParametersWritten(device, before);
        for (size_t k = 0; k < heater.size(); ++k) {
            const ParameterInfo& row = Place(device, heater[k]);
            EXPECT_EQ(written.count(row.address), 0u) << row.name;
            EXPECT_EQ(Bytes(device, row), held[k]) << row.name;
        }
        EXPECT_EQ(written.count(Place(device, {Param::VoutInvalid}).address), 1u)
            << "the rest still goes out";
        ASSERT_EQ(t.prompter.asked.size(), 1u);
        EXPECT_EQ(NamedAsShowingNoValue(t.prompter.asked[0].text), named) << t.prompter.asked[0].text;
        s.Form_Unload();
    }
}

} // namespace
} // namespace vx
