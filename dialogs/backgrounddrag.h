#pragma once

#include <QMouseEvent>
#include <QWidget>

#include "forms/mouseposition.h"

namespace korv {

// Moves a frameless window by dragging anywhere on its background: the press keeps
// the cursor's offset from the window's corner, every move with the left button
// held puts the corner back at that offset from the cursor.
class BackgroundDrag {
public:
    void press(QWidget *window, QMouseEvent *event)
    {
        held_ = event->button() == Qt::LeftButton;
        if (!held_)
            return;
        offset_ = screenPoint(event) - window->pos();
        event->accept();
    }

    void move(QWidget *window, QMouseEvent *event)
    {
        // Without a press of our own (it began on a child) there is no offset to keep.
        if (!held_ || !(event->buttons() & Qt::LeftButton))
            return;
        window->move(screenPoint(event) - offset_);
        event->accept();
    }

private:
    static QPoint screenPoint(const QMouseEvent *event)
    {
        return screenPosition(event).toPoint();
    }

    QPoint offset_;
    bool held_ = false;
};

}  // namespace korv
