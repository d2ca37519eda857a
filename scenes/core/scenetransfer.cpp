/*
 * Runs the three scene transfers as loops over BlockTransfer::exchange, each payload paired with
 * an Accept that judges its reply. The callbacks passed to exchange push the keep-alive countdown
 * back, wait and move the progress bar. A status other than Done stops the loop at once and
 * returns TransferResult::failed with the scene and block reached, which callers show to the user.
 * Success returns a default TransferResult.
 */
#include "scenes/core/scenetransfer.h"

#include <algorithm>

#include "device/timings.h"
#include "model/parameterimage.h"
#include "model/payloads.h"
#include "scenes/core/scenefile.h"

namespace korv {

namespace {

// Idle countdowns (link ticks) that keep the keep-alive away while a transfer runs.
constexpr uint16_t kIdleImageBlock = timing::ticks(timing::kImageBlockWriteMs);
constexpr uint16_t kIdleImageTail = timing::ticks(timing::kImageTailMs);
constexpr uint16_t kIdleSceneRequest = timing::ticks(timing::kSceneRequestMs);
constexpr uint16_t kIdleAfterRead = timing::ticks(timing::kIdleAfterCommandMs);
constexpr uint16_t kIdleSceneBlock = timing::ticks(timing::kSceneBlockWriteMs);
constexpr uint16_t kIdleSceneStored = timing::ticks(timing::kSceneStoredMs);

constexpr int kBlockWaitMs = 5;
constexpr int kReadWaitMs = 1;
constexpr int kSceneStoreWaitMs = 1000;  // the processor commits each scene to its memory

// Index of the image block whose reply is not waited for.
constexpr int kLastImageBlock = kBlockCount - 1;
constexpr int kLastSceneBlock = kSceneWriteBlocks - 1;

}  // namespace

TransferResult loadWorkingImage(BlockTransfer &transfer, const ParameterImage &image)
{
    transfer.progress(7);
    for (int k = 0; k < kBlockCount; ++k) {
        const BlockTransfer::Accept accept =
            k < kLastImageBlock ? BlockTransfer::acknowledgedBy(reply::ImageBlockAck) : BlockTransfer::Accept{};
        const auto status = transfer.exchange(
            payload::imageBlockWrite(image, k), accept, [&] { transfer.keepAliveIn(kIdleImageBlock); },
            [&] {
                transfer.wait(kBlockWaitMs);
                transfer.progress(k);
            });
        if (status != TransferResult::Status::Done)
            return TransferResult::failed(status, 0, k);
        transfer.wait(kBlockWaitMs);
        transfer.progress(k + 1);
    }
    // The processor applies the new settings; the bar runs on meanwhile.
    for (int value = 25; value <= 100; ++value) {
        // Each of the 76 steps renews the idle countdown, so the keep-alive stays away while the
        // processor applies the settings.
        transfer.keepAliveIn(kIdleImageTail);
        transfer.wait(kBlockWaitMs);
        transfer.progress(value);
    }
    return {};
}

TransferResult readStoredScenes(BlockTransfer &transfer, StoredScenes &scenes)
{
    // Cleared first, so blocks not reached by a failed read are zero rather than left over from an
    // earlier read.
    scenes.clear();
    transfer.progress(0);
    int requests = 0;
    for (int n = 1; n <= kSceneCount; ++n) {
        for (int k = 0; k < kBlockCount; ++k) {
            const auto accept = [&scenes, n, k](const uint8_t *answer, int available) {
                // Needs the three header bytes plus a whole block and the scene-block reply code;
                // anything else is not taken.
                if (available < 3 + kBlockSize || answer[0] != reply::SceneBlock)
                    return false;
                const int m = answer[1];
                const int j = answer[2];
                if (m < 1 || m > kSceneCount || j >= kBlockCount)
                    return false;
                // Any well-formed block is stored at its own scene and block, even a late reply to
                // an earlier request; only the block asked for ends the wait.
                std::copy_n(answer + 3, kBlockSize, scenes.record(m) + j * kBlockSize);
                return m == n && j == k;
            };
            const auto status = transfer.exchange(payload::sceneBlockRequest(n, k), accept, [&] {
                ++requests;
                transfer.keepAliveIn(kIdleSceneRequest);
                // Example: after 23 requests the bar shows 230 / 46 = 5.
                transfer.progress(requests * 10 / 46);  // trunc(c / 4.6): the bar ends near 47
                transfer.wait(kReadWaitMs);
            });
            if (status != TransferResult::Status::Done)
                return TransferResult::failed(status, n, k);
        }
    }
    transfer.keepAliveIn(kIdleAfterRead);
    return {};
}

TransferResult writeStoredScenes(BlockTransfer &transfer, const StoredScenes &scenes)
{
    transfer.progress(0);
    int sends = 0;
    for (int n = 1; n <= kSceneCount; ++n) {
        for (int k = 0; k < kSceneWriteBlocks; ++k) {
            const BlockTransfer::Accept accept =
                k < kLastSceneBlock ? BlockTransfer::acknowledgedBy(reply::SceneBlock) : BlockTransfer::Accept{};
            const auto status =
                transfer.exchange(payload::sceneBlockWrite(n, k, scenes.record(n) + k * kSceneWriteBlock), accept, [&] {
                    ++sends;
                    transfer.keepAliveIn(kIdleSceneBlock);
                    // Example: after 47 sends the bar shows 470 / 47 = 10.
                    transfer.progress(sends * 10 / 47);  // trunc(s / 4.7): the bar ends near 47
                });
            if (status != TransferResult::Status::Done)
                return TransferResult::failed(status, n, k);
        }
        // After each scene the keep-alive is held off for a second while the processor stores it,
        // before the next scene's blocks go out.
        transfer.keepAliveIn(kIdleSceneStored);
        transfer.wait(kSceneStoreWaitMs);
    }
    // Every block is out: the bar goes before the processor's last second of storing.
    transfer.hideProgress();
    // The last scene therefore gets two seconds in all before the transfer returns.
    transfer.keepAliveIn(kIdleSceneStored);
    transfer.wait(kSceneStoreWaitMs);
    return {};
}

}  // namespace korv
