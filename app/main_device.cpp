#include <QApplication>
#include <QCommandLineParser>

#include "app/appsetup.h"
#include "app/veltrano.h"
#include "forms/resources.h"
#include "device/hid/hidtransport.h"
#include "device/hid/udevwatch.h"
#include "dialogs/messagebox.h"
#include "session/devicelock.h"

int main(int argc, char *argv[])
{
    korv::initResources();  // before the application object, so qt.conf is read
    QApplication app(argc, argv);
    korv::setupApplication(app);
    // --version and --help answer and end the program; any other argument is ignored.
    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral("Tunes the Korvelonia processor over USB"));
    const QCommandLineOption help = options.addHelpOption();
    const QCommandLineOption version = options.addVersionOption();
    options.parse(app.arguments());
    if (options.isSet(version))
        options.showVersion();
    if (options.isSet(help))
        options.showHelp();

    korv::HidTransport transport;
    korv::SystemDeviceWatch watch;
    korv::QtMessageSeam messages;
    korv::DeviceLock lock;
    korv::Veltrano window(transport, messages);
    window.session().setGate(&lock);  // offline while korvctl talks to the processor
    window.setDeviceWatch(&watch);
    window.show();
    return app.exec();
}
