#include <QEvent>
#include <QLineEdit>
#include <QSlider>

#include "app/veltrano.h"
#include "curve/dragpushbutton.h"
#include "forms/mainform.h"
#include "forms/styles.h"

namespace korv {

namespace {
int markerIndex(const std::array<DragPushButton *, kBands> &markers, const QObject *watched)
{
    for (int band = 0; band < kBands; ++band)
        if (markers[band] == watched)
            return band;
    return -1;
}
}  // namespace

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
            const int band = markerIndex(bandMarker, watched);
            if (band >= 0)
                Mark_Point_Update_Change(band);
        }
        break;
    case QEvent::MouseButtonRelease: {
        highPassMarker->setStyleSheet(style::crossoverMarkerStyle(false, false));
        lowPassMarker->setStyleSheet(style::crossoverMarkerStyle(true, false));
        const int band = markerIndex(bandMarker, watched);
        if (band >= 0) {
            // The height snaps back to the stored gain; the left edge stays where the drag left it.
            selection_.currentBand = static_cast<uint8_t>(band);
            refreshEqCurve(selection_.currentChannel);
            placeBandMarkerHeight(band);
        } else if (HighPassDragging) {
            HighPassDragging = false;
            update();
        } else if (LowPassDragging) {
            LowPassDragging = false;
            update();
        }
        break;
    }
    default:
        break;
    }
    return false;
}

void Veltrano::Mark_Point_Update_Change(int Band)
{
    selection_.currentBand = static_cast<uint8_t>(Band);
    const int c = selection_.currentChannel;
    const int x = bandMarker[Band]->x();
    const int top = bandMarker[Band]->y();

    const auto gain = static_cast<uint16_t>(YToGainCode(top + 5));
    image_.setEqGain(c, Band, gain);
    ui->band[Band].gainSlider->setValue(gain);
    ui->band[Band].gain->setText(gainText(gain));

    const auto hz = static_cast<uint16_t>(XToFrequency(x));
    image_.setEqFreq(c, Band, hz);
    ui->band[Band].freq->setText(frequencyText(hz));

    LinkCopyEqBand(c, Band);
    refreshEqCurve(c);
    sendEqBand(c, Band);
    placeBandMarker(Band);
}

}  // namespace korv
