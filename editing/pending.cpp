// Handlers that the equaliser, strip, delay, roles and read-back work fills in.
#include "app/veltrano.h"

namespace korv {
void Veltrano::on_Slider_EQ_Gain_Bar_valueChanged(int, int) {}
void Veltrano::on_Edit_EQ_Gain_returnPressed(int) {}
void Veltrano::on_Edit_EQ_Freq_returnPressed(int) {}
void Veltrano::on_Edit_EQ_Q_returnPressed(int) {}
void Veltrano::BandOnOffToggle(int) {}
void Veltrano::on_BT_GEQ_clicked() {}
void Veltrano::on_BT_EQ_BYPASS_clicked() {}
void Veltrano::on_BT_EQ_RESET_clicked() {}
void Veltrano::Mark_Point_Update_Change(int) {}
bool Veltrano::markerEvent(QObject *, QEvent *) { return false; }
bool Veltrano::indicatorEvent(QObject *, QEvent *) { return false; }
}  // namespace korv
