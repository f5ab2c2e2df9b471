// The setup window driven as a user drives it, with real key and mouse events on its widgets: an open
// cell editor keeps the keys it has no use for, so its grid neither moves nor scrolls under it; after a
// cell editor closes, the keys go back to its grid with the current cell where it was; Esc never closes
// the window; the marks the load makes are drawn from the first paint; the window opens with the
// keyboard on the CAN grid, and the grid with the keyboard frames its current cell; after the load's
// read the CAN grid's current cell is the first data cell; and a cell editor's text is taken by a
// command only when the editor says it was edited (a key, a paste, its menu's Undo or Delete). Both
// programs share the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <utility>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QWheelEvent>

#include "SetupViewDriver.h"
#include "base/NumberText.h"
#include "base/TextFile.h"
#include "config/ChannelTable.h"
#include "config/ParameterMap.h"
#include "config/Tables.h"
#include "forms/FieldBindingView.h"
#include "link/Codec.h"
#include "setup/SetupFile.h"
#include "setup/VexiSetupView.h"
#include "support/FileContent.h"
#include "support/Keyboard.h"
#include "support/TempDir.h"

namespace vx {
namespace {

using test::ChooseFromFileMenu;
using test::ChooseFromGridMenu;
using test::ChooseFromPopup;
using test::ClickCell;
using test::ClickNamed;
using test::ClickTab;
using test::ClickToolbarButton;
using test::DeviceBytes;
using test::DoubleClick;
using test::HeldLines;
using test::Keyboard;
using test::ParametersWritten;

void Type(const QString& text) {
    if (QWidget* w = Keyboard())
        QTest::keyClicks(w, text);
}

void Press(Qt::Key key) {
    if (QWidget* w = Keyboard())
        QTest::keyClick(w, key);
}

std::set<std::pair<int, int>> MarkedCells(const Grid& g) {
    std::set<std::pair<int, int>> marked;
    for (int r = 1; r < g.rows(); ++r)
        for (int c = 1; c < g.cols(); ++c)
            if (g.cellColour(r, c) == ChangedColour)
                marked.insert({r, c});
    return marked;
}

// A setup window opened without a device, shown and active.
struct OpenWindow {
    OpenWindow(const Edition& edition, const char* type, const std::string& programFolder = {}) : t(edition) {
        Program& p = t.program;
        if (!programFolder.empty())
            p.shared.AppPath = programFolder;
        p.link.device.ChooseType(type);
        p.shared.UserLevel = 3; // every section enabled
        for (int k = 1; k <= 13; ++k)
            ParseChannelLine(p, k, DefaultChannelLine(k));
        p.setup.Form_Load();
        view.emplace(p);
        view->show();
        view->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&*view));
    }
    ~OpenWindow() {
        if (t.program.setup.loaded)
            t.program.setup.Form_Unload();
    }
    test::TestProgram t;
    std::optional<VexiSetupView> view;
};

// What a case of the grids' tests names first: the program, the device type the window is laid out
// for, and the grid and its cell the user works in.
struct GridCellCase {
    const char* program;
    const Edition& edition;
    const char* type;
    const char* grid;
    int row, col;
};

// For each grid and each way of leaving the editor: choose a cell with the mouse, type, leave the
// editor, move with the arrow keys, type (which a grid ignores), Enter to edit the cell moved to,
// type and Enter. Only the two cells the user chose change, and only what was committed is marked.
TEST(SetupKeys, AfterAnEditorClosesTheKeysGoToItsGridAndItsCurrentCell) {
    struct Case : GridCellCase {
        const char *first, *second;
    };
    const Case cases[] = {
        {"third", ThirdGenerationEdition(), "QX3", "GrilleConversion", 5, 1, "0.9", "1.5"},
        {"third", ThirdGenerationEdition(), "QX3", "GrilleCan", 2, 6, "3", "7"},
        {"third", ThirdGenerationEdition(), "KMV", "GrilleConversion", 5, 2, "40", "70"},
        {"third", ThirdGenerationEdition(), "KMV", "GrilleCan", 2, 6, "3", "7"},
        {"second", SecondGenerationEdition(), "QX2", "GrilleConversion", 5, 1, "0.9", "1.5"},
        {"second", SecondGenerationEdition(), "QX2", "GrilleCan", 2, 6, "3", "7"},
    };
    for (const Case& c : cases) {
        for (Qt::Key leave : {Qt::Key_Return, Qt::Key_Escape}) {
            const bool committed = leave == Qt::Key_Return;
            SCOPED_TRACE(std::string(c.program) + " " + c.type + " " + c.grid +
                         (committed ? " Enter" : " Esc"));
            OpenWindow w(c.edition, c.type);
            VexiSetup& s = w.t.program.setup;
            Grid& model = std::string(c.grid) == "GrilleCan" ? s.GrilleCan : s.GrilleConversion;
            auto* grid = w.view->findChild<QTableWidget*>(QString::fromLatin1(c.grid));
            ASSERT_NE(grid, nullptr);
            const std::string before = model.text(c.row, c.col), below = model.text(c.row + 1, c.col);

            ClickCell(grid, c.row, c.col);
            ASSERT_TRUE(Keyboard() && Keyboard()->isVisible() && qobject_cast<QLineEdit*>(Keyboard()))
                << "the click opened the cell's editor";
            Type(QString::fromLatin1(c.first));
            Press(leave);
            EXPECT_EQ(Keyboard(), grid) << "the grid has the keyboard back";
            EXPECT_EQ(grid->currentRow(), c.row);
            EXPECT_EQ(grid->currentColumn(), c.col);

            Press(Qt::Key_Down);
            Press(Qt::Key_Left);
            Press(Qt::Key_Right);
            EXPECT_EQ(grid->currentRow(), c.row + 1);
            EXPECT_EQ(grid->currentColumn(), c.col);
            Type(QString::fromLatin1(c.second)); // a grid takes no typing
            EXPECT_EQ(grid->currentRow(), c.row + 1);
            EXPECT_EQ(model.text(c.row + 1, c.col), below);
            Press(Qt::Key_Return); // edits the cell moved to
            Type(QString::fromLatin1(c.second));
            Press(Qt::Key_Return);

            EXPECT_EQ(LeadingNumber(model.text(c.row, c.col)),
                      committed ? LeadingNumber(c.first) : LeadingNumber(before));
            EXPECT_EQ(LeadingNumber(model.text(c.row + 1, c.col)), LeadingNumber(c.second));
            std::set<std::pair<int, int>> marked{{c.row + 1, c.col}};
            if (committed)
                marked.insert({c.row, c.col});
            EXPECT_EQ(MarkedCells(model), marked);
            EXPECT_EQ(Keyboard(), grid);
            EXPECT_EQ(grid->currentRow(), c.row + 1);
            EXPECT_TRUE(w.view->isVisible());
        }
    }
}

// Every cell's text, row by row.
std::vector<std::string> Texts(const Grid& g) {
    std::vector<std::string> texts;
    for (int r = 0; r < g.rows(); ++r)
        for (int c = 0; c < g.cols(); ++c)
            texts.push_back(g.text(r, c));
    return texts;
}

// A key pressed in an open editor, and where the grid beneath it stands.
struct GridPlace {
    int row, col, down, across;
    bool operator==(const GridPlace&) const = default;
};
GridPlace PlaceOf(const QTableWidget* grid) {
    return {grid->currentRow(), grid->currentColumn(), grid->verticalScrollBar()->value(),
            grid->horizontalScrollBar()->value()};
}
std::ostream& operator<<(std::ostream& out, const GridPlace& g) {
    return out << "cell (" << g.row << ", " << g.col << ") scrolled to " << g.down << ", " << g.across;
}

// Opens the editor on (row, col) as a user does: a click on the cell, or a click, Esc and Enter on
// the grid's current cell. Returns the editor, which then has the keyboard.
QLineEdit* OpenEditor(QTableWidget* grid, int row, int col, bool byEnter) {
    ClickCell(grid, row, col);
    if (byEnter) {
        Press(Qt::Key_Escape);
        EXPECT_EQ(Keyboard(), grid);
        Press(Qt::Key_Return);
    }
    auto* editor = qobject_cast<QLineEdit*>(Keyboard());
    EXPECT_TRUE(editor && editor->isVisible()) << "the editor is open and has the keyboard";
    return editor;
}

// Keys a line edit has no use for, pressed in an open editor.
constexpr Qt::Key kEditorNavigationKeys[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown};

