/*
 * Handles the channel delay fields. The image stores delays in steps, and the fields show them in
 * ms or cm according to delayUnit. Pressing Enter parses a field. An entry is refused if it would
 * push a synced partner outside 0..500. Otherwise the channel is stored, synced partners move by
 * the same delta, and each changed channel is sent while online.
 */
#include <QLineEdit>
#include <QPushButton>

#include "app/veltrano.h"
#include "forms/mainform.h"
#include "model/debuglog.h"
#include "model/payloads.h"

namespace korv {

namespace {
constexpr uint32_t kMaxDelaySteps = 500;
}  // namespace

QString Veltrano::GetDelayDisplayStr(uint16_t steps) const
{
    if (delayUnit == DelayUnit::Milliseconds)
        KORV_DEBUG_LINE("GetDelayDisplayStr", steps * 0.03);
    return delayText(steps, delayUnit);
}

// The unit only changes what the fields show; the device keeps steps.
void Veltrano::ms_Fun()
{
    delayUnit = DelayUnit::Milliseconds;
    ui->BT_Unit->setText(QStringLiteral("ms"));
    for (int ch = 0; ch < kChannels; ++ch)
        ui->channel[ch].delay->setText(GetDelayDisplayStr(image_.chDelay(ch)));
}

void Veltrano::cm_Fun()
{
    delayUnit = DelayUnit::Centimetres;
    ui->BT_Unit->setText(QStringLiteral("cm"));
    for (int ch = 0; ch < kChannels; ++ch)
        ui->channel[ch].delay->setText(GetDelayDisplayStr(image_.chDelay(ch)));
}

void Veltrano::on_Edit_CHDelay_returnPressed(int ch)
{
    QLineEdit *field = ui->channel[ch].delay;
    // Set before parsing, so it stays set even when the entry is refused.
    DelayFieldActive = true;
    const uint16_t old = image_.chDelay(ch);
    const std::optional<DelayEntry> entry = parseDelayEntry(field->text(), delayUnit, old);
    // A refused entry puts the stored value back in the field. Nothing is stored or sent.
    if (!entry || CheckDelaySync(ch, entry->delta)) {
        field->setText(GetDelayDisplayStr(old));
        return;
    }
    // The name uses the 1-based channel. Example: ch 0 gives on_Edit_CHDelay_1_returnPressed.
    const QByteArray slot = QStringLiteral("on_Edit_CHDelay_%1_returnPressed").arg(ch + 1).toLatin1();
    KORV_DEBUG_LINE(slot.constData(), entry->steps);
    image_.setChDelay(ch, entry->steps);
    // Partners are stored and sent inside this call. So the edited channel's own frame goes out
    // after theirs.
    ApplyDelaySync(ch, entry->delta);
    field->setText(GetDelayDisplayStr(entry->steps));
    if (link_.online())
        send(payload::delay(ch, entry->steps));
}

// As for volume, the unsigned sum refuses a move that would take a synced channel
// below 0 as well as one that would take it past 500.
bool Veltrano::CheckDelaySync(int c, int delta) const
{
    // A channel that is not synced moves alone and needs no check.
    if (!SyncOn[c])
        return false;
    for (int i = 0; i < kChannels; ++i) {
        // Example: a partner at 10 with delta -20 gives 10 + (2^32 - 20), which wraps to 2^32 - 10
        // and is refused. With delta -5 the sum wraps to 5 and is accepted.
        if (i != c && SyncOn[i] && uint32_t(image_.chDelay(i)) + uint32_t(delta) > kMaxDelaySteps)
            return true;
    }
    return false;
}

void Veltrano::ApplyDelaySync(int c, int delta)
{
    if (!SyncOn[c])
        return;
    for (int i = 0; i < kChannels; ++i) {
        if (i == c || !SyncOn[i])
            continue;
        // After CheckDelaySync passed, the clamp leaves the value unchanged.
        const uint16_t steps = static_cast<uint16_t>(qBound(0, image_.chDelay(i) + delta, int(kMaxDelaySteps)));
        image_.setChDelay(i, steps);
        ui->channel[i].delay->setText(GetDelayDisplayStr(steps));
        if (link_.online())
            send(payload::delay(i, steps));
    }
}

}  // namespace korv
