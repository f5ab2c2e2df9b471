// The setup window open at level Master while another device takes the place of the one its values
// were read from, driven with real clicks and keys against simulated devices. No write sends anything
// of those values to the device linked now, and each says why; an open editor's text goes into its
// cell, among them; Save as keeps them in a file. Read all, once any unsaved edits are asked about, fills the
// window as if it had been opened on the new device, and the writes then send only what that device holds. A
// unit that falls silent while the window reads it, and comes back, gets nothing the read did not fill.
// Both programs share the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "SetupViewDriver.h"
#include "base/NumberText.h"
#include "config/ChannelTable.h"
#include "config/ConfigRW.h"
#include "config/ParameterMap.h"
#include "config/Tables.h"
#include "devsim/SimDevice.h"
#include "forms/FieldBindingView.h"
#include "link/Link.h"
#include "platform/DialogsView.h"
#include "setup/SetupFile.h"
#include "setup/VexiSetupView.h"
#include "support/FileContent.h"
#include "support/Replug.h"
#include "support/TempDir.h"
#include "support/TestProgram.h"

namespace vx {
namespace {

using test::ChooseFromGridMenu;
using test::ClickCell;
using test::DeviceBytes;
using test::HeldLines;

const char* const kNotThisDevice =
    "The device linked now is not the one this setup was read from, so nothing was written to it.\r\n"
    "Read the setup from this device (Read all), or open a setup file, before writing. Save as keeps the "
    "setup shown in a file.";
// What a window that holds no device's values says instead: there is no other device to blame.
const char* const kNoDevicesValues =
    "This setup holds no device's values yet, so nothing was written to the device.\r\nRead the setup from "
    "the device (Read all), or open a setup file, before writing.";

// One unit as the simulated device plays it: who it says it is and what its memories hold.
struct Unit {
    const char* code;
    std::uint8_t fwMajor, fwMinor;
    std::uint16_t serial;
    std::function<void(devsim::SimDevice&)> holds;
};

void Put(devsim::SimDevice& d, Param key, std::uint32_t value, int channel = 0) {
    const ParameterInfo* row = d.parameterMap().find(key, channel);
    ASSERT_NE(row, nullptr);
    std::vector<std::uint8_t> bytes;
    for (int k = row->width - 1; k >= 0; --k)
        bytes.push_back(static_cast<std::uint8_t>((value >> (8 * k)) & 0xFF));
    d.setConfigBytes(row->address, bytes);
}

// A controller's heater strategy: threshold, time-out, delay and flags.
std::function<void(devsim::SimDevice&)> Heater(std::uint32_t rpm, std::uint32_t timeout, std::uint32_t delay,
                                               std::uint32_t flags) {
    return [=](devsim::SimDevice& d) {
        Put(d, Param::HeaterRpm, rpm);
        Put(d, Param::HeaterTimeout, timeout);
        if (d.parameterMap().find(Param::HeaterDelay))
            Put(d, Param::HeaterDelay, delay);
        Put(d, Param::HeaterFlags, flags);
    };
}

// A controller's output table, its own straight line.
std::function<void(devsim::SimDevice&)> OutputTable(int first, int step) {
    return [=](devsim::SimDevice& d) {
        std::vector<std::int16_t> out;
        for (int k = 0; k < 16; ++k)
            out.push_back(static_cast<std::int16_t>(first + step * k));
        d.setTableWords(devsim::kOutputTableAddress + 0x40, out);
    };
}

// A display whose first table and fifth channel are its own.
void DisplayOwnTableAndChannel(devsim::SimDevice& d) {
    std::vector<std::int16_t> out;
    for (int k = 0; k < 16; ++k)
        out.push_back(static_cast<std::int16_t>(40 + 7 * k));
    d.setTableWords(devsim::kDisplayTableAddress + 0x20, out);
    Put(d, Param::BlockA, 3, 5);
    Put(d, Param::BlockD, 1, 5);
    Put(d, Param::BlockMax, 900, 5);
}

// The fourth CAN word a second-generation controller sends, with the first message on.
std::function<void(devsim::SimDevice&)> Word4(std::uint32_t quantityBits) {
    return [=](devsim::SimDevice& d) { Put(d, Param::CanOptions, 0x20 | quantityBits); };
}
constexpr std::uint32_t kLambda = 2, kAirFuel = 0x10;

// A controller's channel coefficients are the program's own, which no read asks it for: every unit
// starts with the program's, so that a write sending them sends what the unit holds.
void ProgramChannels(devsim::SimDevice& d) {
    ConfigState config;
    for (int n = 1; n <= 5; ++n) {
        ASSERT_TRUE(ParseChannelLine(config, n, DefaultChannelLine(n)));
        const ChannelRecord& ch = config.ChannelTable[static_cast<size_t>(n)];
        auto word = [](double v) {
            return static_cast<std::uint32_t>(static_cast<std::int32_t>(v)) & 0xFFFF;
        };
        // The definitions hold Min and Max with Dec decimals at most: the nearest whole number of the
        // product is the one they spell, where a cut could fall one unit below it.
        const double scale = std::pow(10.0, ch.Dec);
        Put(d, Param::BlockA, word(ch.A), n);
        Put(d, Param::BlockB, word(ch.B), n);
        Put(d, Param::BlockC, word(ch.C), n);
        Put(d, Param::BlockD, word(ch.D), n);
        Put(d, Param::BlockDec, ch.Dec, n);
        Put(d, Param::BlockMin, word(std::round(ch.Min * scale)), n);
        Put(d, Param::BlockMax, word(std::round(ch.Max * scale)), n);
        Put(d, Param::BlockMap, ch.Map, n);
    }
}

void Become(devsim::SimDevice& d, const Unit& u) {
    d.setDeviceCode(u.code);
    d.setSerial(u.serial);
    d.setVersions(1, 0, u.fwMajor, u.fwMinor);
    // Master, so that the window stays open while another unit identifies.
    Put(d, Param::UserLevel, 4);
    // A sensor identifier the window takes, where the simulated device's unset one reads as none.
    Put(d, Param::SensorId, 0x805AFF00);
    ProgramChannels(d);
    if (u.holds)
        u.holds(d);
}

// The bytes that differ between two looks at a unit's memories, for a failure to show.
std::string Changes(const DeviceBytes& before, const DeviceBytes& after) {
    std::string out;
    auto list = [&out](const char* memory, const std::vector<std::uint8_t>& a,
                       const std::vector<std::uint8_t>& b) {
        for (size_t k = 0; k < std::min(a.size(), b.size()); ++k)
            if (a[k] != b[k])
                out += std::string(" ") + memory + "[" + std::to_string(k) + "] " + std::to_string(a[k]) +
                       " to " + std::to_string(b[k]);
    };
    list("config", before.config, after.config);
    list("program", before.program, after.program);
    return out;
}

// The back colour a control is drawn with: a disabled one is drawn greyed whatever its colour.
std::string ColourOf(const QWidget* w) {
    if (!w->isEnabled())
        return "greyed";
    const bool typed = qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTableWidget*>(w);
    return w->palette().color(typed ? QPalette::Base : QPalette::Button).name().toStdString();
}

// What the window shows, control by control in the order the view built them: texts, choices, marks,
// what is shown and what may be used, and every cell of both grids. A hidden editor's text shows
// nothing.
std::vector<std::string> Screen(const VexiSetupView& view) {
    std::vector<std::string> out{view.windowTitle().toStdString()};
    for (const QWidget* w : view.findChildren<const QWidget*>()) {
        std::string line;
        if (auto* e = qobject_cast<const QLineEdit*>(w)) {
            line = "edit " + (e->isVisibleTo(&view) ? e->text().toStdString() : std::string());
        } else if (auto* c = qobject_cast<const QComboBox*>(w)) {
            line = "list";
            for (int k = 0; k < c->count(); ++k)
                line += " " + c->itemText(k).toStdString();
            line += " [" + std::to_string(c->currentIndex()) + "] " + c->currentText().toStdString();
        } else if (auto* b = qobject_cast<const QAbstractButton*>(w)) {
            line = "button " + b->text().toStdString() + (b->isChecked() ? " on" : " off");
        } else if (auto* l = qobject_cast<const QLabel*>(w)) {
            line = "label " + l->text().toStdString();
        } else if (auto* g = qobject_cast<const QGroupBox*>(w)) {
            line = "frame " + g->title().toStdString();
        } else if (auto* t = qobject_cast<const QTabBar*>(w)) {
            line = "tabs " + std::to_string(t->count()) + " at " + std::to_string(t->currentIndex());
        } else if (auto* g = qobject_cast<const QTableWidget*>(w)) {
            line = "grid " + std::to_string(g->rowCount()) + "x" + std::to_string(g->columnCount());
            for (int r = 0; r < g->rowCount(); ++r)
                for (int col = 0; col < g->columnCount(); ++col)
                    if (const QTableWidgetItem* item = g->item(r, col))
                        line += " |" + item->text().toStdString() + " " +
                                item->background().color().name().toStdString();
        } else {
            continue;
        }
        out.push_back(w->objectName().toStdString() + " " + line +
                      (w->isVisibleTo(&view) ? " shown" : " hidden") +
                      (w->isEnabled() ? " enabled " : " disabled ") + ColourOf(w));
    }
    return out;
}

// Where two lists (what the window shows, the records sent) differ, entry by entry; empty when alike.
std::string Differences(const std::vector<std::string>& got, const std::vector<std::string>& want) {
    std::string out;
    for (size_t k = 0; k < std::max(got.size(), want.size()); ++k) {
        const std::string g = k < got.size() ? got[k] : "(nothing)";
        const std::string w = k < want.size() ? want[k] : "(nothing)";
        if (g != w)
            out += "\n  is        " + g + "\n  should be " + w;
    }
    return out;
}

// The program with two units for COM1, one plugged in at a time: a re-plug brings the second.
class Bench {
public:
    // `boxes`, when given, answers the message boxes in place of the script.
    Bench(const Edition& edition, const Unit& firstUnit, const Unit& secondUnit, Prompter* boxes = nullptr)
        : t(edition, boxes) {
        Become(first, firstUnit);
        Become(second, secondUnit);
        t.port.attach(1, first);
        for (int k = 1; k <= 13; ++k)
            ParseChannelLine(p, k, DefaultChannelLine(k));
        // No live data: what a unit takes is what the commands send.
        p.link.Running = false;
    }
    ~Bench() {
        if (p.setup.loaded)
            p.setup.Form_Unload();
    }

