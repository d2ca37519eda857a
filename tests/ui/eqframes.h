#pragma once

#include <QByteArray>

#include <cstdint>

namespace korv::test {

// Expected command payloads, byte by byte, as the processor reads them.
inline QByteArray bandFrame(int ch, int band, int freq, int gain, int q)
{
    const char bytes[] = {
        0x05,   0x08, char(ch), char(band), char(freq & 0xff), char(freq >> 8), char(gain & 0xff), char(gain >> 8),
        char(q)};
    return QByteArray(bytes, sizeof bytes);
}

// High-pass (highPass = true, 05 06) or low-pass (05 07): channel, type, frequency, slope, off.
inline QByteArray filterFrame(bool highPass, int ch, int type, int freq, int slope, int off)
{
    const char bytes[] = {
        0x05,     char(highPass ? 0x06 : 0x07), char(ch), char(type), char(freq & 0xff), char(freq >> 8), char(slope),
        char(off)};
    return QByteArray(bytes, sizeof bytes);
}

}  // namespace korv::test
