// The service log: a line for each kind of link event, the start, stop and clear buttons, and the
// bound that keeps its newest lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "link/LinkFixture.h"

namespace vx::test {
namespace {

class HyperLogTest : public LinkFixture {
public:
    // The event table's actions reach the fixture through these.
    using LinkFixture::p;
    using LinkFixture::Receive;

protected:
    // The log takes nothing while the service window is hidden, as the test below finds, so each
    // test starts with the window shown.
    HyperLogTest() { ShowService(); }
    HyperUser& h() { return p().hyper; }
};

struct EventCase {
    const char* name;
    std::function<void(HyperLogTest&)> act;
    std::string line;
};

TEST_F(HyperLogTest, EveryKindOfLinkEventWritesItsLine) {
    Linked();
    const std::string live = MakeRecord(0x13, 0x0501, Words({0, 1000, 0, 0}));
    // The cases run in order on one fixture, so the record written is the one the first case
    // queued. 0xFA is 250, printed after the text.
    const std::vector<EventCase> cases{
        {"a record queued", [](HyperLogTest& f) { QueueRecord(f.p(), ":00000015EB"); },
         "Put in buffer VB6 :00000015EB\r\n"},
        {"a record written", [](HyperLogTest& f) { SendNextRecord(f.p()); },
         "Put in buffer PC :00000015EB\r\n"},
        {"an XON", [](HyperLogTest& f) { f.Receive("\x11"); }, "TxON re\xE7u\r\n"},
        {"an XON inside a record", [](HyperLogTest& f) { f.Receive(":0000\x11"); },
         "Xon pendant trame : :0000\r\nTxON re\xE7u\r\n"},
        {"0xC3", [](HyperLogTest& f) { f.Receive("\xC3"); }, "Checksum error\r\n"},
        {"0xC6", [](HyperLogTest& f) { f.Receive("\xC6"); }, "Blank error\r\n"},
        {"0xCC", [](HyperLogTest& f) { f.Receive("\xCC"); }, "Verify error\r\n"},
        {"0xD8", [](HyperLogTest& f) { f.Receive("\xD8"); }, "OverRun error\r\n"},
        {"0xF0", [](HyperLogTest& f) { f.Receive("\xF0"); }, "Firmware checksum error\r\n"},
        {"0xFA", [](HyperLogTest& f) { f.Receive("\xFA"); }, "Udate successful :  250\r\n"},
        {"0x88", [](HyperLogTest& f) { f.Receive("\x88"); }, "Checksum programme zone error\r\n"},
        {"a bad checksum", [](HyperLogTest& f) { f.Receive(":00000015EC"); }, "Chksum error EC<>EB\r\n"},
        {"a lost frame",
         [live](HyperLogTest& f) {
             // The expected text starts with the previous data frame's text, then the lost-frame
             // line carrying the counter 2 set here, and ends with the received record.
             f.p().link.LastFrameCounter = 2;
             f.p().link.LastDataFrameText = ":LAST";
             f.Receive(live);
         },
         ":LAST\r\nTrame perdu : 5- 2-" + live + "\r\n"},
    };
    for (const EventCase& c : cases) {
        // Each case starts outside a frame and with an empty log, so only its own line is
        // compared. The XON-inside-a-record case leaves a frame begun.
        p().link.FrameIdle = true;
        h().W_Log.setText("");
        c.act(*this);
        EXPECT_EQ(h().W_Log.text(), c.line) << c.name;
    }
}

TEST_F(HyperLogTest, HiddenOrStoppedItTakesNothing) {
    // While the window is hidden, neither a queued record nor a received XON is logged. While
    // stopped, a queued record is dropped rather than held for the restart.
    h().Hide();
    QueueRecord(p(), ":00000015EB");
    Receive("\x11");
    EXPECT_EQ(h().W_Log.text(), "");

    h().Show();
    h().StopWlog.click();
    QueueRecord(p(), ":00000015EB");
    EXPECT_EQ(h().W_Log.text(), "");
    h().StartWlog.click();
    Receive("\x11");
    EXPECT_EQ(h().W_Log.text(), "TxON re\xE7u\r\n") << "nothing from the stopped period";
}

TEST_F(HyperLogTest, ClearLeavesNewAndTheNextTextFollowsOnItsLine) {
    // Clearing leaves the bare text new with no line end, so the next append runs on after it,
    // giving newtwo.
    h().AppendHyperLog("one\r\n");
    h().ClearWlog.click();
    EXPECT_EQ(h().W_Log.text(), "new");
    h().AppendHyperLog("two\r\n");
    h().AppendHyperLog("three\r\n");
    EXPECT_EQ(h().W_Log.text(), "newtwo\r\nthree\r\n");
    EXPECT_TRUE(h().WlogRunning) << "clearing does not stop the log";
}

TEST_F(HyperLogTest, ALoadedWindowStartsWithTheDesignText) {
    h().Form_Unload();
    h().Form_Load();
    EXPECT_EQ(h().W_Log.text(), "Log window\r\n");
    h().AppendHyperLog("x\r\n");
    EXPECT_EQ(h().W_Log.text(), "Log window\r\nx\r\n");
}

TEST_F(HyperLogTest, TheLogKeepsItsNewestLines) {
    // lines counts LF characters only, which gives one per line for the CR LF text appended here.
    auto line = [](size_t n) { return "line " + std::to_string(n) + "\r\n"; };
    auto lines = [](const std::string& t) {
        return static_cast<size_t>(std::count(t.begin(), t.end(), '\n'));
    };
    size_t appendsSeen = 0;
    h().W_Log.observer = [&] { appendsSeen += h().W_Log.appended() > 0 ? 1 : 0; };
    // Three times the bound plus 17 forces several trims. The count is checked on every seventh
    // append and on the three appends from each multiple of kLogMaxLines.
    const size_t total = 3 * HyperUser::kLogMaxLines + 17;
    for (size_t n = 1; n <= total; ++n) {
        h().AppendHyperLog(line(n));
        if (n % 7 == 0 || n % HyperUser::kLogMaxLines < 3) { // counting every time would be slow
            ASSERT_LT(lines(h().W_Log.text()), HyperUser::kLogMaxLines) << n;
        }
    }
    const std::string& text = h().W_Log.text();
    EXPECT_GE(lines(text), HyperUser::kLogKeepLines);
    EXPECT_EQ(text.substr(text.size() - line(total).size()), line(total)) << "the newest line is kept";
    // What is kept is a run of whole lines ending with the newest.
    size_t first = total - lines(text) + 1;
    EXPECT_EQ(text.rfind(line(first), 0), 0u);
    EXPECT_EQ(appendsSeen, total) << "every text reached the skin as an append of its own";

    // A log replaced from outside is counted again before it is bounded.
    h().W_Log.setText(std::string(HyperUser::kLogMaxLines - 1, '\n'));
    // The text set holds kLogMaxLines - 1 line ends. This append makes kLogMaxLines, which reaches
    // the bound and trims to kLogKeepLines, leaving the new line last.
    h().AppendHyperLog("last\r\n");
    EXPECT_EQ(lines(h().W_Log.text()), HyperUser::kLogKeepLines);
    EXPECT_EQ(h().W_Log.text().substr(h().W_Log.text().size() - 6), "last\r\n");
}

TEST(TextBoxDropLines, DropsWholeLinesAndSaysHowMany) {
    TextBox box;
    box.setText("a\nb\r\nc");
    size_t seen = 0;
    int changes = 0;
    box.observer = [&] { seen = box.droppedLines(); };
    box.onChange = [&] { ++changes; };
    EXPECT_EQ(box.dropLines(1), 1u);
    EXPECT_EQ(box.text(), "b\r\nc");
    EXPECT_EQ(seen, 1u);
    EXPECT_EQ(box.droppedLines(), 0u) << "only while the skin mirrors the change";
    // Of five lines asked, only b\r\n goes. The third call drops nothing and fires no onChange, so
    // changes stays at 2.
    EXPECT_EQ(box.dropLines(5), 1u) << "the last line has no end: it stays";
    EXPECT_EQ(box.text(), "c");
    EXPECT_EQ(box.dropLines(1), 0u);
    EXPECT_EQ(changes, 2);
}

TEST(TextBoxDropLines, CountsLinesAsAPlainTextBoxShowsThem) {
    // CR LF, a lone CR and a lone LF each end one line.
    const std::pair<const char*, const char*> cases[] = {
        {"Xon pendant trame : :01\r28\r\nnext", "28\r\nnext"},
        {"a\r\r\nnext", "\r\nnext"},
        {"a\n\rnext", "\rnext"},
        {"a\r\nnext", "next"},
    };
    // In a\r\r\n the lone CR ends a, leaving \r\nnext. In a\n\r the LF ends a, and the CR begins
    // what is left.
    for (auto [text, left] : cases) {
        TextBox box;
        box.setText(text);
        EXPECT_EQ(box.dropLines(1), 1u) << text;
        EXPECT_EQ(box.text(), left) << text;
    }
    // CR, CR LF and LF each count once, giving 3. From index 2, the LF belongs to the CR at index
    // 1, so only the end after b counts.
    EXPECT_EQ(CountLineEnds("a\rb\r\nc\nd"), 3u);
    EXPECT_EQ(CountLineEnds("a\r\nb\r\n", 2), 1u) << "the LF of a CR before the start is that CR's";
}

} // namespace
} // namespace vx::test
