#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include <QtGlobal>

#include "model/payloads.h"

namespace korv {

class DeviceLink;

// How a bulk transfer ended, and where it stopped when it did not finish.
struct TransferResult {
    enum class Status {
        Done,
        NotAnswered,  // a block went unacknowledged through every retry
        LinkLost,     // a write failed: the processor is gone
        Cancelled,    // stopped on request between two frames
    };
    Status status = Status::Done;
    int scene = 0;  // stored scene 1..9; 0 for the working settings and firmware
    int block = 0;  // block index, or firmware frame number, that failed

    bool done() const { return status == Status::Done; }
    static TransferResult failed(Status status, int scene, int block) { return {status, scene, block}; }
};

// Asks a running transfer to stop before its next frame. Safe to set from a signal handler.
class CancelToken {
public:
    void request() { requested_.store(true); }
    bool requested() const { return requested_.load(); }
    void reset() { requested_.store(false); }

private:
    std::atomic<bool> requested_{false};
};

// The one piece every bulk transfer (scene files, firmware) runs on. While it
// exists it holds the link (DeviceLink::beginTransfer), so nothing else reaches
// the wire between its frames; each request is answered by one ReadReply read
// right away, and a request whose reply is not accepted is sent again, the same
// bytes, until kAnswerTimeoutMs have passed on the link's monotonic clock since it
// was first sent: a processor erasing its flash may stay silent for seconds.
class BlockTransfer {
public:
    static constexpr qint64 kAnswerTimeoutMs = 10000;
    // Between resends when the transfer itself does not wait, so a silent processor is not flooded.
    static constexpr int kResendPauseMs = 1;

    using Wait = std::function<void(int ms)>;
    // A value for TickBar, 0..100.
    using Progress = std::function<void(int value)>;
    // Judges a reply: the payload bytes (RxBuf from byte 5) and how many of them arrived.
    using Accept = std::function<bool(const uint8_t *payload, int available)>;

    // hideProgress takes the bar away before a transfer's last wait. A transfer given a cancel
    // token stops before the next frame once it is requested.
    BlockTransfer(DeviceLink &link, Wait wait, Progress progress, std::function<void()> hideProgress = {},
                  const CancelToken *cancel = nullptr);
    ~BlockTransfer();
    BlockTransfer(const BlockTransfer &) = delete;
    BlockTransfer &operator=(const BlockTransfer &) = delete;

    // Sends request until accept takes its reply. afterSend runs after every
    // write, beforeRetry (or else a pause of kResendPauseMs) before every resend.
    // Without accept the request is a final frame: sent once and not waited for.
    TransferResult::Status exchange(const Payload &request, const Accept &accept,
                                    const std::function<void()> &afterSend = {},
                                    const std::function<void()> &beforeRetry = {});

    void wait(int ms) const;
    void progress(int value) const;
    void hideProgress() const;
    // The link's next keep-alive comes after that many ticks.
    void keepAliveIn(uint16_t ticks);
    DeviceLink &link() { return link_; }

    // Accepts a reply whose payload byte 1 is code: the acknowledgement of a block write.
    static Accept acknowledgedBy(uint8_t code);

private:
    DeviceLink &link_;
    Wait wait_;
    Progress progress_;
    std::function<void()> hideProgress_;
    const CancelToken *cancel_;
};

}  // namespace korv
