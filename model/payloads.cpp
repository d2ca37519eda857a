/*
 * Builds command payloads byte by byte through a small Writer that starts every payload with the
 * class byte and the command code. Commands listed in the settings table share one path: address
 * bytes chosen by the command's address kind, then each field's codes at that field's width, taken
 * from the image, from a caller's array or from an argument list. Scene, firmware, password and
 * request payloads write their bytes directly. applySettingCommand runs the table path in reverse,
 * decoding a set payload back into the image.
 */
#include "model/payloads.h"

#include <initializer_list>

namespace korv {
namespace payload {

namespace {

// Appends fields to a payload; every builder stays far below kMaxPayload.
class Writer {
public:
    // Writing class and code in the constructor puts them first in every payload built here.
    Writer(uint8_t cls, uint8_t code) { u8(cls).u8(code); }

    Writer &u8(int v)
    {
        // len advances with each byte and no limit is checked, so each builder must stay within
        // kMaxPayload.
        p_.bytes[static_cast<size_t>(p_.len++)] = static_cast<uint8_t>(v);
        return *this;
    }
    // Low byte first: 0x1234 is appended as 0x34 0x12.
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

// The address bytes of a target, as the command's address puts them.
void address(Writer &w, const CommandRow &c, int target)
{
    // None and AllChannels carry no address bytes; a ChannelBand target 67 splits into channel 67
    // / 31 = 2 and band 67 % 31 = 5.
    switch (c.address) {
    case CommandAddress::None:
    case CommandAddress::AllChannels:
        return;
    case CommandAddress::Channel:
        w.u8(target);
        return;
    case CommandAddress::ChannelBand:
        w.u8(target / kBands).u8(target % kBands);
        return;
    case CommandAddress::MatrixCell:
        // The byte after the code is always 0.
        w.u8(0).u8(target / kChannels).u8(target % kChannels);
        return;
    }
}

void value(Writer &w, const Setting &s, int code)
{
    if (s.width == 2)
        w.u16(static_cast<uint16_t>(code));
    else
        w.u8(code);
}

bool validTarget(const CommandRow &c, int target)
{
    // A command with no set code, or a target not below the row's target count, gives the callers
    // an empty payload.
    return c.command != SetCommand::None && target >= 0 && target < c.targets();
}

// Class, code, address, then every value the command carries, each in its field's width.
template <typename Code> Payload build(const CommandRow &row, int target, Code code)
{
    Writer w = set(row.code);
    address(w, row, target);
    // An AllChannels command carries six values per field, field after field: all six of the first
    // field, then all six of the next.
    const int elements = row.address == CommandAddress::AllChannels ? kChannels : 1;
    for (int f = 0; f < row.fieldCount; ++f) {
        const Setting &s = setting(row.fields[static_cast<size_t>(f)]);
        for (int e = 0; e < elements; ++e)
            value(w, s, code(s, e));
    }
    return w.done();
}

// The builders that take their codes as arguments copy them, and the target, unchecked.
Payload unchecked(SetCommand c, int target, std::initializer_list<int> codes)
{
    const int *next = codes.begin();
    // next moves one code along the list for each value the row carries, in the order build asks
    // for them.
    return build(commandRow(c), target, [&next](const Setting &, int) { return *next++; });
}

}  // namespace

Payload command(SetCommand c, const ParameterImage &img, int target)
{
    const CommandRow &row = commandRow(c);
    if (!validTarget(row, target))
        return {};
    // first is the target's element in the image; value e of each field is read from element first
    // + e.
    const int first = targetElement(row, target);
    return build(row, target, [&img, first](const Setting &s, int e) { return img.value(s.field, first + e); });
}

Payload commandWith(SetCommand c, int target, const int *codes)
{
    const CommandRow &row = commandRow(c);
    if (!validTarget(row, target))
        return {};
    // codes must hold as many entries as the command carries values; the pointer advances once for
    // each.
    return build(row, target, [&codes](const Setting &, int) { return *codes++; });
}

Payload factoryReset()
{
    return set(cmd::FactoryReset).u8(kFactoryResetArg).done();
}

Payload inputSource(uint8_t source)
{
    return unchecked(SetCommand::InputSource, 0, {source});
}

Payload channelVolume(int ch, uint16_t code)
{
    return unchecked(SetCommand::ChannelVolume, ch, {code});
}

Payload channelMute(int ch, uint8_t muted)
{
    return unchecked(SetCommand::ChannelMute, ch, {muted});
}

Payload highPass(const ParameterImage &img, int ch)
{
    return command(SetCommand::HighPass, img, ch);
}

Payload lowPass(const ParameterImage &img, int ch)
{
    return command(SetCommand::LowPass, img, ch);
}

Payload eqBand(const ParameterImage &img, int ch, int band)
{
    // Checked here because validTarget bounds only the combined element: channel 0, band 31 would
    // pass as element 31 and address channel 1, band 0.
    if (ch < 0 || ch >= kChannels || band < 0 || band >= kBands)
        return {};
    return command(SetCommand::EqBand, img, ParameterImage::bandElement(ch, band));
}

Payload delay(int ch, uint16_t steps)
{
    return unchecked(SetCommand::Delay, ch, {steps});
}

Payload phase(int ch, uint8_t inverted)
{
    return unchecked(SetCommand::Phase, ch, {inverted});
}

Payload eqBypass(const ParameterImage &img, int ch)
{
    return command(SetCommand::EqBypass, img, ch);
}

Payload matrixCell(const ParameterImage &img, int row, int col)
{
    // For the same reason as in eqBand: row 0, column 6 would otherwise pass as cell 6, which is
    // row 1, column 0.
    if (row < 0 || row >= kMatrixRows || col < 0 || col >= kChannels)
        return {};
    return command(SetCommand::MatrixCell, img, ParameterImage::cellElement(row, col));
}

Payload masterVolume(uint16_t code)
{
    return unchecked(SetCommand::MasterVolume, 0, {code});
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
    return unchecked(SetCommand::NoiseGate, 0, {level, enabled});
}

Payload sceneBlockWrite(int n, int k, const uint8_t *data54)
{
    return set(cmd::SceneBlockWrite).u8(n).u8(k).raw(data54, kSceneWriteBlock).done();
}

Payload roles(const ParameterImage &img)
{
    return command(SetCommand::Roles, img, 0);
}

Payload imageBlockWrite(const ParameterImage &img, int k)
{
    // block() would give 55 zero bytes for an out-of-range k, so the range is refused here with an
    // empty payload.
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

bool applySettingCommand(ParameterImage &img, const uint8_t *p, int len)
{
    if (len < 2 || p[0] != kClassSet)
        return false;
    const CommandRow *c = settingCommandByCode(p[1]);
    // Only table commands are accepted, and only at their exact length, so the address and value
    // reads below stay inside len.
    if (!c || len != c->length())
        return false;
    int target = 0;
    switch (c->address) {
    case CommandAddress::None:
    case CommandAddress::AllChannels:
        break;
    case CommandAddress::Channel:
        target = p[2] < kChannels ? p[2] : -1;
        break;
    case CommandAddress::ChannelBand:
        target = p[2] < kChannels && p[3] < kBands ? ParameterImage::bandElement(p[2], p[3]) : -1;
        break;
    case CommandAddress::MatrixCell:
        // p[2] is the zero byte of a matrix address and is not inspected; row and column come from
        // p[3] and p[4].
        target = p[3] < kMatrixRows && p[4] < kChannels ? ParameterImage::cellElement(p[3], p[4]) : -1;
        break;
    }
    // Every address is checked before any write, so a refused payload leaves the image as it was.
    if (target < 0)
        return false;
    // Values start after class, code and address bytes; a two-byte value is rebuilt low byte
    // first, so 05 04 02 34 12 sets channel 2's volume code to 0x1234.
    const uint8_t *v = p + 2 + c->addressBytes();
    const int elements = c->address == CommandAddress::AllChannels ? kChannels : 1;
    for (int f = 0; f < c->fieldCount; ++f) {
        const Setting &s = setting(c->fields[static_cast<size_t>(f)]);
        for (int e = 0; e < elements; ++e, v += s.width)
            img.setValue(s.field, targetElement(*c, target) + e, s.width == 2 ? v[0] | v[1] << 8 : v[0]);
    }
    return true;
}

}  // namespace korv
