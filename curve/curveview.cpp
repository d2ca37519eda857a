/*
 * Paints the response curves kept in curves_ without computing anything. It draws the window's
 * styled background first. Then, clipped to the curve area, it draws the selected channel's curve
 * two pixels wide and each channel whose curve box is checked one pixel wide in its own colour.
 * Last come the selected channel's crossover lines, dotted.
 */
#include <QLineEdit>
#include <QPainter>
#include <QStyleOption>

#include <QCheckBox>

#include "app/veltrano.h"
#include "forms/mainform.h"

namespace korv {

namespace {
// The two-corner QRect includes both corners, so the clip runs from x 36 to 1095 and y 50 to 237.
const QRect kCurveArea(QPoint(36, 50), QPoint(1095, 237));

// Indexed by channel number, both for the selected curve and in the checkbox loop.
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
    // The first painter is ended here because a widget can be painted by only one active painter
    // at a time.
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

    // A checked channel that is also the selected one is drawn again, one pixel wide, over its own
    // wide line.
    for (int ch = 0; ch < kChannels; ++ch) {
        if (!ui->curveCheck[ch]->isChecked())
            continue;
        p.setPen(QPen(kChannelColour[ch], 1, Qt::SolidLine));
        p.drawPolyline(curves_.points(ch), kGridPoints);
    }

    // wide was copied from pen, so the dotted lines keep the selected channel's colour at width 2.
    wide.setStyle(Qt::DotLine);
    p.setPen(wide);
    p.drawLine(curves_.highPassLine());
    p.drawLine(curves_.lowPassLine());
}

void Veltrano::on_checkBox_stateChanged(int, int)
{
    // Repainting is enough because paintEvent reads every checkbox itself.
    update();
}

}  // namespace korv
