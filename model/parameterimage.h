/*
 * Holds all 1320 bytes of the processor's parameter memory in one array whose layout comes from
 * the settings table, so the same bytes serve the device and the scene files. The generic value
 * and setValue reach any field element through its Setting, choosing a one-byte or a two-byte
 * little-endian access from the field's width. The named accessors are fixed cases of the same
 * path through byteAt. Whole-image transfers go through block and setBlock in 24 slices of 55
 * bytes, and equality compares every byte, including the ones no field interprets.
 */
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include <QtGlobal>

#include "model/settingstable.h"

namespace korv {

// The offsets of the image's fields, from the settings table. The layout is the device's
// own and also the scene-file format.
namespace offset {
// Each offset is computed at compile time by setting(), so moving a field in the table moves it
// here too.
constexpr int Reserved_0 = setting(ImageField::Reserved_0).offset;  // bytes 0..5 carry the device label
constexpr int Version = setting(ImageField::Version).offset;
constexpr int Input_Source = setting(ImageField::Input_Source).offset;
constexpr int Reserved_18 = setting(ImageField::Reserved_18).offset;
constexpr int Device_Password = setting(ImageField::Device_Password).offset;
constexpr int Reserved_27 = setting(ImageField::Reserved_27).offset;
constexpr int Total_Vol = setting(ImageField::Total_Vol).offset;
constexpr int CH_Name = setting(ImageField::CH_Name).offset;
constexpr int CH_Vol = setting(ImageField::CH_Vol).offset;
constexpr int CH_Mute = setting(ImageField::CH_Mute).offset;
constexpr int CH_Delay = setting(ImageField::CH_Delay).offset;
constexpr int CH_Phase = setting(ImageField::CH_Phase).offset;
constexpr int EQ_Bypass = setting(ImageField::EQ_Bypass).offset;
constexpr int EQ_Freq = setting(ImageField::EQ_Freq).offset;
constexpr int EQ_Gain = setting(ImageField::EQ_Gain).offset;
constexpr int EQ_Q = setting(ImageField::EQ_Q).offset;
constexpr int HPF_Freq = setting(ImageField::HPF_Freq).offset;
constexpr int HPF_Slope = setting(ImageField::HPF_Slope).offset;
constexpr int HPF_Off = setting(ImageField::HPF_Off).offset;
constexpr int HPF_Type = setting(ImageField::HPF_Type).offset;
constexpr int LPF_Freq = setting(ImageField::LPF_Freq).offset;
constexpr int LPF_Slope = setting(ImageField::LPF_Slope).offset;
constexpr int LPF_Off = setting(ImageField::LPF_Off).offset;
constexpr int LPF_Type = setting(ImageField::LPF_Type).offset;
constexpr int NoiseGate_Level = setting(ImageField::NoiseGate_Level).offset;
constexpr int NoiseGate_En = setting(ImageField::NoiseGate_En).offset;
constexpr int Reserved_1070 = setting(ImageField::Reserved_1070).offset;
constexpr int Reserved_1091 = setting(ImageField::Reserved_1091).offset;
constexpr int Matrix = setting(ImageField::Matrix).offset;
constexpr int Reserved_1116 = setting(ImageField::Reserved_1116).offset;
}  // namespace offset

// The default code of element `element` of a field.
int defaultValue(const Setting &s, int element);

using Block = std::array<uint8_t, kBlockSize>;

// The byte-exact image of every processor parameter. Multi-byte fields are
// little-endian; bytes the application does not interpret are kept as received.
class ParameterImage {
public:
    // Construction starts from the table's defaults rather than from the zero-initialised bytes.
    ParameterImage();

    void resetToDefaults();

    // Raw access to all size() bytes; writes through it skip every range check of the accessors.
    const uint8_t *data() const { return bytes_.data(); }
    uint8_t *data() { return bytes_.data(); }
    static constexpr int size() { return kImageSize; }

    // Block n (0..23) for sending or saving.
    Block block(int n) const;
    // Overwrites block n; an index outside 0..23 changes nothing and returns false.
    bool setBlock(int n, const uint8_t *bytes55);

