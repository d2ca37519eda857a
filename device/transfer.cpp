/*
 * BlockTransfer holds the wire for its lifetime: construction calls beginTransfer, so handler
 * commands and link ticks stay quiet, and destruction ends it and discards the last reply.
 * exchange resends one request until the accept test passes on the reply, the answer timeout runs
 * out, cancellation is requested or a write fails. The wait, progress and hide callbacks are
 * optional.
 */
#include "device/transfer.h"

#include <algorithm>

#include "device/link.h"
#include "device/timings.h"

namespace korv {

namespace {
constexpr int kPayloadOffset = 5;        // report id and the four header bytes come first
// As after any command: the keep-alive resumes.
constexpr uint16_t kIdleRestored = timing::ticks(timing::kIdleAfterCommandMs);
}  // namespace

BlockTransfer::BlockTransfer(DeviceLink &link, Wait wait, Progress progress, std::function<void()> hideProgress,
                             const CancelToken *cancel)
    : link_(link), wait_(std::move(wait)), progress_(std::move(progress)), hideProgress_(std::move(hideProgress)),
      cancel_(cancel)
{
    link_.beginTransfer();
}

BlockTransfer::~BlockTransfer()
{
    // The last reply is the transfer's own; the link's parser must not take it up.
    link_.endTransfer();
}

TransferResult::Status BlockTransfer::exchange(const Payload &request, const Accept &accept,
                                               const std::function<void()> &afterSend,
                                               const std::function<void()> &beforeRetry)
{
    // Every failure restores the keep-alive countdown. A success leaves it to the caller, who may
    // set its own quiet time through keepAliveIn.
    const auto failed = [this](TransferResult::Status status) {
        link_.keepAliveIn(kIdleRestored);
        return status;
    };
    const qint64 firstSent = link_.now();
    for (;;) {
        if (cancel_ && cancel_->requested())
            return failed(TransferResult::Status::Cancelled);
        if (!link_.SendTransferFrame(request.data(), request.len))
            return failed(TransferResult::Status::LinkLost);
        if (afterSend)
            afterSend();
        // Without an accept test, one written frame counts as done and no reply is read.
        if (!accept)
            return TransferResult::Status::Done;
        const int got = link_.ReadReply();
        // The reply's payload starts after the report id and four header bytes. For example, a
        // 65-byte read hands 60 bytes to accept.
        if (got > kPayloadOffset && accept(link_.rx().buf.data() + kPayloadOffset, got - kPayloadOffset))
            return TransferResult::Status::Done;
        // Measured from the first send, so all retries share one timeout.
        if (link_.now() - firstSent >= kAnswerTimeoutMs)
            return failed(TransferResult::Status::NotAnswered);
        if (beforeRetry)
            beforeRetry();
        else
            wait(kResendPauseMs);
    }
}

void BlockTransfer::wait(int ms) const
{
    if (wait_)
        wait_(ms);
}

void BlockTransfer::progress(int value) const
{
    if (progress_)
        progress_(std::clamp(value, 0, 100));
}

void BlockTransfer::hideProgress() const
{
    if (hideProgress_)
        hideProgress_();
}

void BlockTransfer::keepAliveIn(uint16_t ticks)
{
    link_.keepAliveIn(ticks);
}

BlockTransfer::Accept BlockTransfer::acknowledgedBy(uint8_t code)
{
    // A reply with fewer than two payload bytes is refused before its second byte is read.
    return [code](const uint8_t *payload, int available) { return available >= 2 && payload[1] == code; };
}

}  // namespace korv
