#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>

#include "app/veltrano.h"
#include "dialogs/sourceset.h"
#include "editing/history.h"
#include "forms/mainform.h"
#include "forms/styles.h"

namespace korv {

namespace {
constexpr int kPaintHoldMs = 250;  // the scene names take some 40 ms; never hold painting longer
}

// The scene names follow the image within some 20 ticks. Painting the refreshed window
// between them would hold each of those ticks back by the length of a full repaint, so
// the window is painted once the names are read, the link is lost, or the hold runs out.
void Veltrano::applyImage()
{
    setUpdatesEnabled(false);
    Update_All_State();
    QTimer::singleShot(kPaintHoldMs, this, &Veltrano::resumePainting);
}

void Veltrano::resumePainting()
{
    if (!updatesEnabled())
        setUpdatesEnabled(true);
}

void Veltrano::Update_All_State()
{
    // Refreshed widgets run their handlers; none of their frames may reach the device.
    const bool wasApplying = link_.setApplyingImage(true);

    // Every value is corrected before any widget is touched, so no handler (a synced
    // slider, a channel switch) ever works on a value that is still out of range. The
    // session then announces the new image: every widget follows, the history starts afresh.
    session_.endReadBack();

    link_.setApplyingImage(wasApplying);
}

void Veltrano::imageAnnounced(const ImageChanges &changes, ChangeReason reason)
{
    switch (reason) {
    case ChangeReason::Edit:
        // The edit's handler shows what it changed; the master mute follows the outputs
        // whichever way they got muted (own buttons, the sync group, a dialog).
        showMasterMute();
        break;
    case ChangeReason::DeviceReport:
        // A reported master volume changes no widget: the slider stays where the user left it.
        if (changes.inputSource)
            showInputButtons();
        break;
    case ChangeReason::ReadBack:
        refreshFromImage(0);
        break;
    case ChangeReason::History:
    case ChangeReason::Import:
        restoreShown_ = true;
        showChanges(changes, restoreChannel_);
        if (matrixDialog_ && changes.matrix)
            matrixDialog_->showMatrix();
        break;
    case ChangeReason::Transfer:
        // The widgets follow with the read-back that ends the transfer.
        break;
    }
}

// Shows every value of the image in the widgets and selects a channel, with every frame the
// refreshed widgets' handlers try to send held back.
void Veltrano::refreshFromImage(uint8_t channel)
{
    showChanges(ImageChanges::everything(), channel);
}

void Veltrano::showVolumeSlider(QSlider *slider, QLineEdit *field, uint16_t code)
{
    {
        // The handler would store and send what the image already holds, and a channel's
        // would select its channel: one switch at the end does for all.
        const QSignalBlocker quiet(slider);
        slider->setValue(code);
    }
    field->setText(volumeText(code));
}

void Veltrano::showMasterMute()
{
    bool allMuted = true;
    for (int ch = 0; ch < kChannels; ++ch)
        allMuted = allMuted && image_.chMute(ch) != 0;
    MasterMute = allMuted;
    style::restyle(ui->BT_MainMute, mainMuteLook[allMuted]);
}

// Only the widgets whose fields the commands set are touched: an undo of one band redraws
// one band column and one curve.
void Veltrano::showChanges(const ImageChanges &changed, int channel)
{
    const bool wasApplying = link_.setApplyingImage(true);
    const bool delayFieldWasActive = DelayFieldActive;

    if (changed.inputSource)
        showInputButtons();
    if (changed.masterVolume)
        showVolumeSlider(ui->Slider_Total_Bar, ui->Edit_Total, image_.totalVol());
    showMasterMute();
    for (int ch = 0; ch < kChannels; ++ch) {
        const MainForm::ChannelWidgets &c = ui->channel[ch];
        const auto i = static_cast<size_t>(ch);
        if (changed.volume[i])
            showVolumeSlider(c.volumeSlider, c.volume, image_.chVol(ch));
        if (changed.delay[i])
            c.delay->setText(GetDelayDisplayStr(image_.chDelay(ch)));
        if (changed.phase[i])
            ShowPhaseState(ch, image_.chPhase(ch));
        if (changed.mute[i])
            ShowMuteState(ch, image_.chMute(ch));
    }
    if (changed.roles) {
        Channel_Display();
        MarkUsedRoles();
    }
    const uint8_t gate = image_.noiseGateLevel();
    if (changed.noiseGate && gate < noiseGateEntry.size())
        noiseGateEntry[gate]->setChecked(true);
    DelayFieldActive = delayFieldWasActive;

    if (changed.all) {
        BT_CH_Switch(static_cast<uint8_t>(channel));
    } else {
        // Other channels' curves may be drawn too; the selected channel's go last, since
        // the crossover lines on screen are the selected channel's.
        bool curves = false;
        for (int ch = 0; ch < kChannels; ++ch) {
            const auto i = static_cast<size_t>(ch);
            if (ch == channel || !(changed.anyBand(ch) || changed.highPass[i] || changed.lowPass[i]))
                continue;
            curves = true;
            if (changed.anyBand(ch))
                curves_.ComputeEqCurve(image_, ch);
            curves_.ComputeHighPassCurve(image_, ch);
            curves_.ComputeLowPassCurve(image_, ch);
            curves_.UpdateCurvePoints(ch);
        }
        if (selection_.currentChannel != channel)
            BT_CH_Switch(static_cast<uint8_t>(channel));
        else
            showChannelChanges(changed, curves);
    }
    link_.setApplyingImage(wasApplying);
}

// The selected channel's panel and curve, where they changed; `otherCurves` when another
// channel's crossover lines were computed meanwhile.
void Veltrano::showChannelChanges(const ImageChanges &changed, bool otherCurves)
{
    const int c = selection_.currentChannel;
    const auto i = static_cast<size_t>(c);
    if (changed.highPass[i])
        showFilterPanel(Filter::HighPass);
    if (changed.lowPass[i])
        showFilterPanel(Filter::LowPass);
    if (changed.bypass[i])
        showBypass(c);
    if (changed.highPass[i] || otherCurves)
        refreshFilterCurve(Filter::HighPass, c);
    if (changed.lowPass[i] || otherCurves)
        refreshFilterCurve(Filter::LowPass, c);
    for (int band = 0; band < kBands; ++band)
        if (changed.band[i][static_cast<size_t>(band)])
            showBand(band);
    if (changed.anyBand(c))
        curves_.ComputeEqCurve(image_, c);
    if (changed.anyBand(c) || changed.highPass[i] || changed.lowPass[i] || otherCurves) {
        curves_.UpdateCurvePoints(c);
        update();
    }
}

}  // namespace korv
