#include "device/hid/hidtransport.h"

#include <hidapi.h>

#include "device/protocol.h"

namespace korv {

HidTransport::HidTransport()
{
    hid_init();
}

HidTransport::~HidTransport()
{
    close();
    hid_exit();
}

bool HidTransport::present(uint16_t vendorId, uint16_t productId)
{
    // A list of the matching devices' entries; nothing is opened.
    hid_device_info *found = hid_enumerate(vendorId, productId);
    hid_free_enumeration(found);
    return found != nullptr;
}

bool HidTransport::open(uint16_t vendorId, uint16_t productId)
{
    close();  // a handle that a new open replaces is not leaked
    device_ = hid_open(vendorId, productId, nullptr);
    return device_ != nullptr;
}

void HidTransport::close()
{
    if (device_)
        hid_close(device_);
    device_ = nullptr;
}

int HidTransport::write(const uint8_t *report65)
{
    if (!device_)
        return -1;
    return hid_write(device_, report65, kReportSize);
}

int HidTransport::getFeatureReport(uint8_t *buf65)
{
    if (!device_)
        return -1;
    buf65[0] = 0;  // the device uses no numbered reports
    return hid_get_feature_report(device_, buf65, kReportSize);
}

}  // namespace korv
