#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "model/commands.h"

namespace korv {

// The names of the device's nine stored scenes.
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