// Presses each of those keys in the open editor: the editor keeps the keyboard and what was typed,
// and the grid beneath neither moves its current cell nor scrolls.
void PressNavigationKeysInEditor(QTableWidget* grid, QLineEdit* editor, const QString& typed) {
    const GridPlace place = PlaceOf(grid);
    for (Qt::Key key : kEditorNavigationKeys) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        Press(key);
        EXPECT_EQ(Keyboard(), editor);
        EXPECT_TRUE(editor->isVisible());
        EXPECT_EQ(editor->text(), typed);
        EXPECT_EQ(PlaceOf(grid), place);
    }
}

// Both grids in both programs: an editor opened by a click or by Enter, a value typed, then Up, Down,
// PageUp and PageDown pressed in it. The editor keeps the value, the grid stays where it was, and Enter
// stores the value in the cell the user chose, the only cell changed and marked.
TEST(SetupKeys, KeysAnOpenEditorHasNoUseForStayInIt) {
    struct Case : GridCellCase {
        bool byEnter;
        const char* typed;
        bool scrolls; // the grid has rows out of view, so PageDown would scroll it
    };
    const Case cases[] = {
        {"third", ThirdGenerationEdition(), "QX3", "GrilleConversion", 8, 1, false, "0.95", true},
        {"third", ThirdGenerationEdition(), "QX3", "GrilleCan", 2, 6, true, "67", false},
        {"third", ThirdGenerationEdition(), "KMV", "GrilleConversion", 8, 2, true, "40", false},
        {"third", ThirdGenerationEdition(), "KMV", "GrilleCan", 3, 12, false, "250", false},
        {"second", SecondGenerationEdition(), "QX2", "GrilleConversion", 8, 2, true, "1234", true},
        {"second", SecondGenerationEdition(), "QX2", "GrilleCan", 2, 6, false, "67", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + c.type + " " + c.grid +
                     (c.byEnter ? " Enter" : " click"));
        OpenWindow w(c.edition, c.type);
        VexiSetup& s = w.t.program.setup;
        Grid& model = std::string(c.grid) == "GrilleCan" ? s.GrilleCan : s.GrilleConversion;
        auto* grid = w.view->findChild<QTableWidget*>(QString::fromLatin1(c.grid));
        ASSERT_NE(grid, nullptr);
        std::vector<std::string> expected = Texts(model);

        QLineEdit* editor = OpenEditor(grid, c.row, c.col, c.byEnter);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(grid->verticalScrollBar()->maximum() > 0, c.scrolls);
        const QString typed = QString::fromLatin1(c.typed);
        Type(typed);
        PressNavigationKeysInEditor(grid, editor, typed);
        Press(Qt::Key_Return);

        EXPECT_EQ(LeadingNumber(model.text(c.row, c.col)), LeadingNumber(c.typed));
        expected[static_cast<size_t>(c.row * model.cols() + c.col)] = model.text(c.row, c.col);
        EXPECT_EQ(Texts(model), expected) << "no other cell changed";
        EXPECT_EQ(MarkedCells(model), (std::set<std::pair<int, int>>{{c.row, c.col}}));
        EXPECT_EQ(Keyboard(), grid);
        EXPECT_EQ(grid->currentRow(), c.row);
        EXPECT_EQ(grid->currentColumn(), c.col);
    }
}

// The bytes that differ between two looks at one of a device's memories.
std::set<int> Changed(const std::vector<std::uint8_t>& before, const std::vector<std::uint8_t>& after) {
    std::set<int> changed;
    for (size_t i = 0; i < std::min(before.size(), after.size()); ++i)
        if (before[i] != after[i])
            changed.insert(static_cast<int>(i));
    return changed;
}
bool Within(const std::set<int>& addresses, int first, int count) {
    return std::all_of(addresses.begin(), addresses.end(),
                       [&](int a) { return a >= first && a < first + count; });
}

// Against a linked device: a value typed in an open editor survives the navigation keys pressed after
// it, and the write the user then clicks changes in the device the edited cell's bytes and no other.
TEST(SetupKeys, AfterNavigationKeysInAnEditorTheWriteSendsOnlyTheEditedCell) {
    struct Case : GridCellCase {
        const char* typed;
        const char* write;  // the button the user clicks
        bool inConfig;      // the cell lies in the configuration memory, else in the program memory
        int address, width; // where the device keeps it (0: channel 2's A of the parameter map)
    };
    const Case cases[] = {
        {"third", ThirdGenerationEdition(), "QX3", "GrilleCan", 2, 6, "67", "WriteCfg_selection", true, 0, 0},
        {"third", ThirdGenerationEdition(), "QX3", "GrilleConversion", 8, 2, "1234", "WriteVout", false,
         0x3E40 + 2 * 7, 2},
        {"third", ThirdGenerationEdition(), "KMV", "GrilleConversion", 8, 2, "40", "WriteVout", false,
         0x0E20 + 2 * 7, 2},
        {"second", SecondGenerationEdition(), "QX2", "GrilleCan", 2, 6, "67", "WriteCfg_selection", true, 0,
         0},
        {"second", SecondGenerationEdition(), "QX2", "GrilleConversion", 8, 2, "1234", "WriteVout", false,
         0x0E40 + 2 * 7, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + c.type + " " + c.grid);
        test::SetupWindowOnDevice w(c.edition);
        ASSERT_TRUE(w.OpenRead(c.type));
        Program& p = w.p;
        VexiSetup& s = p.setup;
        Grid& model = std::string(c.grid) == "GrilleCan" ? s.GrilleCan : s.GrilleConversion;
        auto* grid = w.view->findChild<QTableWidget*>(QString::fromLatin1(c.grid));
        ASSERT_NE(grid, nullptr);
        ASSERT_TRUE(MarkedCells(model).empty());

        QLineEdit* editor = OpenEditor(grid, c.row, c.col, false);
        ASSERT_NE(editor, nullptr);
        const QString typed = QString::fromLatin1(c.typed);
        Type(typed);
        PressNavigationKeysInEditor(grid, editor, typed);
        Press(Qt::Key_Return);
        EXPECT_EQ(LeadingNumber(model.text(c.row, c.col)), LeadingNumber(c.typed));
        EXPECT_EQ(MarkedCells(model), (std::set<std::pair<int, int>>{{c.row, c.col}}));

        const DeviceBytes before(w.linked.device);
        ClickNamed(*w.view, c.write);
        w.linked.Settle();
        const DeviceBytes after(w.linked.device);
        int address = c.address, width = c.width;
        if (address == 0) {
            const ParameterInfo* a = w.linked.device.parameterMap().find(Param::BlockA, 2);
            ASSERT_NE(a, nullptr);
            address = a->address;
            width = a->width;
        }
        const std::set<int> inConfig = Changed(before.config, after.config);
        const std::set<int> inProgram = Changed(before.program, after.program);
        const std::set<int>& there = c.inConfig ? inConfig : inProgram;
        EXPECT_FALSE(there.empty()) << "the edited cell reached the device";
        EXPECT_TRUE(Within(there, address, width)) << "only the edited cell's bytes changed";
        EXPECT_TRUE((c.inConfig ? inProgram : inConfig).empty());
        EXPECT_EQ(w.linked.device.rejectedRecords(), 0);
        s.Form_Unload();
    }
}

// On opening, the keyboard is on the CAN grid's current cell: Enter edits it at once. Where the grid is
// disabled (the first-generation controller), the keyboard is on the window's first control, never on
// a stop that shows nothing.
TEST(SetupKeys, TheWindowOpensWithTheKeyboardOnTheCanGrid) {
    struct Case {
        const char* program;
        const Edition& edition;
        const char* type;
        bool gridEnabled;
    };
    const Case cases[] = {{"third", ThirdGenerationEdition(), "QX3", true},
                          {"third", ThirdGenerationEdition(), "KMV", true},
                          {"second", SecondGenerationEdition(), "QX2", true},
                          {"second", SecondGenerationEdition(), "QXA", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + c.type);
        OpenWindow w(c.edition, c.type);
        QApplication::processEvents();
        auto* grid = w.view->findChild<QTableWidget*>(QStringLiteral("GrilleCan"));
        ASSERT_NE(grid, nullptr);
        ASSERT_EQ(grid->isEnabled(), c.gridEnabled);
        if (!c.gridEnabled) {
            ASSERT_NE(Keyboard(), nullptr);
            EXPECT_NE(Keyboard(), static_cast<QWidget*>(w.view->contents()));
            EXPECT_EQ(Keyboard()->objectName(), QStringLiteral("BaudRateList"));
            continue;
        }
        EXPECT_EQ(Keyboard(), grid);
        const int row = grid->currentRow(), col = grid->currentColumn();
        EXPECT_GE(row, 1);
        EXPECT_GE(col, 1);
        Press(Qt::Key_Return);
        auto* editor = w.view->findChild<QLineEdit*>(QStringLiteral("SaisieTextCan"));
        ASSERT_NE(editor, nullptr);
        EXPECT_TRUE(editor->isVisible());
        EXPECT_EQ(Keyboard(), editor);
        EXPECT_EQ(editor->geometry(), grid->visualItemRect(grid->item(row, col)));
        EXPECT_EQ(editor->text(), grid->item(row, col)->text());
    }
}

