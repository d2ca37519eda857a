#include "app/appsetup.h"

#include <QApplication>

#include "forms/resources.h"

namespace korv {

void setupApplication(QApplication &app)
{
    app.setApplicationName(QStringLiteral("Korvelonia"));
    initFonts();
}

}  // namespace korv
