#include "app/appsetup.h"

#include <QApplication>
#include <QFont>

namespace korv {

void setupApplication(QApplication &app)
{
    app.setApplicationName(QStringLiteral("Korvelonia"));
    // The form names its Windows font; elsewhere the nearest CJK family draws the texts.
    QFont::insertSubstitutions(QStringLiteral("微软雅黑"),
                               {QStringLiteral("Microsoft YaHei"), QStringLiteral("WenQuanYi Micro Hei"),
                                QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Droid Sans Fallback")});
}

}  // namespace korv