// The pixels of a grid's cell as drawn.
QImage CellImage(QTableWidget* grid, int row, int col) {
    QApplication::processEvents();
    return grid->viewport()->grab(grid->visualItemRect(grid->item(row, col))).toImage();
}

bool Holds(const QImage& image, const QColor& colour) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (QColor(image.pixel(x, y)) == colour)
                return true;
    return false;
}

// The grid with the keyboard frames its current cell in the text colour; the other grid does not, so
// the user sees which cell the next key goes to.
TEST(SetupKeys, TheGridWithTheKeyboardFramesItsCurrentCell) {
    for (bool second : {false, true}) {
        SCOPED_TRACE(second ? "second" : "third");
        OpenWindow w(second ? SecondGenerationEdition() : ThirdGenerationEdition(), second ? "QX2" : "QX3");
        auto* can = w.view->findChild<QTableWidget*>(QStringLiteral("GrilleCan"));
        auto* table = w.view->findChild<QTableWidget*>(QStringLiteral("GrilleConversion"));
        ASSERT_TRUE(can && table);
        // A cell chosen in each grid, the keyboard left on the CAN grid, then on the table.
        ClickCell(table, 5, 2);
        Press(Qt::Key_Escape);
        ClickCell(can, 3, 6);
        Press(Qt::Key_Escape);
        ASSERT_EQ(Keyboard(), can);
        const QColor frame = can->palette().color(QPalette::Text);
        EXPECT_TRUE(Holds(CellImage(can, 3, 6), frame)) << "the CAN grid's current cell is framed";
        EXPECT_FALSE(Holds(CellImage(table, 5, 2), frame)) << "the table's is not";

        ClickCell(table, 5, 2);
        Press(Qt::Key_Escape);
        ASSERT_EQ(Keyboard(), table);
        EXPECT_FALSE(Holds(CellImage(can, 3, 6), frame)) << "the CAN grid's current cell is not framed";
        EXPECT_TRUE(Holds(CellImage(table, 5, 2), frame)) << "the table's is";
    }
}

