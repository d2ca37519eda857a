#include "model/imagecorrection.h"

#include "model/values.h"

namespace korv {

namespace {
constexpr uint16_t kMaxGainCode = 240;
constexpr uint8_t kMinQ = 4;
constexpr uint8_t kMaxQ = 100;
constexpr uint8_t kDefaultQ = 30;
constexpr uint16_t kMinHz = 20;
constexpr uint16_t kMaxHz = 20000;
// After a factory reset a reported high-pass of 24 Hz is taken as the reset value of 20 Hz.
constexpr uint16_t kResetHighPassHz = 24;
constexpr uint8_t kMaxFilterType = 2;
constexpr uint8_t kMaxSlope = 7;
constexpr uint8_t kDefaultSlope = 3;
constexpr uint8_t kMaxInputSource = 2;

bool outsideHz(uint16_t hz)
{
    return hz < kMinHz || hz > kMaxHz;
}

void correctChannel(ParameterImage &img, int ch, bool resetPending)
{
    for (int band = 0; band < kBands; ++band) {
        if (img.eqGain(ch, band) > kMaxGainCode)
            img.setEqGain(ch, band, kFlatGainCode);
        if (img.eqQ(ch, band) < kMinQ || img.eqQ(ch, band) > kMaxQ)
            img.setEqQ(ch, band, kDefaultQ);
        if (outsideHz(img.eqFreq(ch, band)))
            img.setEqFreq(ch, band, kDefaultBandFrequency[static_cast<size_t>(band)]);
    }
    if (img.chName(ch) >= kRoleCount)
        img.setChName(ch, kDefaultRole[static_cast<size_t>(ch)]);

    if (outsideHz(img.hpfFreq(ch)) || (resetPending && img.hpfFreq(ch) == kResetHighPassHz))
        img.setHpfFreq(ch, kMinHz);
    if (img.hpfType(ch) > kMaxFilterType)
        img.setHpfType(ch, 0);
    if (img.hpfSlope(ch) > kMaxSlope)
        img.setHpfSlope(ch, kDefaultSlope);
    if (outsideHz(img.lpfFreq(ch)))
        img.setLpfFreq(ch, kMaxHz);
    if (img.lpfType(ch) > kMaxFilterType)
        img.setLpfType(ch, 0);
    if (img.lpfSlope(ch) > kMaxSlope)
        img.setLpfSlope(ch, kDefaultSlope);

    if (img.chVol(ch) > kMaxVolumeCode)
        img.setChVol(ch, kMaxVolumeCode);
    if (img.chDelay(ch) > kMaxDelaySteps)
        img.setChDelay(ch, 0);
    if (img.chPhase(ch) > 1)
        img.setChPhase(ch, 0);
    if (img.chMute(ch) > 1)
        img.setChMute(ch, 0);
}
}  // namespace

void correctReadBackImage(ParameterImage &image, bool resetPending)
{
    if (image.inputSource() > kMaxInputSource)
        image.setInputSource(0);
    if (image.totalVol() > kMaxVolumeCode)
        image.setTotalVol(kMaxVolumeCode);
    for (int ch = 0; ch < kChannels; ++ch)
        correctChannel(image, ch, resetPending);
}

}  // namespace korv
