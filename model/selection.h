#pragma once

#include <cstdint>

#include "model/scenetable.h"

namespace korv {

// What is being edited.
struct Selection {
    uint8_t currentChannel = 0;  // CurrentChannel, 0..5
    uint8_t currentBand = 0;     // CurrentBand, 0..30
};

}  // namespace korv