    // Element `element` of a field as its code (see Extent for the element of a channel,
    // band or matrix cell), and its setter; the typed accessors below are these.
    int value(ImageField f, int element = 0) const
    {
        // s.at(element) gives the byte offset of the element; a two-byte field reads as lo | hi <<
        // 8, so bytes 0x34 0x12 give 0x1234.
        const Setting &s = setting(f);
        return s.width == 2 ? u16(s.at(element)) : u8(s.at(element));
    }
    void setValue(ImageField f, int element, int v)
    {
        // v is cut to the field's width with no range check: 300 in a one-byte field stores 44,
        // and -1 in a two-byte field stores 0xFFFF.
        const Setting &s = setting(f);
        if (s.width == 2)
            setU16(s.at(element), static_cast<uint16_t>(v));
        else
            setU8(s.at(element), static_cast<uint8_t>(v));
    }
    // Per-band elements run channel by channel: channel 2, band 5 is element 2 * 31 + 5 = 67.
    // Matrix cells run row by row: row 1, column 3 is element 1 * 6 + 3 = 9.
    static constexpr int bandElement(int ch, int band) { return ch * kBands + band; }
    static constexpr int cellElement(int row, int col) { return row * kChannels + col; }

    // These single-element accessors read and write element 0 of their field.
    uint8_t version() const { return u8(byteAt(ImageField::Version)); }
    uint8_t inputSource() const { return u8(byteAt(ImageField::Input_Source)); }
    void setInputSource(uint8_t v) { setU8(byteAt(ImageField::Input_Source), v); }
    uint16_t totalVol() const { return u16(byteAt(ImageField::Total_Vol)); }
    void setTotalVol(uint16_t v) { setU16(byteAt(ImageField::Total_Vol), v); }

    // The getters pass the channel through channel(), which asserts its range; the setters hand ch
    // to byteAt as given, so the caller keeps it within 0..kChannels-1.
    uint8_t chName(int ch) const { return u8(byteAt(ImageField::CH_Name, channel(ch))); }
    void setChName(int ch, uint8_t v) { setU8(byteAt(ImageField::CH_Name, ch), v); }
    uint16_t chVol(int ch) const { return u16(byteAt(ImageField::CH_Vol, channel(ch))); }
    void setChVol(int ch, uint16_t v) { setU16(byteAt(ImageField::CH_Vol, ch), v); }
    uint8_t chMute(int ch) const { return u8(byteAt(ImageField::CH_Mute, channel(ch))); }
    void setChMute(int ch, uint8_t v) { setU8(byteAt(ImageField::CH_Mute, ch), v); }
    uint16_t chDelay(int ch) const { return u16(byteAt(ImageField::CH_Delay, channel(ch))); }
    void setChDelay(int ch, uint16_t v) { setU16(byteAt(ImageField::CH_Delay, ch), v); }
    uint8_t chPhase(int ch) const { return u8(byteAt(ImageField::CH_Phase, channel(ch))); }
    void setChPhase(int ch, uint8_t v) { setU8(byteAt(ImageField::CH_Phase, ch), v); }
    uint8_t eqBypass(int ch) const { return u8(byteAt(ImageField::EQ_Bypass, channel(ch))); }
    void setEqBypass(int ch, uint8_t v) { setU8(byteAt(ImageField::EQ_Bypass, ch), v); }

    // Band accessors, getters and setters alike, go through bandIndex, which asserts both the
    // channel and the band.
    uint16_t eqFreq(int ch, int band) const { return u16(byteAt(ImageField::EQ_Freq, bandIndex(ch, band))); }
    void setEqFreq(int ch, int band, uint16_t v) { setU16(byteAt(ImageField::EQ_Freq, bandIndex(ch, band)), v); }
    uint16_t eqGain(int ch, int band) const { return u16(byteAt(ImageField::EQ_Gain, bandIndex(ch, band))); }
    void setEqGain(int ch, int band, uint16_t v) { setU16(byteAt(ImageField::EQ_Gain, bandIndex(ch, band)), v); }
    uint8_t eqQ(int ch, int band) const { return u8(byteAt(ImageField::EQ_Q, bandIndex(ch, band))); }
    void setEqQ(int ch, int band, uint8_t v) { setU8(byteAt(ImageField::EQ_Q, bandIndex(ch, band)), v); }

    uint16_t hpfFreq(int ch) const { return u16(byteAt(ImageField::HPF_Freq, channel(ch))); }
    void setHpfFreq(int ch, uint16_t v) { setU16(byteAt(ImageField::HPF_Freq, ch), v); }
    uint8_t hpfSlope(int ch) const { return u8(byteAt(ImageField::HPF_Slope, channel(ch))); }
    void setHpfSlope(int ch, uint8_t v) { setU8(byteAt(ImageField::HPF_Slope, ch), v); }
    uint8_t hpfOff(int ch) const { return u8(byteAt(ImageField::HPF_Off, channel(ch))); }
    void setHpfOff(int ch, uint8_t v) { setU8(byteAt(ImageField::HPF_Off, ch), v); }
    uint8_t hpfType(int ch) const { return u8(byteAt(ImageField::HPF_Type, channel(ch))); }
    void setHpfType(int ch, uint8_t v) { setU8(byteAt(ImageField::HPF_Type, ch), v); }

