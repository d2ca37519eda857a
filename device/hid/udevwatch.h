#pragma once

#include <memory>

#include "device/devicewatch.h"

namespace korv {

// Reports hidraw arrivals and removals from the system's device manager
// (udev on Linux). Where none is available it reports nothing and the link
// falls back to looking once a second. Needs a running Qt application: the
// device manager's socket is watched from the event loop.
class SystemDeviceWatch : public DeviceWatch {
public:
    SystemDeviceWatch();
    ~SystemDeviceWatch() override;
    bool takeChange() override;

private:
    // Drains the device manager's pending events; true when any came.
    bool drain();

    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace korv
