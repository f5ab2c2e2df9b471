// The simulated device's behaviour: record parsing, replies, pacing, live streaming and the boot
// loader, all driven by advance() so that a test decides when anything reaches the program.
#include "devsim/SimDevice.h"

#include <algorithm>

#include "edition2/SecondGenerationMap.h"
#include "link/Codec.h"

namespace vx::devsim {

namespace {

// Bytes of a wider value, taken by masking so that nothing wraps by accident.
std::uint8_t ByteOf(std::uint32_t value, int shift) {
    return static_cast<std::uint8_t>((value >> shift) & 0xFFu);
}

// Only upper-case digits count. Lower-case 'a' to 'f' gives -1, so takeByte ends a record that
// uses them.
int HexDigit(unsigned char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

constexpr int kMaxReplyData = kMaxRecordData;
// One byte more than any record may carry. emitRecord pads a reply to this length when
// overlongNext is set.
constexpr int kOverlongData = kMaxRecordData + 1;

} // namespace

// The lambda holds port by reference, so the port must outlive the device. attach registers this
// device under portNumber, and replies go through port.toProgram.
SimDevice::SimDevice(InProcessPort& port, int portNumber)
    : SimDevice(Sink([&port](const std::string& bytes) { port.toProgram(bytes); })) {
    port.attach(portNumber, *this);
}

// Program memory starts as all 0xFF. The boot loader version is stored there (11, ten times the
// version) and is read again on each enterBootLoader.
SimDevice::SimDevice(Sink sink) : sink_(std::move(sink)), program_(kProgramSize, 0xFF) {
    placeDefaults();
    setBootloaderVersion(11);

    // Output table: richness 0.700 .. 1.320 onto 0 .. 5000 mV.
    std::vector<std::int16_t> in, out;
    // For example, k = 0 maps 700 to 0, k = 1 maps 720 to 161 (integer division), and k = 31 maps
    // 1320 to 5000. Each half holds 16 words of two bytes, hence the 0x20 steps: inputs at +0 and
    // +0x20, outputs at +0x40 and +0x60.
    for (int k = 0; k < 32; ++k) {
        in.push_back(static_cast<std::int16_t>(700 + 20 * k));
        out.push_back(static_cast<std::int16_t>(k * 5000 / 31));
    }
    setTableWords(kOutputTableAddress, std::vector<std::int16_t>(in.begin(), in.begin() + 16));
    setTableWords(kOutputTableAddress + 0x20, std::vector<std::int16_t>(in.begin() + 16, in.end()));
    setTableWords(kOutputTableAddress + 0x40, std::vector<std::int16_t>(out.begin(), out.begin() + 16));
    setTableWords(kOutputTableAddress + 0x60, std::vector<std::int16_t>(out.begin() + 16, out.end()));
    // Display tables: a straight line each.
    for (int t = 0; t < 5; ++t) {
        // Each of the five tables takes 0x40 bytes: 16 inputs from 0 to 4950, then 16 outputs from
        // 0 to 1500.
        std::vector<std::int16_t> din, dout;
        for (int p = 0; p < 16; ++p) {
            din.push_back(static_cast<std::int16_t>(p * 330));
            dout.push_back(static_cast<std::int16_t>(p * 100));
        }
        setTableWords(kDisplayTableAddress + 0x40 * t, din);
        setTableWords(kDisplayTableAddress + 0x40 * t + 0x20, dout);
    }
}

void SimDevice::fromProgram(const std::string& bytes) {
    // Bytes only queue here. Nothing is parsed or answered until advance, so a test decides when
    // replies appear.
    inbox_ += bytes;
}

void SimDevice::advance(int ms) {
    // While silent, queued input and any half-read record are thrown away, not kept for later.
    if (silent) {
        inbox_.clear();
        inRecord_ = false;
    } else {
        std::string taken;
        // Swapping empties inbox_ before the loop, so bytes added while replies go out wait for
        // the next advance instead of changing the string being walked.
        taken.swap(inbox_);
        for (char c : taken)
            takeByte(static_cast<unsigned char>(c));
    }
    // A negative step counts as zero, so the clock never runs backwards.
    const long long target = now_ + (ms > 0 ? ms : 0);
    // Each frame is sent at its own due time, with now_ set to it, so a long step catches up frame
    // by frame. While silent or in boot mode the schedule still moves on, but no frame is sent.
    while (streaming_ && nextLive_ <= target) {
        now_ = nextLive_;
        if (!silent && !bootMode_)
            emitLive();
        nextLive_ += kLiveIntervalMs;
    }
    now_ = target;
    // This is the end-record answer that takeRecord put off by loaderAnswerDelayMs. While silent
    // it stays pending for a later advance.
    if (pendingAnswer_ >= 0 && now_ >= answerDue_ && !silent) {
        const unsigned char answer = static_cast<unsigned char>(pendingAnswer_);
        pendingAnswer_ = -1;
        answerEndRecord(answer);
        // The running firmware (or the loader, on a mismatch) is ready for the next record.
        acknowledge();
    }
    // An older loader that knows no end record starts the firmware once the records stop coming.
    if (bootMode_ && olderLoader() && loaderVersion_ <= 12 && !silent && !loaderStalled() &&
        now_ - loaderLastRecord_ >= kOlderLoaderIdleMs) {
        // Leaving boot mode sends later configuration writes to configuration memory, and makes
        // acknowledge send the plain XON.
        bootMode_ = false;
        programArea_ = false;
        emitByte(ControlByte::Xon);
    }
}

void SimDevice::setDeviceCode(const std::string& code) {
    // The code is cut or padded to three characters, so "QX" becomes "QX ".
    identity_.code = code.substr(0, 3);
    identity_.code.resize(3, ' ');
    // The first- and second-generation controllers keep the older layout.
    const ParameterTable* map =
        isCode("QX2") || isCode("QXA") ? &SecondGenerationMap() : &ThirdGenerationMap();
    // Codes of the same generation share the map and keep their configuration. placeDefaults also
    // rewrites the identity.
    if (map != map_) {
        // Another generation keeps its settings elsewhere: start from a freshly set-up device.
        map_ = map;
        config_.fill(0);
        placeDefaults();
    }
}

// Values are written high byte first: width 3 and 0x01B505 give 01 B5 05. Keys the map lacks are
// ignored, and addresses wrap at kConfigSize.
void SimDevice::putParameter(Param key, std::uint32_t value) {
    const ParameterInfo* row = map_->find(key);
    if (!row)
        return;
    for (int i = 0; i < row->width; ++i)
        config_[static_cast<size_t>(row->address + i) % kConfigSize] =
            ByteOf(value, 8 * (row->width - 1 - i));
}

// Reads in the same high-byte-first order. A key the map lacks reads as 0.
std::uint32_t SimDevice::parameter(Param key) const {
    const ParameterInfo* row = map_->find(key);
    std::uint32_t value = 0;
    for (int i = 0; row && i < row->width; ++i)
        value = (value << 8) | config_[static_cast<size_t>(row->address + i) % kConfigSize];
    return value;
}

// A freshly set-up controller: user level Expert, 500 kbit/s, stoichiometric ratio 14.57.
void SimDevice::placeDefaults() {
    putParameter(Param::UserLevel, 3);
    // A three-byte bit rate is a CAN bit timing: 500 kbit/s at 40 MHz.
    const ParameterInfo* rate = map_->find(Param::CanBitRate);
    // The check keeps the three-byte timing off maps where the rate has another width.
    putParameter(Param::CanBitRate, rate && rate->width == 3 ? 0x01B505u : 1u);
    putParameter(Param::StoichRatio, 1457);
    placeIdentity();
}

// The block reads: serial high byte, serial low byte, then versions. QXA stores hardware major, 0
// and firmware major, and the others store all four. For example, serial 1234 (0x04D2) gives 04
// D2.
void SimDevice::placeIdentity() {
    // The older devices keep serial number and versions in one block; the first-generation
    // controller has no minor numbers there.
    if (const ParameterInfo* block = map_->find(Param::IdentityBlock)) {
        const auto& v = identity_.versions;
        std::vector<std::uint8_t> bytes = {ByteOf(identity_.serial, 8), ByteOf(identity_.serial, 0)};
        if (isCode("QXA"))
            bytes.insert(bytes.end(), {v[0], 0, v[2]});
        else
            bytes.insert(bytes.end(), v.begin(), v.end());
        setConfigBytes(block->address, bytes);
    }
    // These two are skipped by putParameter on maps without them. Hardware 2.1 is stored as
    // 0x0201.
    putParameter(Param::SerialNumber, identity_.serial);
    putParameter(Param::HardwareVersion,
                 static_cast<std::uint32_t>(identity_.versions[0] << 8) | identity_.versions[1]);
}

void SimDevice::setSerial(std::uint16_t serial) {
    identity_.serial = serial;
    // Re-placing keeps configuration memory in step with what Identify reports.
    placeIdentity();
}

void SimDevice::setVersions(std::uint8_t hwMajor, std::uint8_t hwMinor, std::uint8_t fwMajor,
                            std::uint8_t fwMinor) {
    identity_.versions = {hwMajor, hwMinor, fwMajor, fwMinor};
    placeIdentity();
}

void SimDevice::setConfigBytes(int address, const std::vector<std::uint8_t>& bytes) {
    // Bytes that run past the end wrap to the start of configuration memory.
    for (size_t i = 0; i < bytes.size(); ++i)
        config_[(static_cast<size_t>(address) + i) % kConfigSize] = bytes[i];
}

void SimDevice::setProgramBytes(int address, const std::vector<std::uint8_t>& bytes) {
    for (size_t i = 0; i < bytes.size(); ++i)
        program_[(static_cast<size_t>(address) + i) % kProgramSize] = bytes[i];
}

// Table words are stored low byte first, unlike parameters. -1 becomes 65535, stored FF FF, and
// 330 (0x014A) is stored 4A 01.
void SimDevice::setTableWords(int address, const std::vector<std::int16_t>& words) {
    std::vector<std::uint8_t> bytes;
    for (std::int16_t w : words) {
        const auto u = static_cast<std::uint32_t>(w < 0 ? w + 65536 : w);
        bytes.push_back(ByteOf(u, 0));
        bytes.push_back(ByteOf(u, 8));
    }
    setProgramBytes(address, bytes);
}

// The reverse of setTableWords: values above 32767 turn back into negatives.
std::vector<std::int16_t> SimDevice::tableWords(int address, int count) const {
    std::vector<std::int16_t> words;
    for (int k = 0; k < count; ++k) {
        const size_t at = static_cast<size_t>(address) + 2u * static_cast<size_t>(k);
        const int u = program_[at % kProgramSize] + 256 * program_[(at + 1) % kProgramSize];
        words.push_back(static_cast<std::int16_t>(u > 32767 ? u - 65536 : u));
    }
    return words;
}

void SimDevice::setBootloaderVersion(std::uint8_t versionTimesTen) {
    // Loader writes to this address change the version seen on the next entry to the boot loader.
    program_[kBootloaderVersionAddress] = versionTimesTen;
}

void SimDevice::setUserCodeId(std::uint16_t id) {
    // The slot moves with the serial number, so set the serial first.
    setProgramBytes(kUserCodeIdBase + identity_.serial, {ByteOf(id, 8), ByteOf(id, 0)});
}

// Entry stops streaming, clears the upload sum and record count, and sends writes to program
// memory. The older loader answers with a plain XON. The newer one sends its own XON and the
// banner.
void SimDevice::enterBootLoader() {
    bootMode_ = true;
    pendingAnswer_ = -1;
    uploadSum_ = 0;
    loaderRecords_ = 0;
    streaming_ = false;
    programArea_ = true;
    inRecord_ = false;
    loaderVersion_ = program_[kBootloaderVersionAddress];
    loaderLastRecord_ = now_;
    if (olderLoader()) {
        emitByte(ControlByte::Xon);
        return;
    }
    emitByte(ControlByte::LoaderXon);
    sink_(kBootBanner);
}

// The device reads records the way the program writes them: ':' starts one, upper-case hex digits
// follow, and the length byte says where it ends. Anything else inside a record spoils it; anything
// outside one (the program's keep-alive XON, line ends) is ignored.
void SimDevice::takeByte(unsigned char c) {
    // A stalled loader swallows every byte, even ':'.
    if (bootMode_ && loaderStalled())
        return;
    // A ':' in the middle of a record drops the partial one and starts again.
    if (c == ':') {
        rx_ = ":";
        inRecord_ = true;
        return;
    }
    if (!inRecord_)
        return;
    // A byte that is not an upper-case hex digit ends the record and counts it as rejected.
    if (HexDigit(c) < 0) {
        inRecord_ = false;
        ++rejected_;
        return;
    }
    rx_ += static_cast<char>(c);
    // The length can be read only once ':' and its two digits have arrived.
    if (rx_.size() < 3)
        return;
    const int length =
        HexDigit(static_cast<unsigned char>(rx_[1])) * 16 + HexDigit(static_cast<unsigned char>(rx_[2]));
    // An overlong length is refused at once, without waiting for the rest of the record.
    if (length > kMaxRecordData) {
        inRecord_ = false;
        ++rejected_;
        return;
    }
    // Two digits each for length, two address bytes, type, data and checksum: length + 5 bytes
    // after ':'. With length 2 that is 1 + 2 × 7 = 15 characters.
    const size_t total = 1 + 2 * static_cast<size_t>(length + 5);
    if (rx_.size() < total)
        return;
    inRecord_ = false;
    if (!RecordIntact(rx_)) {
        ++rejected_;
        // The boot loader tells the sender; the running firmware just drops it. The older loader
        // then asks for the record again.
        if (bootMode_) {
            emitByte(ControlByte::ChecksumError);
            if (olderLoader())
                acknowledge();
        }
        return;
    }
    std::vector<std::uint8_t> bytes;
    // Decoded: byte 0 is the length, bytes 1–2 the address, byte 3 the type, then the data and
    // finally the checksum.
    for (size_t i = 1; i + 1 < rx_.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(HexDigit(static_cast<unsigned char>(rx_[i])) * 16 +
                                                  HexDigit(static_cast<unsigned char>(rx_[i + 1]))));
    takeRecord(bytes, rx_);
}

void SimDevice::takeRecord(const std::vector<std::uint8_t>& bytes, const std::string& text) {
    if (bootMode_) {
        loaderLastRecord_ = now_;
        const bool refusal =
            loaderError == ControlByte::ChecksumError || loaderError == ControlByte::OverrunError;
        // On an older loader told to refuse record N, that record still counts, but it is neither
        // stored in records_ nor applied. Only the error and an XON go out.
        if (olderLoader() && refusal && loaderRecords_ + 1 == loaderErrorAfter) {
            ++loaderRecords_;
            ++rejected_;
            emitByte(loaderError);
            acknowledge();
            return;
        }
    }
    // records_ keeps the text of every record that gets this far, before it is acted on.
    records_.push_back(text);
    const int address = bytes[1] * 256 + bytes[2];
    const int type = bytes[3];
    const std::vector<std::uint8_t> data(bytes.begin() + 4, bytes.end() - 1);

    if (bootMode_) {
        ++loaderRecords_;
        // In boot mode only these four types act. Every other type, Identify included, gets just
        // the acknowledgement.
        switch (type) {
        case RecordType::UpperAddress:
        case RecordType::WriteData:
        case RecordType::MemoryBlock:
            answer(type, address, data);
            break;
        case RecordType::EndOfFile:
            // An older loader up to 1.2 has no use for it.
            if (olderLoader() && loaderVersion_ <= 12)
                break;
            // The end record carries the sum of every line's checksum: a match means the image
            // arrived whole, and the loader starts it (then the firmware's own XON follows).
            {
                // For example, two lines with checksums 0xF0 and 0x20 give uploadSum_ 0x10, so an
                // end record whose address has low byte 0x10 succeeds.
                const unsigned char answer = address % 256 == uploadSum_ ? ControlByte::UpdateSuccessful
                                                                         : ControlByte::FirmwareChecksumError;
                if (loaderAnswerDelayMs > 0) {
                    pendingAnswer_ = answer;
                    answerDue_ = now_ + loaderAnswerDelayMs;
                } else {
                    answerEndRecord(answer);
                }
            }
            break;
        default:
            break;
        }
        // Only the image's own lines count, not requests the program slips in between.
        if (type <= 0x05 && type != RecordType::EndOfFile)
            uploadSum_ = (uploadSum_ + bytes.back()) % 256;
        const bool refused = olderLoader() && (loaderError == ControlByte::ChecksumError ||
                                               loaderError == ControlByte::OverrunError);
        // The error byte goes out after record N, just before its XON. The default of -1 never
        // matches, since the count is at least 1 here.
        if (loaderRecords_ == loaderErrorAfter && !refused)
            emitByte(loaderError);
        acknowledge();
        return;
    }
    // In running firmware a restart record gets no answer and no acknowledgement of its own.
    if (type == RecordType::RestartLoader) {
        // The loader's own XON stands for the acknowledgement.
        enterBootLoader();
        return;
    }
    answer(type, address, data);
    acknowledge();
}

void SimDevice::answer(int type, int address, const std::vector<std::uint8_t>& data) {
    switch (type) {
    case RecordType::Identify: {
        // GRV sends a zero before its four version bytes. QXA sends only the hardware and firmware
        // majors. The serial goes in the record's address field.
        std::vector<std::uint8_t> id(identity_.code.begin(), identity_.code.end());
        const auto& v = identity_.versions;
        if (isCode("GRV"))
            id.insert(id.end(), {0, v[0], v[1], v[2], v[3]});
        else if (isCode("QXA"))
            id.insert(id.end(), {v[0], v[2]});
        else
            id.insert(id.end(), v.begin(), v.end());
        emitRecord(RecordType::Identify, identity_.serial, id);
        break;
    }
    case RecordType::LiveData:
        // An odd address starts streaming, with the first frame one interval later. An even
        // address stops it. An odd address while streaming keeps the current schedule.
        if ((address & 1) != 0 && !streaming_) {
            streaming_ = true;
            nextLive_ = now_ + kLiveIntervalMs;
        } else if ((address & 1) == 0) {
            streaming_ = false;
        }
        break;
    case RecordType::Parameter: {
        // The high byte of the address is the count and the low byte the first address, so 0x042F
        // reads 4 bytes from 0x2F. The count is capped at kMaxReplyData.
        const int count = std::min(address / 256, kMaxReplyData);
        const int first = address % 256;
        std::vector<std::uint8_t> value;
        for (int i = 0; i < count; ++i)
            value.push_back(config_[static_cast<size_t>((first + i) % kConfigSize)]);
        emitRecord(RecordType::Parameter, first, value);
        break;
    }
    case RecordType::UpperAddress:
        // Data 00 F0 sends writes to configuration memory. Any other two bytes send them to
        // program memory, and other lengths change nothing.
        if (data.size() == 2)
            programArea_ = !(data[0] == 0x00 && data[1] == 0xF0);
        break;
    case RecordType::WriteData:
        if (programArea_) {
            setProgramBytes(address, data);
        } else {
            // Only the low byte of the address is used in configuration memory.
            const int first = address % 256;
            setConfigBytes(first, data);
            // Only a write of exactly the parameter's width at its address is remembered for
            // command 4.
            for (Param time : {Param::ProbeTimeSetup, Param::ProbeTimeService}) {
                const ParameterInfo* row = map_->find(time);
                if (row && first == row->address && static_cast<int>(data.size()) == row->width)
                    lastTimeAddress_ = first;
            }
            // The identity lives in configuration memory, where the device reads it back from.
            if (map_->find(Param::SerialNumber))
                identity_.serial = static_cast<std::uint16_t>(parameter(Param::SerialNumber));
            if (const ParameterInfo* block = map_->find(Param::IdentityBlock)) {
                const auto at = [&](int k) {
                    return config_[static_cast<size_t>(block->address + k) % kConfigSize];
                };
                identity_.serial = static_cast<std::uint16_t>(at(0) * 256 + at(1));
                identity_.versions[0] = at(2);
                if (isCode("QXA")) {
                    identity_.versions[2] = at(4);
                } else {
                    identity_.versions[1] = at(3);
                    identity_.versions[2] = at(4);
                    identity_.versions[3] = at(5);
                }
            }
            if (map_->find(Param::HardwareVersion)) {
                const std::uint32_t hw = parameter(Param::HardwareVersion);
                identity_.versions[0] = ByteOf(hw, 8);
                identity_.versions[1] = ByteOf(hw, 0);
            }
        }
        break;
    case RecordType::MemoryBlock: {
        // The first data byte is the count, capped at kMaxReplyData. Empty data gives an empty
        // reply.
        const int count = data.empty() ? 0 : std::min<int>(data[0], kMaxReplyData);
        std::vector<std::uint8_t> block;
        for (int i = 0; i < count; ++i)
            block.push_back(program_[static_cast<size_t>((address + i) % kProgramSize)]);
        emitRecord(RecordType::MemoryBlock, address, block);
        break;
    }
    case RecordType::Command: {
        const int code = address % 256;
        // Every command code is logged, whether or not it has an effect.
        commands_.push_back(code);
        // Command 4 makes a freshly written probe time the one the device counts from.
        if (code == 4 && lastTimeAddress_ >= 0) {
            const auto at = static_cast<size_t>(lastTimeAddress_);
            // Read high byte first. Clearing lastTimeAddress_ means a second command 4 without a
            // fresh write changes nothing.
            usageTime_ = (static_cast<std::uint32_t>(config_[at]) << 24) |
                         (static_cast<std::uint32_t>(config_[at + 1]) << 16) |
                         (static_cast<std::uint32_t>(config_[at + 2]) << 8) | config_[at + 3];
            lastTimeAddress_ = -1;
        }
        break;
    }
    case RecordType::UsageTime:
        emitRecord(
            RecordType::UsageTime, 0,
            {ByteOf(usageTime_, 24), ByteOf(usageTime_, 16), ByteOf(usageTime_, 8), ByteOf(usageTime_, 0)});
        break;
    default:
        break;
    }
}

void SimDevice::answerEndRecord(unsigned char answer) {
    emitByte(answer);
    // Only success leaves boot mode. After a checksum error the loader keeps taking records.
    if (answer == ControlByte::UpdateSuccessful) {
        bootMode_ = false;
        programArea_ = false;
    }
}

void SimDevice::acknowledge() {
    // While holdXon is set, no acknowledgement is sent. The newer loader acknowledges with its own
    // XON.
    if (!holdXon)
        emitByte(bootMode_ && !olderLoader() ? ControlByte::LoaderXon : ControlByte::Xon);
}

void SimDevice::emitRecord(int type, int address, std::vector<std::uint8_t> data) {
    // overlongNext, badChecksumNext and xonInsideNext each act on one record and then reset.
    // Overlong pads the data with zeros.
    if (overlongNext) {
        data.resize(kOverlongData, 0);
        overlongNext = false;
    }
    std::vector<std::uint8_t> bytes;
    bytes.push_back(ByteOf(static_cast<std::uint32_t>(data.size()), 0));
    bytes.push_back(ByteOf(static_cast<std::uint32_t>(address), 8));
    bytes.push_back(ByteOf(static_cast<std::uint32_t>(address), 0));
    bytes.push_back(ByteOf(static_cast<std::uint32_t>(type), 0));
    bytes.insert(bytes.end(), data.begin(), data.end());
    std::uint32_t sum = 0;
    std::string text = ":";
    for (std::uint8_t b : bytes) {
        sum += b;
        text += HexByteOf(b);
    }
    // The checksum makes the byte sum zero modulo 256: a sum of 0x1234 leaves 0x34, so the
    // checksum is 0xCC, and a sum of 0 gives 0.
    std::uint32_t checksum = (256 - sum % 256) % 256;
    if (badChecksumNext) {
        checksum = (checksum + 1) % 256;
        badChecksumNext = false;
    }
    text += HexByteOf(static_cast<int>(checksum));
    if (xonInsideNext) {
        // The XON goes in at half the text's length, after the checksum is computed, so the
        // record's digits themselves stay correct.
        text.insert(text.size() / 2, 1, static_cast<char>(ControlByte::Xon));
        xonInsideNext = false;
    }
    sink_(text);
}

void SimDevice::emitByte(unsigned char c) {
    sink_(std::string(1, static_cast<char>(c)));
}

void SimDevice::emitLive() {
    // skip_ jumps the frame counter once. The address puts the frame in its high byte and one
    // selector bit in its low byte, cycling through 1, 2, 4 and on to 128. The same bit picks the
    // slow word in liveData.
    frame_ = (frame_ + skip_) % 256;
    skip_ = 0;
    emitRecord(RecordType::LiveData, frame_ * 256 + (1 << selectorBit_), liveData());
    frame_ = (frame_ + 1) % 256;
    selectorBit_ = (selectorBit_ + 1) % 8;
    ++liveSent_;
}

std::vector<std::uint8_t> SimDevice::liveData() const {
    std::vector<std::uint8_t> d;
    auto word = [&d](std::uint16_t w) {
        d.push_back(ByteOf(w, 8));
        d.push_back(ByteOf(w, 0));
    };
    // GRV sends its raw bytes. The others send the words high byte first: KRB stops there, QXA
    // adds one slow word, and the rest add the slow word plus four channels (five for KMV).
    if (isCode("GRV"))
        return {live_.grv.begin(), live_.grv.end()};
    for (std::uint16_t w : live_.words)
        word(w);
    if (isCode("KRB"))
        return d;
    word(live_.slow[static_cast<size_t>(selectorBit_)]);
    if (isCode("QXA"))
        return d;
    const size_t channels = isCode("KMV") ? 5 : 4;
    for (size_t k = 0; k < channels; ++k)
        word(live_.channels[k]);
    return d;
}

} // namespace vx::devsim
