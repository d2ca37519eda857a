#pragma once

#include <QRect>
#include <QString>
#include <QWidget>

namespace korv {

// Creates a form widget with its object name at a fixed pixel position.
template <class W> W *place(QWidget *parent, const QString &name, const QRect &geometry)
{
    auto *w = new W(parent);
    w->setObjectName(name);
    w->setGeometry(geometry);
    return w;
}

}  // namespace korv
