#pragma once

#include <array>
#include <cstdint>

#include <QByteArray>

#include "model/commands.h"
#include "model/parameterimage.h"

namespace korv {

// One command payload as it goes into a frame: class byte, command code, fields.
struct Payload {
    std::array<uint8_t, kMaxPayload> bytes{};
    int len = 0;

    const uint8_t *data() const { return bytes.data(); }
    bool isEmpty() const { return len == 0; }
    QByteArray toByteArray() const { return QByteArray(reinterpret_cast<const char *>(bytes.data()), len); }
    // Only the first len bytes count.
    bool operator==(const Payload &o) const { return toByteArray() == o.toByteArray(); }
    bool operator!=(const Payload &o) const { return !(*this == o); }
};

// One builder per set command and request. 16-bit values go low byte first,
// except the firmware frame number. Builders that read the image take indices
// only and copy the image's codes unchanged; an index outside the image gives
// an empty payload. The others copy their arguments unchanged.
namespace payload {

// The set command that writes a table field, for one of its targets (the channel, the
// element ch * kBands + band, the matrix element row * kChannels + col, or 0), with the
// image's codes; a target outside the command's gives an empty payload.
Payload command(SetCommand c, const ParameterImage &img, int target);
// The same command with the codes given, one per value the command carries in order
// (AllChannels: each field's six elements in turn).
Payload commandWith(SetCommand c, int target, const int *codes);

// Set commands (05 ..).
Payload factoryReset();                                           // 05 01 01
Payload inputSource(uint8_t source);                              // 05 02 s
Payload channelVolume(int ch, uint16_t code);                     // 05 04 ch lo hi
Payload channelMute(int ch, uint8_t muted);                       // 05 05 ch m
Payload highPass(const ParameterImage &img, int ch);              // 05 06 ch type lo hi slope off
Payload lowPass(const ParameterImage &img, int ch);               // 05 07 ch type lo hi slope off
Payload eqBand(const ParameterImage &img, int ch, int band);      // 05 08 ch band flo fhi glo ghi q
Payload delay(int ch, uint16_t steps);                            // 05 09 ch lo hi
Payload phase(int ch, uint8_t inverted);                          // 05 0A ch p
Payload eqBypass(const ParameterImage &img, int ch);              // 05 0B ch b
Payload matrixCell(const ParameterImage &img, int row, int col);  // 05 0C 00 row col v
Payload masterVolume(uint16_t code);                              // 05 0D lo hi
Payload sceneSave(int n, const uint8_t *name16);                  // 05 0E n name[16]
Payload sceneRecall(int n);                                       // 05 0F n
Payload sceneDelete(int n);                                       // 05 11 n
Payload noiseGate(uint8_t level, uint8_t enabled);                // 05 13 level en
Payload sceneBlockWrite(int n, int k, const uint8_t *data54);     // 05 15 n k data[54]
Payload roles(const ParameterImage &img);                         // 05 17 r0..r5
Payload imageBlockWrite(const ParameterImage &img, int k);        // 05 41 k data[55]
Payload firmwareFrame(uint16_t number, const uint8_t *data32);    // 05 B0 hi lo data[32]
Payload setPassword(const uint8_t *pw8);                          // 05 C0 BB p0..p7
Payload closing();                                                // 05 C1 01

// Requests (06 ..).
Payload keepAlive();                      // 06 00
Payload sceneNameRequest(int n);          // 06 10 n
Payload sceneBlockRequest(int n, int k);  // 06 15 n k
Payload identityRequest();                // 06 16
Payload imageBlockRequest(int k);         // 06 AA k

}  // namespace payload

// What the processor does with a set command of the settings table (payload from the
// class byte on): writes its values into the image. False, with the image unchanged, for
// another command, a wrong length or an address outside the processor.
bool applySettingCommand(ParameterImage &img, const uint8_t *payload, int len);

}  // namespace korv