    // Lets `ms` pass on the unit plugged in, then hands what it sent to the program.
    void Step(int ms) {
        plugged->advance(ms);
        t.port.pump();
        QApplication::processEvents();
    }
    // Until the ring is empty, the port holds nothing for the program and the unit sends no live data,
    // three steps in a row.
    void Settle() {
        int quiet = 0;
        for (int guard = 0; guard < 3000 && quiet < 3; ++guard) {
            Step(5);
            quiet = QueueIsEmpty(p) && t.port.pending() == 0 && !plugged->streaming() ? quiet + 1 : 0;
        }
    }
    // The program's own port search, from nothing.
    bool Link() {
        Main& m = p.main;
        m.Timer_SearchPort.setEnabled(true);
        for (int guard = 0; guard < 100 && m.Timer_SearchPort.isEnabled(); ++guard) {
            m.Timer_SearchPort.fire();
            Step(m.Timer_SearchPort.interval());
        }
        Settle();
        return p.link.LinkUp;
    }
    // Opens the setup window and shows it. No to its question reads the unit linked (if any), Yes loads
    // the last setup file.
    void OpenSetup(MsgAnswer loadLastFile = MsgAnswer::No) {
        t.prompter.script = {loadLastFile};
        p.setup.Form_Load();
        view.emplace(p);
        view->show();
        view->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&*view));
        Settle();
        t.prompter.asked.clear();
    }
    // Closes the setup window with its close box, keeping nothing.
    void CloseSetup() {
        t.prompter.script = {MsgAnswer::No};
        view->close();
        QApplication::processEvents();
        ASSERT_FALSE(p.setup.loaded);
        view.reset();
        t.prompter.asked.clear();
    }
    // The first unit unplugged, the second plugged in behind the same port and named by "Identify".
    void Replug() {
        Settle();
        t.port.attach(1, second);
        plugged = &second;
        p.main.Identifie_Click();
        Settle();
    }

    template <typename W = QWidget> W* Find(const char* name) {
        auto* w = view->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    void Click(QWidget* w) {
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton);
        Settle();
    }
    QWidget* ToolbarButton(int button) { return test::ToolbarButton(*view, button); }
    void ChooseFromFileMenu(const MenuItem& item) {
        test::ChooseFromFileMenu(*view, item);
        Settle();
    }
    // The records the unit plugged in takes while `act` runs.
    std::vector<std::string> Taken(const std::function<void()>& act) {
        const size_t before = plugged->records().size();
        act();
        Settle();
        return {plugged->records().begin() + static_cast<std::ptrdiff_t>(before), plugged->records().end()};
    }
    // Whether the window offers the table's Write now.
    bool TableWriteOffered() {
        auto* write = Find<QPushButton>("WriteVout");
        return write && write->isVisible() && write->isEnabled();
    }
    // Clicks each write the window offers; each must send nothing and say why, in these words.
    void EachWriteIsRefused(const std::string& why = kNotThisDevice) {
        const size_t before = plugged->records().size();
        std::vector<std::pair<const char*, QWidget*>> writes = {
            {"Write all", Find("WriteCfgCAN")},
            {"Write selected cells", Find("WriteCfg_selection")},
            {"toolbar Write", ToolbarButton(4)},
            {"SEND TIME", Find("Send_Time")}};
        if (TableWriteOffered())
            writes.push_back({"table Write", Find("WriteVout")});
        for (auto [name, button] : writes) {
            SCOPED_TRACE(name);
            t.prompter.asked.clear();
            Click(button);
            EXPECT_EQ(plugged->records().size(), before)
                << "nothing reached the device: " << plugged->records().back();
            ASSERT_EQ(t.prompter.asked.size(), 1u);
            const MessageRequest& box = t.prompter.asked[0];
            EXPECT_EQ(box.text, why);
            EXPECT_EQ(box.title, "Error");
            EXPECT_EQ(box.icon, MsgIcon::Exclamation);
            EXPECT_EQ(box.buttons, MsgButtons::Ok);
        }
        t.prompter.asked.clear();
    }

