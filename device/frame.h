#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "device/protocol.h"

namespace korv {

using Report = std::array<uint8_t, kReportSize>;

// Builds one host-to-device CommandFrame: 00 FA A2 seq L payload checksum F5,
// zero-filled to 65 bytes so nothing of an earlier frame leaks onto the wire.
// The checksum is the sum of bytes 1..4+L modulo 256. len must be 0..58.
Report buildFrame(uint8_t seq, const uint8_t *payload, int len, uint8_t direction = kHostToDevice);

// The receive buffer: one feature report lands at offset 0, and the parser
// walks from `read` towards `write` across calls (a frame may be followed by more).
struct RxBuffer {
    std::array<uint8_t, 65536> buf{};  // u16 positions can never leave it
    uint16_t read = 0;                 // RxRead
    uint16_t write = 0;                // RxWrite
};

// True while enough unread bytes lie in rx for decodeReply to look for a frame.
inline bool mayHoldReply(const RxBuffer &rx)
{
    return rx.read < rx.write && rx.write - rx.read >= 7;
}

struct ReplyFrame {
    uint8_t seq = 0;
    std::vector<uint8_t> payload;  // at most 255 bytes
};

// Searches for the next device-to-host frame between rx.read and rx.write.
// A rejected frame leaves rx.read just after the failing byte; an accepted one
// leaves the rest of the report for later calls.
std::optional<ReplyFrame> decodeReply(RxBuffer &rx);

}  // namespace korv
