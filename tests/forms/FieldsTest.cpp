// The field kinds: a handler runs on a real change only, the skin hears every change, option groups
// and timers keep their rules.
#include "forms/Fields.h"

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace vx {
namespace {

// One field of each kind, each counting its handler's runs and the skin's notifications.
struct Fields {
    TextBox text;
    ListBox list;
    CheckBox check;
    ScrollBar scroll;
    TabStrip tabs;
    Button button;
    MenuItem menu;
    ToolbarButton tool;
    ProgressBar progress;
    StatusPanel panel;
    Label label;
    int runs = 0;
    int notes = 0;

    // The items and tabs are set before the observers are attached, so setup adds no notes. Each
    // field's observer counts notes, and each field that has a handler shares the runs counter.
    Fields() {
        list.setItems({"QX3", "KMV", "GRV"});
        tabs.tabs = {"A", "B", "C"};
        // Every kind is reached through its Control base, which holds the observer.
        for (Control* c : std::initializer_list<Control*>{&text, &list, &check, &scroll, &tabs, &button,
                                                          &menu, &tool, &progress, &panel, &label})
            c->observer = [this] { ++notes; };
        auto count = [this] { ++runs; };
        text.onChange = count;
        list.onClick = count;
        check.onClick = count;
        scroll.onChange = count;
        tabs.onClick = count;
        button.onClick = count;
        menu.onClick = count;
        tool.onClick = count;
    }
};

// A case gives the handler runs and skin notifications expected after act runs on a freshly built
// Fields.
struct Case {
    const char* what;
    std::function<void(Fields&)> act;
    int runs;  // handler runs
    int notes; // skin notifications
};

TEST(Fields, HandlerRunsOnARealChangeOnly) {
    // From the cases, a fresh field holds empty text, check 0, scroll 0, selected tab 1, White
    // background and geometry 0,0,0,0. Setting these defaults again gives neither a run nor a
    // note. A list position of 3 on three items, or of -2, is ignored entirely. Clicks run the
    // handler without a note. After disabling, which gives one note, clicks do nothing.
    // setTextSilently, list text, highlights, progress, panel text, colours, caption and move give
    // a note only.
    const Case cases[] = {
        {"text changes", [](Fields& f) { f.text.setText("1"); }, 1, 1},
        {"same text", [](Fields& f) { f.text.setText(""); }, 0, 0},
        {"text set twice", [](Fields& f) { f.text.setText("a"), f.text.setText("a"); }, 1, 1},
        {"silent text", [](Fields& f) { f.text.setTextSilently("a"); }, 0, 1},
        {"list position", [](Fields& f) { f.list.setListIndex(1); }, 1, 1},
        {"same position", [](Fields& f) { f.list.setListIndex(1), f.list.setListIndex(1); }, 1, 1},
        {"position outside", [](Fields& f) { f.list.setListIndex(3); }, 0, 0},
        {"position below -1", [](Fields& f) { f.list.setListIndex(-2); }, 0, 0},
        {"combo text", [](Fields& f) { f.list.setText("GRV"); }, 0, 1},
        {"check", [](Fields& f) { f.check.setValue(1); }, 1, 1},
        {"check unchanged", [](Fields& f) { f.check.setValue(0); }, 0, 0},
        {"check greyed", [](Fields& f) { f.check.setValue(2); }, 1, 1},
        {"scroll", [](Fields& f) { f.scroll.setValue(10); }, 1, 1},
        {"scroll unchanged", [](Fields& f) { f.scroll.setValue(0); }, 0, 0},
        {"tab", [](Fields& f) { f.tabs.setSelected(2); }, 1, 1},
        {"same tab", [](Fields& f) { f.tabs.setSelected(1); }, 0, 0},
        {"tab highlight", [](Fields& f) { f.tabs.setHighlighted(3, true); }, 0, 1},
        {"button click", [](Fields& f) { f.button.click(); }, 1, 0},
        {"disabled button", [](Fields& f) { f.button.setEnabled(false), f.button.click(); }, 0, 1},
        {"menu click", [](Fields& f) { f.menu.click(); }, 1, 0},
        {"disabled menu", [](Fields& f) { f.menu.setEnabled(false), f.menu.click(); }, 0, 1},
        {"menu check", [](Fields& f) { f.menu.setChecked(true); }, 0, 1},
        {"tool click", [](Fields& f) { f.tool.click(); }, 1, 0},
        {"progress", [](Fields& f) { f.progress.setValue(50); }, 0, 1},
        {"panel text", [](Fields& f) { f.panel.setText("COM3 (/dev/ttyUSB2)"); }, 0, 1},
        {"same panel text", [](Fields& f) { f.panel.setText(""); }, 0, 0},
        {"back colour", [](Fields& f) { f.label.setBackColour(Bgr(255, 0, 0)); }, 0, 1},
        {"same back colour", [](Fields& f) { f.label.setBackColour(colours::White); }, 0, 0},
        {"caption",
         [](Fields& f) {
             // The literal is split so the \xBA escape does not take the following C as a hex
             // digit.
             f.label.setCaption("\xBA"
                                "C");
         },
         0, 1},
        {"move", [](Fields& f) { f.label.move(1, 2, 3, 4); }, 0, 1},
        {"move nowhere", [](Fields& f) { f.label.move(0, 0, 0, 0); }, 0, 0},
    };
    for (const auto& c : cases) {
        Fields f;
        // Both counters are reset, so only the effects of act are counted.
        f.runs = f.notes = 0;
        c.act(f);
        EXPECT_EQ(f.runs, c.runs) << c.what;
        EXPECT_EQ(f.notes, c.notes) << c.what;
    }
}

TEST(Fields, HandlerSeesTheNewValue) {
    ListBox list;
    list.setItems({"a", "b"});
    std::string seen;
    // The handler runs after the new index and text are stored, so reading text() inside it gives
    // "b".
    list.onClick = [&] { seen = list.text(); };
    list.setListIndex(1);
    EXPECT_EQ(seen, "b");
    EXPECT_EQ(list.listIndex(), 1);
}

TEST(TextBox, AppendAddsAtTheEndAndRunsTheHandler) {
    TextBox log;
    int runs = 0;
    std::string seen;
    size_t appendedSeen = 0;
    log.onChange = [&] {
        ++runs;
        seen = log.text();
    };
    // The observer reads appended() during the notification; it cannot be read usefully
    // afterwards, because appended() is back to 0 once the append call returns.
    log.observer = [&] { appendedSeen = log.appended(); };
    log.setText("12:00 start\r\n");
    // A plain setText reports 0 appended bytes.
    EXPECT_EQ(appendedSeen, 0u);
    log.appendText("12:01 \xBA ok\r\n");
    EXPECT_EQ(log.text(), "12:00 start\r\n12:01 \xBA ok\r\n");
    EXPECT_EQ(seen, log.text());
    EXPECT_EQ(runs, 2);
    // 12 is the byte length of the appended line: "12:01 " is 6 bytes, then one byte for \xBA, "
    // ok" is 3 and CRLF is 2.
    EXPECT_EQ(appendedSeen, 12u); // the observer is told how much is new
    EXPECT_EQ(log.appended(), 0u);
    // Appending an empty string changes nothing and runs no handler.
    log.appendText("");
    EXPECT_EQ(runs, 2);
}

// The word stays the field's value only while the field holds the text it was shown with: any text put
// there since, the same text too, makes the field's text its only value.
TEST(WordTextBox, TheWordGoesWithTheTextItWasShownWith) {
    struct Case {
        const char* name;
        std::function<void(WordTextBox&)> after;
        std::optional<std::uint32_t> word;
    };
    // The word survives a colour change. Any setText or typing drops it, even when the text is
    // identical, and a new showWord replaces it.
    const Case cases[] = {
        {"nothing", [](WordTextBox&) {}, 0x9C40},
        {"a colour", [](WordTextBox& f) { f.setBackColour(0xC0C0FF); }, 0x9C40},
        {"the same text again", [](WordTextBox& f) { f.setText("-25536"); }, std::nullopt},
        {"typed", [](WordTextBox& f) { f.typeText("-2553"); }, std::nullopt},
        {"typed back as it was", [](WordTextBox& f) { f.typeText("-2553"), f.typeText("-25536"); },
         std::nullopt},
        {"a word again", [](WordTextBox& f) { f.showWord(7, " 7"); }, 7},
    };
    for (const Case& c : cases) {
        WordTextBox field;
        EXPECT_EQ(field.wordShown(), std::nullopt);
        field.showWord(0x9C40, "-25536");
        c.after(field);
        EXPECT_EQ(field.wordShown(), c.word) << c.name;
    }
}

TEST(ListBox, TextSelectsTheFirstMatchingItem) {
    ListBox list;
    list.setItems({"x", "y", "x"});
    list.setText("x");
    // Of the two items that match, the first one, at index 0, is chosen.
    EXPECT_EQ(list.listIndex(), 0);
    list.setText("free text");
    // Text that matches no item sets the position to -1 and is kept as free text.
    EXPECT_EQ(list.listIndex(), -1);
    EXPECT_EQ(list.text(), "free text");
}

TEST(ListBox, ShorterListDropsAPositionPastItsEnd) {
    ListBox list;
    list.setItems({"a", "b", "c"});
    list.setListIndex(2);
    list.setItems({"a"});
    // Position 2 no longer exists in a one-item list, so the position becomes -1 and the text is
    // cleared.
    EXPECT_EQ(list.listIndex(), -1);
    EXPECT_EQ(list.text(), "");
}

TEST(OptionButton, TrueAlwaysRunsAndClearsTheGroup) {
    OptionGroup group;
    OptionButton a, b, c;
    int runsA = 0, runsB = 0, runsC = 0, notesA = 0;
    a.join(group), b.join(group), c.join(group);
    a.onClick = [&] { ++runsA; };
    b.onClick = [&] { ++runsB; };
    c.onClick = [&] { ++runsC; };
    a.observer = [&] { ++notesA; };

    a.setValue(true);
    EXPECT_TRUE(a.value());
    EXPECT_EQ(runsA, 1);
    a.setValue(true); // already set: runs again, as a click on a set button does
    EXPECT_EQ(runsA, 2);
    // The repeated setValue(true) runs the handler but sends no note, because the value did not
    // change.
    EXPECT_EQ(notesA, 1);

    b.setValue(true);
    EXPECT_FALSE(a.value());
    EXPECT_TRUE(b.value());
    EXPECT_FALSE(c.value());
    EXPECT_EQ(runsA, 2); // cleared without running its handler
    EXPECT_EQ(runsB, 1);
    // Clearing a sends it a note, its second, but does not run its handler.
    EXPECT_EQ(notesA, 2);

    // Setting b to false clears it without running a handler, and does not set any other button in
    // the group.
    b.setValue(false);
    EXPECT_FALSE(b.value());
    EXPECT_EQ(runsB, 1);
    EXPECT_EQ(runsC, 0);
}

TEST(TimerField, DropsATickThatArrivesWhileTheLastOneRuns) {
    TimerField t;
    t.setInterval(100);
    int ticks = 0;
    t.onTick = [&] {
        ++ticks;
        // This nested fire arrives while the tick is still running, so it is dropped and ticks
        // stays at 1.
        t.fire(); // a message box's loop delivering the next tick
        EXPECT_TRUE(t.running());
    };
    t.fire();
    EXPECT_EQ(ticks, 1);
    // The running flag is cleared once the tick returns, so the next fire is delivered.
    EXPECT_FALSE(t.running());
    t.fire();
    EXPECT_EQ(ticks, 2);
}

TEST(TimerField, StoppedTimerDoesNotTick) {
    TimerField t;
    int ticks = 0;
    t.onTick = [&] { ++ticks; };
    // A stopped timer drops every fire until start is called.
    t.stop();
    t.fire();
    EXPECT_EQ(ticks, 0);
    t.start();
    t.fire();
    EXPECT_EQ(ticks, 1);
}

TEST(TimerField, SameIntervalDoesNotRestart) {
    TimerField t;
    int notes = 0;
    t.observer = [&] { ++notes; };
    t.setInterval(250);
    // generation counts restarts. A call that changes nothing leaves both the generation and the
    // notes unchanged.
    unsigned gen = t.generation();
    EXPECT_EQ(notes, 1);
    t.setInterval(250);
    EXPECT_EQ(notes, 1);
    EXPECT_EQ(t.generation(), gen);
    t.start(); // an explicit start restarts even when already running
    EXPECT_EQ(notes, 2);
    EXPECT_EQ(t.generation(), gen + 1);
}

TEST(TimerField, TickThrowingStillEndsTheRun) {
    TimerField t;
    t.onTick = [] { throw std::runtime_error("handler failed"); };
    EXPECT_THROW(t.fire(), std::runtime_error);
    // running is cleared even when onTick throws, so a failing handler does not block later ticks.
    EXPECT_FALSE(t.running());
}

TEST(Grid, CellsKeepTheirPlaceWhenTheGridGrows) {
    Grid g;
    g.resize(2, 2);
    g.setText(0, 1, "B");
    g.setText(1, 0, "C");
    g.setCellColour(1, 1, Bgr(0, 255, 0));
    // Cells keep their row and column, not their position in a flat list, and the new cells are
    // empty.
    g.resize(3, 4);
    EXPECT_EQ(g.text(0, 1), "B");
    EXPECT_EQ(g.text(1, 0), "C");
    EXPECT_EQ(g.cellColour(1, 1), Bgr(0, 255, 0));
    EXPECT_EQ(g.text(0, 2), "");
    g.resize(1, 2);
    EXPECT_EQ(g.text(0, 1), "B");
    // Shrinking to one row drops row 1, so reading that cell gives an empty string.
    EXPECT_EQ(g.text(1, 0), ""); // gone with its row
}

TEST(Grid, OutsideCellsReadEmptyAndIgnoreWrites) {
    Grid g;
    g.resize(2, 2);
    std::vector<std::pair<int, int>> seen;
    g.cellObserver = [&](int r, int c) { seen.emplace_back(r, c); };
    // Each of the four cases has one coordinate out of range by one, on either side of a 2x2 grid.
    for (auto [r, c] : {std::pair{-1, 0}, {0, -1}, {2, 0}, {0, 2}}) {
        g.setText(r, c, "x");
        g.setCellColour(r, c, 1);
        EXPECT_EQ(g.text(r, c), "");
    }
    // Writes outside the grid are ignored and do not call cellObserver.
    EXPECT_TRUE(seen.empty());
    g.setText(1, 1, "in");
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{1, 1}}));
}

TEST(Colour, BgrPutsRedInTheLowByte) {
    EXPECT_EQ(Bgr(255, 0, 0), 0x0000FFu);
    EXPECT_EQ(Bgr(0, 0, 255), 0xFF0000u);
    // Red goes in the low byte, green in the middle and blue in the high byte: 0x12, 0x34, 0x56
    // pack to 0x563412.
    EXPECT_EQ(Bgr(0x12, 0x34, 0x56), 0x563412u);
}

} // namespace
} // namespace vx
