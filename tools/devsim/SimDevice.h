// The simulated device: plays the device side of the serial link (identification, pacing XONs, live
// data, configuration and program memory, usage time, commands, boot loader) on a test clock, with
// switches that inject the faults a real link shows.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "config/ParameterMap.h"
#include "platform/InProcessPort.h"

namespace vx::devsim {

// Single bytes the device sends outside records.
namespace ControlByte {
constexpr unsigned char Xon = 0x11;
constexpr unsigned char Xoff = 0x13;
constexpr unsigned char LoaderXon = 0x91;
constexpr unsigned char ProgramChecksumMismatch = 0x88;
constexpr unsigned char ChecksumError = 0xC3;
constexpr unsigned char BlankError = 0xC6;
constexpr unsigned char VerifyError = 0xCC;
constexpr unsigned char OverrunError = 0xD8;
constexpr unsigned char FirmwareChecksumError = 0xF0;
constexpr unsigned char UpdateSuccessful = 0xFA;
} // namespace ControlByte

constexpr int kLiveIntervalMs = 20;
constexpr int kConfigSize = 256;
constexpr int kProgramSize = 65536;
constexpr int kBootloaderVersionAddress = 0x0050;
constexpr int kUserCodeIdBase = 0x1000;
constexpr int kOutputTableAddress =
    0x3E00; // third-generation controller: In 1-16, In 17-32, Out 1-16, Out 17-32
constexpr int kDisplayTableAddress = 0x0E00; // display table t at +0x40*(t-1): In, then Out at +0x20

// What a live-data record carries, as the words the device puts on the wire. Which of them go out
// depends on the device code:
//   QX3, QX2: words 1-4, slow pair, channel words 1-4 (18 data bytes)
//   QXA:      words 1-4, slow pair (10 data bytes)
//   KMV:      words 1-4, slow pair, channel words 1-5 (20 data bytes)
//   KRB:      words 1-3, then word 4 as data bytes 7 and 8 (8 data bytes)
//   GRV:      the twelve bytes of `grv` (12 data bytes)
struct LiveWords {
    std::array<std::uint16_t, 4> words{2500, 1000, 1000, 0}; // output mV, richness, lambda (x1000), O2 (x100)
    // Slow pair per selector bit: slow[i] goes out with selector 1 << i, high byte as data byte 9.
    std::array<std::uint16_t, 8> slow{780, 0x7832, 0x8A0C, 2047, 5000, 0, 1640, 0x0A00};
    std::array<std::uint16_t, 5> channels{};
    std::array<std::uint8_t, 12> grv{};
};

struct Identity {
    std::string code = "QX3"; // three characters on the wire (padded or cut)
    std::uint16_t serial = 1234;
    std::array<std::uint8_t, 4> versions{1, 0, 3, 5}; // hardware major, minor, firmware major, minor
};

class SimDevice : public PortPeer {
public:
    using Sink = std::function<void(const std::string&)>;

    // Joined to COM<portNumber> of an in-process port; everything it sends is queued there with
    // toProgram() during advance().
    explicit SimDevice(InProcessPort& port, int portNumber = 1);
    // Sends through any sink (the pseudo-terminal program).
    explicit SimDevice(Sink sink);

    // Only stores what the program wrote; it is taken on the next advance().
    void fromProgram(const std::string& bytes) override;

    // Takes every stored byte, answers the complete records among them, then lets `ms` of simulated
    // time pass, sending the live-data records that fall due.
    void advance(int ms);
    long long nowMs() const { return now_; }

    // --- state tests set ---
    void setDeviceCode(const std::string& code);
    void setSerial(std::uint16_t serial);
    void setVersions(std::uint8_t hwMajor, std::uint8_t hwMinor, std::uint8_t fwMajor, std::uint8_t fwMinor);
    const Identity& identity() const { return identity_; }
    // The configuration memory's layout: the map of the device code's generation.
    const ParameterTable& parameterMap() const { return *map_; }
    // A parameter's value as the device holds it, high byte first over the parameter's width.
    std::uint32_t parameter(Param key) const;
    LiveWords& live() { return live_; }
    void setUsageTime(std::uint32_t hundredths) { usageTime_ = hundredths; }
    std::uint32_t usageTime() const { return usageTime_; }
    void setConfigBytes(int address, const std::vector<std::uint8_t>& bytes);  // wraps at 256
    void setProgramBytes(int address, const std::vector<std::uint8_t>& bytes); // wraps at 65536
    void setTableWords(int address, const std::vector<std::int16_t>& words);   // low byte first
    void setBootloaderVersion(std::uint8_t versionTimesTen);
    void setUserCodeId(std::uint16_t id); // stored at 0x1000 + serial, high byte first

    // --- state tests read ---
    const std::array<std::uint8_t, kConfigSize>& configMemory() const { return config_; }
    const std::vector<std::uint8_t>& programMemory() const { return program_; }
    std::vector<std::int16_t> tableWords(int address, int count) const;
    const std::vector<int>& commands() const { return commands_; }       // command codes, in order
    const std::vector<std::string>& records() const { return records_; } // intact records taken
    int rejectedRecords() const { return rejected_; }                    // bad checksum, bad digit, too long
    bool streaming() const { return streaming_; }
    bool bootMode() const { return bootMode_; }
    bool programAreaSelected() const { return programArea_; }
    int frameCounter() const { return frame_; } // counter of the next live record
    int liveRecordsSent() const { return liveSent_; }

