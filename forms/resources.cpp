#include "forms/resources.h"

#include <QApplication>
#include <QFont>

// Q_INIT_RESOURCE declares its function in the enclosing scope, so it must run outside a namespace.
static void registerKorvResources()
{
    static bool registered = false;
    if (!registered) {
        Q_INIT_RESOURCE(resources);
        registered = true;
    }
}

void korv::initResources()
{
    registerKorvResources();
}

void korv::initFonts()
{
    const QString formFamily = QStringLiteral("微软雅黑");
    QFont::insertSubstitution(formFamily, QStringLiteral("WenQuanYi Micro Hei"));
    QApplication::setFont(QFont(formFamily, 9));
}
