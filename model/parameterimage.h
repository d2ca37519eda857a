#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include <QtGlobal>

namespace korv {

constexpr int kChannels = 6;
constexpr int kBands = 31;
constexpr int kBlockSize = 55;
constexpr int kBlockCount = 24;
constexpr int kImageSize = kBlockSize * kBlockCount;  // 1320
constexpr int kMatrixRows = 4;
constexpr int kRoleCount = 21;  // role codes 0..20

// Offsets of every field of the processor's parameter memory. The layout is
// the device's own and also the scene-file format: never reorder.
namespace offset {
constexpr int Reserved_0 = 0;  // bytes 0..5 carry the device label "MKV3.7"
constexpr int Version = 16;
constexpr int Input_Source = 17;
constexpr int Reserved_18 = 18;
constexpr int Device_Password = 19;
constexpr int Reserved_27 = 27;
constexpr int Total_Vol = 28;
constexpr int CH_Name = 30;
constexpr int CH_Vol = 36;
constexpr int CH_Mute = 48;
constexpr int CH_Delay = 54;
constexpr int CH_Phase = 66;
constexpr int EQ_Bypass = 72;
constexpr int EQ_Freq = 78;
constexpr int EQ_Gain = 450;
constexpr int EQ_Q = 822;
constexpr int HPF_Freq = 1008;
constexpr int HPF_Slope = 1020;
constexpr int HPF_Off = 1026;
constexpr int HPF_Type = 1032;
constexpr int LPF_Freq = 1038;
constexpr int LPF_Slope = 1050;
constexpr int LPF_Off = 1056;
constexpr int LPF_Type = 1062;
constexpr int NoiseGate_Level = 1068;
constexpr int NoiseGate_En = 1069;
constexpr int Reserved_1070 = 1070;
constexpr int Reserved_1091 = 1091;
constexpr int Matrix = 1092;
constexpr int Reserved_1116 = 1116;
}  // namespace offset

static_assert(offset::EQ_Gain == offset::EQ_Freq + 2 * kChannels * kBands, "EQ_Gain follows EQ_Freq");
static_assert(offset::EQ_Q == offset::EQ_Gain + 2 * kChannels * kBands, "EQ_Q follows EQ_Gain");
static_assert(offset::HPF_Freq == offset::EQ_Q + kChannels * kBands, "HPF_Freq follows EQ_Q");
static_assert(offset::Reserved_1116 + 204 == kImageSize, "the image is 1320 bytes");

// ISO third-octave centres: the default frequency of each band.
constexpr std::array<uint16_t, kBands> kDefaultBandFrequency = {
    20,  25,   32,   40,   50,   63,   80,   100,  125,  160,  200,  250,   315,   400,   500,  630,
    800, 1000, 1250, 1600, 2000, 2500, 3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 20000};

// Role codes given to CH1..CH6 by the defaults (front L/R, rear L/R full range, centre, subwoofer).
constexpr std::array<uint8_t, kChannels> kDefaultRole = {3, 7, 11, 15, 16, 19};

using Block = std::array<uint8_t, kBlockSize>;

// The byte-exact image of every processor parameter. Multi-byte fields are
// little-endian; bytes the application does not interpret are kept as received.
class ParameterImage {
public:
    ParameterImage();

    void resetToDefaults();

    const uint8_t *data() const { return bytes_.data(); }
    uint8_t *data() { return bytes_.data(); }
    static constexpr int size() { return kImageSize; }

    // Block n (0..23) for sending or saving.
    Block block(int n) const;
    // Overwrites block n; an index outside 0..23 changes nothing and returns false.
    bool setBlock(int n, const uint8_t *bytes55);

    uint8_t version() const { return u8(offset::Version); }
    uint8_t inputSource() const { return u8(offset::Input_Source); }
    void setInputSource(uint8_t v) { setU8(offset::Input_Source, v); }
    uint16_t totalVol() const { return u16(offset::Total_Vol); }
    void setTotalVol(uint16_t v) { setU16(offset::Total_Vol, v); }

    uint8_t chName(int ch) const { return u8(offset::CH_Name + channel(ch)); }
    void setChName(int ch, uint8_t v) { setU8(offset::CH_Name + ch, v); }
    uint16_t chVol(int ch) const { return u16(offset::CH_Vol + 2 * channel(ch)); }
    void setChVol(int ch, uint16_t v) { setU16(offset::CH_Vol + 2 * ch, v); }
    uint8_t chMute(int ch) const { return u8(offset::CH_Mute + channel(ch)); }
    void setChMute(int ch, uint8_t v) { setU8(offset::CH_Mute + ch, v); }
    uint16_t chDelay(int ch) const { return u16(offset::CH_Delay + 2 * channel(ch)); }
    void setChDelay(int ch, uint16_t v) { setU16(offset::CH_Delay + 2 * ch, v); }
    uint8_t chPhase(int ch) const { return u8(offset::CH_Phase + channel(ch)); }
    void setChPhase(int ch, uint8_t v) { setU8(offset::CH_Phase + ch, v); }
    uint8_t eqBypass(int ch) const { return u8(offset::EQ_Bypass + channel(ch)); }
    void setEqBypass(int ch, uint8_t v) { setU8(offset::EQ_Bypass + ch, v); }

