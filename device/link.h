#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <utility>

#include <QtGlobal>

#include "device/frame.h"
#include "device/protocol.h"

namespace korv {

class Transport;
class DeviceWatch;
class ParameterImage;
struct SceneTable;

// What went wrong on the link; the front end words it in its own language.
enum class LinkProblem {
    WriteFailed,  // a frame could not be written: the processor is gone or refuses it
    WrongDevice,  // the device found names itself as another product
};

// What the processor reported on its own; the link has put it in the image.
enum class DeviceReport { InputSource, MasterVolume };

// What the link asks the window to show. The link never touches a widget.
class LinkView {
public:
    virtual ~LinkView() = default;
    // BT_CONNECT: "已连接"/"Online" or "已断开"/"OFF".
    virtual void showConnectLabel(bool connected) = 0;
    // TickBar: shown with a value, or hidden.
    virtual void showTickBar(int value) = 0;
    virtual void hideTickBar() = 0;
    // A completed read-back: refresh every widget from the image.
    virtual void applyImage() = 0;
    // The processor reported a setting on its own.
    virtual void deviceReported(DeviceReport) {}
    // The scene names that follow the image are read: the read-back is complete.
    virtual void sceneNamesRead() {}
    // Something went wrong. One problem at a time: no other is reported until this call
    // returns, and the offline link does not look for the device meanwhile.
    virtual void reportProblem(LinkProblem) {}
};

// Decides whether this program may open the processor now (one program at a time).
class DeviceGate {
public:
    virtual ~DeviceGate() = default;
    virtual bool acquire() = 0;
    virtual void release() = 0;
};

// The whole conversation with the processor: frame sending with its guards,
// the 2 ms link tick, the connection attempt and the reply parser.
class DeviceLink {
public:
    // The image and the scene names are the session's: the link fills them from the
    // processor's replies and tells its view what it put there.
    DeviceLink(Transport &transport, ParameterImage &image, SceneTable &scenes);

    void setView(LinkView *view) { view_ = view; }
    // Optional source of device-change reports; without one, an absent device
    // is looked for once a second.
    void setDeviceWatch(DeviceWatch *watch) { watch_ = watch; }
    // Without the gate's consent the device is not opened and the link stays offline;
    // the gate is given back when no device is found.
    void setGate(DeviceGate *gate) { gate_ = gate; }
    // Monotonic milliseconds; tests substitute their own clock.
    void setClock(std::function<qint64()> clock) { clock_ = std::move(clock); }

    // Wraps a payload into a CommandFrame and writes it, unless a guard holds it back.
    void SendCommand(const uint8_t *payload, int len);
    // The same without the guards and without touching IdleCountdown (keep-alive only).
    void SendCommandDirect(const uint8_t *payload, int len);
    // A bulk transfer's own send: no guards and no message (the transfer reports its
    // failure itself). False when nothing was written; a failed write takes the link offline.
    bool SendTransferFrame(const uint8_t *payload, int len);
    // Fetches one feature report into RxBuf at offset 0; returns the hidapi result.
    int ReadReply();
    // Waits while the window keeps processing events.
    static void DelayMs(int ms);

    // A connection attempt. A forced one (scene recall, scene-file load, reset)
    // reopens the device at once; an offline one only when the device may have appeared.
    void TryConnect(bool forced = false);
    void LinkTick();
    void ParseReply();

    // Online, the image read and the scene names that follow it too.
    bool readBackComplete() const
    {
        return Online && ConnectState == 2 && !ReadingImage && !ReadingSceneNames && !AwaitingReply;
    }

    // Named operations for what the window, the scene manager and the transfers change.
    // Reconnects and reads everything back after that many ticks (0: never).
    void reconnectIn(uint16_t ticks) { ReconnectCountdown = ticks; }
    // The keep-alive resumes after that many ticks.
    void keepAliveIn(uint16_t ticks) { IdleCountdown = ticks; }
    // While the window refreshes its widgets from the image, their handlers send nothing.
    // Returns the previous state, to be given back afterwards.
    bool setApplyingImage(bool on) { return std::exchange(ApplyingImage, on); }
    // A scene or firmware transfer takes the wire; at its end the last reply, the
    // transfer's own, is dropped so the link's parser does not take it up.
    void beginTransfer() { TransferActive = true; }
    void endTransfer()
    {
        TransferActive = false;
        Rx.read = 0;
        Rx.write = 0;
    }
    // The processor counts as gone (it restarts, or sits in its loader): the next tick shows
    // it offline, and the keep-alive stays away for idleTicks.
    void regardAsGone(uint16_t idleTicks)
    {
        Online = false;
        ConnectState = 0;
        LinkLost = true;
        IdleCountdown = idleTicks;
    }

