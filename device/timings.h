#pragma once

#include <cstdint>

namespace korv::timing {

// Every wait and countdown of the conversation with the processor, in milliseconds.
// The link counts its countdowns in ticks of kTickMs; ticks() converts.
constexpr int kTickMs = 2;
constexpr int kIdleAfterCommandMs = 800;   // from the last command to the first keep-alive
constexpr int kKeepAliveMs = 400;          // between keep-alives
constexpr int kLookForDeviceMs = 1000;     // an absent processor is looked for this often without device reports
// Quiet time a transfer keeps the keep-alive away for, after each kind of frame.
constexpr int kImageBlockWriteMs = 10000;
constexpr int kImageTailMs = 2000;
constexpr int kSceneRequestMs = 4000;
constexpr int kSceneBlockWriteMs = 8000;
constexpr int kSceneStoredMs = 80000;
constexpr int kFirmwareFrameMs = 4000;
constexpr int kFirmwareRestartMs = 40000;  // the processor restarts after an upgrade
// After a transfer and before the read-back of what the processor holds now.
constexpr int kReconnectAfterLoadMs = 20;
constexpr int kReconnectAfterRecallMs = 200;

constexpr uint16_t ticks(int ms)
{
    return static_cast<uint16_t>(ms / kTickMs);
}

}  // namespace korv::timing
