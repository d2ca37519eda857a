#include "app/appsetup.h"

#include <QApplication>
#include <QCommandLineParser>

#include <cstring>

#include "forms/resources.h"
#include "model/version.h"

namespace korv {

namespace {

void setNames(QCoreApplication &app)
{
    app.setApplicationName(QStringLiteral("Korvelonia"));
    app.setApplicationVersion(QStringLiteral(KORV_VERSION));
}

bool asksForInfo(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i)
        for (const char *option : {"--version", "-v", "--help", "-h", "-?", "--help-all"})
            if (std::strcmp(argv[i], option) == 0)
                return true;
    return false;
}

}  // namespace

void answerInfoOptions(int argc, char *argv[], const std::function<void(QCommandLineParser &)> &describe)
{
    if (!asksForInfo(argc, argv))
        return;
    // A core application object opens no display, so this works on a console, over SSH or in
    // a container; QCommandLineParser prints the answer and ends the process.
    QCoreApplication app(argc, argv);
    setNames(app);
    QCommandLineParser options;
    options.addHelpOption();
    options.addVersionOption();
    describe(options);
    options.process(app);
    // "-v" was the value of another option after all: the GUI starts as usual.
}

void setupApplication(QApplication &app)
{
    setNames(app);
    // Names the installed desktop entry, so a Wayland desktop shows its icon for the window.
    app.setDesktopFileName(QStringLiteral("com.talvan.Korvelonia"));
    initFonts();
}

void setupHighDpi()
{
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    // Qt 5 leaves a window at its bare pixels unless asked; Qt 6 scales by itself. Both
    // honour QT_ENABLE_HIGHDPI_SCALING=0.
    if (qgetenv("QT_ENABLE_HIGHDPI_SCALING") != "0")
        QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
#endif
#if QT_VERSION >= QT_VERSION_CHECK(5, 14, 0)
    // Rounded, a 150 % desktop would get 2x and a window larger than intended.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
#endif
}

}  // namespace korv
