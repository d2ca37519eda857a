#pragma once

#include "device/link.h"

namespace korv {

// Puts the link into states no public operation reaches cheaply.
struct LinkProbe {
    // As while the image is being read back: commands that set values are held back.
    static void setReadingImage(DeviceLink &link, bool on) { link.ReadingImage = on; }
};

}  // namespace korv
