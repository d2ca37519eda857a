#include <QLineEdit>
#include <QPushButton>

#include "app/veltrano.h"
#include "curve/dragpushbutton.h"
#include "forms/mainform.h"
#include "forms/textfit.h"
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
    const FilterPanel &p = panel(f);
    const int c = selection_.currentChannel;
    p.freq->setText(QString::number((image_.*ff.freq)(c)));
    showFilterButtons(f);
}

// The type and slope buttons only: a half-typed frequency stays in its field.
void Veltrano::showFilterButtons(Filter f)
{
    const FilterFields &ff = filterFields(f);
    const FilterPanel &p = panel(f);
    const int c = selection_.currentChannel;
    setFittedText(p.type, typeText((image_.*ff.type)(c)));
    setFittedText(p.slope, slopeButtonText((image_.*ff.slope)(c), (image_.*ff.off)(c) != 0));
}

void Veltrano::refreshFilterCurve(Filter f, int ch)
{
    const CrossoverGeometry g =
        f == Filter::HighPass ? curves_.ComputeHighPassCurve(image_, ch) : curves_.ComputeLowPassCurve(image_, ch);
    panel(f).marker->setGeometry(g.markerRect());
}

void Veltrano::sendFilter(Filter f, int ch)
{
    if (link_.online())
        send(f == Filter::HighPass ? payload::highPass(image_, ch) : payload::lowPass(image_, ch));
}

// Menus and the typed field change a setting once: like every other edit, the
// partners are copied before the edited channel's own frame goes out.
void Veltrano::filterTail(Filter f)
{
    const int c = selection_.currentChannel;
    linkCopyAndRedrawFilter(f, c);
    sendFilter(f, c);
}

// Partners get the edited filter; the edited channel's curve, marker and line follow.
void Veltrano::linkCopyAndRedrawFilter(Filter f, int c)
{
    linkCopyFilter(f, c);
    refreshFilterCurve(f, c);
    curves_.UpdateCurvePoints(c);
    update();
}

void Veltrano::filterTypeChosen(Filter f, int entry)
{
    const int c = selection_.currentChannel;
    const FilterFields &ff = filterFields(f);
    (image_.*ff.setType)(c, static_cast<uint8_t>(entry - 1));
    setFittedText(panel(f).type, typeText((image_.*ff.type)(c)));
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
    setFittedText(panel(f).slope, slopeButtonText((image_.*ff.slope)(c), (image_.*ff.off)(c) != 0));
    filterTail(f);
}

void Veltrano::filterFrequencyEntered(Filter f)
{
    const FilterFields &ff = filterFields(f);
    const int c = selection_.currentChannel;
    QLineEdit *field = panel(f).freq;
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
    filterFrequencyChanged(f, static_cast<uint16_t>(XToFrequency(panel(f).marker->x())));
}

// A drag or a wheel step sends a frame for every mouse move or notch, so the
// moved channel's own frame goes first and the processor follows the hand
// without waiting for the partners' copies, which come right after.
void Veltrano::filterFrequencyChanged(Filter f, uint16_t hz)
{
    const int c = selection_.currentChannel;
    (image_.*filterFields(f).setFreq)(c, hz);
    panel(f).freq->setText(QString::number(hz));
    sendFilter(f, c);
    linkCopyAndRedrawFilter(f, c);
}

}  // namespace korv