    test::TestProgram t;
    Program& p = t.program;
    devsim::SimDevice first{ToProgram()}, second{ToProgram()};
    devsim::SimDevice* plugged = &first;
    std::optional<VexiSetupView> view;

private:
    devsim::SimDevice::Sink ToProgram() {
        return [this](const std::string& bytes) { t.port.toProgram(bytes); };
    }
};

// What a window shows, then what Write all and the table's Write send from it.
struct Opened {
    std::vector<std::string> screen, writeAll, tableWrite;
};
Opened LookAndWrite(Bench& b) {
    Opened o;
    o.screen = Screen(*b.view);
    o.writeAll = b.Taken([&b] { b.Click(b.Find("WriteCfgCAN")); });
    if (b.TableWriteOffered())
        o.tableWrite = b.Taken([&b] { b.Click(b.Find("WriteVout")); });
    return o;
}
// The window opened on the first unit, closed, and opened again on the second after the swap: what
// Read all after the swap must come to.
Opened ClosedAndOpenedOn(const Edition& edition, const Unit& from, const Unit& to) {
    Bench b(edition, from, to);
    EXPECT_TRUE(b.Link());
    b.OpenSetup();
    b.CloseSetup();
    b.Replug();
    b.OpenSetup();
    return LookAndWrite(b);
}

// Text typed into a grid's cell editor and left there.
struct Typing {
    const char* grid;
    int row, col;
    const char* text;
};
// A list the two units fill differently, and what it shows for each.
struct Choice {
    const char* list;
    const char *from, *to;
};
struct Swap {
    const char* name;
    const Edition& edition;
    Unit from, to;
    std::optional<Typing> typing; // none where no editor opens
    std::optional<Choice> choice;
    const char* read; // the read clicked after the swap: a button's name, or the toolbar's
};

const Edition& Third() {
    return ThirdGenerationEdition();
}
const Edition& Second() {
    return SecondGenerationEdition();
}
const char* const kToolbarRead = "toolbar";

const Unit kQx3At36{"QX3", 3, 6, 1234, Heater(1000, 20, 4, 1)};
const Unit kQx3At37{"QX3", 3, 7, 1234, [](devsim::SimDevice& d) {
                        Heater(1500, 30, 5, 3)(d);
                        OutputTable(100, 300)(d);
                    }};
const Unit kQx3Other{"QX3", 3, 7, 5678, [](devsim::SimDevice& d) {
                         Heater(2000, 40, 6, 2)(d);
                         OutputTable(200, 250)(d);
                     }};
const Unit kDisplay{"KMV", 1, 6, 1234, DisplayOwnTableAndChannel};
const Unit kGrv{"GRV", 1, 2, 1234, Heater(1500, 30, 5, 3)};
const Unit kQx2AirFuel{"QX2", 2, 7, 1234, Word4(kAirFuel)};
const Unit kQxaLambda{"QXA", 1, 0, 1234, Word4(kLambda)};

const Swap kSwaps[] = {
    {"QX3 3.6 to KMV 1.6",
     Third(),
     kQx3At36,
     kDisplay,
     Typing{"GrilleConversion", 3, 2, "777"},
     {},
     "ReadCfgCAN"},
    {"KMV to QX3", Third(), kDisplay, kQx3At37, Typing{"GrilleCan", 2, 6, "67"}, {}, kToolbarRead},
    {"KMV to GRV", Third(), kDisplay, kGrv, Typing{"GrilleConversion", 3, 2, "777"}, {}, "ReadCfg_Selection"},
    {"QX2 2.7 with A/F to QXA", Second(), kQx2AirFuel, kQxaLambda, Typing{"GrilleConversion", 3, 2, "3333"},
     Choice{"TypeDataMSG1", "A/F", "Lambda"}, "ReadVout"},
    {"QXA to QX2 2.7",
     Second(),
     kQxaLambda,
     kQx2AirFuel,
     {},
     Choice{"TypeDataMSG1", "Lambda", "A/F"},
     "ReadCfg_Selection"},
    {"QX3 S/N 1234 to 5678", Third(), kQx3At37, kQx3Other, Typing{"GrilleCan", 1, 11, "55"}, {}, "ReadVout"},
};

// Types into the cell a typing names, in a cell editor its click opens, and leaves the editor open.
void TypeIntoCell(Bench& b, const Typing& typing) {
    ClickCell(b.Find<QTableWidget>(typing.grid), typing.row, typing.col);
    QWidget* editor = QApplication::focusWidget();
    ASSERT_TRUE(qobject_cast<QLineEdit*>(editor) && editor->isVisible())
        << "the click opened the cell's editor";
    QTest::keyClicks(editor, QString::fromLatin1(typing.text));
}

// What the window opened on the first unit shows and holds once the typing was entered with Enter, and
// then what it comes to, closed and opened again on the second unit after the swap, and what its
// writes change of that unit: an entry into the program's own channel definitions, which no read
// replaces.
struct Entered {
    std::vector<std::string> screen, held;
    Opened reopened;
    std::string changes;
};
Entered EnteredThenClosedAndOpenedOn(const Edition& edition, const Unit& from, const Unit& to,
                                     const Typing& typing) {
    Entered entered;
    Bench b(edition, from, to);
    EXPECT_TRUE(b.Link());
    b.OpenSetup();
    TypeIntoCell(b, typing);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    entered.screen = Screen(*b.view);
    entered.held = HeldLines(b.p);
    b.CloseSetup();
    b.Replug();
    b.OpenSetup();
    const DeviceBytes memory(b.second);
    entered.reopened = LookAndWrite(b);
    entered.changes = Changes(memory, DeviceBytes(b.second));
    return entered;
}

