/*
 * Builds a parameter image from the settings table's defaults and moves it in and out as
 * fixed-size blocks, with the device password written straight into its own field.
 */
#include "model/parameterimage.h"

#include <algorithm>

namespace korv {

ParameterImage::ParameterImage()
{
    resetToDefaults();
}

// BandCentre takes element % kBands as the band, so element 40 (channel 1, band 9) gets 160;
// ChannelRole takes element % kChannels, so element 5 gets role 19.
int defaultValue(const Setting &s, int element)
{
    switch (s.defaultKind) {
    case DefaultFrom::Value:
        return s.defaultValue;
    case DefaultFrom::BandCentre:
        return kDefaultBandFrequency[static_cast<size_t>(element % kBands)];
    case DefaultFrom::ChannelRole:
        return kDefaultRole[static_cast<size_t>(element % kChannels)];
    }
    return 0;
}

void ParameterImage::resetToDefaults()
{
    // Zeroing first leaves at 0 every byte that no setting writes.
    bytes_.fill(0);
    for (const Setting &s : kSettings)
        for (int i = 0; i < s.count(); ++i)
            setValue(s.field, i, defaultValue(s, i));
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
    std::copy_n(pw8, setting(ImageField::Device_Password).size(), bytes_.begin() + offset::Device_Password);
}

}  // namespace korv
