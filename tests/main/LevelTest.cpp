// User levels and the level-code dialog.
#include "MainFixture.h"

#include "chart/Chart.h"

namespace vx::test {
namespace {

// The fixture loads the form, fixes the user code id and empties the transmit ring, so queued()
// holds only the records the level change adds.
class LevelTest : public MainTest {
protected:
    LevelTest() {
        m.Form_Load();
        p.shared.UserCodeId = 1234;
        while (!queued().empty())
            EmptyRing(p);
    }
    // Chooses a Level item and types the code into the dialog while it is shown.
    void choose(MenuItem& item, const std::string& code, int keyCode = 13) {
        host.onShow[WindowId::LevelCode] = [this, code, keyCode] {
            shownCaption = m.SaisieCode.window.caption();
            shownPassword = m.SaisieCode.passwordChar;
            m.SaisieCode.Code.setText(code);
            m.SaisieCode.Code_KeyPress(keyCode);
        };
        item.click();
    }
    std::string codeFor(int level) const {
        const Edition& e = p.edition;
        // The code is (1234 × 31 + key × level) mod 100000. With 1234 × 31 = 38254, Expert's code
        // is (38254 + 3 × key) mod 100000.
        return std::to_string((1234L * 31 + static_cast<long>(e.levelCodeKey) * level) % 100000);
    }
    std::string shownCaption;
    char shownPassword = 0;
};

TEST_F(LevelTest, ExpertWithTheRightCode) {
    p.shared.UserLevel = 1;
    choose(m.NiveauExpert, codeFor(3));
    EXPECT_EQ(shownCaption, "User Code");
    // Expert's code is typed as plain text, while Master's is masked with 'X'.
    EXPECT_EQ(shownPassword, 0);
    auto records = queued();
    // The first record asks for the user code id from the device serial + 0x1000. The last one is
    // the level write, which ends differently for Basic.
    ASSERT_EQ(records.size(), 3u);
    TestProgram reference;
    RequestMemoryBlock(reference.program, static_cast<int>(p.link.identity().DeviceSerial + 0x1000), 2);
    EXPECT_EQ(records[0], reference.program.link.ring.slot(0)) << "user code id request";
    EXPECT_EQ(records[1], ":0200000400F00A");
    EXPECT_EQ(records[2], ":0100100003EC");
    EXPECT_EQ(p.shared.UserLevel, 3);
    EXPECT_EQ(m.Panel(4).text(), "User level : Expert");
    EXPECT_FALSE(p.hyper.isVisible());
    EXPECT_FALSE(m.SaisieCode.loaded);
    EXPECT_TRUE(tp.prompter.asked.empty());
}

TEST_F(LevelTest, BasicWritesLevelOne) {
    choose(m.NiveauBasic, codeFor(1));
    auto records = queued();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back(), ":0100100001EE");
    EXPECT_EQ(p.shared.UserLevel, 1);
    EXPECT_EQ(m.Panel(4).text(), "User level : Basic");
}

TEST_F(LevelTest, MasterWithTheRightCode) {
    choose(m.NiveauHyperUser, std::to_string(p.edition.masterCode));
    EXPECT_EQ(shownPassword, 'X');
    EXPECT_EQ(p.shared.UserLevel, 4);
    auto records = queued();
    ASSERT_EQ(records.size(), 1u) << "only the id request";
    EXPECT_TRUE(p.hyper.isVisible());
    // Master starts a recording without any question here, so only pause and stop stay enabled.
    EXPECT_FALSE(m.ToolbarKey("Start_Record")->enabled());
    EXPECT_TRUE(m.ToolbarKey("Pause_Record")->enabled());
    EXPECT_TRUE(m.ToolbarKey("Stop_Record")->enabled());
    EXPECT_EQ(m.Panel(4).text(), "User level : Master");
}

// Master shows the record buttons recording before its start asks; a start cancelled at its question
// leaves them, and the data commands, as the recording stands.
TEST_F(LevelTest, MasterWhoseStartIsCancelledShowsTheRecordingAsItStands) {
    struct Case {
        const char* name;
        bool stoppedBefore;
        bool fileOpened;
    };
    const Case cases[] = {
        {"unsaved samples after Stop", true, false},
        {"a file opened after Stop", true, true},
        {"a file opened while recording", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One fixture runs all the cases, so the flags and the Expert level are reset on each
        // pass.
        p.chart.DataNotSaved = p.chart.DataFileOpened = false;
        p.shared.UserLevel = 3;
        m.ApplyUserLevel();
        if (c.stoppedBefore)
            StopRecording(p);
        // With no file opened, the case stands for samples that have not been saved.
        p.chart.DataNotSaved = !c.fileOpened;
        p.chart.DataFileOpened = c.fileOpened;
        struct Shown {
            bool start, pause, stop, save;
            int startImage;
            bool operator==(const Shown&) const = default;
        };
        auto shown = [this] {
            return Shown{m.ToolbarKey("Start_Record")->enabled(), m.ToolbarKey("Pause_Record")->enabled(),
                         m.ToolbarKey("Stop_Record")->enabled(), m.DataSave.enabled(),
                         m.ToolbarKey("Start_Record")->image()};
        };
        const Shown before = shown();
        tp.prompter.asked.clear();
        // The start asks exactly one question, and Cancel answers it.
        tp.prompter.script = {MsgAnswer::Cancel};
        choose(m.NiveauHyperUser, std::to_string(p.edition.masterCode));
        ASSERT_EQ(tp.prompter.asked.size(), 1u);
        EXPECT_EQ(p.shared.UserLevel, 4);
        // Cancelling keeps any recording running and leaves a stopped one stopped.
        EXPECT_EQ(p.chart.Recording, !c.stoppedBefore);
        EXPECT_TRUE(shown() == before);
        EXPECT_EQ(m.ToolbarKey("Start_Record")->enabled(), c.stoppedBefore);
        EXPECT_EQ(m.ToolbarKey("Stop_Record")->enabled(), !c.stoppedBefore);
    }
}

TEST_F(LevelTest, WrongCodeKeepsTheLevelTwiceAlike) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        // One more than the right code, wrapped at 100000. Clearing the panel first shows that a
        // wrong code writes the current level's text again.
        std::string wrong = std::to_string((std::stol(codeFor(3)) + 1) % 100000);
        m.Panel(4).setText("");
        choose(m.NiveauExpert, wrong);
        EXPECT_EQ(p.shared.UserLevel, 3);
        EXPECT_EQ(m.Panel(4).text(), "User level : Expert") << "the current level is applied again";
        EXPECT_FALSE(m.SaisieCode.loaded);
    }
    // Each failure gives one "Wrong Code" message.
    ASSERT_EQ(tp.prompter.asked.size(), 2u);
    EXPECT_EQ(tp.prompter.asked[0].text, "Wrong Code");
    // The right code is still the same one after two failures.
    choose(m.NiveauBasic, codeFor(1));
    EXPECT_EQ(p.shared.UserLevel, 1);
}