// Each swap, with nothing left open, with a cell editor left open with typed text, and with the
// coefficient toolbox open. After the swap nothing of the window changes but what was left open, which
// is gone: the toolbox closed, the editor's text taken into its cell as Enter takes it, one more of the
// first unit's values; every write sends nothing and says why. The read clicked then (each read of the
// window in turn, in both programs) asks about an edit, then makes the window show what it shows when
// closed and opened again on the new unit, and the writes send what that window sends, which leaves
// the unit's memories as they were.
TEST(DeviceSwap, NothingIsWrittenToAnotherDeviceUntilAReadFillsTheWindowFromIt) {
    enum class LeftOpen { Nothing, Editor, Toolbox };
    for (const Swap& c : kSwaps) {
        const Opened reopened = ClosedAndOpenedOn(c.edition, c.from, c.to);
        std::optional<Entered> entered;
        if (c.typing)
            entered = EnteredThenClosedAndOpenedOn(c.edition, c.from, c.to, *c.typing);
        for (LeftOpen open : {LeftOpen::Nothing, LeftOpen::Editor, LeftOpen::Toolbox}) {
            // The first-generation controller's window opens neither: its channel grid is disabled.
            if (open != LeftOpen::Nothing && !c.typing)
                continue;
            SCOPED_TRACE(std::string(c.name) + (open == LeftOpen::Editor    ? ", editor open"
                                                : open == LeftOpen::Toolbox ? ", toolbox open"
                                                                            : ""));
            Bench b(c.edition, c.from, c.to);
            ASSERT_TRUE(b.Link());
            b.OpenSetup();
            Program& p = b.p;
            // What the window shows and holds as long as the new unit has read nothing into it.
            const std::vector<std::string> shown =
                open == LeftOpen::Editor ? entered->screen : Screen(*b.view);
            const std::vector<std::string> held = open == LeftOpen::Editor ? entered->held : HeldLines(p);
            const Opened& afterRead = open == LeftOpen::Editor ? entered->reopened : reopened;
            if (c.choice) {
                EXPECT_EQ(b.Find<QComboBox>(c.choice->list)->currentText().toStdString(), c.choice->from);
            }

            QWidget* floating = nullptr;
            if (open == LeftOpen::Editor) {
                TypeIntoCell(b, *c.typing);
                floating = QApplication::focusWidget();
            } else if (open == LeftOpen::Toolbox) {
                ClickCell(b.Find<QTableWidget>("GrilleCan"), 1, 0);
                floating = b.view->toolbox();
                ASSERT_TRUE(floating->isVisible()) << "the row header's click opened the toolbox";
            }
            b.Replug();
            ASSERT_TRUE(p.link.LinkUp);
            ASSERT_EQ(p.link.identity().DeviceType, c.to.code);
            ASSERT_EQ(p.link.identity().DeviceSerial, c.to.serial);
            if (floating) {
                EXPECT_FALSE(floating->isVisible()) << "what was left open went with the device";
            }
            EXPECT_EQ(Differences(Screen(*b.view), shown), "")
                << "the window still shows the first unit's setup";

            const DeviceBytes memory(b.second);
            b.EachWriteIsRefused();
            EXPECT_EQ(Changes(memory, DeviceBytes(b.second)), "");
            EXPECT_EQ(HeldLines(p), held) << "no write took anything of it";
            EXPECT_EQ(Differences(Screen(*b.view), shown), "");

            // Whatever the window holds unsaved is asked about first (the question has its own test).
            b.t.prompter.script = {MsgAnswer::No};
            b.Click(c.read == kToolbarRead ? b.ToolbarButton(3) : b.Find(c.read));
            b.t.prompter.asked.clear();
            EXPECT_EQ(Differences(Screen(*b.view), afterRead.screen), "") << "as if opened on the new unit";
            // Only the first-generation controller has no channels to edit, whatever unit came before.
            EXPECT_EQ(b.Find("GrilleCan")->isEnabled(), std::string(c.to.code) != "QXA");
            if (c.choice) {
                EXPECT_EQ(b.Find<QComboBox>(c.choice->list)->currentText().toStdString(), c.choice->to);
            }
            const std::vector<std::string> all = b.Taken([&b] { b.Click(b.Find("WriteCfgCAN")); });
            EXPECT_FALSE(all.empty());
            EXPECT_EQ(Differences(all, afterRead.writeAll), "");
            if (b.TableWriteOffered()) {
                EXPECT_EQ(Differences(b.Taken([&b] { b.Click(b.Find("WriteVout")); }), afterRead.tableWrite),
                          "");
            }
            EXPECT_EQ(Changes(memory, DeviceBytes(b.second)),
                      open == LeftOpen::Editor ? entered->changes : "")
                << "every value written is one the unit held, or the user entered";
            EXPECT_TRUE(b.t.prompter.asked.empty());
        }
    }
}

// An edit the user made to the first unit's setup is asked about before Read all replaces it with the
// new unit's: a save cancelled or failed, or a question never answered, reads nothing and keeps the
// edit, and the writes stay refused; No, or a save made, reads the new unit.
TEST(DeviceSwap, UnsavedEditsAreAskedAboutBeforeReadAllTakesTheNewDevice) {
    const Unit& from = kQx3At36;
    const Unit& to = kDisplay;
    const Opened reopened = ClosedAndOpenedOn(Third(), from, to);
    enum class Save { None, Cancelled, Failed, Made };
    struct Case {
        const char* name;
        MsgAnswer answer;
        Save save;
        bool reads;
    };
    const Case cases[] = {
        {"Yes, save cancelled", MsgAnswer::Yes, Save::Cancelled, false},
        {"Yes, save failed", MsgAnswer::Yes, Save::Failed, false},
        {"Yes, saved", MsgAnswer::Yes, Save::Made, true},
        {"No", MsgAnswer::No, Save::None, true},
        {"never answered (a box not shown)", MsgAnswer::Cancel, Save::None, false},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bench b(Third(), from, to);
        ASSERT_TRUE(b.Link());
        b.OpenSetup();
        Program& p = b.p;
        auto* grid = b.Find<QTableWidget>("GrilleCan");
        ClickCell(grid, 1, 11);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("55"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        ASSERT_EQ(LeadingNumber(p.setup.GrilleCan.text(1, 11)), 55);
        ASSERT_TRUE(p.shared.SetupModified);
        const std::string edited = WriteSetupFile(p, p.edition.procedures().SetupFile());

        b.Replug();
        const std::vector<std::string> shown = Screen(*b.view);
        const DeviceBytes memory(b.second);
        const std::string file = dir.file(std::string(c.name) + ".VXP");
        if (c.save == Save::Cancelled)
            b.t.files.saveAnswers = {std::nullopt};
        else if (c.save == Save::Failed)
            b.t.files.saveAnswers = {dir.file("no such folder/setup.VXP")};
        else
            b.t.files.saveAnswers = {file};
        b.t.prompter.script = {c.answer};
        const std::vector<std::string> taken = b.Taken([&b] { b.Click(b.Find("ReadCfgCAN")); });
        ASSERT_FALSE(b.t.prompter.asked.empty());
        const MessageRequest& question = b.t.prompter.asked[0];
        EXPECT_EQ(question.text, "Data not save. Do you want to save them?");
        EXPECT_EQ(question.title, "Setup message");
        EXPECT_EQ(question.buttons, MsgButtons::YesNo);
        EXPECT_EQ(question.icon, MsgIcon::Question);
        if (c.save == Save::Made) {
            EXPECT_EQ(ReadFileBytes(file), edited) << "the edited setup of the first unit";
        }
        if (!c.reads) {
            EXPECT_TRUE(taken.empty()) << "nothing was read";
            EXPECT_EQ(Differences(Screen(*b.view), shown), "") << "the edit stays";
            EXPECT_TRUE(p.shared.SetupModified);
            b.EachWriteIsRefused();
        } else {
            EXPECT_FALSE(taken.empty());
            EXPECT_EQ(Differences(Screen(*b.view), reopened.screen), "");
            EXPECT_EQ(Differences(b.Taken([&b] { b.Click(b.Find("WriteCfgCAN")); }), reopened.writeAll), "");
        }
        EXPECT_EQ(Changes(memory, DeviceBytes(b.second)), "");
    }
}

// Shows the one question the user answers with keys, while armed, as a real box over the window; every
// other box is answered from the bench's script.
class RealQuestion : public Prompter {
public:
    explicit RealQuestion(std::string text) : text_(std::move(text)) {}
    MsgAnswer ask(const MessageRequest& request) override {
        if (!armed || request.text != text_)
            return scripted->ask(request);
        ++shown;
        return real_.ask(request);
    }
    test::ScriptedPrompter* scripted = nullptr;
    bool armed = false;
    int shown = 0;

private:
    std::string text_;
    MessageBoxPrompter real_;
};

// Once the box showing `text` is open, `user` acts on it from the box's own loop, as the user's hands do.
class AtTheBox {
public:
    AtTheBox(QString text, std::function<void(QMessageBox&)> user) {
        QObject::connect(&poll_, &QTimer::timeout, [this, text = std::move(text), user = std::move(user)] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || box->text() != text)
                return;
            poll_.stop();
            user(*box);
        });
        poll_.start(5);
    }

