/*
 * Encodes host-to-device frames and decodes device-to-host frames. buildFrame writes the header,
 * payload, checksum and end marker into a zeroed report. decodeReply skips ahead to the next start
 * marker and reads the direction, sequence, length, payload, checksum and end marker in order. It
 * gives up at the first missing or mismatching byte, leaving rx.read past what it consumed.
 */
#include "device/frame.h"

#include <algorithm>

namespace korv {

Report buildFrame(uint8_t seq, const uint8_t *payload, int len, uint8_t direction)
{
    // Clamping keeps the checksum and end marker inside the report; payload bytes beyond the limit
    // are dropped.
    len = std::clamp(len, 0, kMaxPayload);
    Report r{};
    r[0] = 0x00;
    r[1] = kStartMarker;
    r[2] = direction;
    r[3] = seq;
    r[4] = static_cast<uint8_t>(len);
    // The report ID at index 0 is left out of the sum. With an empty payload, the checksum is the
    // low byte of start marker + direction + seq.
    unsigned sum = kStartMarker + direction + seq + static_cast<unsigned>(len);
    for (int i = 0; i < len; ++i) {
        r[static_cast<size_t>(5 + i)] = payload[i];
        sum += payload[i];
    }
    r[static_cast<size_t>(5 + len)] = static_cast<uint8_t>(sum & 0xFF);
    r[static_cast<size_t>(6 + len)] = kEndMarker;
    return r;
}

std::optional<ReplyFrame> decodeReply(RxBuffer &rx)
{
    if (!mayHoldReply(rx))
        return std::nullopt;

    // Stray bytes before a start marker are skipped. If no marker is found, read catches up to
    // write so those bytes are not scanned again.
    while (rx.read < rx.write && rx.buf[rx.read] != kStartMarker)
        ++rx.read;
    if (rx.read >= rx.write) {
        rx.read = rx.write;
        return std::nullopt;
    }
    ++rx.read;  // past the start marker

    // Each byte is taken only while one is left before rx.write.
    auto next = [&rx](uint8_t &out) {
        if (rx.read >= rx.write)
            return false;
        out = rx.buf[rx.read++];
        return true;
    };

    uint8_t b = 0;
    // A wrong direction byte drops this candidate; the next call scans on from just after that
    // byte.
    if (!next(b) || b != kDeviceToHost)
        return std::nullopt;
    ReplyFrame frame;
    uint8_t len = 0;
    if (!next(frame.seq) || !next(len))
        return std::nullopt;
    unsigned sum = 0x24u + frame.seq + len;  // 0xFA + 0x2A modulo 256
    frame.payload.reserve(len);
    for (int i = 0; i < len; ++i) {
        if (!next(b))
            return std::nullopt;
        frame.payload.push_back(b);
        sum += b;
    }
    // The frame is accepted only if the checksum and the end marker both match.
    if (!next(b) || b != static_cast<uint8_t>(sum & 0xFF))
        return std::nullopt;
    if (!next(b) || b != kEndMarker)
        return std::nullopt;
    return frame;
}

}  // namespace korv
