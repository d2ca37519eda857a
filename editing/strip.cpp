#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include "app/veltrano.h"
#include "forms/mainform.h"
#include "forms/styles.h"
#include "model/debuglog.h"
#include "model/payloads.h"
#include "model/texts.h"

namespace korv {

namespace {
// The highlight frame behind each strip: x and width per channel.
constexpr std::array<int, kChannels> kFrameX = {4, 184, 364, 544, 724, 905};
constexpr std::array<int, kChannels> kFrameWidth = {181, 181, 181, 181, 181, 192};
constexpr int kFrameY = 469;
constexpr int kFrameHeight = 213;
}  // namespace

void Veltrano::buildStyleTables()
{
    const QString button = QStringLiteral("QPushButton");
    for (int ch = 0; ch < kChannels; ++ch) {
        const MainForm::ChannelWidgets &c = ui->channel[ch];
        channelLook[ch] = {style::buttonStyle(button, c.select->objectName(), false),
                           style::buttonStyle(button, c.select->objectName(), true)};
        phaseLook[ch] = {style::buttonStyle(button, c.phase->objectName(), false),
                         style::buttonStyle(button, c.phase->objectName(), true, Qt::red)};
        muteLook[ch] = {style::buttonStyle(button, c.mute->objectName(), false),
                        style::buttonStyle(button, c.mute->objectName(), true, Qt::red)};
        syncLook[ch] = {style::buttonStyle(button, c.sync->objectName(), false),
                        style::buttonStyle(button, c.sync->objectName(), true, Qt::red)};
    }
    mainMuteLook = {style::buttonStyle(button, ui->BT_MainMute->objectName(), false),
                    style::buttonStyle(button, ui->BT_MainMute->objectName(), true)};
    linkLook = {style::buttonStyle(button, ui->BT_LINK->objectName(), false),
                style::buttonStyle(button, ui->BT_LINK->objectName(), true)};
}

void Veltrano::BT_CH_Click()
{
    const QObject *from = sender();
    if (!from)
        return;
    const QString name = from->objectName();
    bool ok = false;
    int n = name.right(2).toInt(&ok);
    if (!ok)
        n = name.right(1).toInt(&ok);
    if (!ok)
        return;
    DelayFieldActive = false;
    if (n >= 1 && n <= kChannels)
        BT_CH_Switch(static_cast<uint8_t>(n - 1));
}

void Veltrano::BT_CH_Switch(uint8_t Index)
{
    if (Index >= kChannels)
        return;
    for (int ch = 0; ch < kChannels; ++ch)
        ui->channel[ch].select->setStyleSheet(channelLook[ch][ch == Index]);
    selection_.currentChannel = Index;
    const bool linked = std::any_of(LinkMatrix[Index].begin(), LinkMatrix[Index].end(), [](bool b) { return b; });
    ui->BT_LINK->setStyleSheet(linkLook[linked]);
    CH_Switch(Index);
}

void Veltrano::CH_Switch(uint8_t c)
{
    QLineEdit *focusField = DelayFieldActive ? ui->channel[c].delay : ui->channel[c].volume;
    focusField->setFocus(Qt::OtherFocusReason);
    focusField->selectAll();
    KORV_DEBUG_LINE("CH_Switch", c);

    ui->CH_Frame->setGeometry(kFrameX[c], kFrameY, kFrameWidth[c], kFrameHeight);
    selection_.currentBand = 0;
    selection_.currentChannel = c;
    ui->channel[c].volume->setText(volumeText(image_.chVol(c)));
    ui->channel[c].delay->setText(GetDelayDisplayStr(image_.chDelay(c)));

    showFilterPanel(Filter::HighPass);
    showFilterPanel(Filter::LowPass);
    const bool bypassed = image_.eqBypass(c) != 0;
    ui->BT_EQ_BYPASS->setStyleSheet(
        style::buttonStyle(QStringLiteral("QPushButton"), ui->BT_EQ_BYPASS->objectName(), bypassed));
    ui->label_15->setVisible(bypassed);

    refreshFilterCurve(Filter::HighPass, c);
    refreshFilterCurve(Filter::LowPass, c);
    for (int band = 0; band < kBands; ++band) {
        selection_.currentBand = static_cast<uint8_t>(band);
        showBand(band);
    }
    curves_.ComputeEqCurve(image_, c);
    curves_.UpdateCurvePoints(c);
    update();
}

void Veltrano::ShowPhaseState(int c, int state)
{
    QPushButton *b = ui->channel[c].phase;
    b->setStyleSheet(phaseLook[c][state != 0]);
    b->setText(state != 0 ? tr2("反相", "180°") : tr2("正相", "0°"));
}

void Veltrano::ShowMuteState(int c, int state) { ui->channel[c].mute->setStyleSheet(muteLook[c][state != 0]); }

void Veltrano::ShowSyncState(int c, bool on) { ui->channel[c].sync->setStyleSheet(syncLook[c][on]); }

}  // namespace korv