private:
    QTimer poll_;
};

// Text typed into a channel's name on a window that holds the first unit's setup, left in its editor
// (no Enter), is an unsaved edit of that setup, taken as Enter takes it: typed before the swap, it is in
// its cell once the new unit has identified; typed after, it is when Read all asks about the window's
// edits before it takes the new unit. Yes saves it, and after Yes or No the read fills the window as an
// opening on the new unit does; Esc leaves the question open with the text in its cell and nothing
// read. The question is answered with keys on the real box.
TEST(DeviceSwap, TextLeftInAnEditorIsAskedAboutBeforeReadAllTakesTheNewDevice) {
    struct Swap_ {
        const char* name;
        const Edition& edition;
        Unit from, to;
    };
    const Swap_ swaps[] = {
        {"QX3 3.6 to KMV 1.6", Third(), kQx3At36, kDisplay},
        {"QX2 2.7 to QXA", Second(), kQx2AirFuel, kQxaLambda},
    };
    enum class Answer { Yes, No, EscThenYesWithTheSaveCancelled };
    struct Run {
        bool typedBeforeTheSwap;
        Answer answer;
    };
    std::vector<Run> runs;
    for (bool before : {false, true})
        for (Answer answer : {Answer::Yes, Answer::No, Answer::EscThenYesWithTheSaveCancelled})
            runs.push_back({before, answer});
    const char* const question = "Data not save. Do you want to save them?";
    test::TempDir dir;
    // Typing a name in a channel's cell and pressing Enter.
    auto name = [](Bench& b, const char* typed, bool enter) {
        ClickCell(b.Find<QTableWidget>("GrilleCan"), 1, 1);
        QWidget* editor = QApplication::focusWidget();
        ASSERT_TRUE(qobject_cast<QLineEdit*>(editor) && editor->isVisible());
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, QString::fromLatin1(typed));
        if (enter)
            QTest::keyClick(editor, Qt::Key_Return);
    };
    for (const Swap_& swap : swaps) {
        // A channel's name is the program's own, which no read replaces: the read leaves the window as
        // one opened on the new unit after the name was entered.
        Opened reopened;
        {
            Bench r(swap.edition, swap.from, swap.to);
            ASSERT_TRUE(r.Link());
            r.OpenSetup();
            name(r, "Oil", true);
            ASSERT_EQ(r.p.setup.GrilleCan.text(1, 1), "Oil");
            r.CloseSetup();
            r.Replug();
            r.OpenSetup();
            reopened = LookAndWrite(r);
        }
        for (const Run& run : runs) {
            const Answer answer = run.answer;
            SCOPED_TRACE(std::string(swap.name) + (run.typedBeforeTheSwap ? ", typed before the swap" : "") +
                         ", answer " + std::to_string(static_cast<int>(answer)));
            RealQuestion boxes(question);
            Bench b(swap.edition, swap.from, swap.to, &boxes);
            boxes.scripted = &b.t.prompter;
            ASSERT_TRUE(b.Link());
            b.OpenSetup();
            Program& p = b.p;
            auto* grid = b.Find<QTableWidget>("GrilleCan");
            if (run.typedBeforeTheSwap) {
                name(b, "Oil", false);
                ASSERT_NE(p.setup.GrilleCan.text(1, 1), "Oil") << "not taken yet";
                QWidget* editor = QApplication::focusWidget();
                b.Replug();
                EXPECT_FALSE(editor->isVisible()) << "the editor went into its cell";
                EXPECT_EQ(p.setup.GrilleCan.text(1, 1), "Oil");
                EXPECT_EQ(grid->item(1, 1)->text().toStdString(), "Oil");
                EXPECT_TRUE(p.shared.SetupModified) << "an unsaved edit";
            } else {
                b.Replug();
            }
            ASSERT_EQ(p.link.identity().DeviceType, swap.to.code);
            if (!run.typedBeforeTheSwap) {
                name(b, "Oil", false);
                ASSERT_NE(p.setup.GrilleCan.text(1, 1), "Oil") << "not taken yet";
            }

            const std::string file =
                dir.file(std::string(swap.name) + (run.typedBeforeTheSwap ? " before" : " after") + ".VXP");
            b.t.files.saveAnswers = {answer == Answer::Yes ? std::optional<std::string>(file) : std::nullopt};
            struct AtEsc {
                bool stillOpen = false;
                std::string cell, shown;
                size_t taken = 0;
            } atEsc;
            const size_t before = b.plugged->records().size();
            AtTheBox user(QString::fromLatin1(question), [&](QMessageBox& box) {
                if (answer == Answer::Yes) {
                    QTest::keyClick(&box, Qt::Key_Y);
                } else if (answer == Answer::No) {
                    QTest::keyClick(&box, Qt::Key_N);
                } else {
                    QTest::keyClick(box.focusWidget() ? box.focusWidget() : &box, Qt::Key_Escape);
                    QApplication::processEvents();
                    atEsc.stillOpen = box.isVisible();
                    atEsc.cell = p.setup.GrilleCan.text(1, 1);
                    atEsc.shown = grid->item(1, 1)->text().toStdString();
                    atEsc.taken = b.plugged->records().size() - before;
                    QTest::keyClick(&box, Qt::Key_Y);
                }
            });
            boxes.armed = true;
            // The toolbar's Read all takes no focus, so the editor's leaving takes nothing before it.
            const std::vector<std::string> taken = b.Taken([&b] { b.Click(b.ToolbarButton(3)); });
            boxes.armed = false;
            ASSERT_EQ(boxes.shown, 1) << "the typed text is an unsaved edit";

            switch (answer) {
            case Answer::Yes: {
                const std::optional<std::string> saved = ReadFileBytes(file);
                ASSERT_TRUE(saved.has_value());
                EXPECT_NE(saved->find("[CHCAN1]:Oil;"), std::string::npos) << *saved;
                EXPECT_FALSE(taken.empty()) << "then the new unit was read";
                EXPECT_EQ(Differences(Screen(*b.view), reopened.screen), "");
                EXPECT_EQ(Differences(b.Taken([&b] { b.Click(b.Find("WriteCfgCAN")); }), reopened.writeAll),
                          "");
                break;
            }
            case Answer::No:
                EXPECT_TRUE(b.t.files.saved.empty());
                EXPECT_FALSE(taken.empty());
                EXPECT_EQ(Differences(Screen(*b.view), reopened.screen), "");
                EXPECT_EQ(Differences(b.Taken([&b] { b.Click(b.Find("WriteCfgCAN")); }), reopened.writeAll),
                          "");
                break;
            case Answer::EscThenYesWithTheSaveCancelled:
                EXPECT_TRUE(atEsc.stillOpen) << "Esc does not answer the question";
                EXPECT_EQ(atEsc.cell, "Oil");
                EXPECT_EQ(atEsc.shown, "Oil");
                EXPECT_EQ(atEsc.taken, 0u) << "nothing read behind the question";
                EXPECT_TRUE(taken.empty()) << "nothing read when no save was made";
                EXPECT_EQ(p.setup.GrilleCan.text(1, 1), "Oil");
                EXPECT_EQ(grid->item(1, 1)->text().toStdString(), "Oil");
                EXPECT_TRUE(p.shared.SetupModified);
                break;
            }
        }
    }
}

