// What "Write all" sends for the values the setup window shows converted, driven with real keys and
// clicks over the simulated device: a value nobody edited goes back as the device held it, whatever
// the program's conversion of it; an edited value goes back through the conversion only where it
// carries it to a value the device can hold, and is named in the write's box where it does not; an
// absurd number typed into a limited field becomes the limit on its side.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include "SetupViewDriver.h"
#include "base/TextFile.h"
#include "setup/SetupFile.h"
#include "support/TempDir.h"

namespace vx {
namespace {

// A setup window over a simulated device, opened with the program's channel 1 defined by a line (as a
// settings file, a setup file, the library or an earlier read may leave it), shown and read.
struct Window : test::SetupWindowOnDevice {
    explicit Window(const Edition& edition = ThirdGenerationEdition()) : SetupWindowOnDevice(edition) {}
    ~Window() {
        if (p.setup.loaded)
            p.setup.Form_Unload();
    }
    [[nodiscard]] bool OpenRead(const char* type, const std::function<void(devsim::SimDevice&)>& prepare,
                                const char* channel1 = nullptr) {
        if (!test::LinkWithDefaultChannels(p, linked, type, prepare))
            return false;
        if (channel1 && !ParseChannelLine(p, 1, channel1))
            return false;
        p.setup.Form_Load();
        view.emplace(p);
        view->show();
        view->activateWindow();
        if (!QTest::qWaitForWindowActive(&*view))
            return false;
        linked.Settle();
        return true;
    }
    template <typename W = QLineEdit> W* Named(const char* name) { return test::NamedChild<W>(*view, name); }
    // A click as the user's: the window scrolls the widget into view first.
    void Click(QWidget* w) { test::ClickInView(*view, w); }
    // The field's whole text replaced by what the user types, then Tab.
    void Retype(const char* name, const char* typed) {
        QLineEdit* field = Named(name);
        Click(field);
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, QLatin1String(typed));
        QTest::keyClick(field, Qt::Key_Tab);
    }
    // "Write all" clicked; the boxes it raised.
    std::vector<std::string> WriteAll() {
        const size_t before = t.prompter.asked.size();
        Click(Named<QPushButton>("WriteCfgCAN"));
        linked.Settle();
        const std::vector<std::string> asked = test::AskedTexts(t.prompter);
        return {asked.begin() + static_cast<std::ptrdiff_t>(before), asked.end()};
    }
    std::uint32_t Held(Param key) const { return linked.device.parameter(key); }
};

void HoldThreshold(devsim::SimDevice& d, std::uint16_t word) {
    d.setConfigBytes(d.parameterMap().find(Param::HeaterRpm)->address,
                     {static_cast<std::uint8_t>(word >> 8), static_cast<std::uint8_t>(word & 0xFF)});
}

// The parameter's value held over its width, high byte first.
void Hold(devsim::SimDevice& d, Param key, std::uint32_t value) {
    const ParameterInfo* row = d.parameterMap().find(key);
    ASSERT_NE(row, nullptr);
    std::vector<std::uint8_t> bytes;
    for (int i = row->width - 1; i >= 0; --i)
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    d.setConfigBytes(row->address, bytes);
}

const char* const kOutOfRange = "These values are out of range and were not sent to the device:\r\n";
const char* const kNoValue = "These fields show no value and were not sent to the device:\r\n";

// The heater's RPM threshold is shown through channel 1's coefficients, which are the program's.
TEST(WrittenAsRead, TheRpmThresholdGoesBackAsReadOrThroughChannelOnesCoefficients) {
    struct Coefficients {
        const char* name;
        const char* line;
        const char* typed;                 // an edit, typed with real keys
        std::optional<std::uint16_t> sent; // what the edit sends, or nothing, named in the box
        std::string box;
    };
    const Coefficients sets[] = {
        {"defaults", "CAN1;0x100;1;2;1;0;0;1;0;0;5000;mV;255;NO", "2000", 2000, ""},
        // Every coefficient 0: each raw value shows the placeholder, no value converts back.
        {"all zero", "CAN1;0x100;1;2;0;0;0;0;0;0;5000;mV;255;NO", "2000", std::nullopt,
         std::string(kOutOfRange) + "RPM threshold (channel 1's coefficients give no device value for it)"},
        // C = D = 0 (a display's channel read earlier): the inverse finds word 0 for any value, which
        // shows the placeholder, not the value typed.
        {"no divisor", "CAN1;0x100;1;2;7;0;0;0;0;0;5000;mV;255;NO", "2000", std::nullopt,
         std::string(kOutOfRange) + "RPM threshold (channel 1's coefficients give no device value for it)"},
        // A display's channel 1, left by a display read earlier: 1500 shows "100".
        {"a display's channel", "CAN1;0x100;1;2;10;20;1;1;1;0;3000;mV;255;NO", "150", 1, ""},
        // A negative slope: a threshold typed as a positive number needs a negative raw value.
        {"negative", "CAN1;0x100;1;2;-1;0;0;1;0;0;5000;mV;255;NO", "2000", std::nullopt,
         std::string(kOutOfRange) + "RPM threshold"},
    };
    const std::uint16_t thresholds[] = {1500, 32768, 0xFFFF};
    for (const Coefficients& set : sets)
        for (std::uint16_t held : thresholds)
            for (bool edited : {false, true}) {
                SCOPED_TRACE(std::string(set.name) + ", held " + std::to_string(held) +
                             (edited ? ", edited" : ", unedited"));
                Window w;
                ASSERT_TRUE(w.OpenRead(
                    "QX3", [&](devsim::SimDevice& d) { HoldThreshold(d, held); }, set.line));
                if (edited)
                    w.Retype("RPM_threshold", set.typed);
                const std::vector<std::string> boxes = w.WriteAll();
                if (!edited) {
                    EXPECT_EQ(w.Held(Param::HeaterRpm), held);
                    EXPECT_EQ(boxes, std::vector<std::string>{});
                } else {
                    EXPECT_EQ(w.Held(Param::HeaterRpm), set.sent.value_or(held));
                    EXPECT_EQ(boxes, set.box.empty() ? std::vector<std::string>{}
                                                     : std::vector<std::string>{set.box});
                }
            }
}

// The threshold is a word from 0 to 65535: shown whole, never as a negative number, it is saved to a
// setup file as shown, and Write all after opening that file gives the device that word back.
TEST(WrittenAsRead, TheRpmThresholdIsShownAsTheWordItIsAndASetupFileKeepsIt) {
    const std::uint16_t words[] = {0x8000, 0x9C40, 0xFFFF};
    for (std::uint16_t held : words) {
        SCOPED_TRACE(held);
        Window w;
        ASSERT_TRUE(w.OpenRead("QX3", [&](devsim::SimDevice& d) { HoldThreshold(d, held); }));
        const QString shown = QStringLiteral(" %1").arg(held);
        EXPECT_EQ(w.Named("RPM_threshold")->text(), shown);

        test::TempDir dir;
        const std::string file = dir.file("threshold.VXP");
        w.t.files.saveAnswers = {file};
        test::ChooseFromFileMenu(*w.view, w.p.setup.Save_as);
        HoldThreshold(w.linked.device, 1500); // the device is given another threshold meanwhile
        w.t.files.openAnswers = {file};
        test::ChooseFromFileMenu(*w.view, w.p.setup.Open);
        ASSERT_EQ(w.Named("RPM_threshold")->text(), shown);

        EXPECT_EQ(w.WriteAll(), std::vector<std::string>{});
        EXPECT_EQ(w.Held(Param::HeaterRpm), held);
    }
}

// A threshold saved from the placeholder of a zero divisor shows no value when the file is opened
// again: it is not sent, and the box says so.
TEST(WrittenAsRead, ThePlaceholderOpenedFromAFileIsNotSent) {
    Window w;
    ASSERT_TRUE(w.OpenRead("QX3", [](devsim::SimDevice& d) { HoldThreshold(d, 1500); }));
    std::string text = WriteSetupFile(w.p, w.p.edition.procedures().SetupFile());
    const size_t line = text.find("\r\n[HEATER]:");
    ASSERT_NE(line, std::string::npos);
    const size_t end = text.find("\r\n", line + 2);
    text.replace(line + 2, end - line - 2, "[HEATER]:NO;NO; 99999; 30; 5");
    test::TempDir dir;
    const std::string file = dir.file("placeholder.VXP");
    ASSERT_TRUE(SaveFileAtomic(file, text).ok);
    w.t.files.openAnswers = {file};
    test::ChooseFromFileMenu(*w.view, w.p.setup.Open);
    ASSERT_EQ(w.Named("RPM_threshold")->text(), QStringLiteral(" 99999"));

    EXPECT_EQ(w.WriteAll(), std::vector<std::string>{std::string(kNoValue) + "RPM threshold"});
    EXPECT_EQ(w.Held(Param::HeaterRpm), 1500u);
}

// A display's channel limits are shown with the channel's decimals; written back, they are the words
// those digits spell, not the floor of a floating-point product one unit below.
TEST(WrittenAsRead, ADisplaysChannelLimitsGoBackAsTheDeviceHeldThem) {
    struct Limits {
        int channel, dec;
        std::uint16_t min, max;
        const char *minText, *maxText;
    };
    const Limits limits[] = {
        {1, 2, 0x001D, 0xFFF9, " .29", "-.07"},
        {2, 3, 0x03E9, 0x1388, " 1.001", " 5"},
        {3, 2, 0x8E31, 0x335C, "-291.35", " 131.48"},
    };
    Window w;
    ASSERT_TRUE(w.OpenRead("KMV", [&](devsim::SimDevice& d) {
        const ParameterTable& map = d.parameterMap();
        for (const Limits& l : limits) {
            d.setConfigBytes(map.find(Param::BlockDec, l.channel)->address,
                             {static_cast<std::uint8_t>(l.dec)});
            for (auto [key, word] : {std::pair{Param::BlockMin, l.min}, std::pair{Param::BlockMax, l.max}})
                d.setConfigBytes(map.find(key, l.channel)->address,
                                 {static_cast<std::uint8_t>(word >> 8), static_cast<std::uint8_t>(word)});
        }
    }));
    for (const Limits& l : limits) {
        EXPECT_EQ(w.p.setup.GrilleCan.text(l.channel, 11), l.minText);
        EXPECT_EQ(w.p.setup.GrilleCan.text(l.channel, 12), l.maxText);
    }
    const size_t recordsBefore = w.linked.device.records().size();

    EXPECT_EQ(w.WriteAll(), std::vector<std::string>{});
    const ParameterTable& map = w.linked.device.parameterMap();
    const std::set<int> written = test::ParametersWritten(w.linked.device, recordsBefore);
    const auto& memory = w.linked.device.configMemory();
    for (const Limits& l : limits)
        for (auto [key, word] : {std::pair{Param::BlockMin, l.min}, std::pair{Param::BlockMax, l.max}}) {
            const int address = map.find(key, l.channel)->address;
            EXPECT_EQ(written.count(address), 1u) << address;
            EXPECT_EQ(memory[static_cast<size_t>(address)] << 8 | memory[static_cast<size_t>(address) + 1],
                      word)
                << "channel " << l.channel << (key == Param::BlockMin ? " Min" : " Max");
        }
}

// "1E+400" is a number far above every limit, and "-1E+400" one far below: leaving the field makes
// either the limit's text on its side, as any number beyond the limit does, and that is what is sent.
TEST(WrittenAsRead, AnAbsurdNumberInALimitedFieldBecomesTheLimitOnItsSide) {
    struct Entry {
        const char* field;
        const char* typed;
        const char* shown;
        Param key;
        std::uint32_t sent;
    };
    const Entry entries[] = {
        {"Heater_Delai", "1E+400", "254", Param::HeaterDelay, 254},
        {"Heater_Timeout", "-1E+400", "0", Param::HeaterTimeout, 0},
        {"Vout_NOT", "1E+400", "5000", Param::VoutInvalid, 5000},
        {"Rich_HS", "1e999", "1.750", Param::RichProbeOut, 1750},
        {"RPM_threshold", "1E+400", "65535", Param::HeaterRpm, 65535},
        {"W_Stoichio", "1E+400", " 50", Param::StoichRatio, 5000},
    };
    Window w;
    ASSERT_TRUE(w.OpenRead("QX3", [](devsim::SimDevice& d) {
        // Values none of the entries gives, so that each entry is seen to arrive.
        const ParameterTable& map = d.parameterMap();
        d.setConfigBytes(map.find(Param::HeaterDelay)->address, {7});
        d.setConfigBytes(map.find(Param::HeaterTimeout)->address, {30});
        d.setConfigBytes(map.find(Param::VoutInvalid)->address, {0x09, 0xC4});
        d.setConfigBytes(map.find(Param::RichProbeOut)->address, {0x03, 0xE8});
        HoldThreshold(d, 1500);
        d.setConfigBytes(map.find(Param::StoichRatio)->address, {0x05, 0xB1});
    }));
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.field);
        w.Retype(e.field, e.typed);
        EXPECT_EQ(w.Named(e.field)->text().toStdString(), e.shown);
    }
    EXPECT_EQ(w.WriteAll(), std::vector<std::string>{});
    for (const Entry& e : entries)
        EXPECT_EQ(w.Held(e.key), e.sent) << e.field;
}

