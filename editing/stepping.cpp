#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSlider>
#include <QWheelEvent>

#include "app/veltrano.h"
#include "forms/mainform.h"

namespace korv {

namespace {
// Band and crossover fields keep the wheel and the arrows to themselves; volume
// and delay fields pass them on.
bool consumesSteps(FieldKind kind)
{
    return kind != FieldKind::MasterVolume && kind != FieldKind::ChannelVolume && kind != FieldKind::ChannelDelay;
}
}  // namespace

// Focus and clicks select the field's text and its band or channel; the wheel
// steps by one, the Up and Down keys by one and, held down, by the fast step.
// Typed text is taken only on Return: a field left any other way shows what is
// stored again, except while its own edit menu (cut, copy, paste) is open.
bool Veltrano::fieldEvent(QLineEdit *field, const SteppedField &which, QEvent *event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::MouseButtonRelease:
        fieldSelected(field, which);
        return false;
    case QEvent::FocusOut: {
        const QWidget *popup = QApplication::activePopupWidget();
        if (static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason || !popup ||
            popup->parentWidget() != field)
            showStoredText(field, which);
        return false;
    }
    case QEvent::Wheel: {
        const int delta = static_cast<QWheelEvent *>(event)->angleDelta().y();
        if (delta != 0)
            stepField(which, delta > 0, StepSpeed::Single, true);
        return consumesSteps(which.kind);
    }
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Up && key->key() != Qt::Key_Down)
            return false;
        stepField(which, key->key() == Qt::Key_Up, key->isAutoRepeat() ? StepSpeed::Fast : StepSpeed::Single, false);
        return consumesSteps(which.kind);
    }
    default:
        return false;
    }
}

// The text a field shows for what is stored: band and crossover fields show the
// selected channel's.
QString Veltrano::storedText(const SteppedField &which) const
{
    const int c = selection_.currentChannel;
    switch (which.kind) {
    case FieldKind::MasterVolume:
        return volumeText(image_.totalVol());
    case FieldKind::ChannelVolume:
        return volumeText(image_.chVol(which.index));
    case FieldKind::ChannelDelay:
        return GetDelayDisplayStr(image_.chDelay(which.index));
    case FieldKind::HighPassFreq:
        return QString::number(image_.hpfFreq(c));
    case FieldKind::LowPassFreq:
        return QString::number(image_.lpfFreq(c));
    case FieldKind::BandGain:
        return gainText(image_.eqGain(c, which.index));
    case FieldKind::BandFreq:
        return frequencyText(image_.eqFreq(c, which.index));
    case FieldKind::BandQ:
        return qText(image_.eqQ(c, which.index));
    }
    return {};
}

void Veltrano::showStoredText(QLineEdit *field, const SteppedField &which)
{
    const QString text = storedText(which);
    if (field->text() != text)
        field->setText(text);
}

void Veltrano::fieldSelected(QLineEdit *field, const SteppedField &which)
{
    switch (which.kind) {
    case FieldKind::ChannelVolume:
    case FieldKind::ChannelDelay:
        DelayFieldActive = which.kind == FieldKind::ChannelDelay;
        // The switch rewrites the channel's fields, so the text is marked after it.
        if (which.index != selection_.currentChannel)
            BT_CH_Switch(static_cast<uint8_t>(which.index));
        field->selectAll();
        break;
    case FieldKind::BandGain:
    case FieldKind::BandFreq:
    case FieldKind::BandQ:
        selection_.currentBand = static_cast<uint8_t>(which.index);
        field->selectAll();
        break;
    default:
        field->selectAll();
        break;
    }
}