// Save as after the swap keeps in a file what the window holds, the first unit's setup, as a save
// before the swap did; the text of an editor left open is part of it, as if entered with Enter.
TEST(DeviceSwap, SaveAsAfterTheSwapKeepsTheFirstDevicesSetup) {
    for (const Swap& c : kSwaps) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        if (c.typing) {
            // The setup kept with the typing entered, and no swap.
            Bench r(c.edition, c.from, c.to);
            ASSERT_TRUE(r.Link());
            r.OpenSetup();
            TypeIntoCell(r, *c.typing);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            r.t.files.saveAnswers = {dir.file("entered.VXP")};
            r.ChooseFromFileMenu(r.p.setup.Save_as);
        }
        Bench b(c.edition, c.from, c.to);
        ASSERT_TRUE(b.Link());
        b.OpenSetup();
        Program& p = b.p;
        b.t.files.saveAnswers = {dir.file("before.VXP"), dir.file("after.VXP")};
        b.ChooseFromFileMenu(p.setup.Save_as);
        if (c.typing)
            TypeIntoCell(b, *c.typing);
        b.Replug();
        b.ChooseFromFileMenu(p.setup.Save_as);
        const std::optional<std::string> kept =
            ReadFileBytes(dir.file(c.typing ? "entered.VXP" : "before.VXP"));
        ASSERT_TRUE(kept.has_value());
        EXPECT_EQ(ReadFileBytes(dir.file("after.VXP")), kept);
    }
}

// A window opened at Master with no device linked holds no device's values: when a device then
// identifies, every write is refused, with no other device blamed, until Read all has filled the window
// from it.
TEST(DeviceSwap, AWindowOpenedWithNoDeviceWritesNothingUntilItHasReadTheDevice) {
    struct Case {
        const Edition& edition;
        Unit unit;
    };
    const Case cases[] = {
        {Third(), kQx3At37},
        {Third(), kDisplay},
        {Second(), kQx2AirFuel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit.code);
        Opened opened;
        {
            Bench first(c.edition, c.unit, c.unit);
            ASSERT_TRUE(first.Link());
            first.OpenSetup();
            opened = LookAndWrite(first);
        }
        Bench b(c.edition, c.unit, c.unit);
        Program& p = b.p;
        p.shared.UserLevel = 4;
        p.link.device.ChooseType(c.unit.code);
        b.OpenSetup();
        ASSERT_TRUE(b.Link());
        const DeviceBytes memory(b.first);
        b.EachWriteIsRefused(kNoDevicesValues);
        EXPECT_EQ(Changes(memory, DeviceBytes(b.first)), "");

        b.Click(b.Find("ReadCfgCAN"));
        EXPECT_EQ(Differences(Screen(*b.view), opened.screen), "");
        EXPECT_EQ(Differences(b.Taken([&b] { b.Click(b.Find("WriteCfgCAN")); }), opened.writeAll), "");
        EXPECT_EQ(Changes(memory, DeviceBytes(b.first)), "");
    }
}

// A unit each of whose settings differs from what the setup window shows before a read: the bit rate,
// identifiers, CAN options, protocol, outputs, heater strategy, fuel, a channel's identifier, and the
// lambda controller's own output table.
void AllItsOwn(devsim::SimDevice& d) {
    const bool third = d.parameterMap().find(Param::FuelCarbon) != nullptr;
    Put(d, Param::CanBitRate, third ? 1 : 0x01B505); // 500 kbit/s
    Put(d, Param::TransmitId1, 0x123);
    Put(d, Param::TransmitId2, 0x80000456);
    Put(d, Param::CanOptions, 0x6A);
    Put(d, Param::EcuProtocol, 2);
    Put(d, Param::VoutInvalid, 3000);
    Put(d, Param::RichInvalid, 850);
    Put(d, Param::RichProbeOut, 1200);
    Heater(1800, 30, 5, 3)(d);
    Put(d, Param::ChannelId, 0x80000777, 2);
    if (third) {
        Put(d, Param::FuelCarbon, 20);
        Put(d, Param::FuelHydrogen, 40);
        Put(d, Param::FuelOxygen, 5);
        OutputTable(100, 300)(d);
    }
}