// A list shows the device's code as its choice, or shows no choice for a code it does not have. Either
// way "Write all" with nothing chosen leaves the device its code: a code shown as a choice but held in
// another form goes back in that form, a list with no choice sends nothing and is named. Once the user
// chooses from the list with the mouse, even the item it showed, the choice is what is sent.
TEST(WrittenAsRead, ACodeGoesBackAsReadUntilTheUserChoosesFromItsList) {
    struct Coded {
        const char* what;
        const Edition& edition;
        const char* type;
        std::vector<std::pair<Param, std::uint32_t>> held;
        const char* list;
        const char* shown;       // the item shown, "" for no choice
        const char* noValueName; // how the write's box names a list with no choice
        Param key;
        const char* chosen;
        std::uint32_t sent; // what the device holds once the user chose
    };
    const Coded cases[] = {
        {"a protocol the list lacks",
         ThirdGenerationEdition(),
         "QX3",
         {{Param::EcuProtocol, 5}},
         "ListeProtocoles",
         "",
         "ECU protocol",
         Param::EcuProtocol,
         "Tarsel",
         2},
        {"the last protocol code it lacks",
         ThirdGenerationEdition(),
         "QX3",
         {{Param::EcuProtocol, 254}},
         "ListeProtocoles",
         "",
         "ECU protocol",
         Param::EcuProtocol,
         "No special protocol",
         0},
        {"an erased protocol",
         ThirdGenerationEdition(),
         "QX3",
         {{Param::EcuProtocol, 255}},
         "ListeProtocoles",
         "No special protocol",
         nullptr,
         Param::EcuProtocol,
         "No special protocol",
         0},
        {"an erased protocol beside the ECU maker's option",
         ThirdGenerationEdition(),
         "QX3",
         {{Param::CanOptions, 0x04}, {Param::EcuProtocol, 255}},
         "ListeProtocoles",
         "Ovrena",
         nullptr,
         Param::EcuProtocol,
         "Ovrena",
         1},
        {"A/F beside a quantity",
         ThirdGenerationEdition(),
         "QX3",
         {{Param::CanOptions, 0x32}},
         "TypeDataMSG1",
         "",
         "Word4",
         Param::CanOptions,
         "Lambda",
         0x22},
        {"A/F on the first-generation controller",
         SecondGenerationEdition(),
         "QXA",
         {{Param::CanOptions, 0x10}},
         "TypeDataMSG1",
         "",
         "Word4",
         Param::CanOptions,
         "Richness",
         0x01},
        {"a timing no item gives",
         SecondGenerationEdition(),
         "QX2",
         {{Param::CanBitRate, 0x01AA05}},
         "BaudRateList",
         "",
         "Baud Rate",
         Param::CanBitRate,
         "250k",
         0x04AA05},
        {"a standard rate's timing that is no preset",
         SecondGenerationEdition(),
         "QX2",
         {{Param::CanBitRate, 0x00B703}},
         "BaudRateList",
         "1Mb",
         nullptr,
         Param::CanBitRate,
         "1Mb",
         0x40B703},
    };
    for (const Coded& c : cases) {
        SCOPED_TRACE(c.what);
        Window w(c.edition);
        ASSERT_TRUE(w.OpenRead(c.type, [&](devsim::SimDevice& d) {
            for (auto [key, value] : c.held)
                Hold(d, key, value);
        }));
        const std::uint32_t held = w.Held(c.key);
        auto* list = w.Named<QComboBox>(c.list);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->currentText().toStdString(), c.shown);
        if (!*c.shown) {
            EXPECT_EQ(list->currentIndex(), -1);
            EXPECT_EQ(list->placeholderText(), QStringLiteral("???"));
        }

        const std::vector<std::string> noValue =
            c.noValueName ? std::vector<std::string>{std::string(kNoValue) + c.noValueName}
                          : std::vector<std::string>{};
        EXPECT_EQ(w.WriteAll(), noValue);
        EXPECT_EQ(w.Held(c.key), held);
        // The second time as the first.
        EXPECT_EQ(w.WriteAll(), noValue);
        EXPECT_EQ(w.Held(c.key), held);

        test::ChooseFromList(list, QString::fromLatin1(c.chosen));
        EXPECT_EQ(w.WriteAll(), std::vector<std::string>{});
        EXPECT_EQ(w.Held(c.key), c.sent);
    }
}

