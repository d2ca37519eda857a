#pragma once

#include <functional>
#include <utility>

namespace korv {

// Tells the link that the system reported a HID device arrival or removal, so
// an absent processor is looked for only when something changed.
class DeviceWatch {
public:
    virtual ~DeviceWatch() = default;
    // True when a change was reported since the last call.
    virtual bool takeChange() = 0;
    // Called from the event loop as soon as a change is reported, so a link that
    // sleeps while offline can wake for it.
    void setChangeHandler(std::function<void()> handler) { changeHandler_ = std::move(handler); }

protected:
    void notifyChange()
    {
        if (changeHandler_)
            changeHandler_();
    }

private:
    std::function<void()> changeHandler_;
};

}  // namespace korv