// The unit falls silent as the setup window opens, or once it has answered part of the window's read,
// until the link is lost; then it, or another unit of its type, answers again. What the read did not
// fill shows the window's design, which no write sends: a window whose read got no reply at all holds
// no device's values, whichever unit came back, and every write says so; one read in part sends only
// what the replies filled, which the unit holds already, and what the user entered, and names what it
// leaves out; to another unit it sends nothing.
TEST(UnansweredRead, WhatTheReadDidNotFillNeverReachesTheUnit) {
    enum class Back { SameUnit, AnotherUnit };
    struct Case {
        const char* name;
        const Edition& edition;
        const char* code;
        size_t answered; // the read requests the unit answers before it falls silent
        Back back;
        const char* refusal; // what every write says; none where Write all goes out
        std::string box;     // what Write all says then
    };
    const std::string noValue = "These fields show no value and were not sent to the device:\r\n";
    const std::string notRead = "These fields were not read from the device, so they were not sent to it:\r\n"
                                "channel 1 ID, MSB, LSB\r\nchannel 2 ID, MSB, LSB\r\n"
                                "channel 3 ID, MSB, LSB\r\nchannel 4 ID, MSB, LSB\r\n"
                                "Heater strategy\r\nFilter";
    const std::string qx3Box = noValue + "Heater timeout\r\nHeater delay\r\n\r\n" + notRead +
                               "\r\nFuel C\r\nFuel H\r\nFuel O\r\nFast Mode\r\nVout=f(Richness)";
    const std::string qx2Box = noValue + "Heater timeout\r\n\r\n" + notRead;
    const Case cases[] = {
        {"QX3 silent at the opening, then back", Third(), "QX3", 0, Back::SameUnit, kNoDevicesValues, ""},
        {"QX3 silent at the opening, then another", Third(), "QX3", 0, Back::AnotherUnit, kNoDevicesValues,
         ""},
        {"QX3 silent after 12 requests, then back", Third(), "QX3", 12, Back::SameUnit, nullptr, qx3Box},
        {"QX3 silent after 12 requests, then another", Third(), "QX3", 12, Back::AnotherUnit, kNotThisDevice,
         ""},
        {"QX2 silent at the opening, then back", Second(), "QX2", 0, Back::SameUnit, kNoDevicesValues, ""},
        {"QX2 silent at the opening, then another", Second(), "QX2", 0, Back::AnotherUnit, kNoDevicesValues,
         ""},
        {"QX2 silent after 12 requests, then back", Second(), "QX2", 12, Back::SameUnit, nullptr, qx2Box},
        {"QX2 silent after 12 requests, then another", Second(), "QX2", 12, Back::AnotherUnit, kNotThisDevice,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint8_t fwMajor = &c.edition == &Third() ? 3 : 2;
        const Unit unit{c.code, fwMajor, 7, 1234, AllItsOwn};
        Unit another = unit;
        another.serial = 5678;
        Bench b(c.edition, unit, another);
        ASSERT_TRUE(b.Link());
        Program& p = b.p;
        devsim::SimDevice& first = b.first;
        const std::vector<ParameterRequest> read = ConfigurationReadRequests(p, true);
        ASSERT_GT(read.size(), c.answered);

        const size_t readsBefore = test::ParameterReadsTaken(first);
        first.silent = c.answered == 0;
        b.t.prompter.script = {MsgAnswer::No};
        p.setup.Form_Load();
        b.view.emplace(p);
        b.view->show();
        b.view->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&*b.view));
        for (int step = 0; step < 2000 && test::ParameterReadsTaken(first) - readsBefore < c.answered; ++step)
            b.Step(1);
        ASSERT_EQ(test::ParameterReadsTaken(first) - readsBefore, c.answered);
        test::MonitorRun run(b.t);
        ASSERT_TRUE(run.Unplug(first)) << "the link was lost";
        if (c.back == Back::SameUnit) {
            first.silent = false;
            ASSERT_TRUE(run.PlugIn(first));
        } else {
            b.t.port.attach(1, b.second);
            b.plugged = &b.second;
            ASSERT_TRUE(run.PlugIn(b.second));
        }
        // The ratio every identification asks for while live data runs; the window takes it from the unit
        // it was reading.
        const ParameterInfo* ratio = p.edition.parameterMap().find(Param::StoichRatio);
        RequestParameter(p, ratio->address, ratio->width);
        b.Settle();
        ASSERT_TRUE(p.setup.loaded);
        b.t.prompter.asked.clear();

        const DeviceBytes memory(*b.plugged);
        if (c.refusal) {
            b.EachWriteIsRefused(c.refusal);
            EXPECT_EQ(Changes(memory, DeviceBytes(*b.plugged)), "");
            continue;
        }
        // The user's own entry is a value, read or not: here the one the unit holds.
        auto* typed = b.Find<QLineEdit>("Rich_HS");
        ASSERT_TRUE(typed && typed->isEnabled());
        QTest::mouseClick(typed, Qt::LeftButton);
        QTest::keyClick(typed, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(typed, QStringLiteral("1.2"));
        const int entered = p.edition.parameterMap().find(Param::RichProbeOut)->address;

        const size_t before = b.plugged->records().size();
        b.Click(b.Find("WriteCfgCAN"));
        EXPECT_EQ(Changes(memory, DeviceBytes(*b.plugged)), "") << "every value written is one the unit held";
        const std::set<int> written = test::ParametersWritten(*b.plugged, before);
        EXPECT_EQ(written.count(entered), 1u) << "the entry went out";
        for (size_t k = 0; k < read.size(); ++k) {
            const ParameterInfo* row = p.edition.parameterMap().replyRow(read[k].first);
            ASSERT_NE(row, nullptr);
            if (k >= c.answered && row->address != entered && row->address != ratio->address) {
                EXPECT_EQ(written.count(row->address), 0u) << row->name << " was not read";
            }
        }
        for (Param filled : {Param::CanBitRate, Param::TransmitId1, Param::TransmitId2, Param::CanOptions,
                             Param::EcuProtocol, Param::VoutInvalid, Param::RichInvalid, Param::HeaterRpm,
                             Param::StoichRatio}) {
            const ParameterInfo* row = p.edition.parameterMap().find(filled);
            EXPECT_EQ(written.count(row->address), 1u) << row->name << " was read, and goes back as read";
        }
        ASSERT_EQ(b.t.prompter.asked.size(), 1u) << "one box for the write";
        EXPECT_EQ(b.t.prompter.asked[0].text, c.box);
    }
}

// Open on a window that holds another unit's setup first lays it out for the unit linked now, as the
// window's opening does before it loads the last setup file: the window then shows what that opening
// shows, and the writes go to the unit.
TEST(DeviceSwap, OpenOnAnotherDevicesWindowLaysItOutForTheLinkedDevice) {
    struct Case {
        const char* name;
        const Edition& edition;
        Unit from, to;
    };
    const Case cases[] = {
        {"QX3 3.6 to KMV 1.6", Third(), kQx3At36, kDisplay},
        {"KMV to QX3", Third(), kDisplay, kQx3At37},
        {"QX2 2.7 with A/F to QXA", Second(), kQx2AirFuel, kQxaLambda},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const std::string file = dir.file("setup.VXP");
        {
            // The new unit's setup, kept in a file.
            Bench keep(c.edition, c.to, c.to);
            ASSERT_TRUE(keep.Link());
            keep.OpenSetup();
            keep.t.files.saveAnswers = {file};
            keep.ChooseFromFileMenu(keep.p.setup.Save_as);
        }
        Opened loaded;
        {
            // The window closed on the first unit and opened again on the new one, loading that file.
            Bench r(c.edition, c.from, c.to);
            ASSERT_TRUE(r.Link());
            r.OpenSetup();
            r.CloseSetup();
            r.Replug();
            r.p.shared.SetupFilePath = file;
            r.OpenSetup(MsgAnswer::Yes);
            loaded = LookAndWrite(r);
        }
        Bench b(c.edition, c.from, c.to);
        ASSERT_TRUE(b.Link());
        b.OpenSetup();
        b.Replug();
        // The first unit's recording ended at the swap; the level the new unit reports starts the next
        // one, which asks about the samples kept. Only what Open and the writes ask is judged here.
        b.t.prompter.asked.clear();
        b.t.files.openAnswers = {file};
        b.ChooseFromFileMenu(b.p.setup.Open);
        EXPECT_EQ(Differences(Screen(*b.view), loaded.screen), "");
        const DeviceBytes memory(b.second);
        EXPECT_EQ(Differences(b.Taken([&b] { b.Click(b.Find("WriteCfgCAN")); }), loaded.writeAll), "");
        if (b.TableWriteOffered()) {
            EXPECT_EQ(Differences(b.Taken([&b] { b.Click(b.Find("WriteVout")); }), loaded.tableWrite), "");
        }
        EXPECT_EQ(Changes(memory, DeviceBytes(b.second)), "");
        EXPECT_TRUE(b.t.prompter.asked.empty());
    }
}

// What a user does to the window's own values: a display table's tab chosen, the lambda unit chosen,
// and texts typed into cells, each confirmed with Enter.
struct OwnEdits {
    int tab;         // the tab clicked, 0 for none
    bool lambdaUnit; // the unit option "Lbda" clicked
    std::vector<Typing> typings;
};

// What the window holds after the edits: what it shows (once settled after the swap, and at the end),
// its setup saved before and after them, and its table saved with "Save Map in File".
struct Held {
    std::vector<std::string> settled, edited;
    std::optional<std::string> opened, saved, map;
};

