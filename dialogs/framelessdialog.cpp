#include "dialogs/framelessdialog.h"

#include <QPainter>
#include <QStyleOption>

namespace korv {

FramelessDialog::FramelessDialog(QWidget *parent) : QDialog(parent)
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
}

void FramelessDialog::mousePressEvent(QMouseEvent *event)
{
    drag_.press(this, event);
}

void FramelessDialog::mouseMoveEvent(QMouseEvent *event)
{
    drag_.move(this, event);
}

// Without a frame, the border of the style sheet is the dialog's only edge.
void FramelessDialog::paintEvent(QPaintEvent *)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

}  // namespace korv
