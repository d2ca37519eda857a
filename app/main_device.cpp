#include <QApplication>
#include <QCommandLineParser>

#include <cstdio>

#include "app/appsetup.h"
#include "app/veltrano.h"
#include "forms/resources.h"
#include "device/hid/hidtransport.h"
#include "device/hid/udevwatch.h"
#include "dialogs/messagebox.h"
#include "session/devicelock.h"

int main(int argc, char *argv[])
{
    // --version and --help answer and end the program; any other argument is ignored.
    korv::answerInfoOptions(argc, argv, [](QCommandLineParser &options) {
        options.setApplicationDescription(QStringLiteral("Tunes the Korvelonia processor over USB"));
    });
    korv::initResources();  // before the application object, so qt.conf is read
    korv::setupHighDpi();
    QApplication app(argc, argv);
    korv::setupApplication(app);

    korv::HidTransport transport;
    korv::SystemDeviceWatch watch;
    korv::QtMessageSeam messages;
    korv::DeviceLock lock;
    if (!lock.problem().isEmpty())
        std::fprintf(stderr, "korvelonia: no lock can be taken (%s); korvctl may talk to the processor at the same time\n",
                     qPrintable(lock.problem()));
    korv::Veltrano window(transport, messages);
    window.session().setGate(&lock);  // offline while korvctl talks to the processor
    window.setDeviceWatch(&watch);
    window.show();
    return app.exec();
}
