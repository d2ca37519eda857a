#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include "app/veltrano.h"
#include "editing/history.h"
#include "forms/mainform.h"
#include "forms/styles.h"

namespace korv {

namespace {
constexpr uint16_t kMaxGainCode = 240;
constexpr uint16_t kFlatGainCode = 120;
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
constexpr uint16_t kMaxVolume = 600;
constexpr uint16_t kMaxDelay = 500;
constexpr uint8_t kMaxInputSource = 2;

bool outsideHz(uint16_t hz)
{
    return hz < kMinHz || hz > kMaxHz;
}

// Replaces every value of channel ch that the window cannot show by a safe one.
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

    if (img.chVol(ch) > kMaxVolume)
        img.setChVol(ch, kMaxVolume);
    if (img.chDelay(ch) > kMaxDelay)
        img.setChDelay(ch, 0);
    if (img.chPhase(ch) > 1)
        img.setChPhase(ch, 0);
    if (img.chMute(ch) > 1)
        img.setChMute(ch, 0);
}
}  // namespace

void Veltrano::Update_All_State()
{
    // Refreshed widgets run their handlers; none of their frames may reach the device.
    const bool wasApplying = link_.ApplyingImage;
    link_.ApplyingImage = true;

    // Every value is corrected before any widget is touched, so no handler (a synced
    // slider, a channel switch) ever works on a value that is still out of range.
    if (image_.inputSource() > kMaxInputSource)
        image_.setInputSource(0);
    if (image_.totalVol() > kMaxVolume)
        image_.setTotalVol(kMaxVolume);
    for (int ch = 0; ch < kChannels; ++ch) {
        correctChannel(image_, ch, ResetPending);
        for (int band = 0; band < kBands; ++band)
            BandGainMemory[ch][band] = image_.eqGain(ch, band);
    }

    refreshFromImage(0);
    link_.ApplyingImage = wasApplying;
    history_->imageReplaced();
}

// Shows every value of the image in the widgets and selects a channel, with every frame the
// refreshed widgets' handlers try to send held back.
void Veltrano::refreshFromImage(uint8_t channel)
{
    const bool wasApplying = link_.ApplyingImage;
    link_.ApplyingImage = true;
    const bool delayFieldWasActive = DelayFieldActive;

    showInputButtons();
    ui->Slider_Total_Bar->setValue(image_.totalVol());
    ui->Edit_Total->setText(volumeText(image_.totalVol()));

    bool allMuted = true;
    for (int ch = 0; ch < kChannels; ++ch)
        allMuted = allMuted && image_.chMute(ch) != 0;
    MasterMute = allMuted;
    ui->BT_MainMute->setStyleSheet(mainMuteLook[allMuted]);

    for (int ch = 0; ch < kChannels; ++ch) {
        const MainForm::ChannelWidgets &c = ui->channel[ch];
        c.volumeSlider->setValue(image_.chVol(ch));
        // A slider already at the value emits nothing, so its field is written here too.
        c.volume->setText(volumeText(image_.chVol(ch)));
        c.delay->setText(GetDelayDisplayStr(image_.chDelay(ch)));
        ShowPhaseState(ch, image_.chPhase(ch));
        ShowMuteState(ch, image_.chMute(ch));
    }

    Channel_Display();
    MarkUsedRoles();

    const uint8_t gate = image_.noiseGateLevel();
    if (gate < noiseGateEntry.size())
        noiseGateEntry[gate]->setChecked(true);

    DelayFieldActive = delayFieldWasActive;
    BT_CH_Switch(channel);
    link_.ApplyingImage = wasApplying;
}

}  // namespace korv
