// Data files: the written bytes, reading back, old A/F columns and files that are broken or hostile.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>

#include "ChartTestSupport.h"
#include "base/NumberText.h"
#include "base/TextFile.h"
#include "support/FileContent.h"

namespace vx::test {
namespace {

// A missing fixture is reported as a failed expectation and gives an empty string, so the test
// goes on and fails on its contents.
std::string Fixture(const std::string& name) {
    auto bytes = ReadFileBytes(std::string(CHART_FIXTURES) + "/" + name);
    EXPECT_TRUE(bytes) << name;
    return bytes.value_or("");
}

// Three known samples from a lambda controller, CAN1 and CAN3 shown, channel 2 renamed.
void KnownRecording(ChartProgram& t) {
    Program& p = t.program;
    p.link.device.ChooseType("QX3");
    test::IdentifiedAs(p, [&](DeviceIdentity& id) { id.DeviceSerial = 1234; });
    ChannelRecord& ch2 = p.config.ChannelTable[2];
    ch2.Name = "Boost";
    ch2.Unit = "kPa";
    ch2.A = 0.5;
    ch2.B = -0.25;
    ch2.Dec = 1;
    ch2.Max = 250.5;
    p.main.ShowCanal[0].setValue(1);
    p.main.ShowCanal[2].setValue(1);
    // The three samples run from ordinary values to each field's limits.
    t.record({.Vout = 2500,
              .Richness = 1000,
              .O2 = 0,
              .Lambda = 1000,
              .AFR = 1457,
              .TProbe = 780,
              .Vs = 450,
              .Diag = 0,
              .Can1 = 1200,
              .Can2 = 1013,
              .Can3 = -40,
              .Can4 = 0,
              .Vin = 1380});
    t.record({.Vout = 1800,
              .Richness = 870,
              .O2 = -150,
              .Lambda = 870,
              .AFR = 1268,
              .TProbe = 781,
              .Vs = 449,
              .Diag = 3,
              .Can1 = 1210,
              .Can2 = 1500,
              .Can3 = -41,
              .Can4 = 7,
              .Vin = 1379});
    t.record({.Vout = 4990,
              .Richness = 1800,
              .O2 = 2000,
              .Lambda = 1800,
              .AFR = 2622,
              .TProbe = 20,
              .Vs = 0,
              .Diag = 255,
              .Can1 = 0,
              .Can2 = 2505,
              .Can3 = 32767,
              .Can4 = -2147483647 - 1,
              .Vin = 0});
}

TEST(DataFile, WrittenByteForByte) {
    ChartProgram t;
    KnownRecording(t);
    const std::string bytes = FormatDataFile(t.program);
    // Setting CHART_DUMP_FIXTURE writes the formatted bytes to that path, which lets the fixture
    // be made again.
    if (const char* dump = std::getenv("CHART_DUMP_FIXTURE"))
        std::ofstream(dump, std::ios::binary) << bytes;
    EXPECT_EQ(bytes, Fixture("known.DA1"));
}

TEST(DataFile, ReadsBackIntoTheSameRing) {
    ChartProgram writer;
    KnownRecording(writer);
    const std::string bytes = FormatDataFile(writer.program);

    ChartProgram t;
    // Only the serial is given to the reading program, and no device type is chosen, yet the file
    // written again at the end must equal the first.
    test::IdentifiedAs(t.program, [&](DeviceIdentity& id) { id.DeviceSerial = 1234; });
    DataFileReadResult r = ReadDataFile(t.program, bytes);
    EXPECT_EQ(r.status, DataFileStatus::Complete);
    EXPECT_EQ(r.samplesRead, 3);
    const ChartState& c = t.program.chart;
    EXPECT_EQ(c.SampleCount, 3);
    // Three samples read into an empty ring: the next write slot is 3, the view is 0 to 3 and the
    // ring has not wrapped.
    EXPECT_EQ(c.SampleWriteIndex, 3);
    EXPECT_EQ(c.ViewStart, 0);
    EXPECT_EQ(c.ViewEnd, 3);
    EXPECT_FALSE(c.BufferWrapped);
    EXPECT_TRUE(c.AfrColumnPresent);
    for (size_t k = 0; k < 3; ++k)
        EXPECT_EQ(c.Samples[k], writer.program.chart.Samples[k]) << k;
    const ChannelRecord& ch2 = t.program.config.ChannelTable[2];
    EXPECT_EQ(ch2.Name, "Boost");
    EXPECT_EQ(ch2.Unit, "kPa");
    EXPECT_EQ(ch2.A, 0.5);
    EXPECT_EQ(ch2.B, -0.25);
    EXPECT_EQ(ch2.Dec, 1);
    EXPECT_EQ(ch2.Max, 250.5);
    // The boxes follow the file and their handler copies them into the channels.
    EXPECT_EQ(t.program.main.ShowCanal[0].value(), 1);
    EXPECT_EQ(t.program.main.ShowCanal[2].value(), 1);
    // Box 2 is channel 3, so its Show flag follows the file.
    EXPECT_TRUE(t.program.config.ChannelTable[3].Show);
    // Writing it again gives the same file.
    EXPECT_EQ(FormatDataFile(t.program), bytes);
}

TEST(DataFile, FullAndWrappedRingsWriteOldestFirst) {
    struct Case {
        long recorded;
        long firstSlot;
    };
    // 65000 samples fill the ring exactly, with the oldest in slot 0. 66234 wraps it 1234 slots
    // far, so the oldest is in slot 1234.
    for (const Case& c : {Case{65000, 0}, Case{65000 + 1234, 1234}}) {
        ChartProgram t;
        t.program.chart.Oscillo = nullptr;
        t.recordCounting(c.recorded);
        const std::vector<std::string> lines = SplitLines(FormatDataFile(t.program));
        ASSERT_EQ(lines.size(), 17u + 65000u);
        EXPECT_EQ(lines[16], "DATA");
        // Each sample line starts with its slot. They run from the oldest slot up to 64999 and
        // then from 0 to the slot just before it, 1233 in the wrapped case.
        EXPECT_EQ(LeadingNumber(lines[17]), c.firstSlot);
        EXPECT_EQ(LeadingNumber(lines[17 + 65000 - c.firstSlot - 1]), 64999);
        EXPECT_EQ(LeadingNumber(lines.back()), c.firstSlot == 0 ? 64999 : c.firstSlot - 1);
        // Oldest first: CAN1 holds the sample number.
        EXPECT_NE(lines[17].find("; " + std::to_string(c.recorded - 65000) + ";"), std::string::npos);
    }
}

// Reading a full ring's worth brings the write slot back to 0 without marking the ring as wrapped,
// and writing it again gives the same number of lines.
TEST(DataFile, ExactlyFullFileReadsBackUnwrapped) {
    ChartProgram t;
    t.program.chart.Oscillo = nullptr;
    t.recordCounting(65000);
    const std::string bytes = FormatDataFile(t.program);
    ChartProgram r;
    ReadDataFile(r.program, bytes);
    EXPECT_EQ(r.program.chart.SampleCount, 65000);
    EXPECT_EQ(r.program.chart.SampleWriteIndex, 0);
    EXPECT_FALSE(r.program.chart.BufferWrapped);
    EXPECT_EQ(SplitLines(FormatDataFile(r.program)).size(), 17u + 65000u);
}

TEST(DataFile, EmptyRingGivesAFileThatEndsWithData) {
    ChartProgram t;
    const std::string bytes = FormatDataFile(t.program);
    // With no samples, the file's last line is DATA.
    EXPECT_EQ(bytes.substr(bytes.size() - 6), "DATA\r\n");
    ChartProgram r;
    r.recordCounting(10);
    // Reading the empty file over 10 recorded samples leaves no sample behind.
    ReadDataFile(r.program, bytes);
    EXPECT_EQ(r.program.chart.SampleCount, 0);
    EXPECT_EQ(r.program.chart.ViewStart, 0);
    EXPECT_EQ(r.program.chart.Samples[3], SampleRecord{});
}

// Only a file without an AFR column has its A/F values converted. The choice is made again on each
// read, so reading the new file and then the old one converts again.
TEST(DataFile, OldAfColumnIsConvertedOnlyForOldFiles) {
    ChartProgram t;
    DataFileReadResult r = ReadDataFile(t.program, Fixture("old-af.DA1"));
    EXPECT_EQ(r.status, DataFileStatus::Complete);
    EXPECT_FALSE(t.program.chart.AfrColumnPresent);
    EXPECT_EQ(t.program.chart.Samples[0].AFR, 1470);
    EXPECT_EQ(t.program.chart.Samples[1].AFR, 32760);
    EXPECT_EQ(t.program.chart.Samples[2].AFR, -200);
    EXPECT_EQ(t.program.config.ChannelTable[1].Name, "Oil");
    EXPECT_EQ(t.program.main.DisplayLabel[13].caption(), "Oil"); // the caption boxes follow
    // The literal is split so the hex escape stops before "C", which is itself a hex digit.
    EXPECT_EQ(t.program.config.ChannelTable[2].Unit, "\xBA"
                                                     "C");
    EXPECT_EQ(t.program.config.ChannelTable[4].MSB, 7);

    ReadDataFile(t.program, Fixture("known.DA1"));
    EXPECT_EQ(t.program.chart.Samples[0].AFR, 1457);
    ReadDataFile(t.program, Fixture("old-af.DA1"));
    EXPECT_EQ(t.program.chart.Samples[0].AFR, 1470);

    // A second Name row without "AFR" does not turn a new file back into an old one.
    std::string twice = Fixture("known.DA1");
    const size_t data = twice.find("DATA\r\n");
    ASSERT_NE(data, std::string::npos);
    // An extra Name row is added after the one that carries AFR.
    twice.insert(data, "Name;Vout;Richness;O2;Lambda;A/F;TProbe;Vs;Diag;CAN1;CAN2;CAN3;CAN4;Vin\r\n");
    ReadDataFile(t.program, twice);
    EXPECT_TRUE(t.program.chart.AfrColumnPresent);
    EXPECT_EQ(t.program.chart.Samples[0].AFR, 1457);
}

// The file sets box 1, but box 4, which stands for channel 5, stays clear, and channel 5 keeps its
// name.
TEST(DataFile, ChannelFiveAndItsBoxAreNeverRead) {
    ChartProgram t;
    const ChannelRecord before = t.program.config.ChannelTable[5];
    ReadDataFile(t.program, Fixture("old-af.DA1"));
    EXPECT_EQ(t.program.config.ChannelTable[5].Name, before.Name);
    EXPECT_EQ(t.program.main.ShowCanal[4].value(), 0);
    EXPECT_EQ(t.program.main.ShowCanal[1].value(), 1);
}

// The header line must contain the maker's name or the edition's banner, matched with case
// anywhere in the line. An empty header is refused.
TEST(DataFile, HeaderMustCarryTheMakerOrTheEditionBanner) {
    Edition custom = ThirdGenerationEdition();
    custom.dataFileBanner = "Acme";
    struct Case {
        const char* header;
        bool accepted;
    };
    const Case cases[] = {{"Orvanel : Data file", true},
                          {"Acme : Data file", true},
                          {"x Orvanel", true},
                          {"orvanel : Data file", false},
                          {"ACME", false},
                          {"", false}};
    for (const Case& c : cases) {
        ChartProgram t(custom);
        t.recordCounting(5);
        DataFileReadResult r = ReadDataFile(t.program, std::string(c.header) + "\r\nCONFIG\r\nDATA\r\n");
        EXPECT_EQ(r.status, c.accepted ? DataFileStatus::Complete : DataFileStatus::Refused) << c.header;
        // An accepted file with no samples empties the ring, while a refused one keeps the 5
        // recorded samples.
        EXPECT_EQ(t.program.chart.SampleCount, c.accepted ? 0 : 5) << c.header;
    }
}

TEST(DataFile, RefusedOrEmptyFileChangesNothing) {
    for (const char* name : {"bad-header.DA1", ""}) {
        ChartProgram t;
        KnownRecording(t);
        const ChannelRecord ch1 = t.program.config.ChannelTable[1];
        // An empty name stands for a file with no bytes.
        const std::string bytes = *name ? Fixture(name) : std::string();
        DataFileReadResult r = ReadDataFile(t.program, bytes);
        // Neither outcome changes the ring, the channels or the boxes. Only the refused header
        // brings up the critical "Invalid data file" box.
        EXPECT_EQ(r.status, *name ? DataFileStatus::Refused : DataFileStatus::Empty);
        EXPECT_EQ(t.program.chart.SampleCount, 3);
        EXPECT_EQ(t.program.chart.Samples[1].Vout, 1800);
        EXPECT_EQ(t.program.config.ChannelTable[1].Name, ch1.Name);
        EXPECT_EQ(t.program.main.ShowCanal[0].value(), 1);
        if (*name) {
            ASSERT_EQ(t.prompter.asked.size(), 1u);
            EXPECT_EQ(t.prompter.asked[0].text, "Invalid data file");
            EXPECT_EQ(t.prompter.asked[0].title, "Error");
            EXPECT_EQ(t.prompter.asked[0].icon, MsgIcon::Critical);
        } else {
            EXPECT_TRUE(t.prompter.asked.empty());
        }
    }
}

TEST(DataFile, MalformedConfigRowKeepsTheRowsBeforeItAndNoSample) {
    ChartProgram t;
    t.recordCounting(5);
    DataFileReadResult r = ReadDataFile(t.program, Fixture("bad-config.DA1"));
    EXPECT_EQ(r.status, DataFileStatus::Stopped);
    EXPECT_EQ(r.stoppedAtLine, 5); // the MSB row holds 300
    EXPECT_EQ(t.program.config.ChannelTable[1].Name, "Oil");
    EXPECT_EQ(t.program.config.ChannelTable[1].ID, "0x200");
    EXPECT_EQ(t.program.config.ChannelTable[2].MSB, 1); // the row was not applied in part
    EXPECT_EQ(t.program.chart.SampleCount, 0);
    EXPECT_EQ(t.program.chart.Samples[0], SampleRecord{});
}

TEST(DataFile, OverflowingSampleEndsTheReadingAtItsLine) {
    ChartProgram t;
    DataFileReadResult r = ReadDataFile(t.program, Fixture("overflow-sample.DA1"));
    EXPECT_EQ(r.status, DataFileStatus::Stopped);
    EXPECT_EQ(r.stoppedAtLine, 20);
    EXPECT_EQ(r.samplesRead, 2);
    EXPECT_EQ(t.program.chart.SampleCount, 2);
    EXPECT_EQ(t.program.chart.Samples[1].Vout, 2400);
    // The bad line is dropped whole and the two samples before it stay.
    EXPECT_EQ(t.program.chart.Samples[2], SampleRecord{}); // nothing of the bad line is kept
}

TEST(DataFile, FieldsThatDoNotFitEndTheReading) {
    const std::string head = "Orvanel\r\nDATA\r\n";
    struct Case {
        const char* line;
        bool fits;
    };
    // Each field is checked against its own type: the first line holds every limit, missing fields
    // read as 0, and a value that is too small to tell from zero reads as 0.
    const Case cases[] = {
        {" 0; 32767;-32768; 2147483647;-2147483648; 0; 0; 0; 255; 0; 0; 0; 0; 0", true},
        {" 0; 1; 2", true},                      // missing fields read as 0
        {" 0; 2.5; 3.5", true},                  // halves to even
        {" 0; 32768", false},                    // Vout is 16-bit
        {" 0; 0; 0; 0; 0; 0; 0; 0; 256", false}, // Diag is 8-bit unsigned
        {" 0; 0; 0; 0; 0; 0; 0; 0;-1", false},
        {" 0; 0; 0; 2147483648", false},
        {" 0; 0; 0; 0; 0; 0; 0; 0; 0; 0; 0; 0; 0; 1E10", false},
        {" 0; 1E+400", false}, // beyond a double's range stops like 99999
        {" 0; 99999", false},
        {" 0; 0; 0; 0; 0; 0; 0; 0; 0;-1e999", false},
        {" 0; 1E-400", true}, // too small to tell from zero is zero
    };
    for (const Case& c : cases) {
        ChartProgram t;
        DataFileReadResult r = ReadDataFile(t.program, head + c.line + "\r\n");
        EXPECT_EQ(r.status, c.fits ? DataFileStatus::Complete : DataFileStatus::Stopped) << c.line;
        EXPECT_EQ(t.program.chart.SampleCount, c.fits ? 1 : 0) << c.line;
    }
    ChartProgram t;
    // The sample line ends with a bare LF here, and the reader takes it.
    ReadDataFile(t.program, head + " 0; 2.5; 3.5\n");
    // Halves round to even: 2.5 gives 2 and 3.5 gives 4.
    EXPECT_EQ(t.program.chart.Samples[0].Vout, 2);
    EXPECT_EQ(t.program.chart.Samples[0].Richness, 4);
}

TEST(DataFile, AtMostOneRingOfSamplesIsReadAndMoreIsAPartlyReadFile) {
    const std::pair<int, bool> cases[] = {{65000, false}, {65001, true}, {65010, true}};
    for (auto [lines, partly] : cases) {
        SCOPED_TRACE(lines);
        std::string bytes = "Orvanel\r\nDATA\r\n";
        for (int k = 0; k < lines; ++k)
            bytes += " 0; " + std::to_string(k % 30000) + "\r\n";
        ChartProgram t;
        t.program.chart.Oscillo = nullptr;
        DataFileReadResult r = ReadDataFile(t.program, bytes);
        EXPECT_EQ(r.samplesRead, 65000);
        EXPECT_EQ(t.program.chart.SampleCount, 65000);
        EXPECT_EQ(t.program.chart.Samples[64999].Vout, 64999 % 30000);
        EXPECT_EQ(r.status, partly ? DataFileStatus::Stopped : DataFileStatus::Complete);
        EXPECT_EQ(r.moreThanTheRingHolds, partly);
        EXPECT_EQ(r.stoppedAtLine, partly ? 2 + 65001 : 0); // the first sample line left out
    }
}

TEST(DataFile, NumbersBeyondRangeInTheChannelRowsStopTheReading) {
    for (const char* row : {"A;x;x;x;x;x;x;x;x;1E+400;0;0;0", "Smax;x;x;x;x;x;x;x;x;0;-1e999;0;0",
                            "Decimal;x;x;x;x;x;x;x;x;1e400;0;0;0"}) {
        ChartProgram t;
        DataFileReadResult r =
            ReadDataFile(t.program, std::string("Orvanel\r\nCONFIG\r\n") + row + "\r\nDATA\r\n 0; 1\r\n");
        EXPECT_EQ(r.status, DataFileStatus::Stopped) << row;
        EXPECT_EQ(r.stoppedAtLine, 3) << row;
        EXPECT_EQ(t.program.chart.SampleCount, 0) << row;
    }
}

TEST(DataFile, ALastLineWithoutItsEndIsNotTakenAndEndsTheReading) {
    const std::string head = "Orvanel\r\nCONFIG\r\nName;x;x;x;x;x;x;x;x;Oil;Boost;Fuel;Gear\r\nDATA\r\n";
    struct Case {
        std::string bytes;
        long stoppedAt;
        long samples;
        const char* name;
    };
    const Case cases[] = {
        {head + " 0; 2500\r\n 1; 1234", 6, 1, "cut inside a sample's last field"},
        {head + " 0; 2500\r\n 1; 1234\r", 6, 1, "cut between CR and LF"},
        {head + " 0; 2500\r\n 1;", 6, 1, "cut after a separator"},
        {head.substr(0, head.size() - 2), 4, 0, "cut before the sample lines"},
        {"Orvanel\r\nCONFIG\r\nName;x;x;x;x;x;x;x;x;Oil;Bo", 3, 0, "cut inside a channel row"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChartProgram t;
        DataFileReadResult r = ReadDataFile(t.program, c.bytes);
        EXPECT_EQ(r.status, DataFileStatus::Stopped);
        EXPECT_TRUE(r.lastLineCut);
        EXPECT_EQ(r.stoppedAtLine, c.stoppedAt);
        EXPECT_EQ(t.program.chart.SampleCount, c.samples);
        EXPECT_EQ(t.program.chart.Samples[1], SampleRecord{}); // 12 of 1234 is never taken for a value
    }
    // The channel rows before a cut one are kept, as before any line that stops the reading.
    ChartProgram t;
    // The channel row and the whole sample before the cut line are both kept.
    ReadDataFile(t.program, head + " 0; 2500\r\n 1; 12");
    EXPECT_EQ(t.program.config.ChannelTable[2].Name, "Boost");
    EXPECT_EQ(t.program.chart.Samples[0].Vout, 2500);
}

TEST(DataFile, AnyBytesNeverCrashTheReader) {
    // A fixed seed repeats the same 400 inputs on every run.
    std::mt19937 rng(20261214);
    const std::string known = Fixture("known.DA1");
    for (int round = 0; round < 400; ++round) {
        std::string bytes;
        // Odd rounds change 4 bytes of the known file, cut it at a random length, and double it
        // when the round is also a multiple of 3. Even rounds follow the maker's header with
        // random bytes.
        if (round % 2) {
            // The known file with a few bytes changed, cut or repeated.
            bytes = known;
            for (int k = 0; k < 4; ++k)
                bytes[rng() % bytes.size()] = static_cast<char>(rng() % 256);
            bytes.resize(rng() % (bytes.size() + 1));
            if (round % 3 == 0)
                bytes = bytes + bytes;
        } else {
            bytes = "Orvanel";
            const size_t n = rng() % 2000;
            for (size_t k = 0; k < n; ++k)
                bytes.push_back(static_cast<char>("0123456789;-.E \r\nDATA"[rng() % 22]));
        }
        ChartProgram t;
        // Any message box the reader brings up is answered Ok.
        t.prompter.defaultAnswer = MsgAnswer::Ok;
        DataFileReadResult r = ReadDataFile(t.program, bytes);
        // Whatever the bytes, the count stays between 0 and 65000 and equals samplesRead.
        ASSERT_LE(t.program.chart.SampleCount, 65000);
        ASSERT_EQ(t.program.chart.SampleCount, r.samplesRead);
        ASSERT_GE(t.program.chart.SampleCount, 0);
    }
}

} // namespace
} // namespace vx::test