void Veltrano::stepField(const SteppedField &which, bool up, StepSpeed speed, bool wheel)
{
    switch (which.kind) {
    case FieldKind::MasterVolume:
        stepVolume(ui->Slider_Total_Bar, up, speed);
        break;
    case FieldKind::ChannelVolume:
        stepVolume(ui->channel[which.index].volumeSlider, up, speed);
        break;
    case FieldKind::ChannelDelay:
        stepDelay(which.index, up, speed, wheel);
        break;
    case FieldKind::HighPassFreq:
        stepFilterFrequency(Filter::HighPass, up, speed);
        break;
    case FieldKind::LowPassFreq:
        stepFilterFrequency(Filter::LowPass, up, speed);
        break;
    case FieldKind::BandGain:
    case FieldKind::BandFreq:
    case FieldKind::BandQ:
        stepBand(which.kind, which.index, up, speed, wheel);
        break;
    }
}

// The slider's own handler stores, shows, applies the sync group and sends.
void Veltrano::stepVolume(QSlider *slider, bool up, StepSpeed speed)
{
    for (int i = 0; i < singleStepsPerStep(StepKind::Volume, speed); ++i) {
        const int v = slider->value();
        const int next = steppedValue(StepKind::Volume, v, up, StepSpeed::Single);
        if (next == v)
            return;
        slider->setValue(next);
    }
}

// Each single step asks the sync group first. The wheel shows and sends what it
// changed; the keys show and send the channel's delay after every press that could
// move it, refused or not.
void Veltrano::stepDelay(int ch, bool up, StepSpeed speed, bool wheel)
{
    const int delta = up ? 1 : -1;
    const bool couldMove =
        !up || steppedValue(StepKind::Delay, image_.chDelay(ch), up, StepSpeed::Single) != image_.chDelay(ch);
    bool moved = false;
    for (int i = 0; i < singleStepsPerStep(StepKind::Delay, speed); ++i) {
        const int v = image_.chDelay(ch);
        const int next = steppedValue(StepKind::Delay, v, up, StepSpeed::Single);
        if (next == v || !session_.moveDelay(ch, static_cast<uint16_t>(next), delta))
            break;
        moved = true;
    }
    if (moved)
        showSyncedDelays(ch);
    if (wheel ? !moved : !couldMove)
        return;
    ui->channel[ch].delay->setText(GetDelayDisplayStr(image_.chDelay(ch)));
    session_.sendDelay(ch);
}

// Taken and sent even at a limit, like every band and crossover step.
void Veltrano::stepFilterFrequency(Filter f, bool up, StepSpeed speed)
{
    const int hz = (image_.*filterFields(f).freq)(selection_.currentChannel);
    filterFrequencyChanged(f, static_cast<uint16_t>(steppedValue(StepKind::Frequency, hz, up, speed)));
}

void Veltrano::stepBand(FieldKind kind, int band, bool up, StepSpeed speed, bool wheel)
{
    selection_.currentBand = static_cast<uint8_t>(band);
    const int c = selection_.currentChannel;
    const MainForm::BandWidgets &b = ui->band[band];
    switch (kind) {
    case FieldKind::BandGain: {
        const auto gain = static_cast<uint16_t>(steppedValue(StepKind::Gain, image_.eqGain(c, band), up, speed));
        // A changed value runs the slider's handler too, which sends the band once more.
        b.gainSlider->setValue(gain);
        b.gain->setText(gainText(gain));
        refreshPartnerCurves(session_.setBandGain(c, band, gain));
        refreshEqCurve(c);
        if (wheel)
            placeBandMarkerHeight(band);
        break;
    }
    case FieldKind::BandFreq: {
        const auto hz = static_cast<uint16_t>(steppedValue(StepKind::Frequency, image_.eqFreq(c, band), up, speed));
        b.freq->setText(frequencyText(hz));
        freqSteps(c, band, session_.setBandFrequency(c, band, hz));
        break;
    }
    case FieldKind::BandQ: {
        const auto q = static_cast<uint8_t>(steppedValue(StepKind::Q, image_.eqQ(c, band), up, speed));
        b.q->setText(qText(q));
        qSteps(c, session_.setBandQ(c, band, q));
        break;
    }
    default:
        break;
    }
}

}  // namespace korv
