/*
 * Edits the current channel's equaliser bands. Fields, sliders and indicator double-clicks write a
 * gain, frequency or Q code into the image. gainSteps, freqSteps or qSteps then copy the band to
 * linked partners, recompute the curve, move the marker and send the band while online. showBand
 * only displays. PEQ and GEQ switch whether the frequency and Q fields can be edited. Bypass and
 * reset act on the whole channel. Gain code 120 is 0 dB throughout.
 */
#include <QEvent>
#include <QLabel>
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
    // The curve is computed before its points are updated and the widget is repainted.
    curves_.ComputeEqCurve(image_, ch);
    curves_.UpdateCurvePoints(ch);
    update();
}

void Veltrano::sendEqBand(int ch, int band)
{
    if (link_.online())
        send(payload::eqBand(image_, ch, band));
}

void Veltrano::showBandIndicator(int band)
{
    // The indicator is lit while the band's gain differs from 120.
    style::restyle(ui->band[band].led, style::ledStyle(image_.eqGain(selection_.currentChannel, band) != 120));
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
        // The blocker is released at the end of this block, so later slider moves reach the
        // handler again.
        const QSignalBlocker quiet(b.gainSlider);
        b.gainSlider->setValue(image_.eqGain(c, band));
    }
    showBandIndicator(band);
    placeBandMarker(band);
}

// What follows every change of a band's gain, in this order.
void Veltrano::gainSteps(int c, int band)
{
    // Partners are copied first, and the indicator is updated last so it shows the new gain.
    LinkCopyEqBand(c, band);
    refreshEqCurve(c);
    // A gain change moves the marker only vertically.
    placeBandMarkerHeight(band);
    sendEqBand(c, band);
    showBandIndicator(band);
}

// What follows a change of a band's frequency, and of its Q.
void Veltrano::freqSteps(int c, int band)
{
    LinkCopyEqBand(c, band);
    refreshEqCurve(c);
    // A frequency change moves the marker only horizontally. A Q change moves no marker at all.
    placeBandMarkerX(band);
    sendEqBand(c, band);
}

void Veltrano::qSteps(int c, int band)
{
    LinkCopyEqBand(c, band);
    refreshEqCurve(c);
    sendEqBand(c, band);
}

void Veltrano::on_Slider_EQ_Gain_Bar_valueChanged(int band, int value)
{
    selection_.currentBand = static_cast<uint8_t>(band);
    const int c = selection_.currentChannel;
    // The slider value is the gain code itself. Example: 150 is +3 dB.
    image_.setEqGain(c, band, static_cast<uint16_t>(value));
    ui->band[band].gain->setText(gainText(image_.eqGain(c, band)));
    gainSteps(c, band);
}

// A changed gain goes out twice: once from the slider's handler, once from here.
void Veltrano::on_Edit_EQ_Gain_returnPressed(int band)
{
    selection_.currentBand = static_cast<uint8_t>(band);
    const int c = selection_.currentChannel;
    QLineEdit *field = ui->band[band].gain;
    const std::optional<uint16_t> code = parseGainCode(field->text());
    // Unreadable text puts the stored gain back. Nothing is stored or sent.
    if (!code) {
        field->setText(gainText(image_.eqGain(c, band)));
        return;
    }
    image_.setEqGain(c, band, *code);
    // valueChanged fires only when the value differs. If the slider already sits at this code, the
    // band goes out once.
    ui->band[band].gainSlider->setValue(*code);
    gainSteps(c, band);
}

void Veltrano::on_Edit_EQ_Freq_returnPressed(int band)
{
    selection_.currentBand = static_cast<uint8_t>(band);
    const int c = selection_.currentChannel;
    QLineEdit *field = ui->band[band].freq;
    const std::optional<uint16_t> hz = parseFrequency(field->text());
    if (!hz) {
        field->setText(frequencyText(image_.eqFreq(c, band)));
        return;
    }
    image_.setEqFreq(c, band, *hz);  // the field keeps the typed text
    freqSteps(c, band);
}

void Veltrano::on_Edit_EQ_Q_returnPressed(int band)
{
    selection_.currentBand = static_cast<uint8_t>(band);
    const int c = selection_.currentChannel;
    QLineEdit *field = ui->band[band].q;
    const std::optional<uint8_t> q = parseQCode(field->text());
    if (!q) {
        field->setText(qText(image_.eqQ(c, band)));
        return;
    }
    image_.setEqQ(c, band, *q);
    qSteps(c, band);
}

