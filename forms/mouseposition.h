#pragma once

#include <QMouseEvent>
#include <QPointF>
#include <QtGlobal>

namespace korv {

// The pointer's position in the widget and on the screen: Qt 6 renamed the accessors.
inline QPointF localPosition(const QMouseEvent *event)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return event->position();
#else
    return event->localPos();
#endif
}

inline QPointF screenPosition(const QMouseEvent *event)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return event->globalPosition();
#else
    return event->screenPos();
#endif
}

}  // namespace korv
