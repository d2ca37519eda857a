#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include "app/veltrano.h"
#include "curve/dragpushbutton.h"
#include "forms/mainform.h"
#include "forms/styles.h"

namespace korv {

void Veltrano::createMarkers()
{
    for (int band = 0; band < kBands; ++band) {
        auto *marker = new DragPushButton(QString(), this);
        marker->setGeometry(281 + 30 * band, 144, 11, 11);
        marker->installEventFilter(this);
        bandMarker[band] = marker;
        ui->band[band].label->setText(QString::number(band + 1));
    }
    highPassMarker = new DragPushButton(QString(), this);
    highPassMarker->setObjectName(QStringLiteral("BT_Mark_HPF"));
    highPassMarker->setGeometry(300, 152, 16, 16);
    highPassMarker->setStyleSheet(style::crossoverMarkerStyle(false, false));
    lowPassMarker = new DragPushButton(QString(), this);
    lowPassMarker->setObjectName(QStringLiteral("BT_Mark_LPF"));
    lowPassMarker->setGeometry(1000, 152, 16, 16);
    lowPassMarker->setStyleSheet(style::lowPassMarkerInitialStyle());
    highPassMarker->installEventFilter(this);
    lowPassMarker->installEventFilter(this);
    // While a crossover marker is held, markers move along the frequency axis only.
    const auto crossoverHeld = [this] { return HighPassDragging || LowPassDragging; };
    for (DragPushButton *m : bandMarker)
        m->setTopHeld(crossoverHeld);
    highPassMarker->setTopHeld(crossoverHeld);
    lowPassMarker->setTopHeld(crossoverHeld);
    HighPassDragging = false;
    LowPassDragging = false;
    filterPanel_ = {{{ui->BT_HPF_TYPE, ui->BT_HPF_SLOPE, ui->Edit_HPF_Freq, highPassMarker},
                     {ui->BT_LPF_TYPE, ui->BT_LPF_SLOPE, ui->Edit_LPF_Freq, lowPassMarker}}};
}

void Veltrano::placeBandMarker(int band)
{
    const int c = selection_.currentChannel;
    bandMarker[band]->setGeometry(bandMarkerRect(image_.eqFreq(c, band), image_.eqGain(c, band)));
    ui->band[band].label->setGeometry(bandLabelRect(image_.eqFreq(c, band), image_.eqGain(c, band)));
}

void Veltrano::placeBandMarkerHeight(int band)
{
    const int c = selection_.currentChannel;
    const int left = bandMarker[band]->x();
    const int top = GainToY(image_.eqGain(c, band)) - 5;
    bandMarker[band]->setGeometry(left, top, 11, 11);
    ui->band[band].label->setGeometry(left, top - 15, 18, 18);
}

void Veltrano::placeBandMarkerX(int band)
{
    const int c = selection_.currentChannel;
    const int left = FrequencyToX(image_.eqFreq(c, band));
    const int top = bandMarker[band]->y();
    bandMarker[band]->setGeometry(left, top, 11, 11);
    ui->band[band].label->setGeometry(left, top - 15, 18, 18);
}

int Veltrano::bandMarkerIndex(const QObject *watched) const
{
    for (int band = 0; band < kBands; ++band)
        if (bandMarker[band] == watched)
            return band;
    return -1;
}

// Runs before the marker moves itself, so every move reads the position the previous one left.
bool Veltrano::markerEvent(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (watched == highPassMarker) {
            highPassMarker->setStyleSheet(style::crossoverMarkerStyle(false, true));
            HighPassDragging = true;
        } else if (watched == lowPassMarker) {
            lowPassMarker->setStyleSheet(style::crossoverMarkerStyle(true, true));
            LowPassDragging = true;
        }
        break;
    case QEvent::MouseMove:
        if (HighPassDragging) {
            HPF_Point_Update_Change();
        } else if (LowPassDragging) {
            LPF_Point_Update_Change();
        } else {
            const int band = bandMarkerIndex(watched);
            if (band >= 0)
                Mark_Point_Update_Change(band);
        }
        break;
    case QEvent::MouseButtonRelease: {
        highPassMarker->setStyleSheet(style::crossoverMarkerStyle(false, false));
        lowPassMarker->setStyleSheet(style::crossoverMarkerStyle(true, false));
        const int band = bandMarkerIndex(watched);
        // Each move stored the position the previous one left, so the marker may stand
        // beside what is stored: it goes back to its band's, or its filter's, frequency.
        if (band >= 0) {
            selection_.currentBand = static_cast<uint8_t>(band);
            refreshEqCurve(selection_.currentChannel);
            placeBandMarker(band);
        } else if (HighPassDragging) {
            HighPassDragging = false;
            refreshFilterCurve(Filter::HighPass, selection_.currentChannel);
            update();
        } else if (LowPassDragging) {
            LowPassDragging = false;
            refreshFilterCurve(Filter::LowPass, selection_.currentChannel);
            update();
        }
        break;
    }
    case QEvent::KeyPress:
        return markerKey(watched, static_cast<const QKeyEvent *>(event));
    default:
        break;
    }
    return false;
}

// A marker shows what is stored, so its arrow keys step the setting it stands for as the
// matching field's keys do (held down, by the fast step) and the marker follows; on its
// own the marker would move and leave the setting behind. Up and Down step a band's gain,
// Left and Right its frequency or a crossover's; Up and Down on a crossover do nothing.
bool Veltrano::markerKey(QObject *watched, const QKeyEvent *key)
{
    const bool vertical = key->key() == Qt::Key_Up || key->key() == Qt::Key_Down;
    const bool horizontal = key->key() == Qt::Key_Left || key->key() == Qt::Key_Right;
    if (!vertical && !horizontal)
        return false;
    const bool up = key->key() == Qt::Key_Up || key->key() == Qt::Key_Right;
    const StepSpeed speed = key->isAutoRepeat() ? StepSpeed::Fast : StepSpeed::Single;
    const int band = bandMarkerIndex(watched);
    if (band >= 0) {
        stepField(SteppedField{vertical ? FieldKind::BandGain : FieldKind::BandFreq, band}, up, speed, false);
        placeBandMarker(band);
    } else if (horizontal) {
        stepField(SteppedField{watched == highPassMarker ? FieldKind::HighPassFreq : FieldKind::LowPassFreq, 0}, up,
                  speed, false);
    }
    return true;
}

void Veltrano::Mark_Point_Update_Change(int Band)
{
    selection_.currentBand = static_cast<uint8_t>(Band);
    const int c = selection_.currentChannel;
    const int x = bandMarker[Band]->x();
    const int top = bandMarker[Band]->y();

    // A changed gain runs the slider's handler, which sends the band with its frequency
    // still as it was; the band goes out once more with both.
    const auto gain = static_cast<uint16_t>(YToGainCode(top + 5));
    ui->band[Band].gainSlider->setValue(gain);
    ui->band[Band].gain->setText(gainText(gain));

    const auto hz = static_cast<uint16_t>(XToFrequency(x));
    ui->band[Band].freq->setText(frequencyText(hz));

    refreshPartnerCurves(session_.setBandPoint(c, Band, gain, hz));
    refreshEqCurve(c);
    placeBandMarker(Band);
}

}  // namespace korv
