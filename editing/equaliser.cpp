#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

#include "app/veltrano.h"
#include "curve/dragpushbutton.h"
#include "forms/mainform.h"
#include "forms/styles.h"
#include "model/payloads.h"
#include "model/texts.h"

namespace korv {

void Veltrano::refreshEqCurve(int ch)
{
    curves_.ComputeEqCurve(image_, ch);
    curves_.UpdateCurvePoints(ch);
    update();
}

void Veltrano::sendEqBand(int ch, int band)
{
    if (link_.Online)
        send(payload::eqBand(image_, ch, band));
}

void Veltrano::showBandIndicator(int band)
{
    ui->band[band].led->setStyleSheet(style::ledStyle(image_.eqGain(selection_.currentChannel, band) != 120));
}

// Shows the current channel's band in its fields, slider, indicator and marker.
// A display refresh only: the slider's handler does not run, so nothing is sent.
void Veltrano::showBand(int band)
{
    const int c = selection_.currentChannel;
    const MainForm::BandWidgets &b = ui->band[band];
    b.freq->setText(frequencyText(image_.eqFreq(c, band)));
    b.q->setText(qText(image_.eqQ(c, band)));
    b.gain->setText(gainText(image_.eqGain(c, band)));
    {
        const QSignalBlocker quiet(b.gainSlider);
        b.gainSlider->setValue(image_.eqGain(c, band));
    }
    showBandIndicator(band);
    placeBandMarker(band);
}

void Veltrano::on_BT_PEQ_clicked()
{
    for (const MainForm::BandWidgets &b : ui->band) {
        for (QLineEdit *field : {b.freq, b.q, b.gain})
            field->setStyleSheet(style::eqFieldStyle(field->objectName(), false));
        b.freq->setEnabled(true);
        b.q->setEnabled(true);
    }
    ui->BT_PEQ->setStyleSheet(style::buttonStyle(QStringLiteral("QPushButton"), ui->BT_PEQ->objectName(), true));
    ui->BT_GEQ->setStyleSheet(style::buttonStyle(QStringLiteral("QPushButton"), ui->BT_GEQ->objectName(), false));
    EqEditMode = true;
}

}  // namespace korv