// The keys of the setup file's lines that differ between two of its files.
std::vector<std::string> ChangedLines(const std::string& before, const std::string& after) {
    auto lines = [](const std::string& text) {
        std::vector<std::string> out;
        for (size_t at = 0; at < text.size();) {
            const size_t end = text.find("\r\n", at);
            out.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
            at = end == std::string::npos ? text.size() : end + 2;
        }
        return out;
    };
    const std::vector<std::string> a = lines(before), b = lines(after);
    std::vector<std::string> changed;
    for (size_t k = 0; k < std::max(a.size(), b.size()); ++k) {
        const std::string line = k < b.size() ? b[k] : a[k];
        if (k >= a.size() || k >= b.size() || a[k] != b[k])
            changed.push_back(line.substr(0, line.find(':') + 1));
    }
    return changed;
}

// Live-data ticks of the main window, the unit's answers handled between them.
void Ticks(Bench& b) {
    for (int k = 0; k < 3; ++k) {
        b.p.main.Timer1_Timer();
        b.Settle();
    }
}

// What the unit plugged in sends behind the window: the ratio the identification asks for while live
// data runs, and the first blocks of its table memory, the output table's and the display's.
void UnitReplies(Bench& b) {
    Program& p = b.p;
    const ParameterInfo* ratio = p.edition.parameterMap().find(Param::StoichRatio);
    ASSERT_NE(ratio, nullptr);
    RequestParameter(p, ratio->address, ratio->width);
    RequestMemoryBlock(p, p.edition.programMemory.voutTableBase + 0x40, 32);
    RequestMemoryBlock(p, devsim::kDisplayTableAddress + 0x20, 32);
    b.Settle();
}

// The window opened on the first unit and saved; then, with the second unit plugged in behind it or
// not, its replies and ticks, the edits, more replies and ticks; then Save as and Save Map in File.
Held EditAndSave(const Edition& edition, const Unit& from, const Unit& to, const OwnEdits& edits, bool swap) {
    Held held;
    test::TempDir dir;
    Bench b(edition, from, to);
    EXPECT_TRUE(b.Link());
    b.OpenSetup();
    Program& p = b.p;
    VexiSetup& s = p.setup;
    b.t.files.saveAnswers = {dir.file("opened.VXP")};
    b.ChooseFromFileMenu(s.Save_as);
    held.opened = ReadFileBytes(dir.file("opened.VXP"));
    if (swap) {
        // The second unit's ratio is not the first's.
        Put(b.second, Param::StoichRatio, 900);
        b.Replug();
        EXPECT_EQ(p.link.identity().DeviceType, to.code);
        UnitReplies(b);
    }
    Ticks(b);
    held.settled = Screen(*b.view);

    if (edits.tab) {
        auto* tabs = b.view->findChild<QTabBar*>();
        EXPECT_TRUE(tabs && tabs->isVisible());
        if (tabs)
            QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(edits.tab - 1).center());
        EXPECT_EQ(s.TabStripCarto.selected(), edits.tab);
    }
    if (edits.lambdaUnit) {
        QAbstractButton* lambda = nullptr;
        for (auto* option : b.view->findChildren<QAbstractButton*>())
            if (option->text() == ToQt(s.OptionLbda.caption()))
                lambda = option;
        EXPECT_TRUE(lambda && lambda->isVisible());
        if (lambda)
            QTest::mouseClick(lambda, Qt::LeftButton);
    }
    for (const Typing& typing : edits.typings) {
        ClickCell(b.Find<QTableWidget>(typing.grid), typing.row, typing.col);
        QWidget* editor = QApplication::focusWidget();
        EXPECT_TRUE(qobject_cast<QLineEdit*>(editor) && editor->isVisible()) << "the click opened the editor";
        QTest::keyClicks(editor, QString::fromLatin1(typing.text));
        QTest::keyClick(editor, Qt::Key_Return);
    }
    Ticks(b);
    if (swap)
        UnitReplies(b);
    EXPECT_TRUE(p.link.LinkUp);

    b.t.files.saveAnswers = {dir.file("edited.VXP")};
    b.ChooseFromFileMenu(s.Save_as);
    held.saved = ReadFileBytes(dir.file("edited.VXP"));
    b.t.files.saveAnswers = {dir.file("map.TAB")};
    ChooseFromGridMenu(b.Find<QTableWidget>("GrilleConversion"), 1, 0, s.SaveMapFile);
    QApplication::processEvents();
    held.map = ReadFileBytes(dir.file("map.TAB"));
    held.edited = Screen(*b.view);
    return held;
}

// After another unit identified, the window's own editing goes on as the window was laid out: a value
// typed into its table grid goes into the table it shows, one typed into its channel grid follows that
// device's channel rules, the grids stay drawn for it across ticks and the new unit's replies, and
// Save Map in File writes the table shown. The window then shows and saves exactly what it does when
// the first unit stays plugged in; the new unit's replies change nothing of it.
TEST(DeviceSwap, TheWindowsOwnEditingFollowsTheDeviceItWasLaidOutFor) {
    struct Case {
        const char* name;
        const Edition& edition;
        Unit from, to;
        OwnEdits edits;
        std::vector<std::string> changed; // the setup file's lines the edits change
    };
    const Case cases[] = {
        {"QX3 3.6 to KMV 1.6",
         Third(),
         kQx3At36,
         kDisplay,
         {0, true, {{"GrilleConversion", 3, 2, "777"}, {"GrilleCan", 1, 11, "55"}}},
         {"[TAB_VOUT]:", "[CHCAN1]:"}},
        // The display's channel 5 is its own input; a channel's decimals must leave its limits within
        // the display's words.
        {"KMV to QX3",
         Third(),
         kDisplay,
         kQx3At37,
         {2, false, {{"GrilleConversion", 3, 2, "77"}, {"GrilleCan", 5, 11, "7"}, {"GrilleCan", 2, 10, "3"}}},
         {"[CHVin]:", "[LT02]:"}},
        {"QX2 2.7 with A/F to QXA",
         Second(),
         kQx2AirFuel,
         kQxaLambda,
         {0, true, {{"GrilleConversion", 3, 2, "3333"}, {"GrilleCan", 1, 11, "55"}}},
         {"[TAB_VOUT]:", "[CHCAN1]:"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Held stayed = EditAndSave(c.edition, c.from, c.to, c.edits, false);
        const Held swapped = EditAndSave(c.edition, c.from, c.to, c.edits, true);
        ASSERT_TRUE(stayed.opened && stayed.saved && swapped.opened && swapped.saved);
        EXPECT_EQ(ChangedLines(*stayed.opened, *stayed.saved), c.changed);
        EXPECT_EQ(ChangedLines(*swapped.opened, *swapped.saved), c.changed)
            << "the typed values went into the first unit's table and rows, and nothing else changed";
        EXPECT_EQ(swapped.saved, stayed.saved);
        EXPECT_TRUE(stayed.map.has_value());
        EXPECT_EQ(swapped.map, stayed.map) << "Save Map in File writes the table shown";
        EXPECT_EQ(Differences(swapped.settled, stayed.settled), "")
            << "the new unit's replies changed nothing";
        EXPECT_EQ(Differences(swapped.edited, stayed.edited), "");
    }
}

} // namespace
} // namespace vx
