#pragma once

#include <QFont>
#include <QRect>
#include <QString>
#include <QWidget>

namespace korv {

// Dialog forms are built like the main form: absolutely placed, named widgets.
template <class W> W *placeWidget(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *w = new W(parent);
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(geometry);
    return w;
}

// A font of the given family (empty for the application's) and point size.
inline QFont formFont(const char *family, int pointSize)
{
    QFont font;
    if (family && *family)
        font = QFont(QString::fromUtf8(family));
    font.setPointSize(pointSize);
    return font;
}

}  // namespace korv
