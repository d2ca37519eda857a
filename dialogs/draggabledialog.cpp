/*
 * Adds the frameless flag to the dialog's existing window flags and hands left-button presses and
 * moves to a BackgroundDrag.
 */
#include "dialogs/draggabledialog.h"

namespace korv {

DraggableDialog::DraggableDialog(QWidget *parent) : QDialog(parent)
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
}

void DraggableDialog::mousePressEvent(QMouseEvent *event)
{
    drag_.press(this, event);
}

void DraggableDialog::mouseMoveEvent(QMouseEvent *event)
{
    drag_.move(this, event);
}

}  // namespace korv
