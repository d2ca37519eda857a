#include <QLineEdit>
#include <QPainter>
#include <QStyleOption>

#include "app/veltrano.h"
#include "curve/dragpushbutton.h"
#include "forms/mainform.h"
#include "forms/styles.h"

#include <QCheckBox>

namespace korv {

namespace {
const QRect kCurveArea(QPoint(36, 50), QPoint(1095, 237));

const std::array<QColor, kChannels> kChannelColour = {QColor(255, 0, 0), QColor(255, 246, 0), QColor(0, 0, 255),
                                                      QColor(0, 255, 0), QColor(0, 255, 255), QColor(255, 180, 0)};
}  // namespace

void Veltrano::paintEvent(QPaintEvent *)
{
    // The window's background and border come from its style sheet.
    QStyleOption option;
    option.initFrom(this);
    QPainter background(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &background, this);
    background.end();

    QPainter p(this);
    p.setClipRect(kCurveArea);
    const int current = selection_.currentChannel;
    QPen pen(kChannelColour[current], 1, Qt::SolidLine);
    QPen wide = pen;
    wide.setWidth(2);
    p.setPen(wide);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.drawPolyline(curves_.points(current), kGridPoints);

    for (int ch = 0; ch < kChannels; ++ch) {
        if (!ui->curveCheck[ch]->isChecked())
            continue;
        p.setPen(QPen(kChannelColour[ch], 1, Qt::SolidLine));
        p.drawPolyline(curves_.points(ch), kGridPoints);
    }

    wide.setStyle(Qt::DotLine);
    p.setPen(wide);
    p.drawLine(curves_.highPassLine());
    p.drawLine(curves_.lowPassLine());
}

void Veltrano::on_checkBox_stateChanged(int, int)
{
    update();
}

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

bool Veltrano::eventFilter(QObject *watched, QEvent *event)
{
    if (markerEvent(watched, event) || indicatorEvent(watched, event))
        return true;
    return QWidget::eventFilter(watched, event);
}

}  // namespace korv
