#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

#include "app/veltrano.h"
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
    const bool wasApplying = link_.ApplyingImage;
    link_.ApplyingImage = true;

    // Every value is corrected before any widget is touched, so no handler (a synced
    // slider, a channel switch) ever works on a value that is still out of range.
    session_.endReadBack();
    for (int ch = 0; ch < kChannels; ++ch)
        for (int band = 0; band < kBands; ++band)
            BandGainMemory[ch][band] = image_.eqGain(ch, band);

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
