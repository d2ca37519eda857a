#include <QApplication>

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