// An atom count is one byte of tenths. A count beyond it, even one beyond a double's range, is named
// in the write's box and not sent; the device keeps its count.
TEST(WrittenAsRead, AnAtomCountBeyondItsByteIsNamedAndNotSent) {
    struct Entry {
        const char* field;
        const char* typed;
        Param key;
        const char* name;
    };
    const Entry entries[] = {
        {"Text_HC(0)", "300", Param::FuelCarbon, "Fuel C"},
        {"Text_HC(0)", "1E+400", Param::FuelCarbon, "Fuel C"},
        {"Text_HC(1)", "1e309", Param::FuelHydrogen, "Fuel H"},
        {"Text_HC(2)", "-1E+400", Param::FuelOxygen, "Fuel O"},
    };
    for (const Entry& e : entries) {
        SCOPED_TRACE(std::string(e.field) + " " + e.typed);
        Window w;
        ASSERT_TRUE(w.OpenRead("QX3", [](devsim::SimDevice& d) {
            Hold(d, Param::FuelCarbon, 10);
            Hold(d, Param::FuelHydrogen, 19);
            Hold(d, Param::FuelOxygen, 5);
        }));
        const std::uint32_t held = w.Held(e.key);
        w.Retype(e.field, e.typed);
        EXPECT_EQ(w.WriteAll(), std::vector<std::string>{std::string(kOutOfRange) + e.name});
        EXPECT_EQ(w.Held(e.key), held);
    }
}

