// READ ALL clicked in the real service window at Master level after the recording was stopped, with a
// real message box: the device's bytes keep arriving from the event loop while the box about the
// unsaved samples is open, and the box is answered with the keyboard once every reply has been handled.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "base/TextFile.h"
#include "chart/ChartTestSupport.h"
#include "platform/DialogsView.h"
#include "service/HyperUserView.h"
#include "support/FileContent.h"
#include "support/LinkedSimDevice.h"
#include "support/TempDir.h"

namespace vx {
namespace {

const QString kUnsaved = QStringLiteral("Data not saved. Do you want to save data?");
const std::string kLevelRead = ":00011010DF";

// The simulated device steps from the event loop, one 5 ms step a tick. Each tick is a timer of its
// own, so a tick whose byte opened a box does not hold the next ones back.
class DeviceClock {
public:
    explicit DeviceClock(test::LinkedSimDevice& linked) : linked_(linked) {}
    ~DeviceClock() { *running_ = false; }
    void Start() {
        *running_ = true;
        Tick(running_, linked_);
    }
    void Stop() { *running_ = false; }

private:
    static void Tick(std::shared_ptr<bool> running, test::LinkedSimDevice& linked) {
        if (!*running)
            return;
        QTimer::singleShot(1, [running, &linked] { Tick(running, linked); });
        linked.Step(5);
    }
    test::LinkedSimDevice& linked_;
    std::shared_ptr<bool> running_ = std::make_shared<bool>(false);
};

// Watches for the open message box and, once `ready` holds while it shows `text`, runs `look` on the
// program as it stands behind the box and answers with `key`. A box never seen ready is closed with
// Escape after a while, so that a fault fails the test instead of hanging it.
class BoxAnswerer {
public:
    BoxAnswerer(QString text, std::function<bool()> ready, std::function<void()> look, Qt::Key key)
        : text_(std::move(text)), ready_(std::move(ready)), look_(std::move(look)), key_(key) {
        QObject::connect(&poll_, &QTimer::timeout, [this] { Poll(); });
        poll_.start(5);
    }
    bool answered = false;
    bool gaveUp = false;

private:
    void Poll() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || answered || gaveUp)
            return;
        if (box->text() == text_ && ready_()) {
            answered = true;
            poll_.stop();
            if (look_)
                look_();
            QTest::keyClick(box, key_);
        } else if (++polls_ > 2000) {
            gaveUp = true;
            poll_.stop();
            QTest::keyClick(box, Qt::Key_Escape);
        }
    }
    QString text_;
    std::function<bool()> ready_;
    std::function<void()> look_;
    Qt::Key key_;
    QTimer poll_;
    int polls_ = 0;
};

TEST(ReadAllRecordingView, LevelReportsBehindTheOpenQuestionDecideNothingAndYesSavesTheStoppedRecording) {
    MessageBoxPrompter boxes;
    test::TestProgram t(ThirdGenerationEdition(), &boxes);
    Program& p = t.program;
    for (int k = 1; k <= 13; ++k)
        ParseChannelLine(p.config, k, DefaultChannelLine(k));
    test::TempDir dir;
    // After each step of the device the event loop runs what was left for it, as the start that a
    // level report set off.
    test::LinkedSimDevice linked{t, [&t] { t.deferred.runAll(); }};
    linked.device.setDeviceCode("QX3");
    linked.device.setConfigBytes(0x10, {4}); // the device keeps the Master level
    HyperUserView service(p);
    p.hyper.Form_Load();
    service.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&service));
    ASSERT_TRUE(linked.Link());
    ASSERT_TRUE(p.chart.Recording);
    p.main.Boutton_Frame.click(); // live data
    auto run = [&](int ms) {
        for (int k = 0; k < ms / 5; ++k)
            linked.Step(5);
    };
    run(200);

    // The box before READ ALL: Stop, Start, and No to keeping what was recorded.
    DeviceClock clock(linked);
    p.main.ToolbarButtonAt(8).click();
    {
        BoxAnswerer no(
            kUnsaved, [] { return true; }, nullptr, Qt::Key_N);
        p.main.ToolbarButtonAt(6).click();
        ASSERT_TRUE(no.answered);
    }
    ASSERT_EQ(p.shared.MsgBoxAnswer, "7");
    run(400);
    p.main.ToolbarButtonAt(8).click();
    const long recorded = p.chart.SampleCount;
    ASSERT_GT(recorded, 10);
    const std::vector<SampleRecord> samples(p.chart.Samples.begin(), p.chart.Samples.begin() + recorded);

    struct Behind {
        bool seen = false;
        int boxes = 0;
        bool recording = true;
        long samples = 0;
        size_t saveDialogs = 0;
    } behind;
    const size_t recordsBefore = linked.device.records().size();
    auto levelReads = [&] {
        const std::vector<std::string>& taken = linked.device.records();
        return std::count(taken.begin() + static_cast<long>(recordsBefore), taken.end(), kLevelRead);
    };
    // Both level reads taken and nothing more to send or hand over, for a while.
    int quiet = 0;
    auto allReplied = [&] {
        quiet = levelReads() == 2 && QueueIsEmpty(p) && t.port.pending() == 0 ? quiet + 1 : 0;
        return quiet >= 10;
    };
    auto look = [&] {
        behind.seen = true;
        for (QWidget* w : QApplication::topLevelWidgets())
            behind.boxes += qobject_cast<QMessageBox*>(w) && w->isVisible();
        behind.recording = p.chart.Recording;
        behind.samples = p.chart.SampleCount;
        behind.saveDialogs = t.files.saved.size();
    };
    t.files.saveAnswers = {dir.file("kept.DA1")};
    BoxAnswerer yes(kUnsaved, allReplied, look, Qt::Key_Y);
    clock.Start();
    QTest::mouseClick(service.findChild<QPushButton*>(QStringLiteral("Read_All")), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return yes.answered || yes.gaveUp; }, 15000));
    clock.Stop();
    ASSERT_TRUE(yes.answered) << "the question was never answered";

    ASSERT_TRUE(behind.seen);
    EXPECT_EQ(behind.boxes, 1);
    EXPECT_FALSE(behind.recording);
    EXPECT_EQ(behind.samples, recorded);
    EXPECT_EQ(behind.saveDialogs, 0u);
    EXPECT_EQ(t.files.saved.size(), 1u);
    std::optional<std::string> saved = ReadFileBytes(dir.file("kept.DA1"));
    ASSERT_TRUE(saved);
    test::ChartProgram reader;
    EXPECT_EQ(ReadDataFile(reader.program, *saved).status, DataFileStatus::Complete);
    ASSERT_EQ(reader.program.chart.SampleCount, recorded);
    EXPECT_EQ(std::vector<SampleRecord>(reader.program.chart.Samples.begin(),
                                        reader.program.chart.Samples.begin() + recorded),
              samples);
}

} // namespace
} // namespace vx
