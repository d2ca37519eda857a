#include "dialogs/draggabledialog.h"

#include <QMouseEvent>

namespace korv {

DraggableDialog::DraggableDialog(QWidget *parent) : QDialog(parent)
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
}

void DraggableDialog::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QDialog::mousePressEvent(event);
    dragOffset_ = event->globalPos() - pos();
    event->accept();
}

void DraggableDialog::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return QDialog::mouseMoveEvent(event);
    move(event->globalPos() - dragOffset_);
    event->accept();
}

}  // namespace korv
