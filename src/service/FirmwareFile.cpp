// Reading and checking firmware files, and handing their lines out in order.
#include "service/FirmwareFile.h"

#include "base/TextFile.h"

namespace vx {

namespace {

// ":" LL AAAA TT, up to 255 data bytes, CC.
constexpr std::size_t kMinRecordDigits = 10;
// Two digits for each of up to 255 data bytes plus the five fixed bytes (length, two address
// bytes, type, checksum), which gives 520.
constexpr std::size_t kMaxRecordDigits = 2 * (255 + 5);

// Upper-case only: a lower-case digit gives -1, and its line counts as bad.
int Digit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool RecordSound(std::string_view line) {
    if (line.empty() || line[0] != ':')
        return false;
    std::string_view digits = line.substr(1);
    // An odd count is refused before the loop, so `digits[i + 1]` always exists.
    if (digits.size() % 2 != 0 || digits.size() < kMinRecordDigits || digits.size() > kMaxRecordDigits)
        return false;
    unsigned sum = 0;
    int length = -1;
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        int high = Digit(digits[i]);
        int low = Digit(digits[i + 1]);
        if (high < 0 || low < 0)
            return false;
        int byte = high * 16 + low;
        if (length < 0)
            length = byte;
        // The checksum byte is summed too, so a sound record totals 0 mod 256: ":00000001FF" gives
        // 0x00+0x00+0x00+0x01+0xFF = 256.
        sum += static_cast<unsigned>(byte);
    }
    // The first byte is the length, so the digit count must be twice that plus five bytes: for
    // ":00000001FF", length 0 needs 10 digits.
    return digits.size() == 2 * (static_cast<std::size_t>(length) + 5) && sum % 256 == 0;
}

// The line from `from` up to its end, without CR LF or LF; `next` is where the following line starts.
std::string_view LineAt(std::string_view bytes, std::size_t from, std::size_t& next) {
    std::size_t end = bytes.find('\n', from);
    if (end == std::string_view::npos) {
        next = bytes.size();
        end = bytes.size();
    } else {
        next = end + 1;
    }
    std::string_view line = bytes.substr(from, end - from);
    // A CR is dropped only when an LF follows it. A final CR with no LF stays in the line, which
    // then fails the digit check.
    if (!line.empty() && line.back() == '\r' && end < bytes.size())
        line.remove_suffix(1);
    return line;
}

} // namespace

std::optional<int> FirstBadFirmwareLine(std::string_view bytes) {
    int number = 0;
    bool endSeen = false;
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t next = 0;
        std::string_view line = LineAt(bytes, at, next);
        at = next;
        // Every line is counted, blank ones too, so the number matches the line in the file.
        ++number;
        if (line.empty())
            continue;
        if (!RecordSound(line))
            return number;
        // Records after the end record are still checked.
        endSeen = endSeen || line == kFirmwareEndRecord;
    }
    if (!endSeen)
        return number + 1;
    return std::nullopt;
}

FirmwareFile::OpenResult FirmwareFile::open(const std::string& path) {
    FileBytes read = ReadFileChecked(path, kMaxFirmwareFileBytes);
    switch (read.problem) {
    case ReadProblem::None:
        return openBytes(std::move(read.bytes));
    case ReadProblem::NotAFile:
        return {Opened::NotAFile, 0};
    case ReadProblem::TooLarge:
        return {Opened::TooLarge, 0};
    case ReadProblem::Missing:
    case ReadProblem::NoPermission:
    case ReadProblem::CannotOpen:
        break;
    }
    return {Opened::CannotOpen, 0};
}

// The check runs before any member is touched, so a refused file leaves the held one in place.
FirmwareFile::OpenResult FirmwareFile::openBytes(std::string bytes) {
    if (std::optional<int> bad = FirstBadFirmwareLine(bytes))
        return {Opened::Invalid, *bad};
    bytes_ = std::move(bytes);
    position_ = 0;
    open_ = true;
    return {Opened::Ok, 0};
}

void FirmwareFile::close() {
    open_ = false;
    bytes_.clear();
    position_ = 0;
}

std::string FirmwareFile::readLine() {
    if (atEnd())
        return {};
    std::size_t next = 0;
    // A blank line also comes back empty; `atEnd` tells it apart from the end.
    std::string line(LineAt(bytes_, position_, next));
    position_ = next;
    return line;
}

} // namespace vx