    uint16_t eqFreq(int ch, int band) const { return u16(offset::EQ_Freq + 2 * bandIndex(ch, band)); }
    void setEqFreq(int ch, int band, uint16_t v) { setU16(offset::EQ_Freq + 2 * bandIndex(ch, band), v); }
    uint16_t eqGain(int ch, int band) const { return u16(offset::EQ_Gain + 2 * bandIndex(ch, band)); }
    void setEqGain(int ch, int band, uint16_t v) { setU16(offset::EQ_Gain + 2 * bandIndex(ch, band), v); }
    uint8_t eqQ(int ch, int band) const { return u8(offset::EQ_Q + bandIndex(ch, band)); }
    void setEqQ(int ch, int band, uint8_t v) { setU8(offset::EQ_Q + bandIndex(ch, band), v); }

    uint16_t hpfFreq(int ch) const { return u16(offset::HPF_Freq + 2 * channel(ch)); }
    void setHpfFreq(int ch, uint16_t v) { setU16(offset::HPF_Freq + 2 * ch, v); }
    uint8_t hpfSlope(int ch) const { return u8(offset::HPF_Slope + channel(ch)); }
    void setHpfSlope(int ch, uint8_t v) { setU8(offset::HPF_Slope + ch, v); }
    uint8_t hpfOff(int ch) const { return u8(offset::HPF_Off + channel(ch)); }
    void setHpfOff(int ch, uint8_t v) { setU8(offset::HPF_Off + ch, v); }
    uint8_t hpfType(int ch) const { return u8(offset::HPF_Type + channel(ch)); }
    void setHpfType(int ch, uint8_t v) { setU8(offset::HPF_Type + ch, v); }

    uint16_t lpfFreq(int ch) const { return u16(offset::LPF_Freq + 2 * channel(ch)); }
    void setLpfFreq(int ch, uint16_t v) { setU16(offset::LPF_Freq + 2 * ch, v); }
    uint8_t lpfSlope(int ch) const { return u8(offset::LPF_Slope + channel(ch)); }
    void setLpfSlope(int ch, uint8_t v) { setU8(offset::LPF_Slope + ch, v); }
    uint8_t lpfOff(int ch) const { return u8(offset::LPF_Off + channel(ch)); }
    void setLpfOff(int ch, uint8_t v) { setU8(offset::LPF_Off + ch, v); }
    uint8_t lpfType(int ch) const { return u8(offset::LPF_Type + channel(ch)); }
    void setLpfType(int ch, uint8_t v) { setU8(offset::LPF_Type + ch, v); }

    uint8_t noiseGateLevel() const { return u8(offset::NoiseGate_Level); }
    void setNoiseGateLevel(uint8_t v) { setU8(offset::NoiseGate_Level, v); }
    uint8_t noiseGateEn() const { return u8(offset::NoiseGate_En); }
    void setNoiseGateEn(uint8_t v) { setU8(offset::NoiseGate_En, v); }

    uint8_t matrix(int row, int ch) const { return u8(offset::Matrix + matrixIndex(row, ch)); }
    void setMatrix(int row, int ch, uint8_t v) { setU8(offset::Matrix + row * kChannels + ch, v); }

    void setDevicePassword(const uint8_t *pw8);

    bool operator==(const ParameterImage &o) const { return bytes_ == o.bytes_; }
    bool operator!=(const ParameterImage &o) const { return bytes_ != o.bytes_; }

private:
    // An index outside the image would silently read or overwrite a neighbouring field.
    static int channel(int ch)
    {
        Q_ASSERT_X(ch >= 0 && ch < kChannels, "ParameterImage", "channel index out of range");
        return ch;
    }
    static int bandIndex(int ch, int band)
    {
        Q_ASSERT_X(band >= 0 && band < kBands, "ParameterImage", "band index out of range");
        return channel(ch) * kBands + band;
    }
    static int matrixIndex(int row, int ch)
    {
        Q_ASSERT_X(row >= 0 && row < kMatrixRows, "ParameterImage", "matrix row out of range");
        return row * kChannels + channel(ch);
    }
    uint8_t u8(int at) const { return bytes_[static_cast<size_t>(at)]; }
    void setU8(int at, uint8_t v) { bytes_[static_cast<size_t>(at)] = v; }
    uint16_t u16(int at) const
    {
        return static_cast<uint16_t>(bytes_[static_cast<size_t>(at)] | (bytes_[static_cast<size_t>(at) + 1] << 8));
    }
    void setU16(int at, uint16_t v)
    {
        bytes_[static_cast<size_t>(at)] = static_cast<uint8_t>(v & 0xFF);
        bytes_[static_cast<size_t>(at) + 1] = static_cast<uint8_t>(v >> 8);
    }

    std::array<uint8_t, kImageSize> bytes_{};
};

static_assert(sizeof(ParameterImage) == kImageSize, "the image is exactly the device's 1320 bytes");

}  // namespace korv
