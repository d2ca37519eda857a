// Handlers that the equaliser, strip, delay, roles and read-back work fills in.
#include "app/veltrano.h"

namespace korv {
void Veltrano::on_Slider_CHVol_Bar_valueChanged(int, int) {}
void Veltrano::on_Edit_CHVol_returnPressed(int) {}
void Veltrano::on_Slider_Total_Bar_valueChanged(int) {}
void Veltrano::on_Edit_Total_returnPressed() {}
void Veltrano::on_BT_MainMute_clicked() {}
void Veltrano::on_BT_Mute_clicked(int) {}
void Veltrano::on_BT_Phase_clicked(int) {}
void Veltrano::on_BT_Sync_clicked(int) {}
bool Veltrano::CheckVolumeSync(int, int) const
{
    return false;
}
void Veltrano::ApplyVolumeSync(int, int) {}
void Veltrano::ToggleMuteSync(int) {}
void Veltrano::TogglePhaseSync(int) {}
bool Veltrano::CheckDelaySync(int, int) const
{
    return false;
}
void Veltrano::ApplyDelaySync(int, int) {}
QString Veltrano::GetDelayDisplayStr(uint16_t steps) const
{
    return delayText(steps, delayUnit);
}
void Veltrano::ms_Fun() {}
void Veltrano::cm_Fun() {}
void Veltrano::on_Edit_CHDelay_returnPressed(int) {}
void Veltrano::Update_All_State() {}
}  // namespace korv
