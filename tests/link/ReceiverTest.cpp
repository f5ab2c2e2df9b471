// The receiver: record assembly and completion, checksum failures, control bytes, boot-loader text
// and the hand-off of each record type.
#include <gtest/gtest.h>

#include "LinkFixture.h"

namespace vx::test {

using ReceiverTest = LinkFixture;

TEST_F(ReceiverTest, RecordsCompleteAfterTheirLastChecksumDigit) {
    struct Case {
        int length;
        bool completes;
    } cases[] = {{0, true}, {2, true}, {122, true}, {123, false}};
    for (const auto& c : cases) {
        std::string rec =
            MakeRecord(0x10, 0x0010, std::vector<std::uint8_t>(static_cast<size_t>(c.length), 1));
        Receive(rec.substr(0, rec.size() - 1));
        EXPECT_FALSE(p().link.FrameIdle) << c.length;
        Receive(rec.substr(rec.size() - 1));
        EXPECT_EQ(p().link.FrameIdle, c.completes) << c.length;
        if (c.completes) {
            EXPECT_EQ(p().link.RxPos, 2 * c.length + 11) << c.length;
        }
        Receive(":"); // what never completed is dropped here
        p().link.FrameIdle = true;
    }
}

TEST_F(ReceiverTest, BadChecksumIsLoggedAndTheRestIgnoredUntilTheNextRecord) {
    ShowService();
    Receive(":00000015EC");
    EXPECT_TRUE(p().link.FrameIdle);
    EXPECT_TRUE(p().link.RxChecksumError);
    EXPECT_EQ(Log(), "Chksum error EC<>EB\r\n");
    Receive("0400000000");
    EXPECT_TRUE(p().link.FrameIdle);
    Receive(":");
    EXPECT_FALSE(p().link.RxChecksumError);
    EXPECT_EQ(p().link.RxPrevFrameText, ":00000015EC");
}

TEST_F(ReceiverTest, XonInsideARecordIsLoggedAndLeavesTheRecordWhole) {
    Linked();
    ShowService();
    std::string rec = MakeRecord(0x15, 0, {0x00, 0x05, 0x7E, 0x40}); // 360 000 hundredths
    Receive(rec.substr(0, 7) + "\x11" + rec.substr(7));
    EXPECT_EQ(Log(), "Xon pendant trame : " + rec.substr(0, 7) + "\r\nTxON re\xE7u\r\n");
    EXPECT_TRUE(p().link.TxOn);
    EXPECT_EQ(p().main.Panel(5).text(), FormatDuration(3600));
}

TEST_F(ReceiverTest, LoaderStatusBytes) {
    struct Case {
        unsigned char byte;
        const char* log;
        int check;
        bool emptiesRing;
    } cases[] = {
        {0xC3, "Checksum error\r\n", 1, true},
        {0xC6, "Blank error\r\n", 2, false},
        {0xCC, "Verify error\r\n", 3, false},
        {0xD8, "OverRun error\r\n", 4, true},
        {0xF0, "Firmware checksum error\r\n", 3, false},
        {0xFA, "Udate successful :  250\r\n", 3, false},
    };
    ShowService();
    for (const auto& c : cases) {
        CheckBox* checks[] = {&p().hyper.Check1, &p().hyper.Check2, &p().hyper.Check3, &p().hyper.Check4};
        for (CheckBox* box : checks)
            box->setValue(0);
        p().link.FlashErrorCode = 0;
        p().link.FlashUpdateDone = false;
        EmptyRing(p());
        SendCommand(p(), 3);
        p().hyper.W_Log.setText("");
        Receive(std::string(1, static_cast<char>(c.byte)));
        EXPECT_EQ(Log(), c.log) << int(c.byte);
        EXPECT_EQ(checks[c.check - 1]->value(), 1) << int(c.byte);
        EXPECT_EQ(QueueIsEmpty(p()), c.emptiesRing) << int(c.byte);
        if (c.byte == 0xFA) {
            // No upload awaits a confirmation here: the byte is logged and marked, nothing more.
            EXPECT_FALSE(p().link.FlashUpdateDone);
        } else {
            EXPECT_TRUE(p().link.FlashErrorSeen);
            EXPECT_EQ(p().link.FlashErrorCode, c.byte);
        }
    }
}

TEST_F(ReceiverTest, ProgramChecksumMismatchIsSaidOnceThenIsAnOrdinaryCharacter) {
    // The device repeats it behind the box; the repeat must not open a second one.
    t.prompter.whileOpen = [&] { Receive("\x88"); };
    Receive("\x88");
    ASSERT_EQ(t.prompter.asked.size(), 1u);
    EXPECT_EQ(t.prompter.asked[0].text,
              "Checksum programme not match. Device start in boot mode. You must load a firmware.");
    EXPECT_EQ(t.prompter.asked[0].title, "Boot Error");
    EXPECT_EQ(p().shared.MsgBoxAnswer, "1");
    EXPECT_EQ(p().link.FlashErrorCode, 0x88);
    Receive(":\x88");
    EXPECT_EQ(t.prompter.asked.size(), 1u);
    EXPECT_EQ(p().link.LineBuf, ":\x88");
}

TEST_F(ReceiverTest, LoaderByteFloodBehindTheBootErrorBoxOpensNoSecondBox) {
    // A boot loader (or noise on a probed port) sending 0x88 and another status byte, over and over.
    ShowService();
    int behind = 0;
    t.prompter.whileOpen = [&] {
        if (behind++ > 0)
            return; // a nested box would deliver nothing more
        for (int i = 0; i < 100; ++i)
            Receive("\x88\xC3");
    };
    Receive("\x88");
    EXPECT_EQ(t.prompter.asked.size(), 1u);
    EXPECT_EQ(behind, 1) << "boxes opened behind the first one";
    // The program goes on: the last status byte holds, the box is closed, the log kept the rest.
    EXPECT_TRUE(p().link.FlashErrorSeen);
    EXPECT_EQ(p().link.FlashErrorCode, 0xC3);
    EXPECT_FALSE(p().BoxOfKindOpen(kBootErrorBox));
    EXPECT_NE(Log().find("Not shown, the same box is open: Checksum programme not match."),
              std::string::npos);
    EXPECT_NE(Log().find("Checksum error"), std::string::npos);
    // With the box closed, the next mismatch is said again, in its own box.
    t.prompter.whileOpen = nullptr;
    Receive("\x88");
    EXPECT_EQ(t.prompter.asked.size(), 2u);
    // A box of another kind is not held back by an open boot error box.
    t.prompter.whileOpen = [&] {
        SayPortDisconnected(p());
        t.deferred.runAll(); // the open box's own loop runs it
    };
    Receive("\xC3\x88");
    ASSERT_EQ(t.prompter.asked.size(), 4u);
    EXPECT_EQ(t.prompter.asked[3].text, "COM port disconnected");
}

TEST_F(ReceiverTest, LoaderXonReleasesTheNextRecordOfAnUpload) {
    // The firmware window sends without a link; the boot loader paces it with its own XON.
    p().link.TransmitWithoutLink = true;
    QueueProgramArea(p());
    QueueProgramArea(p());
    EXPECT_EQ(Sent(), "");
    Receive("\x91");
    EXPECT_EQ(Sent(), kProgramArea);
    EXPECT_FALSE(p().link.TxOn); // taken by the record just sent
    Receive("\x91");
    EXPECT_EQ(Sent(), kProgramArea);
    EXPECT_TRUE(QueueIsEmpty(p()));
    Receive("\x91");
    EXPECT_TRUE(p().link.TxOn);
}

TEST_F(ReceiverTest, BootLoaderTextIsCollectedNeverParsed) {
    Linked(); // restarted into its boot loader
    p().link.FirmwareWindowVisible = true;
    Receive("\x91");
    EXPECT_TRUE(p().link.BootMode);
    EXPECT_EQ(p().main.Panel(3).text(), "BOOT Mode");
    Receive(":BOOT LOADER V1.1");
    EXPECT_EQ(p().link.BootText, "BOOT LOADER V1.1");
    EXPECT_EQ(p().link.FirmwareStatusText, "BOOT LOADER V1.1");
    EXPECT_EQ(p().link.LineBuf, ":");
    // Even a well-formed record is taken as text while the loader talks.
    Receive(MakeRecord(0x15, 0, {0, 0, 0, 100}));
    EXPECT_EQ(p().main.Panel(5).text(), "");
    // A plain XON ends boot mode; records are parsed again.
    Receive("\x11");
    EXPECT_FALSE(p().link.BootMode);
    Receive(MakeRecord(0x15, 0, {0, 0, 0x17, 0x70}));
    EXPECT_EQ(p().main.Panel(5).text(), FormatDuration(60));
}

TEST_F(ReceiverTest, BoundedBuffersWhenAPeerNeverCompletesARecord) {
    p().link.BootMode = true;
    Receive(":" + std::string(100000, 'x'));
    EXPECT_LE(p().link.BootText.size(), 4096u);
    p().link.BootMode = false;
    Receive(":7F" + std::string(100000, '0'));
    EXPECT_LE(p().link.LineBuf.size(), 4096u);
    EXPECT_EQ(p().link.RxPos, 255);
    EXPECT_FALSE(p().link.FrameIdle);
}

TEST_F(ReceiverTest, LiveDataBeforeIdentificationIsDroppedParameterValuesAreNot) {
    Receive(MakeRecord(0x13, 0x0001, Words({3000, 1000, 1000, 0, 0})));
    EXPECT_EQ(p().link.live.LiveVout, 0);
    EXPECT_FALSE(p().link.DataFresh);
    EXPECT_TRUE(p().link.FrameIdle);

    Receive(MakeRecord(0x10, 0x02FE, {0x01, 0x02}));
    EXPECT_EQ(p().link.ParamValue, 258.0);
    Linked();
    Receive(MakeRecord(0x13, 0x0001, Words({3000, 1000, 1000, 0, 0})));
    EXPECT_EQ(p().link.live.LiveVout, 3000);
}

TEST_F(ReceiverTest, AnyByteWhileLinkedKeepsTheLinkAliveAndUnlinkedLengthensTheSearch) {
    p().main.Timer_SearchPort.setInterval(100);
    Receive("?");
    EXPECT_EQ(p().main.Timer_SearchPort.interval(), 500);
    Linked();
    p().link.LinkSilenceCount = 4;
    Receive("?");
    EXPECT_TRUE(p().link.LinkSeen);
    EXPECT_EQ(p().link.LinkSilenceCount, 0);
    EXPECT_EQ(p().main.Panel(2).text(), "Link ON");
}

TEST_F(ReceiverTest, UsageTimeTooLargeForTheClockIsLeftUnshown) {
    p().main.Panel(5).setText("before");
    Receive(MakeRecord(0x15, 0, std::vector<std::uint8_t>(12, 0xFF)));
    EXPECT_EQ(p().main.Panel(5).text(), "before");
    EXPECT_TRUE(p().link.FrameIdle);
}

TEST_F(ReceiverTest, LowerCaseDigitsAreNotDigits) {
    ShowService();
    // A lower-case letter leaves the digit as it was, so the record fails its checksum.
    Receive(":00000015eb");
    EXPECT_EQ(Log(), "Chksum error 15<>EB\r\n");
}

} // namespace vx::test

namespace vx::test {

TEST_F(ReceiverTest, HiddenServiceWindowGetsNoTicksAndNoLog) {
    p().hyper.Form_Load();
    p().hyper.window.setVisible(false);
    Receive("\xC6\xCC\xD8\x11");
    Receive(":00000015EC");
    EXPECT_EQ(p().hyper.Check2.value(), 0);
    EXPECT_EQ(p().hyper.Check3.value(), 0);
    EXPECT_EQ(p().hyper.Check4.value(), 0);
    EXPECT_EQ(Log(), "Log window\r\n") << "the design text alone";
    // The loader state is kept all the same for the firmware window.
    EXPECT_TRUE(p().link.FlashErrorSeen);
    EXPECT_EQ(p().link.FlashErrorCode, 0xD8);
}

} // namespace vx::test
