/*
 * Moves a curve marker with the mouse and the arrow keys. A press records where inside the button
 * it was grabbed. Each mouse move then keeps that point under the cursor, clamped to the min and
 * max bounds, or pins the top at kCrossoverTop while topHeld says so.
 */
#include "curve/dragpushbutton.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QtGlobal>

#include "forms/mouseposition.h"

const QString DragPushButton::kBandMarkerStyle =
    QStringLiteral("QPushButton{border-image: url(:/PNG/Marker.png);background-color: transparent;}");

DragPushButton::DragPushButton(const QString &text, QWidget *parent) : QPushButton(text, parent)
{
    setStyleSheet(kBandMarkerStyle);
}

void DragPushButton::mousePressEvent(QMouseEvent *event)
{
    // The grab offset is taken in the button's own coordinates.
    pressPoint = QPoint(qRound(korv::localPosition(event).x()), qRound(korv::localPosition(event).y()));
    emit Mark_Point_UpdateEvent(1, 1);
}

void DragPushButton::mouseMoveEvent(QMouseEvent *event)
{
    lastPoint = korv::localPosition(event).toPoint();
    // Example: a button at x 300 grabbed at local x 5, with the cursor now at local x 12, gives
    // 300 + 12 - 5 = 307 before clamping.
    const int left = qBound(kMinLeft, x() + lastPoint.x() - pressPoint.x(), kMaxLeft);
    const int top =
        (topHeld && topHeld()) ? kCrossoverTop : qBound(kMinTop, y() + lastPoint.y() - pressPoint.y(), kMaxTop);
    move(left, top);
}

void DragPushButton::keyPressEvent(QKeyEvent *event)
{
    emit Mark_Point_UpdateEvent(1, 1);

    // Key moves may leave the curve area; they stop only at the parent's edges.
    const QWidget *area = parentWidget();
    // Without a parent both rooms are 0, so Right and Down never move the marker.
    const int roomRight = area ? area->width() - (x() + width()) : 0;
    const int roomBelow = area ? area->height() - (y() + height()) : 0;
    switch (event->key()) {
    case Qt::Key_Left:
        // A move happens only with a full step of room. At x 3, Left does nothing, so x never goes
        // negative.
        if (x() >= kKeyStep)
            move(x() - kKeyStep, y());
        break;
    case Qt::Key_Right:
        if (roomRight >= kKeyStep)
            move(x() + kKeyStep, y());
        break;
    case Qt::Key_Up:
        if (y() >= kKeyStep)
            move(x(), y() - kKeyStep);
        break;
    case Qt::Key_Down:
        if (roomBelow >= kKeyStep)
            move(x(), y() + kKeyStep);
        break;
    default:
        break;
    }
}
