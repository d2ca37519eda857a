#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "device/protocol.h"

namespace korv {

// What is being edited, and the names of the device's nine stored scenes.
struct Selection {
    uint8_t currentChannel = 0;  // CurrentChannel, 0..5
    uint8_t currentBand = 0;     // CurrentBand, 0..30
};

struct SceneTable {
    using Name = std::array<uint8_t, kSceneNameSize>;
    std::array<Name, kSceneCount> names{};  // SceneNames: zero-terminated when shorter than 16
    std::array<bool, kSceneCount> valid{};  // SceneValid

    SceneTable() { reset(); }
    // "Mode1".."Mode9", every scene marked not valid.
    void reset();
    // Slot index (0..8) gets "Mode" + (index + 1) and a terminating zero; later bytes stay.
    void setDefaultName(int index);
};

}  // namespace korv
