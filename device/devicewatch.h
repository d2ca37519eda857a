#pragma once

namespace korv {

// Tells the link that the system reported a HID device arrival or removal, so
// an absent processor is looked for only when something changed.
class DeviceWatch {
public:
    virtual ~DeviceWatch() = default;
    // True when a change was reported since the last call.
    virtual bool takeChange() = 0;
};

}  // namespace korv
