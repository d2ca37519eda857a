#include <QApplication>

#include "app/appsetup.h"
#include "app/veltrano.h"
#include "forms/resources.h"
#include "device/hid/hidtransport.h"
#include "device/hid/udevwatch.h"
#include "dialogs/messagebox.h"

int main(int argc, char *argv[])
{
    korv::initResources();  // before the application object, so qt.conf is read
    QApplication app(argc, argv);
    korv::setupApplication(app);
    korv::HidTransport transport;
    korv::SystemDeviceWatch watch;
    korv::QtMessageSeam messages;
    korv::Veltrano window(transport, messages);
    window.setDeviceWatch(&watch);
    window.show();
    return app.exec();
}