// Esc cancels an open editor and hides the library list; anywhere else it does nothing, and the
// window, with its table edit not yet written, stays open without a question.
TEST(SetupKeys, EscNeverClosesTheWindow) {
    test::TempDir dir;
    struct Case {
        const char* where;
        std::function<QWidget*(VexiSetupView&, VexiSetup&)> reach; // how the user gets there
        std::function<void(VexiSetup&)> after;
    };
    auto named = [](VexiSetupView& v, const char* name) {
        return v.findChild<QWidget*>(QString::fromLatin1(name));
    };
    const Case cases[] = {
        {"CAN grid",
         [&](VexiSetupView& v, VexiSetup&) {
             auto* grid = v.findChild<QTableWidget*>(QStringLiteral("GrilleCan"));
             grid->setFocus(Qt::TabFocusReason);
             return grid;
         },
         {}},
        {"cell editor",
         [&](VexiSetupView& v, VexiSetup&) {
             ClickCell(v.findChild<QTableWidget*>(QStringLiteral("GrilleCan")), 1, 1);
             return named(v, "SaisieTextCan");
         },
         [](VexiSetup& s) { EXPECT_FALSE(s.SaisieTextCan.visible()); }},
        {"toolbox box",
         [&](VexiSetupView& v, VexiSetup&) {
             ClickCell(v.findChild<QTableWidget*>(QStringLiteral("GrilleCan")), 2, 0); // opens the toolbox
             QWidget* box = named(v, "VX1");
             QTest::mouseClick(box, Qt::LeftButton);
             return box;
         },
         [](VexiSetup& s) { EXPECT_TRUE(s.Frame_CalculCoef.visible()); }},
        {"button",
         [&](VexiSetupView& v, VexiSetup&) {
             QWidget* b = named(v, "ReadCfgCAN");
             b->setFocus(Qt::TabFocusReason);
             return b;
         },
         {}},
        {"list",
         [&](VexiSetupView& v, VexiSetup&) {
             QWidget* l = named(v, "Combo_Filtre");
             l->setFocus(Qt::TabFocusReason);
             return l;
         },
         {}},
        {"library list",
         [&](VexiSetupView& v, VexiSetup& s) {
             s.SelFromLibrary.click();
             return named(v, "FileListLib");
         },
         [](VexiSetup& s) { EXPECT_FALSE(s.FileListLib.visible()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        OpenWindow w(ThirdGenerationEdition(), "QX3");
        Program& p = w.t.program;
        p.shared.AppPath = dir.path();
        VexiSetup& s = p.setup;
        // A table edit, not yet written.
        ClickCell(w.view->findChild<QTableWidget*>(QStringLiteral("GrilleConversion")), 3, 2);
        Type(QStringLiteral("1234"));
        Press(Qt::Key_Return);
        ASSERT_EQ(p.config.VoutTable[3].Out, 1234);
        ASSERT_FALSE(p.shared.SetupModified);

        QWidget* there = c.reach(*w.view, s);
        ASSERT_NE(there, nullptr);
        ASSERT_EQ(Keyboard(), there);
        w.t.prompter.asked.clear();
        Press(Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_TRUE(w.view->isVisible());
        EXPECT_TRUE(s.loaded);
        EXPECT_TRUE(p.shared.SetupOpen);
        EXPECT_TRUE(w.t.prompter.asked.empty());
        EXPECT_EQ(p.config.VoutTable[3].Out, 1234);
        if (c.after)
            c.after(s);
    }
}

// Library files named beyond ASCII, each holding its channel's line: the list shows every name as
// text, and a double click loads, Backspace deletes, the file at the position chosen, also where the
// code page lacks a name's characters and two shown names look alike.
TEST(SetupKeys, LibraryFilesNamedBeyondAsciiAreShownLoadedAndDeletedByPosition) {
    namespace fs = std::filesystem;
    struct Case {
        const char* channel; // the channel's name in the file's line, the program's text
        const char* file;    // the file's name, as the file system spells it
        QString shown;
    };
    const Case cases[] = {
        {"Temp\xE9rature", "Temp\xC3\xA9rature.lib", QStringLiteral(u"Temp\u00E9rature.lib")},
        {"K\xFChler", "K\xC3\xBChler.lib", QStringLiteral(u"K\u00FChler.lib")},
        {"Boost", "Boost.lib", QStringLiteral("Boost.lib")},
        {"Oil", "\xD0\x9C\xD0\xB0\xD1\x81\xD0\xBB\xD0\xBE.lib", QStringLiteral("?????.lib")},
        {"OilTemp", "\xE6\xB2\xB9\xE6\xB8\xA9.lib", QStringLiteral("??.lib")},
        {"WaterTemp", "\xE6\xB0\xB4\xE6\xB8\xA9.lib", QStringLiteral("??.lib")},
    };
    const std::string line(DefaultChannelLine(1));
    const std::string rest = line.substr(line.find(';'));
    test::TempDir dir;
    fs::create_directory(dir.file("lib"));
    for (const Case& c : cases)
        ASSERT_TRUE(SaveFileAtomic(dir.file(std::string("lib/") + c.file), c.channel + rest + "\r\n"));

    OpenWindow w(ThirdGenerationEdition(), "QX3", dir.path());
    Program& p = w.t.program;
    VexiSetup& s = p.setup;
    // The folder in the list's order, each file with its case.
    std::map<std::string, const Case*> folder;
    for (const Case& c : cases)
        folder[c.file] = &c;
    auto namesIn = [](const std::map<std::string, const Case*>& files) {
        std::vector<std::string> names;
        for (const auto& [name, c] : files)
            names.push_back(name);
        return names;
    };
    auto filesThere = [&] {
        std::vector<std::string> names;
        for (const fs::directory_entry& e : fs::directory_iterator(dir.file("lib")))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    auto* list = w.view->findChild<QListWidget*>(QStringLiteral("FileListLib"));
    ASSERT_NE(list, nullptr);
    auto expectShown = [&] {
        std::vector<std::string> shown, expected;
        for (int i = 0; i < list->count(); ++i)
            shown.push_back(list->item(i)->text().toStdString());
        for (const auto& [name, c] : folder)
            expected.push_back(c->shown.toStdString());
        EXPECT_EQ(shown, expected);
    };
    auto positionOf = [&](const Case& c) {
        return static_cast<int>(std::distance(folder.begin(), folder.find(c.file)));
    };
    auto open = [&](const Case& c) {
        s.SelFromLibrary.click();
        EXPECT_EQ(Keyboard(), list);
        QListWidgetItem* item = list->item(positionOf(c));
        list->scrollToItem(item);
        return list->visualItemRect(item).center();
    };
    expectShown();

    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        s.CurrentGridRow = 10;
        DoubleClick(list->viewport(), open(c));
        EXPECT_EQ(p.config.ChannelTable[10].Name, c.channel);
        EXPECT_FALSE(list->isVisible());
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, open(c));
        Press(Qt::Key_Backspace);
        folder.erase(c.file);
        EXPECT_EQ(filesThere(), namesIn(folder));
        expectShown();
    }
}

// Every control the load marks, with no device and no file, is drawn in the marking colour from the
// window's first paint.
TEST(SetupKeys, TheLoadsMarksAreDrawnFromTheFirstPaint) {
    const char* marked[] = {"ListSensorOvrena", "ID(3)",        "TypeDataMSG1", "ListeProtocoles",
                            "BaudRateList",     "Combo_Filtre", "Option_User",  "SelMsg(2)"};
    for (bool second : {false, true}) {
        SCOPED_TRACE(second ? "second" : "third");
        OpenWindow w(second ? SecondGenerationEdition() : ThirdGenerationEdition(), second ? "QX2" : "QX3");
        QApplication::processEvents();
        const QColor marking = ToQColor(ChangedColour);
        for (const char* name : marked) {
            SCOPED_TRACE(name);
            QWidget* widget = w.view->findChild<QWidget*>(QString::fromLatin1(name));
            ASSERT_NE(widget, nullptr);
            // The marked colour is the one the widget paints its face with.
            const QPalette::ColorRole face =
                qobject_cast<QComboBox*>(widget) ? QPalette::Button : QPalette::Base;
            EXPECT_EQ(widget->palette().color(face), marking);
            const QImage shown = widget->grab().toImage();
            bool drawn = false;
            for (int y = 0; y < shown.height() && !drawn; ++y)
                for (int x = 0; x < shown.width() && !drawn; ++x)
                    drawn = QColor(shown.pixel(x, y)) == marking;
            EXPECT_TRUE(drawn) << "no pixel in the marking colour";
        }
    }
}

// The names of the widgets painted in the marking colour.
std::set<std::string> MarkedWidgets(const QWidget& window) {
    std::set<std::string> marked;
    const QColor marking = ToQColor(ChangedColour);
    for (QWidget* w : window.findChildren<QWidget*>()) {
        const QPalette::ColorRole face = qobject_cast<QComboBox*>(w) ? QPalette::Button : QPalette::Base;
        const QString name = w->objectName();
        if (!name.isEmpty() && !name.startsWith(QStringLiteral("qt_")) && w->palette().color(face) == marking)
            marked.insert(name.toStdString());
    }
    return marked;
}

// Walking the window with Tab and Shift+Tab types nothing, so no field whose keys mark it is marked
// on the way (a marked field is sent by "Write selected cells"). The atom counts are marked whenever
// they are left, typed into or not, and are not counted here.
TEST(SetupKeys, TabbingThroughTheWindowMarksNothing) {
    for (bool second : {false, true}) {
        SCOPED_TRACE(second ? "second" : "third");
        OpenWindow w(second ? SecondGenerationEdition() : ThirdGenerationEdition(), second ? "QX2" : "QX3");
        QApplication::processEvents();
        const std::set<std::string> before = MarkedWidgets(*w.view);
        auto* first = w.view->findChild<QLineEdit*>(QStringLiteral("ID(0)"));
        ASSERT_NE(first, nullptr);
        first->setFocus(Qt::TabFocusReason);
        for (Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
            // Once round the window: until the focus is back where it started.
            std::set<QWidget*> visited;
            while (visited.insert(Keyboard()).second)
                Press(key);
            EXPECT_EQ(Keyboard(), first);
            for (const char* passed : {"ID(1)", "Vout_NOT", "RPM_threshold", "W_Stoichio"})
                EXPECT_TRUE(visited.count(w.view->findChild<QWidget*>(QString::fromLatin1(passed))))
                    << passed;
        }
        std::set<std::string> after = MarkedWidgets(*w.view);
        for (const char* atom : {"Text_HC(0)", "Text_HC(1)", "Text_HC(2)"})
            after.erase(atom);
        EXPECT_EQ(after, before);
    }
}

// After the load's read of a linked device, the CAN grid's current cell is row 1, column 1, and
// Enter there opens the editor on that cell.
TEST(SetupKeys, AfterTheLoadsReadEnterEditsTheFirstCell) {
    for (const char* type : {"QX3", "KMV"}) {
        SCOPED_TRACE(type);
        test::SetupWindowOnDevice w;
        ASSERT_TRUE(w.OpenRead(type));
        Program& p = w.p;
        ASSERT_EQ(p.setup.GrilleCan.cellColour(1, 2), ReadBackColour) << "the read came back";
        auto* grid = w.view->findChild<QTableWidget*>(QStringLiteral("GrilleCan"));
        EXPECT_EQ(grid->currentRow(), 1);
        EXPECT_EQ(grid->currentColumn(), 1);
        grid->setFocus(Qt::TabFocusReason);
        Press(Qt::Key_Return);
        auto* editor = w.view->findChild<QLineEdit*>(QStringLiteral("SaisieTextCan"));
        ASSERT_TRUE(editor->isVisible());
        EXPECT_EQ(editor->geometry(), grid->visualItemRect(grid->item(1, 1)));
        EXPECT_EQ(editor->text().toStdString(), p.config.ChannelTable[1].Name);
        p.setup.Form_Unload();
    }
}

// A right click on a line edit as the platform delivers it, to its window, which gives the widget
// its context menu; then the menu's item ("Paste", "Undo", "Delete") clicked.
void ChooseFromEditMenu(QLineEdit* edit, const QString& item) {
    // The user first scrolls the window to the editor: a click outside the window reaches nothing.
    for (QWidget* w = edit->parentWidget(); w; w = w->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(w)) {
            area->ensureWidgetVisible(edit);
            break;
        }
    QTest::mouseClick(edit->window()->windowHandle(), Qt::RightButton, Qt::NoModifier,
                      edit->mapTo(edit->window(), edit->rect().center()));
    ChooseFromPopup(item);
}

// Both grids in both programs, against a linked device: an editor opened with a click, a value typed
// and not confirmed, then a command that takes no focus (a tool button, a menu item, a tab, the close
// box, the wheel, SEND TIME). A command that keeps the cells first takes the value into the cell the
// editor was opened on, and writes or saves it; one that replaces the cells (Open, Read, a table file or a
// library file loaded) drops it. No other cell changes, and no editor is left over another cell. A
// load whose dialog is cancelled replaces nothing: the editor stays with what was typed, for a later
// command to take.
TEST(SetupKeys, ACommandRunWithAnEditorOpenTakesOrDropsItsTextForItsOwnCell) {
    enum class Command {
        ToolbarWrite,
        ToolbarSave,
        MenuSave,
        MenuSaveAs,
        MenuOpen,
        ToolbarRead,
        Tab2,
        CloseBox,
        MenuExit,
        Wheel,
        MenuLoadMap,
        LibraryDoubleClick,
        MenuOpenCancelled,
        MenuLoadMapCancelled,
        SendTime
    };
    struct Case : GridCellCase {
        const char* typed;
        Command command;
        bool sends; // the command writes the edited cell to the device
    };
    const Edition& third = ThirdGenerationEdition();
    const Edition& second = SecondGenerationEdition();
    const Case cases[] = {
        {"third", third, "QX3", "GrilleCan", 2, 3, "7", Command::ToolbarWrite, true},
        {"third", third, "QX3", "GrilleConversion", 8, 1, "0.97", Command::ToolbarWrite, true},
        {"third", third, "QX3", "GrilleCan", 1, 1, "Oil", Command::ToolbarSave, false},
        {"third", third, "QX3", "GrilleConversion", 4, 2, "1234", Command::ToolbarSave, false},
        {"third", third, "QX3", "GrilleCan", 3, 11, "55", Command::MenuSave, false},
        {"third", third, "QX3", "GrilleCan", 2, 6, "67", Command::MenuSaveAs, false},
        {"third", third, "QX3", "GrilleCan", 3, 11, "55", Command::MenuOpen, false},
        {"third", third, "QX3", "GrilleConversion", 5, 2, "1500", Command::MenuOpen, false},
        {"third", third, "QX3", "GrilleCan", 2, 3, "7", Command::ToolbarRead, false},
        {"third", third, "QX3", "GrilleCan", 2, 6, "67", Command::CloseBox, false},
        {"third", third, "QX3", "GrilleConversion", 3, 2, "1234", Command::CloseBox, false},
        {"third", third, "QX3", "GrilleCan", 1, 1, "Oil", Command::MenuExit, false},
        {"third", third, "QX3", "GrilleConversion", 8, 1, "0.95", Command::Wheel, false},
        {"third", third, "KMV", "GrilleConversion", 3, 2, "777", Command::Tab2, false},
        {"third", third, "KMV", "GrilleCan", 3, 11, "55", Command::Tab2, false},
        {"third", third, "KMV", "GrilleConversion", 3, 2, "777", Command::ToolbarWrite, true},
        {"third", third, "KMV", "GrilleCan", 3, 11, "55", Command::MenuOpen, false},
        {"second", second, "QX2", "GrilleCan", 2, 3, "7", Command::ToolbarWrite, true},
        {"second", second, "QX2", "GrilleCan", 1, 1, "Oil", Command::ToolbarSave, false},
        {"second", second, "QX2", "GrilleConversion", 4, 2, "1234", Command::MenuSaveAs, false},
        {"second", second, "QX2", "GrilleCan", 3, 11, "55", Command::MenuOpen, false},
        {"second", second, "QX2", "GrilleCan", 2, 6, "67", Command::CloseBox, false},
        {"second", second, "QX2", "GrilleConversion", 8, 1, "0.95", Command::Wheel, false},
        {"third", third, "QX3", "GrilleConversion", 3, 2, "1500", Command::MenuLoadMap, false},
        {"third", third, "KMV", "GrilleConversion", 3, 2, "1500", Command::MenuLoadMap, false},
        {"second", second, "QX2", "GrilleConversion", 3, 2, "1500", Command::MenuLoadMap, false},
        {"third", third, "QX3", "GrilleCan", 2, 3, "7", Command::LibraryDoubleClick, false},
        {"third", third, "KMV", "GrilleCan", 3, 11, "55", Command::LibraryDoubleClick, false},
        {"second", second, "QX2", "GrilleCan", 2, 3, "7", Command::LibraryDoubleClick, false},
        {"third", third, "QX3", "GrilleConversion", 3, 2, "1500", Command::MenuLoadMapCancelled, false},
        {"second", second, "QX2", "GrilleConversion", 3, 2, "1500", Command::MenuLoadMapCancelled, false},
        {"third", third, "QX3", "GrilleCan", 2, 3, "7", Command::MenuOpenCancelled, false},
        {"third", third, "KMV", "GrilleConversion", 3, 2, "777", Command::MenuOpenCancelled, false},
        {"third", third, "QX3", "GrilleCan", 2, 3, "7", Command::SendTime, false},
        {"second", second, "QX2", "GrilleConversion", 4, 2, "1234", Command::SendTime, false},
    };
    test::TempDir dir;
    const std::string file = dir.file("setup.VXP");
    const std::string tableFile = dir.file("A.TAB");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + c.type + " " + c.grid + " (" + std::to_string(c.row) +
                     ", " + std::to_string(c.col) + ") command " +
                     std::to_string(static_cast<int>(c.command)));
        const bool can = std::string(c.grid) == "GrilleCan";
        const bool drops = c.command == Command::MenuOpen || c.command == Command::ToolbarRead ||
                           c.command == Command::MenuLoadMap || c.command == Command::LibraryDoubleClick;
        test::SetupWindowOnDevice w(c.edition);
        ASSERT_TRUE(w.OpenRead(c.type));
        Program& p = w.p;
        VexiSetup& s = p.setup;
        const SetupFileFormat& format = p.edition.procedures().SetupFile();
        ASSERT_TRUE(SaveFileAtomic(file, WriteSetupFile(p, format))); // what Open reads back
        p.shared.SetupFilePath = file;                                // where Save writes
        w.t.files.openAnswers = {file};
        w.t.files.saveAnswers = {file};
        p.shared.SetupModified = false; // only the edit can make the closing ask
        Grid& model = can ? s.GrilleCan : s.GrilleConversion;
        auto* grid = w.view->findChild<QTableWidget*>(QString::fromLatin1(c.grid));
        ASSERT_NE(grid, nullptr);
        // What the loads read back: the table as it stands, the channel's row as it stands.
        if (c.command == Command::MenuLoadMap) {
            w.t.files.saveAnswers = {tableFile};
            ChooseFromGridMenu(grid, 1, 0, s.SaveMapFile);
            ASSERT_TRUE(ReadFileBytes(tableFile));
            w.t.files.saveAnswers = {file};
        }
        if (c.command == Command::LibraryDoubleClick) {
            p.shared.AppPath = dir.path();
            ChooseFromGridMenu(grid, c.row, 0, s.AddToLibrary);
        }
        const std::vector<std::string> textsBefore = Texts(model);
        const std::vector<std::string> linesBefore = HeldLines(p);
        const size_t editedLine = can                            ? static_cast<size_t>(c.row - 1)
                                  : c.type == std::string("KMV") ? 13
                                                                 : 12;
        const DeviceBytes deviceBefore(w.linked.device);

        QLineEdit* editor = OpenEditor(grid, c.row, c.col, false);
        ASSERT_NE(editor, nullptr);
        const QString typed = QString::fromLatin1(c.typed);
        Type(typed);
        w.t.prompter.asked.clear();
        switch (c.command) {
        case Command::ToolbarWrite:
            ClickToolbarButton(*w.view, 4);
            break;
        case Command::ToolbarSave:
            ClickToolbarButton(*w.view, 2);
            break;
        case Command::MenuSave:
            ChooseFromFileMenu(*w.view, s.Save);
            break;
        case Command::MenuSaveAs:
            ChooseFromFileMenu(*w.view, s.Save_as);
            break;
        case Command::MenuOpen:
            ChooseFromFileMenu(*w.view, s.Open);
            break;
        case Command::ToolbarRead:
            ClickToolbarButton(*w.view, 3);
            break;
        case Command::Tab2:
            ClickTab(*w.view, 2);
            ASSERT_EQ(s.TabStripCarto.selected(), 2);
            break;
        case Command::CloseBox:
            w.view->close();
            break;
        case Command::MenuExit:
            ChooseFromFileMenu(*w.view, s.Exit_Setup);
            break;
        case Command::MenuLoadMap:
        case Command::MenuLoadMapCancelled:
            w.t.files.openAnswers = {c.command == Command::MenuLoadMap ? std::optional(tableFile)
                                                                       : std::nullopt};
            ChooseFromGridMenu(grid, 1, 0, s.LoadMapFile);
            break;
        case Command::LibraryDoubleClick: {
            ChooseFromGridMenu(grid, c.row, 0, s.SelFromLibrary);
            auto* list = w.view->findChild<QListWidget*>(QStringLiteral("FileListLib"));
            ASSERT_TRUE(list && list->isVisible());
            const QList<QListWidgetItem*> saved = list->findItems(
                ToQt(p.config.ChannelTable[static_cast<size_t>(c.row)].Name + ".lib"), Qt::MatchExactly);
            ASSERT_FALSE(saved.isEmpty());
            DoubleClick(list->viewport(), list->visualItemRect(saved.front()).center());
            break;
        }
        case Command::MenuOpenCancelled:
            w.t.files.openAnswers = {std::nullopt};
            ChooseFromFileMenu(*w.view, s.Open);
            break;
        case Command::SendTime:
            ClickNamed(*w.view, "Send_Time");
            break;
        case Command::Wheel: {
            // Over the editor: the editor takes no wheel, so it reaches the grid beneath.
            const QPoint at = editor->geometry().center();
            QWheelEvent wheel(at, grid->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(grid->viewport(), &wheel);
            ASSERT_GT(grid->verticalScrollBar()->value(), 0) << "the grid scrolled";
            EXPECT_TRUE(editor->isVisible());
            EXPECT_EQ(editor->text(), typed) << "the typed text stays";
            EXPECT_EQ(editor->geometry(), grid->visualItemRect(grid->item(c.row, c.col))) << "over its cell";
            Press(Qt::Key_Return);
            break;
        }
        }
        QApplication::processEvents();
        if (c.command == Command::MenuOpenCancelled || c.command == Command::MenuLoadMapCancelled) {
            EXPECT_TRUE(editor->isVisible());
            EXPECT_EQ(editor->text(), typed) << "a cancelled load keeps what was typed";
            // Still the user's edit, which a command that keeps the cells takes.
            ClickToolbarButton(*w.view, 2);
        }
        w.linked.Settle();

        EXPECT_FALSE(s.SaisieText.visible() || s.SaisieTextCan.visible()) << "no editor outlives the command";
        if (c.command == Command::Tab2) {
            // The other table is as it was; back on the first, the cell holds the value.
            for (int r = 1; r <= 16; ++r)
                EXPECT_EQ(
                    s.GrilleConversion.text(r, 2),
                    ConversionValueText(p.config.ChannelConversionTables[2][static_cast<size_t>(r)].Out));
            ClickTab(*w.view, 1);
        }
        std::vector<std::string> texts = textsBefore;
        if (!drops)
            texts[static_cast<size_t>(c.row * model.cols() + c.col)] = model.text(c.row, c.col);
        EXPECT_EQ(Texts(model), texts) << "no other cell changed";
        if (drops) {
            EXPECT_EQ(HeldLines(p), linesBefore) << "the typed text went nowhere";
        } else {
            if (can && c.col == 1)
                EXPECT_EQ(model.text(c.row, c.col), c.typed);
            else
                EXPECT_DOUBLE_EQ(LeadingNumber(model.text(c.row, c.col)), LeadingNumber(c.typed));
            std::vector<std::string> lines = HeldLines(p);
            for (size_t k = 0; k < lines.size(); ++k)
                if (k == editedLine)
                    EXPECT_NE(lines[k], linesBefore[k]) << "the value was taken";
                else
                    EXPECT_EQ(lines[k], linesBefore[k]) << "line " << k;
        }
        const DeviceBytes deviceAfter(w.linked.device);
        const bool sent = Changed(deviceBefore.config, deviceAfter.config).size() +
                              Changed(deviceBefore.program, deviceAfter.program).size() >
                          0;
        EXPECT_EQ(sent, c.sends) << "what reached the device";
        const bool saves = c.command == Command::ToolbarSave || c.command == Command::MenuSave ||
                           c.command == Command::MenuSaveAs;
        if (saves) {
            EXPECT_EQ(ReadFileBytes(file), WriteSetupFile(p, format))
                << "the file holds what the window holds";
            EXPECT_FALSE(p.shared.SetupModified);
        }
        const bool closes = c.command == Command::CloseBox || c.command == Command::MenuExit;
        if (closes) {
            // A channel's edit is a change of the setup: the closing asks about it.
            EXPECT_EQ(w.t.prompter.asked.size(), can ? 1u : 0u);
            EXPECT_FALSE(s.loaded);
        }
        if (s.loaded)
            s.Form_Unload();
    }
}

// The device's parameter behind a numeric CAN cell, if the device keeps it.
const ParameterInfo* CanCellParameter(const Program& p, int row, int col) {
    const std::map<int, Param> params = {
        {3, Param::ChannelMsb}, {4, Param::ChannelLsb}, {5, Param::BlockMap}, {6, Param::BlockA},
        {7, Param::BlockB},     {8, Param::BlockC},     {9, Param::BlockD},   {10, Param::BlockDec},
        {11, Param::BlockMin},  {12, Param::BlockMax}};
    const auto param = params.find(col);
    return param == params.end() ? nullptr : p.edition.parameterMap().find(param->second, row);
}

// The device's bytes that hold a cell: a CAN cell's parameter in the configuration memory, a table
// point in the program memory (the output table, or the display's first table). Empty for a cell
// the device keeps nowhere.
std::vector<std::uint8_t> DeviceBytesOfCell(const Program& p, const devsim::SimDevice& device, bool can,
                                            int row, int col) {
    if (!can) {
        const bool display = p.link.identity().DeviceType == "KMV";
        const int base = display ? devsim::kDisplayTableAddress : p.edition.programMemory.voutTableBase;
        const int address = base + (col == 2 ? (display ? 0x20 : 0x40) : 0) + 2 * (row - 1);
        const std::vector<std::uint8_t>& memory = device.programMemory();
        return {memory.begin() + address, memory.begin() + address + 2};
    }
    const ParameterInfo* info = CanCellParameter(p, row, col);
    if (!info)
        return {};
    const auto& memory = device.configMemory();
    return {memory.begin() + info->address, memory.begin() + info->address + info->width};
}

// What a test compares with after an entry into one cell: the cell's text, the grid's marks and texts,
// what the program holds of the channels and tables, and the device's bytes of the cell.
struct BeforeTheEntry {
    BeforeTheEntry(const Program& p, const Grid& model, const devsim::SimDevice& device, bool can, int row,
                   int col)
        : cell(model.text(row, col)), marks(MarkedCells(model)), texts(Texts(model)), lines(HeldLines(p)),
          device(DeviceBytesOfCell(p, device, can, row, col)) {}
    std::string cell;
    std::set<std::pair<int, int>> marks;
    std::vector<std::string> texts, lines;
    std::vector<std::uint8_t> device;
};

// A cell editor's text is the user's change only when the editor says it was edited: a key that types,
// a paste from its menu or from the selection with the middle button, its menu's Undo or Delete. Ctrl+C
// and Ctrl+A alone change no text and so nothing. Both grids in both programs, against a linked
// device: the editor opened with a click, one kind of edit, then a command (the toolbar's Write or
// Save, "Write selected cells", a table tab, the close box, a click into another field). An edit is
// taken into the cell the editor was opened on, marked, written or saved, and makes the closing ask;
// no edit leaves the cell as read, unmarked, unsent and unsaved.
TEST(SetupKeys, ACellEditorsTextIsTakenOnlyWhenTheEditorSaysItWasEdited) {
    enum class Edit { Typed, MenuPaste, MiddlePaste, MenuUndo, MenuDelete, CtrlC, CtrlA };
    enum class Command {
        ToolbarWrite,
        WriteSelected,
        TableWrite,
        ToolbarSave,
        CloseBox,
        Tab2,
        FocusElsewhere
    };
    const char* const editNames[] = {"typed",       "menu paste", "middle paste", "menu undo",
                                     "menu delete", "Ctrl+C",     "Ctrl+A"};
    const char* const commandNames[] = {"toolbar Write", "Write selected", "table Write",    "toolbar Save",
                                        "close box",     "tab 2",          "focus elsewhere"};
    struct Case : GridCellCase {
        Edit edit;
        const char* text; // typed, pasted, or pasted and undone after a second paste
    };
    const Edition& third = ThirdGenerationEdition();
    const Edition& second = SecondGenerationEdition();
    const Case cases[] = {
        {"third", third, "QX3", "GrilleCan", 3, 12, Edit::Typed, "250"},
        {"third", third, "QX3", "GrilleCan", 3, 12, Edit::MenuPaste, "250"},
        {"third", third, "QX3", "GrilleCan", 2, 6, Edit::MiddlePaste, "5"},
        {"third", third, "QX3", "GrilleCan", 3, 12, Edit::MenuUndo, "250"},
        {"third", third, "QX3", "GrilleCan", 3, 1, Edit::MenuDelete, ""},
        {"third", third, "QX3", "GrilleCan", 3, 3, Edit::CtrlC, ""},
        {"third", third, "QX3", "GrilleCan", 2, 3, Edit::CtrlA, ""},
        {"third", third, "QX3", "GrilleConversion", 3, 2, Edit::Typed, "1234"},
        {"third", third, "QX3", "GrilleConversion", 3, 2, Edit::MenuPaste, "1234"},
        {"third", third, "QX3", "GrilleConversion", 3, 2, Edit::MiddlePaste, "5"},
        {"third", third, "QX3", "GrilleConversion", 3, 2, Edit::MenuUndo, "1234"},
        {"third", third, "QX3", "GrilleConversion", 3, 2, Edit::MenuDelete, ""},
        {"third", third, "QX3", "GrilleConversion", 3, 2, Edit::CtrlC, ""},
        {"third", third, "QX3", "GrilleConversion", 3, 1, Edit::CtrlA, ""},
        {"third", third, "KMV", "GrilleConversion", 3, 2, Edit::MenuPaste, "777"},
        {"third", third, "KMV", "GrilleConversion", 3, 2, Edit::MiddlePaste, "5"},
        {"third", third, "KMV", "GrilleConversion", 3, 1, Edit::MenuDelete, ""},
        {"third", third, "KMV", "GrilleConversion", 3, 2, Edit::CtrlC, ""},
        {"third", third, "KMV", "GrilleCan", 3, 12, Edit::MenuPaste, "250"},
        {"third", third, "KMV", "GrilleCan", 3, 12, Edit::CtrlA, ""},
        {"second", second, "QX2", "GrilleCan", 3, 12, Edit::MenuPaste, "250"},
        {"second", second, "QX2", "GrilleCan", 2, 6, Edit::MiddlePaste, "5"},
        {"second", second, "QX2", "GrilleCan", 3, 3, Edit::CtrlC, ""},
        {"second", second, "QX2", "GrilleConversion", 3, 2, Edit::MenuUndo, "1234"},
        {"second", second, "QX2", "GrilleConversion", 3, 2, Edit::MenuDelete, ""},
        {"second", second, "QX2", "GrilleConversion", 3, 2, Edit::CtrlA, ""},
    };
    const Command commands[] = {Command::ToolbarWrite,  Command::WriteSelected, Command::TableWrite,
                                Command::ToolbarSave,   Command::CloseBox,      Command::Tab2,
                                Command::FocusElsewhere};
    QClipboard* clipboard = QGuiApplication::clipboard();
    test::TempDir dir;
    const std::string file = dir.file("setup.VXP");
    for (const Case& c : cases)
        for (Command command : commands) {
            const bool can = std::string(c.grid) == "GrilleCan";
            const bool display = std::string(c.type) == "KMV";
            // "Write selected cells" acts on the CAN section, the table's Write on the table; only the
            // display has table tabs.
            if ((command == Command::WriteSelected && !can) || (command == Command::TableWrite && can) ||
                (command == Command::Tab2 && !display))
                continue;
            SCOPED_TRACE(std::string(c.program) + " " + c.type + " " + c.grid + " (" + std::to_string(c.row) +
                         ", " + std::to_string(c.col) + ") " + editNames[static_cast<int>(c.edit)] + ", " +
                         commandNames[static_cast<int>(command)]);
            const bool edited = c.edit != Edit::CtrlC && c.edit != Edit::CtrlA;
            test::SetupWindowOnDevice w(c.edition);
            ASSERT_TRUE(w.OpenRead(c.type));
            Program& p = w.p;
            VexiSetup& s = p.setup;
            const SetupFileFormat& format = p.edition.procedures().SetupFile();
            const std::string fileBefore = WriteSetupFile(p, format);
            ASSERT_TRUE(SaveFileAtomic(file, fileBefore));
            p.shared.SetupFilePath = file;
            p.shared.SetupModified = false;
            Grid& model = can ? s.GrilleCan : s.GrilleConversion;
            auto* grid = w.view->findChild<QTableWidget*>(QString::fromLatin1(c.grid));
            ASSERT_NE(grid, nullptr);
            const BeforeTheEntry before(p, model, w.linked.device, can, c.row, c.col);
            const size_t editedLine = can ? static_cast<size_t>(c.row - 1) : display ? 13 : 12;

            QLineEdit* editor = OpenEditor(grid, c.row, c.col, false);
            ASSERT_NE(editor, nullptr);
            const QString text = QString::fromLatin1(c.text);
            switch (c.edit) {
            case Edit::Typed:
                Type(text);
                break;
            case Edit::MenuPaste:
                clipboard->setText(text);
                ChooseFromEditMenu(editor, QStringLiteral("Paste"));
                break;
            case Edit::MiddlePaste: {
                // The press puts the cursor at the end of the text; the release pastes the selection
                // there. The offscreen platform keeps no selection, so its release pastes nothing:
                // the text goes in by the call the release makes with the selection's text.
                const bool selection = clipboard->supportsSelection();
                if (selection)
                    clipboard->setText(text, QClipboard::Selection);
                QTest::mouseClick(editor, Qt::MiddleButton, Qt::NoModifier,
                                  QPoint(editor->width() - 2, editor->height() / 2));
                if (!selection)
                    editor->insert(text);
                break;
            }
            case Edit::MenuUndo:
                clipboard->setText(text);
                ChooseFromEditMenu(editor, QStringLiteral("Paste"));
                clipboard->setText(QStringLiteral("9"));
                ChooseFromEditMenu(editor, QStringLiteral("Paste"));
                ASSERT_EQ(editor->text(), text + QStringLiteral("9"));
                ChooseFromEditMenu(editor, QStringLiteral("Undo"));
                break;
            case Edit::MenuDelete:
                // The last character chosen with keys that type nothing, then deleted from the menu.
                Press(Qt::Key_End);
                QTest::keyClick(editor, Qt::Key_Left, Qt::ShiftModifier);
                ChooseFromEditMenu(editor, QStringLiteral("Delete"));
                break;
            case Edit::CtrlC:
            case Edit::CtrlA:
                // As the keyboard delivers them: the control character is the key's text.
                QTest::sendKeyEvent(QTest::Click, editor, c.edit == Edit::CtrlC ? Qt::Key_C : Qt::Key_A,
                                    QString(QChar(c.edit == Edit::CtrlC ? 3 : 1)), Qt::ControlModifier);
                break;
            }
            const std::string shown = editor->text().toStdString();
            ASSERT_TRUE(editor->isVisible());
            ASSERT_EQ(Keyboard(), editor);
            ASSERT_EQ(shown != before.cell, edited) << shown;
            if (c.edit == Edit::MenuUndo || c.edit == Edit::MenuPaste || c.edit == Edit::Typed) {
                ASSERT_EQ(shown, c.text);
            }

            w.t.prompter.asked.clear();
            const size_t recordsBefore = w.linked.device.records().size();
            switch (command) {
            case Command::ToolbarWrite:
                ClickToolbarButton(*w.view, 4);
                break;
            case Command::WriteSelected:
                ClickNamed(*w.view, "WriteCfg_selection");
                break;
            case Command::TableWrite:
                ClickNamed(*w.view, "WriteVout");
                break;
            case Command::ToolbarSave:
                ClickToolbarButton(*w.view, 2);
                break;
            case Command::CloseBox:
                w.view->close();
                break;
            case Command::Tab2:
                ClickTab(*w.view, 2);
                ASSERT_EQ(s.TabStripCarto.selected(), 2);
                ClickTab(*w.view, 1);
                break;
            case Command::FocusElsewhere:
                ClickNamed<QLineEdit>(*w.view, "ID(0)");
                ASSERT_FALSE(editor->hasFocus());
                break;
            }
            QApplication::processEvents();
            // Before the device's replies repaint what they read back, and before a save paints the
            // CAN grid as the file's.
            std::set<std::pair<int, int>> marks = before.marks;
            if (edited)
                marks.insert({c.row, c.col});
            if (!(command == Command::ToolbarSave && can)) {
                EXPECT_EQ(MarkedCells(model), marks);
            }
            if (command == Command::CloseBox || command == Command::Tab2 ||
                command == Command::FocusElsewhere) {
                EXPECT_EQ(p.shared.SetupModified, edited && can);
            }
            if (command == Command::CloseBox) {
                EXPECT_EQ(w.t.prompter.asked.size(), edited && can ? 1u : 0u) << "the closing asks to save";
            }
            w.linked.Settle();

            std::vector<std::string> texts = before.texts;
            texts[static_cast<size_t>(c.row * model.cols() + c.col)] = model.text(c.row, c.col);
            EXPECT_EQ(Texts(model), texts) << "no other cell changed";
            if (!edited) {
                EXPECT_EQ(model.text(c.row, c.col), before.cell);
            } else if (can && (c.col == 1 || c.col == 13)) {
                EXPECT_EQ(model.text(c.row, c.col), shown);
            } else {
                EXPECT_DOUBLE_EQ(LeadingNumber(model.text(c.row, c.col)), LeadingNumber(shown));
            }
            const std::vector<std::string> lines = HeldLines(p);
            for (size_t k = 0; k < lines.size(); ++k) {
                if (k == editedLine && edited) {
                    EXPECT_NE(lines[k], before.lines[k]) << "the edit was taken";
                } else {
                    EXPECT_EQ(lines[k], before.lines[k]) << "line " << k;
                }
            }
            // The second program's Write all leaves the table to the table's own Write.
            const bool writes = command == Command::WriteSelected || command == Command::TableWrite ||
                                (command == Command::ToolbarWrite && (can || &c.edition == &third));
            if (!before.device.empty()) {
                EXPECT_EQ(DeviceBytesOfCell(p, w.linked.device, can, c.row, c.col) != before.device,
                          writes && edited)
                    << "what the device holds for the cell";
            }
            if (const ParameterInfo* info = CanCellParameter(p, c.row, c.col);
                info && command == Command::WriteSelected) {
                // ":", the length, "00", the address, "00": a write of the cell's parameter.
                const std::string write =
                    ":" + HexByteOf(info->width) + "00" + HexByteOf(info->address) + "00";
                const std::vector<std::string>& taken = w.linked.device.records();
                const bool wrote = std::any_of(taken.begin() + static_cast<long>(recordsBefore), taken.end(),
                                               [&](const std::string& r) { return r.rfind(write, 0) == 0; });
                EXPECT_EQ(wrote, edited) << "the cell's write reached the device";
            }
            if (command == Command::ToolbarSave) {
                EXPECT_EQ(ReadFileBytes(file), WriteSetupFile(p, format))
                    << "the file holds what the window holds";
                EXPECT_EQ(ReadFileBytes(file) != fileBefore, edited) << "the file keeps the edit";
            }
            if (command != Command::FocusElsewhere) {
                EXPECT_FALSE(s.SaisieText.visible() || s.SaisieTextCan.visible())
                    << "no editor outlives the command";
            }
            if (s.loaded)
                s.Form_Unload();
        }
}

// A numeric cell given a text with no number in it, with real keys in its editor (or its menu's
// Delete), then Enter: no entry, not 0. The cell shows what it showed, it is not marked, nothing of
// the channels or tables changed, and "Write selected cells" then sends nothing for it. Both grids in
// both programs, against a linked device.
TEST(SetupKeys, ACellEntryWithNoNumberInItLeavesTheCellAsItWas) {
    struct Case : GridCellCase {
        const char* typed; // nullptr: the whole text chosen and deleted from the editor's menu
    };
    const Edition& third = ThirdGenerationEdition();
    const Edition& second = SecondGenerationEdition();
    const Case cases[] = {
        {"third", third, "QX3", "GrilleCan", 2, 3, "abc"},
        {"third", third, "QX3", "GrilleCan", 2, 5, ""},
        {"third", third, "QX3", "GrilleCan", 2, 6, "-"},
        {"third", third, "QX3", "GrilleCan", 2, 10, "."},
        {"third", third, "QX3", "GrilleCan", 2, 11, "  "},
        {"third", third, "QX3", "GrilleCan", 2, 12, "e5"},
        {"third", third, "QX3", "GrilleCan", 3, 4, nullptr},
        {"third", third, "QX3", "GrilleConversion", 3, 1, "abc"},
        {"third", third, "QX3", "GrilleConversion", 3, 2, ""},
        {"third", third, "QX3", "GrilleConversion", 4, 2, nullptr},
        {"third", third, "KMV", "GrilleCan", 5, 12, "abc"},
        {"third", third, "KMV", "GrilleConversion", 3, 2, "-"},
        {"third", third, "KMV", "GrilleConversion", 3, 1, nullptr},
        {"second", second, "QX2", "GrilleCan", 2, 4, "abc"},
        {"second", second, "QX2", "GrilleCan", 2, 9, ""},
        {"second", second, "QX2", "GrilleCan", 3, 7, nullptr},
        {"second", second, "QX2", "GrilleConversion", 3, 1, "."},
        {"second", second, "QX2", "GrilleConversion", 3, 2, "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + c.type + " " + c.grid + " (" + std::to_string(c.row) +
                     ", " + std::to_string(c.col) + ") " +
                     (c.typed ? "typed \"" + std::string(c.typed) + "\"" : std::string("menu Delete")));
        const bool can = std::string(c.grid) == "GrilleCan";
        test::SetupWindowOnDevice w(c.edition);
        ASSERT_TRUE(w.OpenRead(c.type));
        Program& p = w.p;
        VexiSetup& s = p.setup;
        p.shared.SetupModified = false;
        Grid& model = can ? s.GrilleCan : s.GrilleConversion;
        auto* grid = w.view->findChild<QTableWidget*>(QString::fromLatin1(c.grid));
        ASSERT_NE(grid, nullptr);
        const BeforeTheEntry before(p, model, w.linked.device, can, c.row, c.col);

        QLineEdit* editor = OpenEditor(grid, c.row, c.col, false);
        ASSERT_NE(editor, nullptr);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        if (!c.typed) {
            ChooseFromEditMenu(editor, QStringLiteral("Delete"));
        } else if (*c.typed) {
            Type(QString::fromLatin1(c.typed));
        } else {
            Press(Qt::Key_Backspace);
        }
        ASSERT_EQ(editor->text().toStdString(), c.typed ? c.typed : "");
        ASSERT_EQ(Keyboard(), editor);
        Press(Qt::Key_Return);

        EXPECT_FALSE(editor->isVisible());
        EXPECT_EQ(model.text(c.row, c.col), before.cell);
        EXPECT_EQ(grid->item(c.row, c.col)->text().toStdString(), before.cell)
            << "the cell shows what it showed";
        EXPECT_EQ(MarkedCells(model), before.marks) << "the cell is not marked";
        EXPECT_EQ(Texts(model), before.texts);
        EXPECT_EQ(HeldLines(p), before.lines) << "nothing of the channels or tables changed";
        EXPECT_FALSE(p.shared.SetupModified);

        const size_t recordsBefore = w.linked.device.records().size();
        ClickNamed(*w.view, "WriteCfg_selection");
        w.linked.Settle();
        if (const ParameterInfo* info = CanCellParameter(p, c.row, c.col)) {
            EXPECT_EQ(ParametersWritten(w.linked.device, recordsBefore).count(info->address), 0u)
                << "the cell's parameter was not written";
        }
        EXPECT_EQ(DeviceBytesOfCell(p, w.linked.device, can, c.row, c.col), before.device);
        s.Form_Unload();
    }
}

// Tab out of a cell editor takes the value and keeps the keyboard by its grid, in a window too small
// for all of its contents: from the table's editor it goes to the stop after the table grid, the one
// Tab on the grid itself goes to, and the window shows it; from the CAN grid's editor it stays on the
// CAN grid, which takes the keyboard back after every entry.
TEST(SetupKeys, TabOutOfACellEditorGoesOnFromItsGrid) {
    struct Case : GridCellCase {
        const char* typed;
    };
    const Case cases[] = {
        {"third", ThirdGenerationEdition(), "QX3", "GrilleConversion", 8, 2, "1234"},
        {"third", ThirdGenerationEdition(), "KMV", "GrilleConversion", 5, 1, "40"},
        {"second", SecondGenerationEdition(), "QX2", "GrilleConversion", 8, 2, "1234"},
        {"third", ThirdGenerationEdition(), "QX3", "GrilleCan", 2, 6, "67"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + c.type + " " + c.grid);
        OpenWindow w(c.edition, c.type);
        w.view->resize(1024, 768);
        QApplication::processEvents();
        VexiSetup& s = w.t.program.setup;
        const bool can = std::string(c.grid) == "GrilleCan";
        Grid& model = can ? s.GrilleCan : s.GrilleConversion;
        auto* grid = w.view->findChild<QTableWidget*>(QString::fromLatin1(c.grid));
        ASSERT_NE(grid, nullptr);
        // Where Tab on the grid goes.
        ClickCell(grid, c.row, c.col);
        Press(Qt::Key_Escape);
        ASSERT_EQ(Keyboard(), grid);
        Press(Qt::Key_Tab);
        QWidget* afterGrid = Keyboard();
        ASSERT_NE(afterGrid, grid);

        OpenEditor(grid, c.row, c.col, false);
        Type(QString::fromLatin1(c.typed));
        Press(Qt::Key_Tab);
        EXPECT_DOUBLE_EQ(LeadingNumber(model.text(c.row, c.col)), LeadingNumber(c.typed))
            << "the value was taken";
        QWidget* now = Keyboard();
        ASSERT_NE(now, nullptr);
        EXPECT_EQ(now, can ? static_cast<QWidget*>(grid) : afterGrid) << now->objectName().toStdString();
        QWidget* port = w.view->contents()->viewport();
        EXPECT_TRUE(port->rect().intersects(QRect(now->mapTo(port, QPoint(0, 0)), now->size())))
            << "the window shows the control with the keyboard";
    }
}

} // namespace
} // namespace vx
