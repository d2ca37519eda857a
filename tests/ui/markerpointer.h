#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QPoint>
#include <QTest>
#include <QWidget>

namespace korv::test {

// Drives a marker as a user would: the pointer holds it at a grip point, and every move is
// delivered in the marker's coordinates as they are when the move arrives.
class MarkerPointer {
public:
    explicit MarkerPointer(QWidget *marker) : marker_(marker) {}

    void press() { QTest::mousePress(marker_, Qt::LeftButton, Qt::NoModifier, kGrip); }

    // Moves the pointer so that the grip lands on the given marker top-left, in window coordinates.
    void moveTo(const QPoint &topLeft) { moveLocal(topLeft + kGrip - marker_->pos()); }

    // Moves the pointer by shift from the grip, wherever the marker stands now; {} moves on the spot.
    void moveBy(const QPoint &shift) { moveLocal(kGrip + shift); }

    // Moves in even steps, then once more on the spot so the last position is read as well.
    void glideTo(const QPoint &topLeft, int steps = 8)
    {
        const QPoint from = marker_->pos();
        for (int i = 1; i <= steps; ++i)
            moveTo(from + (topLeft - from) * i / steps);
        moveTo(marker_->pos());
    }

    void release()
    {
        QMouseEvent up(QEvent::MouseButtonRelease, local_, marker_->mapToGlobal(local_), Qt::LeftButton, Qt::NoButton,
                       Qt::NoModifier);
        QApplication::sendEvent(marker_, &up);
    }

private:
    void moveLocal(const QPoint &local)
    {
        local_ = local;
        QMouseEvent move(QEvent::MouseMove, local_, marker_->mapToGlobal(local_), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(marker_, &move);
    }

    static constexpr QPoint kGrip{5, 5};
    QWidget *marker_;
    QPoint local_{kGrip};
};

}  // namespace korv::test
