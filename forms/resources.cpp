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
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    // The window is laid out in fixed pixels. Qt 5 leaves it unscaled; Qt 6 would scale it by
    // the screen's density (fractionally at 120 dpi), so it keeps Qt 5's choice unless asked.
    if (!qEnvironmentVariableIsSet("QT_ENABLE_HIGHDPI_SCALING"))
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
#endif
}

void korv::initFonts()
{
    const QString formFamily = QStringLiteral("微软雅黑");
    QFont::insertSubstitution(formFamily, QStringLiteral("WenQuanYi Micro Hei"));
    QApplication::setFont(QFont(formFamily, 9));
}
