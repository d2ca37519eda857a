#pragma once

#include <cstdint>

#include "model/commands.h"
#include "model/processormodel.h"

namespace korv {

// USB identity of the processor.
constexpr uint16_t kVendorId = 0xF6A6;
constexpr uint16_t kProductId = 0x6AF6;
constexpr int kReportSize = 65;  // report id + 64 bytes

// Frame markers.
constexpr uint8_t kStartMarker = 0xFA;
constexpr uint8_t kHostToDevice = 0xA2;
constexpr uint8_t kDeviceToHost = 0x2A;
constexpr uint8_t kEndMarker = 0xF5;

}  // namespace korv