    // --- fault switches ---
    bool silent = false;                           // takes nothing, answers nothing, streams nothing
    bool holdXon = false;                          // takes and answers records but sends no XON after them
    bool badChecksumNext = false;                  // the next record it sends has a wrong checksum
    bool xonInsideNext = false;                    // the next record it sends has an XON byte in its middle
    bool overlongNext = false;                     // the next record it sends is padded to 123 data bytes
    void skipFrames(int count) { skip_ += count; } // the frame counter jumps over `count` values
    void sendXoff() { emitByte(ControlByte::Xoff); }
    void sendXon() { emitByte(ControlByte::Xon); }
    void sendLoaderStatus(unsigned char status) { emitByte(status); }
    // Drops into the boot loader as if restarted into it: its XON 0x91 and banner. The loader then
    // answers each record with 0x91 and ends on an end record whose address low byte is the sum of
    // the image lines' checksums (data and address records): 0xFA and back to the firmware, or 0xF0 and
    // stays.
    // The first- and second-generation controllers (QXA, QX2) have the older loader: it announces
    // itself with a plain XON and no banner and paces with plain XONs. From version 1.3 on it checks
    // the end record as above; up to 1.2 it takes no end record and starts the firmware it holds once
    // no record has come for `kOlderLoaderIdleMs`. The loader's version is the one in program memory
    // when it starts.
    void enterBootLoader();
    static constexpr int kOlderLoaderIdleMs = 1000;
    // Boot-loader faults, counted in records the loader has taken since it started (-1: off). After
    // `loaderStallAfter` records it takes nothing more and says nothing; after record
    // `loaderErrorAfter` it sends `loaderError` once, then goes on pacing the upload with its XON.
    // The older loader refuses record `loaderErrorAfter` instead when the error is 0xC3 or 0xD8: it
    // neither writes nor counts it, sends the error byte and its XON, and takes it when it comes again.
    int loaderStallAfter = -1;
    int loaderErrorAfter = -1;
    unsigned char loaderError = ControlByte::ChecksumError;
    // The loader paces the end record with its XON at once and sends its answer (0xFA or 0xF0) this
    // much later; 0: the answer comes first, as the loader takes the record.
    int loaderAnswerDelayMs = 0;
    int loaderRecords() const { return loaderRecords_; }

    // Text the boot loader shows after its XON.
    static constexpr const char* kBootBanner = ":BOOT LOADER V1.1";

private:
    void takeByte(unsigned char c);
    void takeRecord(const std::vector<std::uint8_t>& bytes, const std::string& text);
    void answer(int type, int address, const std::vector<std::uint8_t>& data);
    void emitRecord(int type, int address, std::vector<std::uint8_t> data);
    void emitByte(unsigned char c);
    void emitLive();
    std::vector<std::uint8_t> liveData() const;
    void acknowledge();
    // Sends the loader's answer to the end record; a match starts the new firmware.
    void answerEndRecord(unsigned char answer);
    bool isCode(const char* code) const { return identity_.code == code; }
    // Stores a value over the parameter's width, high byte first; nothing where the map has no row.
    void putParameter(Param key, std::uint32_t value);
    // The values a freshly set-up device holds, where its generation's map puts them.
    void placeDefaults();
    void placeIdentity();
    // The first- and second-generation controllers' boot loader.
    bool olderLoader() const { return isCode("QX2") || isCode("QXA"); }
    bool loaderStalled() const { return loaderStallAfter >= 0 && loaderRecords_ >= loaderStallAfter; }

    Sink sink_;
    Identity identity_;
    const ParameterTable* map_ = &ThirdGenerationMap();
    LiveWords live_;
    std::array<std::uint8_t, kConfigSize> config_{};
    std::vector<std::uint8_t> program_;
    std::uint32_t usageTime_ = 360000;
    int lastTimeAddress_ = -1;

    std::string inbox_;
    std::string rx_; // record being received, from its ':'
    bool inRecord_ = false;

    std::vector<int> commands_;
    std::vector<std::string> records_;
    int rejected_ = 0;

    long long now_ = 0;
    long long nextLive_ = 0;
    bool streaming_ = false;
    bool bootMode_ = false;
    bool programArea_ = false;
    int frame_ = 0;
    int selectorBit_ = 0;
    int skip_ = 0;
    int liveSent_ = 0;
    int uploadSum_ = 0; // checksum bytes of the records taken by the boot loader, modulo 256
    int loaderRecords_ = 0;
    int loaderVersion_ = 0;          // version x 10 of the loader running now
    long long loaderLastRecord_ = 0; // when the loader last took a record
    int pendingAnswer_ = -1;         // the answer to the end record, while it is held back
    long long answerDue_ = 0;
};

} // namespace vx::devsim
