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

} // namespace
} // namespace vx