    uint16_t lpfFreq(int ch) const { return u16(byteAt(ImageField::LPF_Freq, channel(ch))); }
    void setLpfFreq(int ch, uint16_t v) { setU16(byteAt(ImageField::LPF_Freq, ch), v); }
    uint8_t lpfSlope(int ch) const { return u8(byteAt(ImageField::LPF_Slope, channel(ch))); }
    void setLpfSlope(int ch, uint8_t v) { setU8(byteAt(ImageField::LPF_Slope, ch), v); }
    uint8_t lpfOff(int ch) const { return u8(byteAt(ImageField::LPF_Off, channel(ch))); }
    void setLpfOff(int ch, uint8_t v) { setU8(byteAt(ImageField::LPF_Off, ch), v); }
    uint8_t lpfType(int ch) const { return u8(byteAt(ImageField::LPF_Type, channel(ch))); }
    void setLpfType(int ch, uint8_t v) { setU8(byteAt(ImageField::LPF_Type, ch), v); }

    uint8_t noiseGateLevel() const { return u8(byteAt(ImageField::NoiseGate_Level)); }
    void setNoiseGateLevel(uint8_t v) { setU8(byteAt(ImageField::NoiseGate_Level), v); }
    uint8_t noiseGateEn() const { return u8(byteAt(ImageField::NoiseGate_En)); }
    void setNoiseGateEn(uint8_t v) { setU8(byteAt(ImageField::NoiseGate_En), v); }

    // The getter asserts row and column through matrixIndex; the setter computes the same element
    // with cellElement and no assertion.
    uint8_t matrix(int row, int ch) const { return u8(byteAt(ImageField::Matrix, matrixIndex(row, ch))); }
    void setMatrix(int row, int ch, uint8_t v) { setU8(byteAt(ImageField::Matrix, cellElement(row, ch)), v); }

    // Copies as many bytes as the password field holds from pw8, which must have at least that
    // many.
    void setDevicePassword(const uint8_t *pw8);

    // Compares all 1320 bytes, so two images that differ only in uninterpreted bytes are unequal.
    bool operator==(const ParameterImage &o) const { return bytes_ == o.bytes_; }
    bool operator!=(const ParameterImage &o) const { return bytes_ != o.bytes_; }

private:
    // An index outside the image would silently read or overwrite a neighbouring field.
    static int channel(int ch)
    {
        // Q_ASSERT_X is compiled out when QT_NO_DEBUG is defined, so in release builds these
        // helpers return their index unchecked.
        Q_ASSERT_X(ch >= 0 && ch < kChannels, "ParameterImage", "channel index out of range");
        return ch;
    }
    static int bandIndex(int ch, int band)
    {
        Q_ASSERT_X(band >= 0 && band < kBands, "ParameterImage", "band index out of range");
        // Checking band on its own matters: channel 0, band 31 would otherwise give element 31,
        // which is channel 1, band 0.
        return channel(ch) * kBands + band;
    }
    static int matrixIndex(int row, int ch)
    {
        Q_ASSERT_X(row >= 0 && row < kMatrixRows, "ParameterImage", "matrix row out of range");
        // Likewise column 6 of row 0 would otherwise land on row 1, column 0.
        return row * kChannels + channel(ch);
    }
    // constexpr, so the offset namespace above resolves at compile time.
    static constexpr int byteAt(ImageField f, int element = 0) { return setting(f).at(element); }
    uint8_t u8(int at) const { return bytes_[static_cast<size_t>(at)]; }
    void setU8(int at, uint8_t v) { bytes_[static_cast<size_t>(at)] = v; }
    uint16_t u16(int at) const
    {
        // Little-endian: the byte at at is the low half and at + 1 the high half; both must lie
        // inside the array.
        return static_cast<uint16_t>(bytes_[static_cast<size_t>(at)] | (bytes_[static_cast<size_t>(at) + 1] << 8));
    }
    void setU16(int at, uint16_t v)
    {
        // The low byte goes to at and the high byte to at + 1, so 0x1234 is stored as 0x34 0x12.
        bytes_[static_cast<size_t>(at)] = static_cast<uint8_t>(v & 0xFF);
        bytes_[static_cast<size_t>(at) + 1] = static_cast<uint8_t>(v >> 8);
    }

    // The only data member; zero-initialised before the constructor writes the defaults.
    std::array<uint8_t, kImageSize> bytes_{};
};

// With the array as its only member, the object holds no padding or other state beyond the image
// bytes.
static_assert(sizeof(ParameterImage) == kImageSize, "the image is exactly the device's 1320 bytes");

}  // namespace korv
