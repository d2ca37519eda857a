#include "model/parameterimage.h"

#include <algorithm>

namespace korv {

ParameterImage::ParameterImage()
{
    resetToDefaults();
}

void ParameterImage::resetToDefaults()
{
    bytes_.fill(0);
    for (int ch = 0; ch < kChannels; ++ch) {
        setChName(ch, kDefaultRole[static_cast<size_t>(ch)]);
        setChMute(ch, 0);
        setChDelay(ch, 0);
        setChVol(ch, 600);
        setHpfType(ch, 0);
        setHpfFreq(ch, 20);
        setHpfSlope(ch, 3);
        setHpfOff(ch, 1);
        setLpfType(ch, 0);
        setLpfFreq(ch, 20000);
        setLpfSlope(ch, 3);
        setLpfOff(ch, 1);
        for (int band = 0; band < kBands; ++band) {
            setEqGain(ch, band, 120);
            setEqQ(ch, band, 30);
            setEqFreq(ch, band, kDefaultBandFrequency[static_cast<size_t>(band)]);
        }
    }
    setTotalVol(600);
    setInputSource(0);
}

Block ParameterImage::block(int n) const
{
    Block out{};
    if (n < 0 || n >= kBlockCount)
        return out;
    std::copy_n(bytes_.begin() + n * kBlockSize, kBlockSize, out.begin());
    return out;
}

bool ParameterImage::setBlock(int n, const uint8_t *bytes55)
{
    if (n < 0 || n >= kBlockCount)
        return false;
    std::copy_n(bytes55, kBlockSize, bytes_.begin() + n * kBlockSize);
    return true;
}

void ParameterImage::setDevicePassword(const uint8_t *pw8)
{
    std::copy_n(pw8, 8, bytes_.begin() + offset::Device_Password);
}

}  // namespace korv
