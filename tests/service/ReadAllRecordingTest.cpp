// The service window's READ ALL at Master level after the recording was stopped: the device reports
// the level twice, and each report starts the recording again with its question about the samples
// held. The reports that arrive while the user is still being asked (by that question, by the Save As
// it runs, or by the user's own New) decide nothing for the user.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/TextFile.h"
#include "chart/ChartTestSupport.h"
#include "support/FileContent.h"
#include "support/LinkedSimDevice.h"
#include "support/TempDir.h"

namespace vx {
namespace {

const std::string kUnsaved = "Data not saved. Do you want to save data?";
const std::string kLevelRead = ":00011010DF";

// Where the user stands when the rest of the device's replies come in: the first level report's
// question, the Save As dialog its Yes opens, or the question of New chosen before any reply came.
enum class RepliesArrive { WhileAsked, WhileSaveAsDialogIsOpen, WhileNewAsks };

// What the program holds at the moment the replies have all been handled.
struct Behind {
    bool repliesStillToCome = false; // when the question or dialog opened
    bool repliesAllHandled = false;
    long levelReads = 0; // since READ ALL, as the device took them
    size_t questions = 0;
    size_t saveDialogs = 0;
    bool recording = false;
    bool unsaved = false;
    long samples = 0;
};

class ReadAllAfterStop {
public:
    // Between the device's steps the event loop runs what was left for it: the start that a level
    // report set off asks there.
    ReadAllAfterStop() : linked(t, [this] { t.deferred.runAll(); }) {
        linked.device.setDeviceCode("QX3");
        linked.device.setConfigBytes(0x10, {4}); // the device keeps the Master level
        t.program.hyper.Form_Load();
    }

    void Run(int ms) {
        for (int k = 0; k < ms / 5; ++k)
            linked.Step(5);
    }
    void Click(int toolbarPosition) { t.program.main.ToolbarButtonAt(toolbarPosition).click(); }
    Behind Now(bool stillToCome, size_t recordsBefore) const {
        const Program& p = t.program;
        const std::vector<std::string>& taken = linked.device.records();
        return {stillToCome,
                QueueIsEmpty(p),
                std::count(taken.begin() + static_cast<long>(recordsBefore), taken.end(), kLevelRead),
                t.prompter.asked.size(),
                t.files.saved.size(),
                p.chart.Recording,
                p.chart.DataNotSaved,
                p.chart.SampleCount};
    }

