#pragma once

#include <utility>

#include "device/devicewatch.h"

namespace korv::test {

// A device watch the test reports changes to, as the system would.
struct FakeWatch : DeviceWatch {
    bool pending = false;
    bool takeChange() override { return std::exchange(pending, false); }
    void report()
    {
        pending = true;
        notifyChange();
    }
};

}  // namespace korv::test
