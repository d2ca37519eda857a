#include <QLineEdit>
#include <QPushButton>

#include "app/veltrano.h"
#include "forms/mainform.h"
#include "model/debuglog.h"

namespace korv {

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
    DelayFieldActive = true;
    const uint16_t old = image_.chDelay(ch);
    const std::optional<DelayEntry> entry = parseDelayEntry(field->text(), delayUnit, old);
    if (!entry || session_.CheckDelaySync(ch, entry->delta)) {
        field->setText(GetDelayDisplayStr(old));
        return;
    }
    const QByteArray slot = QStringLiteral("on_Edit_CHDelay_%1_returnPressed").arg(ch + 1).toLatin1();
    KORV_DEBUG_LINE(slot.constData(), entry->steps);
    session_.setChannelDelay(ch, entry->steps, entry->delta);
    showSyncedDelays(ch);
    field->setText(GetDelayDisplayStr(entry->steps));
}

// The other members of c's sync group show the delay the session gave them.
void Veltrano::showSyncedDelays(int c)
{
    if (!session_.SyncOn[c])
        return;
    for (int i = 0; i < kChannels; ++i) {
        if (i != c && session_.SyncOn[i])
            ui->channel[i].delay->setText(GetDelayDisplayStr(image_.chDelay(i)));
    }
}

}  // namespace korv
