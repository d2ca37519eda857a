#pragma once

#include <functional>

#include "device/link.h"
#include "device/transfer.h"
#include "model/parameterimage.h"
#include "model/scenetable.h"
#include "session/linktimer.h"

namespace korv {

class DeviceWatch;
class MessageSeam;
class Transport;
struct Payload;

// One conversation with the processor, without widgets: the image and the scene names
// it holds, the link and its tick driver, the end of a read-back, and the bulk transfers.
// The window and the command-line tool are front ends on it; a front end that shows
// something passes its view, and the session forwards every call of the link to it.
class Session : private LinkView {
public:
    Session(Transport &transport, MessageSeam &messages);
    ~Session() override;
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    ParameterImage &image() { return image_; }
    const ParameterImage &image() const { return image_; }
    SceneTable &scenes() { return scenes_; }
    DeviceLink &link() { return link_; }
    const DeviceLink &link() const { return link_; }
    LinkTimer &linkTimer() { return linkTimer_; }
    const LinkTimer &linkTimer() const { return linkTimer_; }
    MessageSeam &messages() { return messages_; }

    void setView(LinkView *view) { view_ = view; }
    // One program at a time on the processor: the link opens it only while it holds the gate.
    void setGate(DeviceGate *gate) { link_.setGate(gate); }
    // Device-change reports wake an offline link at once.
    void setDeviceWatch(DeviceWatch *watch);

    // Online, and the image and the scene names that follow it are read.
    bool readBackComplete() const { return link_.readBackComplete(); }
    // The end of a read-back: every value the window and the curve maths cannot take
    // is replaced by a safe one (after a factory reset, with the reset's own values).
    void endReadBack();
    // A factory reset was sent: the next read-backs take its values.
    bool ResetPending = false;

    // Sends one command through the link's guards, while online.
    bool send(const Payload &payload);

    // Runs a bulk transfer on the link. Waits inside it use transferWait; the token,
    // when requested, stops it before its next frame (Status::Cancelled). hideProgress takes
    // the bar away before a transfer's last wait.
    TransferResult runTransfer(const std::function<TransferResult(BlockTransfer &)> &run,
                               BlockTransfer::Progress progress = {}, std::function<void()> hideProgress = {});
    CancelToken &cancelToken() { return cancel_; }
    // Bulk transfers wait with DeviceLink::DelayMs; tests pass a quicker wait.
    void setTransferWait(std::function<void(int)> wait) { transferWait_ = std::move(wait); }

    // For a front end without a window: runs the event loop, with the link timer
    // driving the link, until done() holds or timeoutMs pass on the monotonic clock.
    // Returns done()'s last answer.
    bool waitUntil(const std::function<bool()> &done, int timeoutMs);
    // Connects and reads everything back, at most timeoutMs long.
    bool connect(int timeoutMs);

private:
    // LinkView, forwarded to the front end's view.
    void showConnectLabel(bool connected) override;
    void showTickBar(int value) override;
    void hideTickBar() override;
    void applyImage() override;
    void showInputSource() override;
    void sceneNamesRead() override;

    ParameterImage image_;
    SceneTable scenes_;
    MessageSeam &messages_;
    DeviceLink link_;
    LinkTimer linkTimer_{link_};
    LinkView *view_ = nullptr;
    std::function<void(int)> transferWait_ = DeviceLink::DelayMs;
    CancelToken cancel_;
};

}  // namespace korv
