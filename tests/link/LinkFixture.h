// A headless program on an in-process port with a silent peer, and helpers that make device records
// by hand and feed bytes to the receiver.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/NumberText.h"
#include "link/Codec.h"
#include "link/Identification.h"
#include "link/Link.h"
#include "support/TestProgram.h"

namespace vx::test {

// Keeps what the program wrote; answers nothing.
struct QuietPeer : PortPeer {
    std::string got;
    void fromProgram(const std::string& bytes) override { got += bytes; }
};

// A device record: ":" LL AAAA TT data CC, upper-case digits.
inline std::string MakeRecord(int type, int address, const std::vector<std::uint8_t>& data) {
    std::string text = ":" + HexByteOf(static_cast<int>(data.size())) + HexWordOf(address) + HexByteOf(type);
    for (std::uint8_t b : data)
        text += HexByteOf(b);
    return text + RecordChecksum(text);
}

// Big-endian words as data bytes.
// The service window's identity fields as an identification shows them: what "Send HW SW S/N" sends.
inline void ShowIdentityInService(Program& p) {
    p.hyper.TakeIdentity(p.link.identity());
}

inline std::vector<std::uint8_t> Words(std::initializer_list<int> words) {
    std::vector<std::uint8_t> out;
    for (int w : words) {
        out.push_back(static_cast<std::uint8_t>((w >> 8) & 0xFF));
        out.push_back(static_cast<std::uint8_t>(w & 0xFF));
    }
    return out;
}

class LinkFixture : public ::testing::Test {
protected:
    explicit LinkFixture(const Edition& edition = ThirdGenerationEdition()) : t(edition) {
        t.port.attach(1, peer);
        t.port.open(1);
    }
    Program& p() { return t.program; }
    // Hands each byte to the receiver, as the port's queue does.
    void Receive(const std::string& bytes) {
        for (char c : bytes)
            ReceiveByte(t.program, static_cast<std::uint8_t>(c));
    }
    void ShowService() {
        t.program.hyper.Form_Load();
        t.program.hyper.W_Log.setText("");
    }
    const std::string& Log() { return t.program.hyper.W_Log.text(); }
    // Everything written to the port since the last call.
    std::string Sent() {
        std::string s = t.port.written.substr(sentMark_);
        sentMark_ = t.port.written.size();
        return s;
    }
    // Links the program to a device without going through identification.
    void Linked(const std::string& deviceType = "QX3") {
        t.program.link.LinkUp = true;
        t.program.link.device.ChooseType(deviceType);
    }

    TestProgram t;
    QuietPeer peer;

private:
    size_t sentMark_ = 0;
};

} // namespace vx::test
