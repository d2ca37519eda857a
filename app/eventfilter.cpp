#include <QLineEdit>

#include "app/veltrano.h"
#include "curve/dragpushbutton.h"
#include "forms/mainform.h"

namespace korv {

// The one filter of the window's watched widgets. It tells them apart by kind and
// hands the event to that concern: markers (curve/markerdrag.cpp), band indicators
// (editing/equaliser.cpp), numeric fields (editing/stepping.cpp).
bool Veltrano::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == highPassMarker || watched == lowPassMarker || bandMarkerIndex(watched) >= 0)
        return markerEvent(watched, event);
    const int band = indicatorIndex(watched);
    if (band >= 0)
        return indicatorEvent(band, event);
    if (const std::optional<SteppedField> which = steppedField(watched))
        return fieldEvent(static_cast<QLineEdit *>(watched), *which, event);
    return QWidget::eventFilter(watched, event);
}

// The three single fields by identity; the families by object name, so a field
// whose name carries no valid number is left alone.
std::optional<SteppedField> Veltrano::steppedField(const QObject *watched) const
{
    if (watched == ui->Edit_Total)
        return SteppedField{FieldKind::MasterVolume, 0};
    if (watched == ui->Edit_HPF_Freq)
        return SteppedField{FieldKind::HighPassFreq, 0};
    if (watched == ui->Edit_LPF_Freq)
        return SteppedField{FieldKind::LowPassFreq, 0};
    if (!qobject_cast<const QLineEdit *>(watched))
        return std::nullopt;
    return fieldFromName(watched->objectName());
}

}  // namespace korv