TEST_F(LevelTest, WrongMasterCodeLeavesTheLevel) {
    choose(m.NiveauHyperUser, std::to_string(p.edition.masterCode + 1));
    // The level after Form_Load, 3, stays as it was.
    EXPECT_EQ(p.shared.UserLevel, 3);
    EXPECT_FALSE(p.hyper.isVisible());
    EXPECT_EQ(tp.prompter.asked.size(), 1u);
}

TEST_F(LevelTest, EscapeClosesWithoutCheck) {
    choose(m.NiveauExpert, codeFor(3), 27);
    EXPECT_TRUE(tp.prompter.asked.empty());
    EXPECT_FALSE(m.SaisieCode.loaded);
    EXPECT_EQ(queued().size(), 1u) << "only the id request";
    ASSERT_FALSE(host.calls.empty());
    EXPECT_EQ(host.calls.back().what, "close");
}

TEST_F(LevelTest, TypedTextIsReadAsItsLeadingNumber) {
    // Leading spaces are skipped, and the letters after the number are ignored.
    choose(m.NiveauExpert, " " + codeFor(3) + "abc");
    EXPECT_EQ(p.shared.UserLevel, 3);
    EXPECT_TRUE(tp.prompter.asked.empty());
}

TEST_F(LevelTest, ACodeWithNoNumberIsWrongEvenWhereTheCodeIsZero) {
    // A user code id whose Expert code is 0.
    p.shared.UserCodeId = 0;
    // This finds the smallest id whose Expert code is 0. A text with no number would pass if it
    // were read as 0.
    while ((static_cast<long>(p.shared.UserCodeId) * 31 + static_cast<long>(p.edition.levelCodeKey) * 3) %
               100000 !=
           0)
        ++p.shared.UserCodeId;
    p.shared.UserLevel = 1;
    for (const char* typed : {"", " ", "abc", "-"}) {
        SCOPED_TRACE(std::string("typed \"") + typed + "\"");
        tp.prompter.asked.clear();
        while (!queued().empty())
            EmptyRing(p);
        choose(m.NiveauExpert, typed);
        EXPECT_EQ(p.shared.UserLevel, 1);
        ASSERT_EQ(tp.prompter.asked.size(), 1u);
        EXPECT_EQ(tp.prompter.asked[0].text, "Wrong Code");
        EXPECT_EQ(queued().size(), 1u) << "only the id request";
    }
    // Only a typed "0" is accepted.
    choose(m.NiveauExpert, "0");
    EXPECT_EQ(p.shared.UserLevel, 3);
}

TEST_F(LevelTest, SecondEditionWritesTheLevelAtItsOwnAddress) {
    TestProgram second(SecondGenerationEdition());
    Program& q = second.program;
    q.shared.UserCodeId = 1234;
    // Setting the requested level directly and loading the dialog skips the menu.
    q.main.RequestedLevel = 1;
    q.main.SaisieCode.Form_Load();
    q.main.SaisieCode.Code.setText(
        std::to_string((1234L * 31 + static_cast<long>(q.edition.levelCodeKey)) % 100000));
    q.main.SaisieCode.Valide_Code.click();
    const TransmitRing& r = q.link.ring;
    // The newest record sits one slot before the write index, wrapping to kSlots - 1 when that
    // index is 0. The second edition writes Basic as ":01000A0001F4", where the third writes
    // ":0100100001EE".
    EXPECT_EQ(r.slot((r.writeIndex() + TransmitRing::kSlots - 1) % TransmitRing::kSlots), ":01000A0001F4");
}

} // namespace
} // namespace vx::test