// Switches a band to 0 dB and back, remembering the gain it had.
void Veltrano::BandOnOffToggle(int band)
{
    selection_.currentBand = static_cast<uint8_t>(band);
    const int c = selection_.currentChannel;
    // A reference, so storing the gain here updates the per-channel memory.
    uint16_t &memory = BandGainMemory[c][band];
    const uint16_t gain = image_.eqGain(c, band);
    // If both the gain and the memory are at 0 dB, there is nothing to restore.
    if (gain == 120 && memory == 120)
        return;
    uint16_t next = 120;
    // Example: at gain 150 the memory becomes 150 and the band drops to 120. The next toggle finds
    // 120 and restores 150.
    if (gain == 120) {
        next = memory;
    } else {
        memory = gain;
    }
    image_.setEqGain(c, band, next);
    // When the value changes, the slider's handler also runs gainSteps, so the toggled band goes
    // out twice.
    ui->band[band].gainSlider->setValue(next);
    ui->band[band].gain->setText(gainText(next));
    gainSteps(c, band);
}

int Veltrano::indicatorIndex(const QObject *watched) const
{
    for (int band = 0; band < kBands; ++band)
        if (ui->band[band].led == watched)
            return band;
    // Any object that is not a band indicator gives -1.
    return -1;
}

bool Veltrano::indicatorEvent(int band, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick)
        BandOnOffToggle(band);
    // Returning false lets the indicator handle the event as usual.
    return false;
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
    // PEQ mode is marked by true and leaves every field enabled.
    EqEditMode = true;
}

// Graphic mode locks frequency and Q to the fields; the markers still move them.
void Veltrano::on_BT_GEQ_clicked()
{
    for (const MainForm::BandWidgets &b : ui->band) {
        b.gain->setStyleSheet(style::eqFieldStyle(b.gain->objectName(), false));
        for (QLineEdit *field : {b.freq, b.q}) {
            field->setStyleSheet(style::eqFieldStyle(field->objectName(), true));
            field->setEnabled(false);
        }
    }
    ui->BT_GEQ->setStyleSheet(style::buttonStyle(QStringLiteral("QPushButton"), ui->BT_GEQ->objectName(), true));
    ui->BT_PEQ->setStyleSheet(style::buttonStyle(QStringLiteral("QPushButton"), ui->BT_PEQ->objectName(), false));
    EqEditMode = false;
}

// Bypass is the processor's; the drawn curve stays as it is.
void Veltrano::on_BT_EQ_BYPASS_clicked()
{
    const int c = selection_.currentChannel;
    // bypassed is true when the equaliser was playing (code 0) and is about to be bypassed, so the
    // code toggles between 0 and 1.
    const bool bypassed = image_.eqBypass(c) == 0;
    image_.setEqBypass(c, bypassed ? 1 : 0);
    ui->BT_EQ_BYPASS->setStyleSheet(
        style::buttonStyle(QStringLiteral("QPushButton"), ui->BT_EQ_BYPASS->objectName(), bypassed));
    // label_15 is visible only while the equaliser is bypassed.
    ui->label_15->setVisible(bypassed);
    if (link_.online())
        send(payload::eqBypass(image_, c));
}

// Flattening goes through each slider, so only bands that had gain are stored and sent.
void Veltrano::on_BT_EQ_RESET_clicked()
{
    // Nothing changes unless the user confirms.
    if (!messages_.question(tr2("确定要将当前通道EQ复位到平直状态？", "Config flat current channel eq？")))
        return;
    const int c = selection_.currentChannel;
    for (int band = 0; band < kBands; ++band) {
        // The slider's handler runs only for bands not already at 120, and it stores, copies and
        // sends each of them.
        ui->band[band].gainSlider->setValue(120);
        // The marker is placed from the image after the handler has updated it, so a flattened
        // band sits at the 0 dB height.
        ui->band[band].label->setGeometry(FrequencyToX(image_.eqFreq(c, band)), GainToY(image_.eqGain(c, band)) - 20,
                                          18, 18);
    }
}

}  // namespace korv
