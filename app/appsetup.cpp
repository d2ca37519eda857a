#include "app/appsetup.h"

#include <QApplication>

#include "forms/resources.h"
#include "model/version.h"

namespace korv {

void setupApplication(QApplication &app)
{
    app.setApplicationName(QStringLiteral("Korvelonia"));
    app.setApplicationVersion(QStringLiteral(KORV_VERSION));
    // Names the installed desktop entry, so a Wayland desktop shows its icon for the window.
    app.setDesktopFileName(QStringLiteral("com.talvan.Korvelonia"));
    initFonts();
}

}  // namespace korv
