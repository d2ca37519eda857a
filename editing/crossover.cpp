#include <QLineEdit>
#include <QPushButton>

#include "app/veltrano.h"
#include "curve/dragpushbutton.h"
#include "forms/mainform.h"
#include "model/filterfields.h"
#include "model/payloads.h"
#include "model/texts.h"

namespace korv {

namespace {
QString typeText(uint8_t type)
{
    return tr2(filterTypeName(type));
}

// The slope button reads "关闭"/"OFF" while its filter is off.
QString slopeButtonText(uint8_t slope, bool off)
{
    return off ? tr2(kFilterOffText) : slopeText(slope);
}
}  // namespace

void Veltrano::showFilterPanel(Filter f)
{
    const FilterFields &ff = filterFields(f);
    const int c = selection_.currentChannel;
    (f == Filter::HighPass ? ui->Edit_HPF_Freq : ui->Edit_LPF_Freq)->setText(QString::number((image_.*ff.freq)(c)));
    showFilterButtons(f);
}

// The type and slope buttons only: a half-typed frequency stays in its field.
void Veltrano::showFilterButtons(Filter f)
{
    const FilterFields &ff = filterFields(f);
    const int c = selection_.currentChannel;
    const bool high = f == Filter::HighPass;
    (high ? ui->BT_HPF_TYPE : ui->BT_LPF_TYPE)->setText(typeText((image_.*ff.type)(c)));
    (high ? ui->BT_HPF_SLOPE : ui->BT_LPF_SLOPE)
        ->setText(slopeButtonText((image_.*ff.slope)(c), (image_.*ff.off)(c) != 0));
}

void Veltrano::refreshFilterCurve(Filter f, int ch)
{
    const CrossoverGeometry g =
        f == Filter::HighPass ? curves_.ComputeHighPassCurve(image_, ch) : curves_.ComputeLowPassCurve(image_, ch);
    (f == Filter::HighPass ? highPassMarker : lowPassMarker)->setGeometry(g.markerRect());
}

void Veltrano::sendFilter(Filter f, int ch)
{
    if (link_.Online)
        send(f == Filter::HighPass ? payload::highPass(image_, ch) : payload::lowPass(image_, ch));
}

void Veltrano::filterTail(Filter f)
{
    const int c = selection_.currentChannel;
    linkCopyAndRedrawFilter(f, c);
    sendFilter(f, c);
}

// Partners get the edited filter; the edited channel's curve, marker and line follow.
void Veltrano::linkCopyAndRedrawFilter(Filter f, int c)
{
    if (f == Filter::HighPass)
        LinkCopyHighPass(c);
    else
        LinkCopyLowPass(c);
    refreshFilterCurve(f, c);
    curves_.UpdateCurvePoints(c);
    update();
}

void Veltrano::filterTypeChosen(Filter f, int entry)
{
    const int c = selection_.currentChannel;
    const FilterFields &ff = filterFields(f);
    (image_.*ff.setType)(c, static_cast<uint8_t>(entry - 1));
    (f == Filter::HighPass ? ui->BT_HPF_TYPE : ui->BT_LPF_TYPE)->setText(typeText((image_.*ff.type)(c)));
    filterTail(f);
}

void Veltrano::filterSlopeChosen(Filter f, int entry)
{
    const FilterFields &ff = filterFields(f);
    const int c = selection_.currentChannel;
    if (entry == 9) {
        (image_.*ff.setOff)(c, 1);  // off keeps the slope it had
    } else {
        (image_.*ff.setSlope)(c, static_cast<uint8_t>(entry - 1));
        (image_.*ff.setOff)(c, 0);
    }
    // A menu choice touches only its own button; a half-typed frequency stays in its field.
    (f == Filter::HighPass ? ui->BT_HPF_SLOPE : ui->BT_LPF_SLOPE)
        ->setText(slopeButtonText((image_.*ff.slope)(c), (image_.*ff.off)(c) != 0));
    filterTail(f);
}

void Veltrano::filterFrequencyEntered(Filter f)
{
    const FilterFields &ff = filterFields(f);
    const int c = selection_.currentChannel;
    QLineEdit *field = f == Filter::HighPass ? ui->Edit_HPF_Freq : ui->Edit_LPF_Freq;
    const std::optional<uint16_t> hz = parseFrequency(field->text());
    if (!hz) {
        field->setText(QString::number((image_.*ff.freq)(c)));
        return;
    }
    (image_.*ff.setFreq)(c, *hz);  // the field keeps the typed text
    filterTail(f);
}

void Veltrano::crossoverMarkerMoved(Filter f)
{
    const FilterFields &ff = filterFields(f);
    const int c = selection_.currentChannel;
    const DragPushButton *marker = f == Filter::HighPass ? highPassMarker : lowPassMarker;
    const uint16_t hz = static_cast<uint16_t>(XToFrequency(marker->x()));
    (image_.*ff.setFreq)(c, hz);
    (f == Filter::HighPass ? ui->Edit_HPF_Freq : ui->Edit_LPF_Freq)->setText(QString::number(hz));
    sendFilter(f, c);
    linkCopyAndRedrawFilter(f, c);
}

}  // namespace korv