// An erased heater delay or timeout (255) nobody edited goes back as read, with no box; the limit of
// 254 is for what the user types, which is refused even when sent before the field is left.
TEST(WrittenAsRead, AnErasedHeaterTimeGoesBackAsReadWhileATypedOneKeepsItsLimit) {
    Window w;
    ASSERT_TRUE(w.OpenRead("QX3", [](devsim::SimDevice& d) {
        Hold(d, Param::HeaterTimeout, 255);
        Hold(d, Param::HeaterDelay, 255);
    }));
    EXPECT_EQ(w.Named("Heater_Timeout")->text(), QStringLiteral(" 255"));
    EXPECT_EQ(w.Named("Heater_Delai")->text(), QStringLiteral(" 255"));
    const ParameterTable& map = w.linked.device.parameterMap();
    const int timeout = map.find(Param::HeaterTimeout)->address;
    const int delay = map.find(Param::HeaterDelay)->address;
    size_t records = w.linked.device.records().size();

    EXPECT_EQ(w.WriteAll(), std::vector<std::string>{});
    std::set<int> written = test::ParametersWritten(w.linked.device, records);
    EXPECT_EQ(written.count(timeout), 1u);
    EXPECT_EQ(written.count(delay), 1u);
    EXPECT_EQ(w.Held(Param::HeaterTimeout), 255u);
    EXPECT_EQ(w.Held(Param::HeaterDelay), 255u);

    // Typed, and written with the toolbar, which takes no focus: the field's check has not run.
    QLineEdit* field = w.Named("Heater_Delai");
    w.Click(field);
    field->selectAll();
    QTest::keyClicks(field, QLatin1String("255"));
    ASSERT_TRUE(w.p.setup.Heater_Delai.typed());
    const size_t boxes = w.t.prompter.asked.size();
    records = w.linked.device.records().size();
    test::ClickToolbarButton(*w.view, 4);
    w.linked.Settle();
    const std::vector<std::string> asked = test::AskedTexts(w.t.prompter);
    EXPECT_EQ(std::vector<std::string>(asked.begin() + static_cast<std::ptrdiff_t>(boxes), asked.end()),
              std::vector<std::string>{std::string(kOutOfRange) + "Heater delay"});
    written = test::ParametersWritten(w.linked.device, records);
    EXPECT_EQ(written.count(delay), 0u);
    EXPECT_EQ(written.count(timeout), 1u);
}

} // namespace
} // namespace vx
