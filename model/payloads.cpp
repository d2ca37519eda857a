#include "model/payloads.h"

namespace korv {
namespace payload {

namespace {

// Appends fields to a payload; every builder stays far below kMaxPayload.
class Writer {
public:
    Writer(uint8_t cls, uint8_t code) { u8(cls).u8(code); }

    Writer &u8(int v)
    {
        p_.bytes[static_cast<size_t>(p_.len++)] = static_cast<uint8_t>(v);
        return *this;
    }
    Writer &u16(uint16_t v) { return u8(v & 0xFF).u8(v >> 8); }
    Writer &raw(const uint8_t *data, int n)
    {
        for (int i = 0; i < n; ++i)
            u8(data[i]);
        return *this;
    }
    Payload done() const { return p_; }

private:
    Payload p_;
};

Writer set(uint8_t code)
{
    return Writer(kClassSet, code);
}
Writer request(uint8_t code)
{
    return Writer(kClassRequest, code);
}

bool validChannel(int ch)
{
    return ch >= 0 && ch < kChannels;
}

}  // namespace

Payload factoryReset()
{
    return set(cmd::FactoryReset).u8(kFactoryResetArg).done();
}

Payload inputSource(uint8_t source)
{
    return set(cmd::InputSource).u8(source).done();
}

Payload channelVolume(int ch, uint16_t code)
{
    return set(cmd::ChannelVolume).u8(ch).u16(code).done();
}

Payload channelMute(int ch, uint8_t muted)
{
    return set(cmd::ChannelMute).u8(ch).u8(muted).done();
}

Payload highPass(const ParameterImage &img, int ch)
{
    if (!validChannel(ch))
        return {};
    return set(cmd::HighPass)
        .u8(ch)
        .u8(img.hpfType(ch))
        .u16(img.hpfFreq(ch))
        .u8(img.hpfSlope(ch))
        .u8(img.hpfOff(ch))
        .done();
}

Payload lowPass(const ParameterImage &img, int ch)
{
    if (!validChannel(ch))
        return {};
    return set(cmd::LowPass)
        .u8(ch)
        .u8(img.lpfType(ch))
        .u16(img.lpfFreq(ch))
        .u8(img.lpfSlope(ch))
        .u8(img.lpfOff(ch))
        .done();
}

Payload eqBand(const ParameterImage &img, int ch, int band)
{
    if (!validChannel(ch) || band < 0 || band >= kBands)
        return {};
    return set(cmd::EqBand)
        .u8(ch)
        .u8(band)
        .u16(img.eqFreq(ch, band))
        .u16(img.eqGain(ch, band))
        .u8(img.eqQ(ch, band))
        .done();
}

Payload delay(int ch, uint16_t steps)
{
    return set(cmd::Delay).u8(ch).u16(steps).done();
}

Payload phase(int ch, uint8_t inverted)
{
    return set(cmd::Phase).u8(ch).u8(inverted).done();
}

Payload eqBypass(const ParameterImage &img, int ch)
{
    if (!validChannel(ch))
        return {};
    return set(cmd::EqBypass).u8(ch).u8(img.eqBypass(ch)).done();
}

Payload matrixCell(const ParameterImage &img, int row, int col)
{
    if (row < 0 || row >= kMatrixRows || !validChannel(col))
        return {};
    // The byte after the code is always 0.
    return set(cmd::MatrixCell).u8(0).u8(row).u8(col).u8(img.matrix(row, col)).done();
}

Payload masterVolume(uint16_t code)
{
    return set(cmd::MasterVolume).u16(code).done();
}

Payload sceneSave(int n, const uint8_t *name16)
{
    return set(cmd::SceneSave).u8(n).raw(name16, kSceneNameSize).done();
}

Payload sceneRecall(int n)
{
    return set(cmd::SceneRecall).u8(n).done();
}

Payload sceneDelete(int n)
{
    return set(cmd::SceneDelete).u8(n).done();
}

Payload noiseGate(uint8_t level, uint8_t enabled)
{
    return set(cmd::NoiseGate).u8(level).u8(enabled).done();
}

Payload sceneBlockWrite(int n, int k, const uint8_t *data54)
{
    return set(cmd::SceneBlockWrite).u8(n).u8(k).raw(data54, kSceneWriteBlock).done();
}

Payload roles(const ParameterImage &img)
{
    Writer w = set(cmd::Roles);
    for (int ch = 0; ch < kChannels; ++ch)
        w.u8(img.chName(ch));
    return w.done();
}

Payload imageBlockWrite(const ParameterImage &img, int k)
{
    if (k < 0 || k >= kBlockCount)
        return {};
    return set(cmd::ImageBlockWrite).u8(k).raw(img.block(k).data(), kBlockSize).done();
}

Payload firmwareFrame(uint16_t number, const uint8_t *data32)
{
    // The one field the device wants high byte first.
    return set(cmd::FirmwareFrame).u8(number >> 8).u8(number & 0xFF).raw(data32, kFirmwareChunk).done();
}

Payload setPassword(const uint8_t *pw8)
{
    return set(cmd::SetPassword).u8(kPasswordTag).raw(pw8, kPasswordSize).done();
}

Payload closing()
{
    return set(cmd::Closing).u8(kClosingArg).done();
}

Payload keepAlive()
{
    return request(req::KeepAlive).done();
}

Payload sceneNameRequest(int n)
{
    return request(req::SceneName).u8(n).done();
}

Payload sceneBlockRequest(int n, int k)
{
    return request(req::SceneBlock).u8(n).u8(k).done();
}

Payload identityRequest()
{
    return request(req::Identity).done();
}

Payload imageBlockRequest(int k)
{
    return request(req::ImageBlock).u8(k).done();
}

}  // namespace payload
}  // namespace korv
