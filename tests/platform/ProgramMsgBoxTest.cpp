// The program's message box: the title a box without one gets, and the answer code kept for later.
#include <gtest/gtest.h>

#include "support/TestProgram.h"

namespace vx {
namespace {

TEST(ProgramMsgBox, BoxWithoutATitleShowsTheProgramsName) {
    for (const Edition* e : {&ThirdGenerationEdition(), &SecondGenerationEdition()}) {
        test::TestProgram t(*e);
        t.program.MsgBox("Port closed", MsgButtons::Ok, MsgIcon::Exclamation);
        t.program.MsgBox("Save Data ?", MsgButtons::YesNo, MsgIcon::Question, "Save Data");
        ASSERT_EQ(t.prompter.asked.size(), 2u);
        EXPECT_EQ(t.prompter.asked[0].title, e->programName);
        EXPECT_EQ(t.prompter.asked[0].text, "Port closed");
        EXPECT_EQ(t.prompter.asked[0].icon, MsgIcon::Exclamation);
        EXPECT_EQ(t.prompter.asked[1].title, "Save Data");
        EXPECT_EQ(t.prompter.asked[1].buttons, MsgButtons::YesNo);
    }
}

TEST(ProgramMsgBox, AnswerIsKeptAsItsCode) {
    const std::pair<MsgAnswer, const char*> cases[] = {
        {MsgAnswer::Ok, "1"}, {MsgAnswer::Cancel, "2"}, {MsgAnswer::Yes, "6"}, {MsgAnswer::No, "7"}};
    test::TestProgram t;
    for (auto [answer, code] : cases) {
        t.prompter.script.push_back(answer);
        EXPECT_EQ(t.program.MsgBox("Continue ?", MsgButtons::YesNoCancel, MsgIcon::Question), answer);
        EXPECT_EQ(t.program.shared.MsgBoxAnswer, code);
    }
}

TEST(ProgramMsgBox, ABoxHeldBackIsClosedWithoutAChoiceForItsCallerAndInMsgBoxAnswer) {
    // A box of the kind of one already open, asked while a received byte is handled (MsgBox) or by
    // whatever opens boxes of a kind (MsgBoxOfKind), is not shown; the box before it was answered Yes.
    struct Case {
        const char* name;
        bool ofKind;
        MsgButtons buttons;
        const char* code;
    };
    const Case cases[] = {
        {"Yes No Cancel", false, MsgButtons::YesNoCancel, "2"},
        {"Yes No", false, MsgButtons::YesNo, "7"},
        {"OK", false, MsgButtons::Ok, "1"},
        {"Abort Retry Ignore", false, MsgButtons::AbortRetryIgnore, "3"},
        {"OK of a kind", true, MsgButtons::Ok, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestProgram t;
        Program& p = t.program;
        t.prompter.script = {MsgAnswer::Yes};
        p.MsgBox("Save data ?", MsgButtons::YesNo);
        ASSERT_EQ(p.shared.MsgBoxAnswer, "6");

        bool heldBack = false;
        std::string kept;
        t.prompter.whileOpen = [&] {
            if (heldBack)
                return;
            heldBack = true;
            const Program::DeviceDriven driven(p);
            if (c.ofKind) {
                EXPECT_FALSE(p.MsgBoxOfKind("ID Error", "ID too long", c.buttons, MsgIcon::None, "ID Error"));
            } else {
                const MsgAnswer returned = p.MsgBox("Data not saved", c.buttons);
                EXPECT_EQ(std::to_string(static_cast<int>(returned)), c.code);
            }
            kept = p.shared.MsgBoxAnswer;
        };
        if (c.ofKind)
            p.MsgBoxOfKind("ID Error", "ID too long", MsgButtons::Ok, MsgIcon::None, "ID Error");
        else
            p.MsgBox("Data not saved", MsgButtons::YesNoCancel);
        ASSERT_TRUE(heldBack);
        EXPECT_EQ(t.prompter.asked.size(), 2u); // the box before and the open one
        EXPECT_EQ(kept, c.code);
    }
}

} // namespace
} // namespace vx
