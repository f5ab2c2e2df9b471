// A firmware image as the firmware window sends it: the Intel-HEX text of the chosen file, read once
// and checked before anything can leave, then handed out line by line from its first line.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vx {

// The end record as the upload recognises it.
inline constexpr const char* kFirmwareEndRecord = ":00000001FF";

// Largest firmware file taken: far above any image the devices' program memory can hold, low enough
// that a wrong choice (a disk image, a video) is refused without being read whole.
constexpr std::size_t kMaxFirmwareFileBytes = 16u * 1024u * 1024u;

// The number (from 1) of the first line that is not a well-formed record: every non-empty line must
// be ":" and an even number of upper-case hexadecimal digits whose length byte matches and whose
// checksum is right. A file without an end record fails at the line after its last one. Nothing when
// the file is sound.
std::optional<int> FirstBadFirmwareLine(std::string_view bytes);

class FirmwareFile {
public:
    enum class Opened { Ok, CannotOpen, NotAFile, TooLarge, Invalid };
    struct OpenResult {
        Opened outcome = Opened::CannotOpen;
        int badLine = 0; // for Invalid
    };

    // Reads and checks the whole file through the checked reader (regular files only, never waiting
    // on a pipe or a terminal, at most kMaxFirmwareFileBytes); on success this object holds it,
    // positioned at its first line. On failure this object is left as it was.
    OpenResult open(const std::string& path);
    // Takes bytes already read (tests, benchmarks); checked the same way.
    OpenResult openBytes(std::string bytes);
    void close();
    bool isOpen() const { return open_; }

    // The next line without its end (CR LF or LF); empty at the end.
    std::string readLine();
    bool atEnd() const { return !open_ || position_ >= bytes_.size(); }
    std::size_t position() const { return position_; }
    std::size_t length() const { return bytes_.size(); }
    void rewind() { position_ = 0; }

private:
    std::string bytes_;
    std::size_t position_ = 0;
    bool open_ = false;
};

} // namespace vx
