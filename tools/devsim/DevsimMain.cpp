// vexilo-devsim: serves the simulated device on a pseudo-terminal. Prints the terminal's path on
// stdout, then answers whatever opens that path, on the wall clock, until it is killed.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/NumberText.h"
#include "devsim/SimDevice.h"

namespace {

constexpr long long kMaxStepMs = 1000;

void Usage(const char* self) {
    std::fprintf(stderr,
                 "usage: %s [--code QX3|KMV|GRV|KRB|QX2|QXA] [--serial 0..65535]\n"
                 "          [--bootloader-version 0..255] [--loader-stall-after N]\n"
                 "          [--loader-error-after N] [--loader-error 88|C3|C6|CC|D8|F0]\n"
                 "          [--set ADDR=HEX]...\n"
                 "Serves a simulated device on a pseudo-terminal and prints its path.\n"
                 "--set puts bytes into its configuration memory: --set 2F=05 holds protocol 5,\n"
                 "--set 10=00B703 three bytes from 0x10 on.\n"
                 "The boot loader can be told to fall silent after N records, or to send an error\n"
                 "byte (C3 unless told) after record N and go on.\n",
                 self);
}

bool KnownCode(const std::string& code) {
    for (const char* c : {"QX3", "KMV", "GRV", "KRB", "QX2", "QXA"})
        if (code == c)
            return true;
    return false;
}

// Raw 57600 8N1 without flow control, the settings the program itself asks for: no echo, no line
// editing, no translation of the XON and XOFF bytes that pace the link.
bool MakeRaw(int fd) {
    termios t{};
    if (tcgetattr(fd, &t) != 0)
        return false;
    cfmakeraw(&t);
    t.c_cflag &= ~static_cast<tcflag_t>(PARENB | CSTOPB | CSIZE | CRTSCTS);
    t.c_cflag |= CS8 | CLOCAL | CREAD;
    t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    cfsetispeed(&t, B57600);
    cfsetospeed(&t, B57600);
    return tcsetattr(fd, TCSANOW, &t) == 0;
}

// The library's defaults suit the third-generation controller; the other devices scale or place
// their slow values differently, so give each one readings that look like a running device.
void ShowPlausibleValues(vx::devsim::SimDevice& device, const std::string& code) {
    vx::devsim::LiveWords& live = device.live();
    if (code == "QX2" || code == "QXA") {
        live.slow[2] = 0x8A37; // 13.8 V, internal temperature 35 degrees (offset by 20)
        live.slow[3] = 511;    // 10-bit converter: virtual ground about 2.5 V
        live.slow[6] = 604;    // probe voltage about 0.45 V above it
        if (code == "QXA")
            device.setVersions(12, 0, 17, 0); // hardware 1.2, firmware 1.7
        else
            device.setVersions(2, 1, 2, 6);
    } else if (code == "KMV") {
        live.slow = {2500, 0x0000, 0x8A01, 512, 0, 0, 500, 0};
        live.channels = {3000, 850, 1000, 90, 2500};
    } else if (code == "GRV") {
        live.grv = {125, 0, 45, 138, 50, 40, 30, 21, 0x05, 0xB1, 12, 200};
    } else if (code == "KRB") {
        live.words = {1200, 80, 3, 0x0005};
    }
}

// A whole number within [low, high], written in the given base and nothing else.
std::optional<long> NumberIn(const std::string& text, long low, long high, int base = 10) {
    if (text.empty())
        return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const long n = std::strtol(text.c_str(), &end, base);
    if (*end != '\0' || errno != 0 || n < low || n > high)
        return std::nullopt;
    return n;
}

bool LoaderErrorByte(long b) {
    for (long known : {0x88, 0xC3, 0xC6, 0xCC, 0xD8, 0xF0})
        if (b == known)
            return true;
    return false;
}

// "ADDR=HEX": a configuration address and the bytes held from it on, both in hexadecimal digits.
std::optional<std::pair<int, std::vector<std::uint8_t>>> ConfigBytes(const std::string& text) {
    const size_t equals = text.find('=');
    if (equals == std::string::npos)
        return std::nullopt;
    const std::optional<long> address = NumberIn(text.substr(0, equals), 0, 0xFF, 16);
    const std::string digits = text.substr(equals + 1);
    if (!address || digits.empty() || digits.size() % 2 != 0)
        return std::nullopt;
    for (char c : digits)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
    std::vector<std::uint8_t> bytes;
    for (size_t i = 0; i < digits.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    return std::pair{static_cast<int>(*address), bytes};
}

long long NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

int main(int argc, char** argv) {
    std::string code = "QX3";
    std::uint16_t serial = 1234;
    int bootloaderVersion = -1, stallAfter = -1, errorAfter = -1;
    unsigned char loaderError = vx::devsim::ControlByte::ChecksumError;
    std::vector<std::pair<int, std::vector<std::uint8_t>>> held;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            Usage(argv[0]);
            return 0;
        }
        if ((arg == "--code" || arg == "--serial") && i + 1 < argc) {
            const std::string value = argv[++i];
            if (arg == "--code") {
                code = value;
                if (!KnownCode(code)) {
                    std::fprintf(stderr, "unknown device code: %s\n", value.c_str());
                    return 2;
                }
            } else {
                char* end = nullptr;
                errno = 0;
                const long n = std::strtol(value.c_str(), &end, 10);
                const auto fits = vx::Narrow<std::uint16_t>(n);
                if (value.empty() || *end != '\0' || errno != 0 || !fits) {
                    std::fprintf(stderr, "serial number must be 0 to 65535: %s\n", value.c_str());
                    return 2;
                }
                serial = *fits;
            }
            continue;
        }
        if ((arg == "--bootloader-version" || arg == "--loader-stall-after" ||
             arg == "--loader-error-after" || arg == "--loader-error") &&
            i + 1 < argc) {
            const std::string value = argv[++i];
            const bool isByte = arg == "--loader-error";
            const std::optional<long> n =
                NumberIn(value, 0, arg == "--bootloader-version" || isByte ? 255 : 1000000, isByte ? 16 : 10);
            if (!n || (isByte && !LoaderErrorByte(*n))) {
                std::fprintf(stderr, "%s: not a value it takes: %s\n", arg.c_str(), value.c_str());
                return 2;
            }
            if (arg == "--bootloader-version")
                bootloaderVersion = static_cast<int>(*n);
            else if (arg == "--loader-stall-after")
                stallAfter = static_cast<int>(*n);
            else if (arg == "--loader-error-after")
                errorAfter = static_cast<int>(*n);
            else
                loaderError = static_cast<unsigned char>(*n);
            continue;
        }
        if (arg == "--set" && i + 1 < argc) {
            const std::string value = argv[++i];
            const auto bytes = ConfigBytes(value);
            if (!bytes) {
                std::fprintf(stderr, "--set: not ADDR=HEX: %s\n", value.c_str());
                return 2;
            }
            held.push_back(*bytes);
            continue;
        }
        Usage(argv[0]);
        return 2;
    }

    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        std::perror("pseudo-terminal");
        return 1;
    }
    const char* name = ptsname(master);
    if (name == nullptr) {
        std::perror("ptsname");
        return 1;
    }
    const std::string path = name;
    // Holding the terminal side open keeps its settings and keeps the far end alive while the
    // program closes and reopens the port during its search.
    const int slave = open(path.c_str(), O_RDWR | O_NOCTTY);
    if (slave < 0 || !MakeRaw(slave)) {
        std::perror(path.c_str());
        return 1;
    }
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);

    // A reader that stops reading must not stall the device: what does not fit is lost, as on a wire.
    vx::devsim::SimDevice device([master](const std::string& bytes) {
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = write(master, bytes.data() + done, bytes.size() - done);
            if (n > 0)
                done += static_cast<size_t>(n);
            else if (n < 0 && errno == EINTR)
                continue;
            else
                break;
        }
    });
    device.setDeviceCode(code);
    device.setSerial(serial);
    ShowPlausibleValues(device, code);
    if (bootloaderVersion >= 0)
        device.setBootloaderVersion(static_cast<std::uint8_t>(bootloaderVersion));
    device.loaderStallAfter = stallAfter;
    device.loaderErrorAfter = errorAfter;
    device.loaderError = loaderError;
    for (const auto& [address, bytes] : held)
        device.setConfigBytes(address, bytes);

    std::printf("%s\n", path.c_str());
    std::fflush(stdout);

    long long last = NowMs();
    char buffer[512];
    for (;;) {
        pollfd p{master, POLLIN, 0};
        const int ready = poll(&p, 1, 5);
        if (ready < 0 && errno != EINTR) {
            std::perror("poll");
            return 1;
        }
        if (ready > 0 && (p.revents & POLLIN) != 0) {
            const ssize_t n = read(master, buffer, sizeof buffer);
            if (n > 0)
                device.fromProgram(std::string(buffer, static_cast<size_t>(n)));
        }
        // After a stall (the process stopped, the machine suspended) the device carries on from
        // now instead of bursting out every record it missed.
        const long long now = NowMs();
        const long long elapsed = now - last;
        device.advance(elapsed >= 0 && elapsed <= kMaxStepMs ? vx::Narrow<int>(elapsed).value_or(0) : 0);
        last = now;
    }
}
