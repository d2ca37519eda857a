#include "firmware/core/firmwaretransfer.h"

#include <algorithm>

#include "device/link.h"
#include "firmware/core/firmwarefile.h"
#include "model/payloads.h"

namespace korv {

namespace {

constexpr uint16_t kIdleFrame = 2000;
constexpr uint16_t kIdleRestart = 20000;
constexpr int kFrameWaitMs = 5;
constexpr int kFramesPerPercent = 64;

// The bar starts at 1 and never shows less while frames go out.
int firmwareProgress(int acknowledged)
{
    return std::max(1, acknowledged / kFramesPerPercent);
}

void regardAsGone(DeviceLink &link)
{
    link.Online = false;
    link.ConnectState = 0;
    link.LinkLost = true;  // the next tick shows the processor as disconnected
    link.IdleCountdown = kIdleRestart;
}

}  // namespace

TransferResult sendFirmware(BlockTransfer &transfer, const FirmwareImage &firmware)
{
    transfer.progress(1);
    int n = 0;
    while (static_cast<uint32_t>(n + 1) * kFirmwareChunk < firmware.size()) {
        const auto status = transfer.exchange(
            payload::firmwareFrame(static_cast<uint16_t>(n), firmware.chunk(n)),
            BlockTransfer::acknowledgedBy(reply::FirmwareAck), [&] { transfer.setIdleCountdown(kIdleFrame); },
            [&] {
                transfer.wait(kFrameWaitMs);
                transfer.progress(firmwareProgress(n));
            });
        if (status != TransferResult::Status::Done) {
            regardAsGone(transfer.link());
            return TransferResult::failed(status, 0, n);
        }
        ++n;
        transfer.wait(kFrameWaitMs);
        transfer.progress(firmwareProgress(n));
    }
    const auto status = transfer.exchange(payload::firmwareFrame(kFinalFirmwareFrame, firmware.chunk(n)), {});
    regardAsGone(transfer.link());
    if (status != TransferResult::Status::Done)
        return TransferResult::failed(status, 0, n);
    return {};
}

}  // namespace korv
