// Where the identity of the linked device can come from, and what each source does to what the program
// holds of a device: the setup window's writes (what reaches the simulated device's memory), the live
// values on the displays and the recording. Only an identification of a device this program knows
// changes the identity, whole; a serial or version typed in the service window stays in that window
// until "Send HW SW S/N" writes it, and the device then identifying as sent is still the same device.
// Typing, clicks and the focus moving on are real events on the real windows, in both programs.
#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include "chart/SampleSource.h"
#include "config/ParameterMap.h"
#include "devsim/SimDevice.h"
#include "link/Link.h"
#include "service/HyperUserView.h"
#include "setup/VexiSetupView.h"
#include "support/TestProgram.h"

namespace vx::test {
namespace {

constexpr int kLevelMaster = 4, kLevelExpert = 3;
// What the user types into the setup window's output on invalid measurement before each source: the
// units all hold something else there, so a write that reached one shows in its memory.
constexpr std::uint32_t kTypedVout = 4000;

// The program on COM1 with the units a test plugs in behind it, one at a time; the setup and service
// windows shown as the user sees them.
class Bench {
public:
    explicit Bench(const Edition& edition) : t(edition) {}
    ~Bench() {
        if (p.setup.loaded) {
            t.prompter.script = {MsgAnswer::No};
            p.setup.Form_Unload();
        }
    }

    // A unit of `code` at `level`, holding 100 mV as its output on invalid measurement.
    devsim::SimDevice& Unit(const char* code, std::uint16_t serial, std::uint8_t fwMajor,
                            std::uint8_t fwMinor, int level = kLevelMaster) {
        devsim::SimDevice& d =
            units_.emplace_back([this](const std::string& bytes) { t.port.toProgram(bytes); });
        d.setDeviceCode(code);
        d.setSerial(serial);
        d.setVersions(1, 0, fwMajor, fwMinor);
        Put(d, Param::UserLevel, static_cast<std::uint32_t>(level));
        Put(d, Param::VoutInvalid, 100);
        return d;
    }
    static void Put(devsim::SimDevice& d, Param key, std::uint32_t value) {
        const ParameterInfo* row = d.parameterMap().find(key);
        ASSERT_NE(row, nullptr);
        std::vector<std::uint8_t> bytes;
        for (int k = row->width - 1; k >= 0; --k)
            bytes.push_back(static_cast<std::uint8_t>((value >> (8 * k)) & 0xFF));
        d.setConfigBytes(row->address, bytes);
    }
    void Plug(devsim::SimDevice& d) {
        t.port.attach(1, d);
        plugged = &d;
    }

    // Time passing on the unit plugged in, the monitor tick every 330 ms as its timer would.
    void Run(int ms) {
        for (int elapsed = 0; elapsed < ms; elapsed += 5) {
            plugged->advance(5);
            t.port.pump();
            if ((sinceTick_ += 5) >= 330) {
                sinceTick_ = 0;
                p.main.Timer1_Timer();
            }
            QApplication::processEvents();
        }
    }
    // The program's own port search, live data wanted as at start-up; then the unit streams a while.
    bool Link(devsim::SimDevice& d) {
        Plug(d);
        Main& m = p.main;
        m.Timer_SearchPort.setEnabled(true);
        for (int guard = 0; guard < 100 && m.Timer_SearchPort.isEnabled(); ++guard) {
            m.Timer_SearchPort.fire();
            Run(m.Timer_SearchPort.interval());
        }
        Run(1000);
        return p.link.LinkUp;
    }
    // The setup window opened and read from the unit linked, then the service window shown beside it.
    void OpenWindows() {
        t.prompter.script = {MsgAnswer::No}; // "Would you load last Setup file?": read the unit
        p.setup.Form_Load();
        setup.emplace(p);
        setup->show();
        Run(3000);
        service.emplace(p);
        if (p.hyper.isVisible()) {
            service->show();
            // The service window's identity fields show what the unit says once it identifies again.
            Identify();
        }
        t.prompter.asked.clear();
    }
    // Live data switched off: from here the displays change only by what the program takes or drops.
    void StopLiveData() {
        p.main.Boutton_Frame.click();
        Run(500);
    }