    test::ChartProgram t;
    test::LinkedSimDevice linked;
    test::TempDir dir;
};

constexpr int kStart = 6, kStop = 8;

struct Case {
    const char* name;
    MsgAnswer previous; // the answer of the box before READ ALL
    const char* previousCode;
    RepliesArrive at;
};

// Master level, live data recorded, then an earlier Stop and Start answered `previous`; a second
// recording stopped, then READ ALL, whose level reports arrive where the case says and whose question
// the user answers Yes.
void ReadAllBehindTheQuestion(const Case& c) {
    ReadAllAfterStop r;
    Program& p = r.t.program;
    ASSERT_TRUE(r.linked.Link());
    ASSERT_EQ(p.shared.UserLevel, 4);
    ASSERT_TRUE(p.chart.Recording);
    p.main.Boutton_Frame.click(); // live data
    r.Run(200);

    // An earlier round: Stop, then Start asks about what was recorded and gets the previous answer.
    r.Click(kStop);
    r.t.prompter.script = {c.previous};
    if (c.previous == MsgAnswer::Yes)
        r.t.files.saveAnswers = {r.dir.file("earlier.DA1")};
    r.Click(kStart);
    ASSERT_EQ(p.shared.MsgBoxAnswer, c.previousCode);
    ASSERT_TRUE(p.chart.Recording);
    ASSERT_EQ(p.chart.SampleCount, 0);

    // The recording that matters, stopped.
    r.Run(400);
    r.Click(kStop);
    const long recorded = p.chart.SampleCount;
    ASSERT_GT(recorded, 10);
    const std::vector<SampleRecord> samples(p.chart.Samples.begin(), p.chart.Samples.begin() + recorded);

    const size_t questionsBefore = r.t.prompter.asked.size();
    const size_t saveDialogsBefore = r.t.files.saved.size();
    const size_t recordsBefore = r.linked.device.records().size();
    std::optional<Behind> behind;
    auto deliverTheRest = [&] {
        if (behind)
            return;
        const bool stillToCome = !QueueIsEmpty(p);
        behind = Behind{};
        r.linked.Settle();
        *behind = r.Now(stillToCome, recordsBefore);
    };
    if (c.at == RepliesArrive::WhileSaveAsDialogIsOpen)
        r.t.files.whileOpen = deliverTheRest;
    else
        r.t.prompter.whileOpen = deliverTheRest;
    r.t.prompter.script = {MsgAnswer::Yes};
    r.t.files.saveAnswers = {r.dir.file("kept.DA1")};

    p.hyper.Read_All.click();
    if (c.at == RepliesArrive::WhileNewAsks)
        p.main.DataNew.click();
    r.linked.Settle();

    ASSERT_TRUE(behind) << "the question was not asked";
    EXPECT_TRUE(behind->repliesStillToCome);
    EXPECT_TRUE(behind->repliesAllHandled);
    EXPECT_EQ(behind->levelReads, 2);
    // Behind the open question or dialog, no second question or Save As, and the samples held,
    // the unsaved mark and the stopped recording stay as they were.
    EXPECT_EQ(behind->questions, questionsBefore + 1);
    const size_t openSaveDialogs = c.at == RepliesArrive::WhileSaveAsDialogIsOpen ? 1 : 0;
    EXPECT_EQ(behind->saveDialogs, saveDialogsBefore + openSaveDialogs);
    EXPECT_FALSE(behind->recording);
    EXPECT_TRUE(behind->unsaved);
    EXPECT_EQ(behind->samples, recorded);
    if (c.at == RepliesArrive::WhileNewAsks) {
        // Both reports met the open question of their kind, were answered Cancel and went no further.
        EXPECT_NE(p.hyper.W_Log.text().find("Not shown, the same box is open: " + kUnsaved),
                  std::string::npos);
    }

    // The user's Yes saved exactly what was recorded before Stop; the start (not New) then records.
    ASSERT_EQ(r.t.prompter.asked.size(), questionsBefore + 1);
    EXPECT_EQ(r.t.prompter.asked.back().text, kUnsaved);
    EXPECT_EQ(r.t.files.saved.size(), saveDialogsBefore + 1);
    EXPECT_EQ(p.chart.Recording, c.at != RepliesArrive::WhileNewAsks);
    std::optional<std::string> saved = ReadFileBytes(r.dir.file("kept.DA1"));
    ASSERT_TRUE(saved);
    test::ChartProgram reader;
    const DataFileReadResult read = ReadDataFile(reader.program, *saved);
    EXPECT_EQ(read.status, DataFileStatus::Complete);
    ASSERT_EQ(reader.program.chart.SampleCount, recorded);
    const std::vector<SampleRecord> readBack(reader.program.chart.Samples.begin(),
                                             reader.program.chart.Samples.begin() + recorded);
    EXPECT_EQ(readBack, samples);
}

TEST(ReadAllAfterStop, LevelReportsBehindTheUnsavedSamplesQuestionDecideNothing) {
    const Case cases[] = {
        {"previous No, replies while asked", MsgAnswer::No, "7", RepliesArrive::WhileAsked},
        {"previous Yes, replies while asked", MsgAnswer::Yes, "6", RepliesArrive::WhileAsked},
        {"previous No, replies while Save As is open", MsgAnswer::No, "7",
         RepliesArrive::WhileSaveAsDialogIsOpen},
        {"previous Yes, replies while Save As is open", MsgAnswer::Yes, "6",
         RepliesArrive::WhileSaveAsDialogIsOpen},
        {"previous No, replies while New asks", MsgAnswer::No, "7", RepliesArrive::WhileNewAsks},
        {"previous Yes, replies while New asks", MsgAnswer::Yes, "6", RepliesArrive::WhileNewAsks},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReadAllBehindTheQuestion(c);
    }
}

} // namespace
} // namespace vx