    // The link's state, as the protocol names it.
    bool online() const { return Online; }
    bool linkLost() const { return LinkLost; }
    bool readingImage() const { return ReadingImage; }
    bool applyingImage() const { return ApplyingImage; }
    uint16_t idleCountdown() const { return IdleCountdown; }
    uint8_t imageBlockIndex() const { return ImageBlockIndex; }
    bool awaitingReply() const { return AwaitingReply; }
    bool readingSceneNames() const { return ReadingSceneNames; }
    uint8_t sceneNameIndex() const { return SceneNameIndex; }
    uint16_t reconnectCountdown() const { return ReconnectCountdown; }
    uint8_t connectState() const { return ConnectState; }
    const RxBuffer &rx() const { return Rx; }
    bool transferActive() const { return TransferActive; }

    // Looks for the device (each one enumerates the system's HID devices).
    int enumerations() const { return enumerations_; }
    uint8_t txSeq() const { return TxSeq; }
    Transport &transport() { return transport_; }
    qint64 now() const { return clock_(); }

    // What the next ticks will do, so a scheduler can sleep through ticks that only count down.
    // The link has work when its next tick must come on time, 2 ms after this one.
    bool hasWork() const;
    // Online and without work: the ticks from now on that only count the countdowns down.
    int idleTicks() const;
    // Counts down as that many idle ticks would; n is at most idleTicks().
    void skipIdleTicks(int n);
    // Offline: when the next look for the device is due on the link's clock, or -1
    // while a link message holds it off.
    qint64 nextLookAt() const;

private:
    // Tests reach states no public operation sets cheaply (a read-back under way).
    friend struct LinkProbe;

    bool Online = false;
    bool LinkLost = false;
    bool ReadingImage = false;
    bool ApplyingImage = false;
    uint16_t IdleCountdown = 0;
    uint8_t ImageBlockIndex = 0;
    bool AwaitingReply = false;
    bool ReadingSceneNames = false;
    uint8_t SceneNameIndex = 1;
    uint16_t ReconnectCountdown = 0;
    uint8_t ConnectState = 0;  // 0 not connected, 1 reading the image, 2 image loaded
    RxBuffer Rx;               // RxBuf with RxRead and RxWrite
    // A scene or firmware transfer owns the wire: commands from handlers are dropped
    // and the tick stays quiet, so nothing lands between the transfer's frames.
    bool TransferActive = false;

    bool writeFrame(const uint8_t *payload, int len);
    // Decides, and counts, whether this attempt may enumerate the system's HID devices.
    bool mayEnumerate(bool forced);
    // A look or an open found no device: the gate is given back and a link that was online is lost.
    void deviceNotFound();
    void reportOnce(LinkProblem problem);
    void giveUpReadBack();
    // Whether the report just read begins with the reply for this image block.
    bool holdsImageBlock(uint8_t index);
    void handleReply(const std::vector<uint8_t> &payload);
    void onIdentity(const std::vector<uint8_t> &payload);
    void onImageBlock(const std::vector<uint8_t> &payload);
    void onSceneName(const std::vector<uint8_t> &payload);

    Transport &transport_;
    ParameterImage &image_;
    SceneTable &scenes_;
    LinkView *view_ = nullptr;
    DeviceWatch *watch_ = nullptr;
    DeviceGate *gate_ = nullptr;
    std::function<qint64()> clock_;

    uint8_t TxSeq = 0;
    int enumerations_ = 0;
    qint64 lastEnumeration_ = 0;
    bool messageOpen_ = false;      // a problem is being reported (its message is on screen)
    bool connecting_ = false;       // the identity request of a connection attempt is being written
    bool attemptReported_ = false;  // a failed attempt was reported for the device present now
    int blockRequests_ = 0;         // unanswered requests for the current image block
};

}  // namespace korv