    template <typename W = QWidget> W* In(QWidget& window, const char* name) {
        W* w = window.findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // The field's text replaced by `text` with the keyboard, then Enter or Tab.
    void Type(QWidget& window, const char* name, const char* text, Qt::Key then) {
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        auto* field = In<QLineEdit>(window, name);
        ASSERT_NE(field, nullptr);
        if (auto* area = window.findChild<QScrollArea*>())
            area->ensureWidgetVisible(field);
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, QString::fromLatin1(text));
        QTest::keyClick(field, then);
        Run(50);
    }
    void Click(QWidget& window, const char* name) {
        auto* button = In<QPushButton>(window, name);
        ASSERT_TRUE(button && button->isEnabled()) << name;
        if (auto* area = window.findChild<QScrollArea*>())
            area->ensureWidgetVisible(button);
        QTest::mouseClick(button, Qt::LeftButton);
        Run(50);
    }
    // "Identify" in the main window, and the answer of the unit plugged in.
    void Identify() {
        p.main.Identifie_Click();
        Run(1000);
    }
    // The displays as the monitor tick shows them.
    std::vector<std::string> Displays() {
        p.main.Timer1_Timer();
        std::vector<std::string> shown;
        for (size_t k = 0; k < 4; ++k)
            shown.push_back(p.main.Display[k].drawnText());
        return shown;
    }

