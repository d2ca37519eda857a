/*
 * Sends a FirmwareImage through BlockTransfer::exchange, one chunk per call. The loop index n is
 * both the frame number and the count of frames acknowledged so far, which also drives the
 * progress bar.
 */
#include "firmware/core/firmwaretransfer.h"

#include <algorithm>

#include "device/link.h"
#include "device/timings.h"
#include "firmware/core/firmwarefile.h"
#include "model/payloads.h"

namespace korv {

namespace {

constexpr uint16_t kIdleFrame = timing::ticks(timing::kFirmwareFrameMs);
constexpr uint16_t kIdleRestart = timing::ticks(timing::kFirmwareRestartMs);
constexpr int kFrameWaitMs = 5;
// At 64 frames per percent, 640 acknowledged frames show 10.
constexpr int kFramesPerPercent = 64;

// The bar starts at 1 and never shows less while frames go out.
int firmwareProgress(int acknowledged)
{
    return std::max(1, acknowledged / kFramesPerPercent);
}

}  // namespace

TransferResult sendFirmware(BlockTransfer &transfer, const FirmwareImage &firmware)
{
    transfer.progress(1);
    int n = 0;
    // Chunk n goes as a numbered frame only while it ends before the file does. A 100-byte file
    // sends chunks 0, 1 and 2 numbered (32, 64 and 96 are all below 100). Chunk 3, holding bytes
    // 96 to 99 and 0xFF padding, then goes as the final frame.
    while (static_cast<uint32_t>(n + 1) * kFirmwareChunk < firmware.size()) {
        const auto status = transfer.exchange(
            payload::firmwareFrame(static_cast<uint16_t>(n), firmware.chunk(n)),
            BlockTransfer::acknowledgedBy(reply::FirmwareAck), [&] { transfer.keepAliveIn(kIdleFrame); },
            [&] {
                transfer.wait(kFrameWaitMs);
                transfer.progress(firmwareProgress(n));
            });
        if (status != TransferResult::Status::Done) {
            transfer.link().regardAsGone(kIdleRestart);
            return TransferResult::failed(status, 0, n);
        }
        ++n;
        transfer.wait(kFrameWaitMs);
        transfer.progress(firmwareProgress(n));
    }
    const auto status = transfer.exchange(payload::firmwareFrame(kFinalFirmwareFrame, firmware.chunk(n)), {});
    transfer.link().regardAsGone(kIdleRestart);
    if (status != TransferResult::Status::Done)
        return TransferResult::failed(status, 0, n);
    return {};
}

}  // namespace korv
