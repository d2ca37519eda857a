/*
 * Builds each channel strip's off and on button looks once, then sends changes from the strip's
 * buttons, sliders and fields through session_ and repaints the strip and its sync group.
 * BT_CH_Click reads a channel number from the sending button's object name and hands it to
 * BT_CH_Switch. BT_CH_Switch restyles the select and link buttons, then CH_Switch moves focus and
 * the highlight frame and redraws every panel for that channel. The look tables hold {off, on}
 * pairs and are indexed with a bool or with state != 0. Most handlers clear DelayFieldActive, so
 * the next switch focuses the volume field rather than the delay field.
 */
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include "app/veltrano.h"
#include "forms/mainform.h"
#include "forms/styles.h"
#include "model/debuglog.h"
#include "model/objectnames.h"
#include "model/texts.h"

namespace korv {

namespace {
// The highlight frame behind each strip: x and width per channel.
constexpr std::array<int, kChannels> kFrameX = {4, 184, 364, 544, 724, 905};
constexpr std::array<int, kChannels> kFrameWidth = {181, 181, 181, 181, 181, 192};
constexpr int kFrameY = 469;
constexpr int kFrameHeight = 213;
}  // namespace

// Each pair is built from the button's own object name. Phase, mute and sync show red when on;
// select, main mute and link use the default on look.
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

// Shared slot for the select buttons. sender() is null on a direct call, which does nothing. A
// trailing number 3 selects index 2, and a number outside 1..kChannels selects nothing.
void Veltrano::BT_CH_Click()
{
    const QObject *from = sender();
    if (!from)
        return;
    const std::optional<int> n = trailingNumber(from->objectName(), 2);
    if (!n)
        return;
    // Cleared before the switch so that CH_Switch focuses the volume field, even when the number
    // turns out to be out of range.
    DelayFieldActive = false;
    if (*n >= 1 && *n <= kChannels)
        BT_CH_Switch(static_cast<uint8_t>(*n - 1));
}

void Veltrano::BT_CH_Switch(uint8_t Index)
{
    // Guards every table indexed below, because CH_Switch does no check of its own.
    if (Index >= kChannels)
        return;
    for (int ch = 0; ch < kChannels; ++ch)
        style::restyle(ui->channel[ch].select, channelLook[ch][ch == Index]);
    selection_.currentChannel = Index;
    style::restyle(ui->BT_LINK, linkLook[session_.links().isLinked(Index)]);
    CH_Switch(Index);
}

void Veltrano::CH_Switch(uint8_t c)
{
    // Focus goes to the delay field only when a delay field was the last one chosen; otherwise it
    // goes to the volume field.
    QLineEdit *focusField = DelayFieldActive ? ui->channel[c].delay : ui->channel[c].volume;
    focusField->setFocus(Qt::OtherFocusReason);
    focusField->selectAll();
    KORV_DEBUG_LINE("CH_Switch", c);

    ui->CH_Frame->setGeometry(kFrameX[c], kFrameY, kFrameWidth[c], kFrameHeight);
    // Each showBand below runs with currentBand set to its own band, so the loop leaves the last
    // band selected.
    selection_.currentBand = 0;
    selection_.currentChannel = c;
    // Every strip shows what is stored, whatever was typed and left there.
    for (int ch = 0; ch < kChannels; ++ch) {
        showStoredText(ui->channel[ch].volume, {FieldKind::ChannelVolume, ch});
        showStoredText(ui->channel[ch].delay, {FieldKind::ChannelDelay, ch});
    }

    showFilterPanel(Filter::HighPass);
    showFilterPanel(Filter::LowPass);
    showBypass(c);

    refreshFilterCurve(Filter::HighPass, c);
    refreshFilterCurve(Filter::LowPass, c);
    for (int band = 0; band < kBands; ++band) {
        selection_.currentBand = static_cast<uint8_t>(band);
        showBand(band);
    }
    // The curve is computed from image_ before its points are taken, and update() then repaints
    // with them.
    curves_.ComputeEqCurve(image_, c);
    curves_.UpdateCurvePoints(c);
    update();
}

// A nonzero eqBypass gives the on look and shows the label. This stylesheet is built on each call
// instead of coming from a table.
void Veltrano::showBypass(int c)
{
    const bool bypassed = image_.eqBypass(c) != 0;
    style::restyle(ui->BT_EQ_BYPASS,
                   style::buttonStyle(QStringLiteral("QPushButton"), ui->BT_EQ_BYPASS->objectName(), bypassed));
    ui->label_15->setVisible(bypassed);
}

// A nonzero state shows the 180° look and text; zero shows 0°.
void Veltrano::ShowPhaseState(int c, int state)
{
    QPushButton *b = ui->channel[c].phase;
    style::restyle(b, phaseLook[c][state != 0]);
    b->setText(state != 0 ? tr2("反相", "180°") : tr2("正相", "0°"));
}

void Veltrano::ShowMuteState(int c, int state)
{
    style::restyle(ui->channel[c].mute, muteLook[c][state != 0]);
}

void Veltrano::ShowSyncState(int c, bool on)
{
    style::restyle(ui->channel[c].sync, syncLook[c][on]);
}

// A refused step snaps the slider back, which runs this handler again: the unchanged
// value is stored and sent once more.
void Veltrano::on_Slider_CHVol_Bar_valueChanged(int ch, int value)
{
    const uint16_t old = image_.chVol(ch);
    DelayFieldActive = false;
    const uint16_t code = static_cast<uint16_t>(value);
    // A false return means the session refused the value. Setting the old value sends it through
    // this handler once more.
    if (!session_.setChannelVolume(ch, code)) {
        ui->channel[ch].volumeSlider->setValue(old);
        return;
    }
    ui->channel[ch].volume->setText(volumeText(code));
    // The synced channels' frames went out before this one's; their sliders follow.
    const bool syncedMoved = showSyncedVolumes(ch);
    // Switching redraws the strips. It happens only once WindowReady is set, and only for a
    // channel that is not current or whose sync group moved.
    if (WindowReady && (selection_.currentChannel != ch || syncedMoved))
        BT_CH_Switch(static_cast<uint8_t>(ch));
}

void Veltrano::on_Edit_CHVol_returnPressed(int ch)
{
    QLineEdit *field = ui->channel[ch].volume;
    const uint16_t old = image_.chVol(ch);
    DelayFieldActive = false;
    // The entry carries a code and a change relative to old. The slider moves only when the entry
    // parses and CheckVolumeSync returns false; in every other case the field shows the stored
    // volume again.
    const std::optional<VolumeEntry> entry = parseVolumeEntry(field->text(), old);
    if (entry && !session_.CheckVolumeSync(ch, entry->delta)) {
        // An unchanged value leaves the slider, and so the typed text, as it is.
        ui->channel[ch].volumeSlider->setValue(entry->code);
        return;
    }
    field->setText(volumeText(old));
}

// The other members of c's sync group show the volume the session gave them. Returns
// whether any of them moved.
bool Veltrano::showSyncedVolumes(int c)
{
    bool moved = false;
    if (!session_.SyncOn[c])
        return moved;
    for (int i = 0; i < kChannels; ++i) {
        const MainForm::ChannelWidgets &w = ui->channel[i];
        // Skips c, unsynced channels and sliders that already match, so moved counts only real
        // changes.
        if (i == c || !session_.SyncOn[i] || w.volumeSlider->value() == image_.chVol(i))
            continue;
        showVolumeSlider(w.volumeSlider, w.volume, image_.chVol(i));
        moved = true;
    }
    return moved;
}

void Veltrano::on_Slider_Total_Bar_valueChanged(int value)
{
    // The master volume has no refusal path, so any slider value is stored, sent and shown.
    const uint16_t code = static_cast<uint16_t>(value);
    session_.setMasterVolume(code);
    ui->Edit_Total->setText(volumeText(code));
}

void Veltrano::on_Edit_Total_returnPressed()
{
    const std::optional<uint16_t> code = parseVolumeCode(ui->Edit_Total->text());
    // A parsed code moves the slider, whose handler stores and shows it. Unparsable text is
    // replaced with the stored volume.
    if (code)
        ui->Slider_Total_Bar->setValue(*code);
    else
        ui->Edit_Total->setText(volumeText(image_.totalVol()));
}

void Veltrano::on_BT_MainMute_clicked()
{
    // MasterMute is written last, after every strip has been shown in the new state.
    const bool mute = !MasterMute;
    ui->BT_MainMute->setStyleSheet(mainMuteLook[mute]);
    session_.setAllMuted(mute);
    for (int ch = 0; ch < kChannels; ++ch)
        ShowMuteState(ch, mute);
    MasterMute = mute;
}

void Veltrano::on_BT_Mute_clicked(int ch)
{
    DelayFieldActive = false;
    // A zero result clears the master mute and its look, so unmuting any single channel turns the
    // master indicator off.
    if (session_.toggleMute(ch) == 0) {
        MasterMute = false;
        ui->BT_MainMute->setStyleSheet(mainMuteLook[0]);
    }
    showSyncGroup(ch, [this](int i) { ShowMuteState(i, image_.chMute(i)); });
    BT_CH_Switch(static_cast<uint8_t>(ch));
    Channel_Display();
}

void Veltrano::on_BT_Phase_clicked(int ch)
{
    DelayFieldActive = false;
    session_.togglePhase(ch);
    showSyncGroup(ch, [this](int i) { ShowPhaseState(i, image_.chPhase(i)); });
    BT_CH_Switch(static_cast<uint8_t>(ch));
    Channel_Display();
}

// Runs show for c and, when c is synced, for every other member of its group.
void Veltrano::showSyncGroup(int c, const std::function<void(int)> &show)
{
    for (int i = 0; i < kChannels; ++i) {
        // With c unsynced only c is shown. With 1, 3 and 5 synced, c = 1 shows all three.
        if (i == c || (session_.SyncOn[c] && session_.SyncOn[i]))
            show(i);
    }
}

// The sync group is run-time only: nothing is sent.
void Veltrano::on_BT_Sync_clicked(int ch)
{
    // A reference into the session's flags, so the toggle changes the group directly.
    bool &on = session_.SyncOn[ch];
    on = !on;
    ShowSyncState(ch, on);
}

}  // namespace korv