    TestProgram t;
    Program& p = t.program;
    devsim::SimDevice* plugged = nullptr;
    std::optional<VexiSetupView> setup;
    std::optional<HyperUserView> service;

private:
    std::list<devsim::SimDevice> units_;
    int sinceTick_ = 0;
};

// What a source of identity left: whether Write all reached the unit plugged in, whether the displays
// kept the values shown before it, and whether the recording goes on with the samples taken before it
// as the linked device's.
struct Outcome {
    bool written, liveKept, recordingGoesOn;
    bool operator==(const Outcome&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Outcome& o) {
    return os << "{written " << o.written << ", live kept " << o.liveKept << ", recording goes on "
              << o.recordingGoesOn << "}";
}

// The configuration memory of a unit, and where two looks at it differ, for a failure to show.
std::vector<std::uint8_t> Memory(const devsim::SimDevice& d) {
    return {d.configMemory().begin(), d.configMemory().end()};
}
std::string Changes(const std::vector<std::uint8_t>& before, const std::vector<std::uint8_t>& after) {
    std::string out;
    for (size_t k = 0; k < before.size() && k < after.size(); ++k)
        if (before[k] != after[k])
            out += " [" + std::to_string(k) + "] " + std::to_string(before[k]) + " to " +
                   std::to_string(after[k]);
    return out;
}

struct Story {
    const char* name;
    const Edition& (*edition)();
    const char* code;
    int level;
    // From the unit linked and read into the setup window, its output typed and live data off, to the
    // unit whose memory Write all is judged by.
    std::function<void(Bench&, devsim::SimDevice& linked)> source;
    Outcome expected;
};

// The service window's field typed and left as `then` says, nothing sent.
std::function<void(Bench&, devsim::SimDevice&)> Typed(const char* field, const char* text, Qt::Key then) {
    return [=](Bench& b, devsim::SimDevice&) { b.Type(*b.service, field, text, then); };
}

// Another unit of the same type, S/N 5678, plugged in and identified; then the serial of the unit the
// setup window was read from typed into the service window's S/N and left with Tab.
void TheReadUnitsSerialTypedOnAnother(Bench& b, devsim::SimDevice& linked) {
    devsim::SimDevice& other = b.Unit(linked.identity().code.c_str(), 5678, linked.identity().versions[2],
                                      linked.identity().versions[3]);
    b.Plug(other);
    b.Identify();
    ASSERT_EQ(b.p.link.identity().DeviceSerial, 5678u);
    b.Type(*b.service, "W_SN", "1234", Qt::Key_Tab);
}

// S/N 4321 typed and sent with "Send HW SW S/N"; the unit takes it and identifies as sent.
void SerialSent(Bench& b, devsim::SimDevice& linked) {
    b.Type(*b.service, "W_SN", "4321", Qt::Key_Tab);
    b.Click(*b.service, "Send2");
    b.Run(1000);
    ASSERT_EQ(linked.identity().serial, 4321);
    ASSERT_EQ(b.p.link.identity().DeviceSerial, 4321u) << "the unit identified as sent";
}

// A device of the other program behind the port answers "Identify": nothing of it reaches it, not even
// Write all; then the unit comes back and identifies.
void ForeignDeviceBetween(Bench& b, devsim::SimDevice& linked) {
    const bool third = &b.p.edition == &ThirdGenerationEdition();
    devsim::SimDevice& foreign = b.Unit(third ? "QX2" : "QX3", 1234, 2, 7);
    const std::vector<std::uint8_t> held = Memory(foreign);
    const DeviceIdentity before = b.p.link.identity();
    b.Plug(foreign);
    b.Identify();
    EXPECT_EQ(b.p.link.identity(), before) << "nothing of the foreign device's identification was taken";
    EXPECT_FALSE(b.p.link.LinkUp) << "the unit linked before is not there";
    b.Click(*b.setup, "WriteCfgCAN");
    b.Run(1000);
    EXPECT_EQ(Changes(held, Memory(foreign)), "") << "nothing reached the foreign device";
    b.Plug(linked);
    b.Identify();
    ASSERT_TRUE(b.p.link.LinkUp);
}

// The first-generation controller's two versions: a second-generation controller 2.7 links between,
// then the same QXA comes back.
void SecondGenerationControllerBetween(Bench& b, devsim::SimDevice& linked) {
    devsim::SimDevice& qx2 = b.Unit("QX2", 5678, 2, 7);
    b.Plug(qx2);
    b.Identify();
    ASSERT_EQ(b.p.link.identity().DeviceType, "QX2");
    b.Plug(linked);
    b.Identify();
    ASSERT_EQ(b.p.link.identity().DeviceType, "QXA");
}

// Below Master the open setup window keeps its device: the unit falls silent, another answers the
// watchdog's identification, and it is not taken.
void AnotherUnitUnderTheSetupWindowBelowMaster(Bench& b, devsim::SimDevice& linked) {
    devsim::SimDevice& other = b.Unit(linked.identity().code.c_str(), 5678, linked.identity().versions[2],
                                      linked.identity().versions[3]);
    linked.silent = true;
    b.Run(3000);
    ASSERT_FALSE(b.p.link.LinkUp);
    b.Plug(other);
    b.Run(3000);
    EXPECT_EQ(b.p.link.identity().DeviceSerial, 1234u);
    EXPECT_FALSE(b.p.link.LinkUp);
}

constexpr Outcome kSameDevice{true, true, true};

const Story kStories[] = {
    {"typed S/N, Tab", ThirdGenerationEdition, "QX3", kLevelMaster, Typed("W_SN", "4321", Qt::Key_Tab),
     kSameDevice},
    {"typed S/N, Enter", ThirdGenerationEdition, "QX3", kLevelMaster, Typed("W_SN", "4321", Qt::Key_Return),
     kSameDevice},
    {"typed firmware version, Tab", ThirdGenerationEdition, "QX3", kLevelMaster,
     Typed("W_SW", "9", Qt::Key_Tab), kSameDevice},
    {"typed minor firmware version, Enter", ThirdGenerationEdition, "QX3", kLevelMaster,
     Typed("W_RSW", "9", Qt::Key_Return), kSameDevice},
    {"the read unit's S/N typed on another unit", ThirdGenerationEdition, "QX3", kLevelMaster,
     TheReadUnitsSerialTypedOnAnother, Outcome{false, false, false}},
    {"sent S/N", ThirdGenerationEdition, "QX3", kLevelMaster, SerialSent, kSameDevice},
    {"foreign identification", ThirdGenerationEdition, "QX3", kLevelMaster, ForeignDeviceBetween,
     kSameDevice},
    {"another unit, setup open below Master", ThirdGenerationEdition, "QX3", kLevelExpert,
     AnotherUnitUnderTheSetupWindowBelowMaster, Outcome{false, true, true}},

    {"typed S/N, Tab", SecondGenerationEdition, "QX2", kLevelMaster, Typed("W_SN", "4321", Qt::Key_Tab),
     kSameDevice},
    {"typed firmware version, Enter", SecondGenerationEdition, "QX2", kLevelMaster,
     Typed("W_SW", "9", Qt::Key_Return), kSameDevice},
    {"typed QXA firmware version, Tab", SecondGenerationEdition, "QXA", kLevelMaster,
     Typed("W_SW", "2.6", Qt::Key_Tab), kSameDevice},
    {"the read unit's S/N typed on another unit", SecondGenerationEdition, "QX2", kLevelMaster,
     TheReadUnitsSerialTypedOnAnother, Outcome{false, false, false}},
    {"sent S/N", SecondGenerationEdition, "QX2", kLevelMaster, SerialSent, kSameDevice},
    {"sent QXA S/N", SecondGenerationEdition, "QXA", kLevelMaster, SerialSent, kSameDevice},
    {"foreign identification", SecondGenerationEdition, "QX2", kLevelMaster, ForeignDeviceBetween,
     kSameDevice},
    // The QX2 between is another device: it ends the recording and takes the displays; the QXA back is
    // the one the window's values came from.
    {"QXA after QX2", SecondGenerationEdition, "QXA", kLevelMaster, SecondGenerationControllerBetween,
     Outcome{true, false, false}},
    {"another unit, setup open below Master", SecondGenerationEdition, "QX2", kLevelExpert,
     AnotherUnitUnderTheSetupWindowBelowMaster, Outcome{false, true, true}},
};

TEST(IdentitySources, OnlyAKnownDeviceIdentifyingChangesWhoseValuesTheProgramHolds) {
    for (const Story& s : kStories) {
        SCOPED_TRACE(s.edition().programName + ": " + s.name);
        Bench b(s.edition());
        Program& p = b.p;
        devsim::SimDevice& unit = b.Unit(s.code, 1234, std::string(s.code) == "QXA" ? 10 : 3, 7, s.level);
        ASSERT_TRUE(b.Link(unit));
        ASSERT_EQ(p.shared.UserLevel, s.level);
        ASSERT_TRUE(p.chart.Recording);
        b.OpenWindows();
        ASSERT_TRUE(p.setup.HoldsLinkedDevice());
        ASSERT_EQ(p.hyper.isVisible(), s.level == kLevelMaster);
        b.Type(*b.setup, "Vout_NOT", "4000", Qt::Key_Tab);
        b.StopLiveData();
        const std::vector<std::string> shown = b.Displays();
        ASSERT_NE(shown[0], "") << "live values before";
        const int samples = p.chart.SampleCount;
        ASSERT_GT(samples, 0);
        const DeviceIdentity linkedBefore = p.link.identity();

        s.source(b, unit);
        if (testing::Test::HasFatalFailure())
            return;
        // Only an identification changes the linked device, and only to what the device said.
        const devsim::Identity& said = b.plugged->identity();
        if (p.link.LinkUp) {
            EXPECT_EQ(p.link.identity().DeviceSerial, said.serial);
            EXPECT_EQ(p.link.identity().FwMajor, said.versions[2]);
        } else {
            EXPECT_EQ(p.link.identity(), linkedBefore);
        }

        Outcome got;
        got.liveKept = b.Displays() == shown;
        got.recordingGoesOn = p.chart.Recording && p.chart.SampleCount == samples &&
                              !p.chart.Source.OfAnotherDevice(p.link.identity());
        const std::vector<std::uint8_t> held = Memory(*b.plugged);
        b.t.prompter.asked.clear();
        b.Click(*b.setup, "WriteCfgCAN");
        b.Run(2000);
        got.written = b.plugged->parameter(Param::VoutInvalid) == kTypedVout;
        EXPECT_EQ(got, s.expected);
        if (!got.written) {
            EXPECT_EQ(Changes(held, Memory(*b.plugged)), "") << "nothing at all was written";
            EXPECT_EQ(b.t.prompter.asked.size(), 1u) << "the refusal is said";
        }
    }
}

} // namespace
} // namespace vx::test
