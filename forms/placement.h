#pragma once

#include <QRect>
#include <QString>
#include <QWidget>

// Helpers of the forms built in code: every widget is named and placed in fixed pixels.
namespace korv::form {

template <class W> W *place(QWidget *parent, const QString &name, const QRect &geometry)
{
    auto *w = new W(parent);
    w->setObjectName(name);
    w->setGeometry(geometry);
    return w;
}

// Object names of widget families: numbered("Check_S_", 3) is "Check_S_3".
inline QString numbered(const char *prefix, int n)
{
    return QString::fromLatin1(prefix) + QString::number(n);
}

}  // namespace korv::form
