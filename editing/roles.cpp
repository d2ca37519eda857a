#include <QAction>
#include <QPushButton>

#include "app/veltrano.h"
#include "forms/mainform.h"
#include "forms/textfit.h"
#include "model/payloads.h"
#include "model/roles.h"
#include "model/texts.h"

namespace korv {

void Veltrano::on_BT_CH_NAME_pressed(int ch)
{
    BT_CH_Switch(static_cast<uint8_t>(ch));
}

void Veltrano::CH_Name_Fun(int ch, int code)
{
    // Choosing an already ticked entry unticks it, and then nothing happens; single
    // subwoofer and off may be held by any number of channels and skip the check.
    if (code != role::SingleSub && code != role::Off && !roleMenus[ch].entry[code]->isChecked())
        return;
    selection_.currentChannel = static_cast<uint8_t>(ch);
    image_.setChName(ch, static_cast<uint8_t>(code));
    const std::optional<CrossoverPreset> preset = crossoverPreset(code, ch);
    if (preset)
        applyCrossoverPreset(image_, ch, *preset);
    Channel_Display();
    if (link_.online())
        send(payload::roles(image_));
    MarkUsedRoles();
    BT_CH_Switch(static_cast<uint8_t>(ch));
    if (preset) {
        sendFilter(Filter::HighPass, ch);
        sendFilter(Filter::LowPass, ch);
    }
}

void Veltrano::Update_Channel_Name()
{
    for (int ch = 0; ch < kChannels; ++ch)
        setFittedText(ui->channel[ch].role, tr2(roleName(image_.chName(ch))));
}

// Each of the codes 0..18 can be held by one channel only, so it is greyed out in
// every menu while held; single subwoofer and off never are.
void Veltrano::Channel_Display()
{
    for (RoleMenu &rm : roleMenus)
        for (int code = 0; code <= role::SingleSub; ++code)
            rm.entry[code]->setEnabled(true);
    for (int ch = 0; ch < kChannels; ++ch) {
        const int held = image_.chName(ch);
        if (held > role::RightSub)
            continue;
        for (RoleMenu &rm : roleMenus)
            rm.entry[held]->setEnabled(false);
    }
    Update_Channel_Name();
}

void Veltrano::MarkUsedRoles()
{
    for (RoleMenu &rm : roleMenus) {
        for (int code = 0; code <= role::SingleSub; ++code) {
            rm.entry[code]->setCheckable(false);
            if (code <= role::RightSub) {
                rm.entry[code]->setCheckable(true);
                // Qt 5 drops the tick with the checkability; Qt 6 keeps it until told.
                rm.entry[code]->setChecked(false);
            }
        }
    }
    for (int ch = 0; ch < kChannels; ++ch) {
        const int held = image_.chName(ch);
        if (held > role::RightSub)
            continue;
        for (RoleMenu &rm : roleMenus)
            rm.entry[held]->setChecked(true);
    }
}

}  // namespace korv
