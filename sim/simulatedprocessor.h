#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QElapsedTimer>

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "device/clock.h"
#include "device/frame.h"
#include "device/protocol.h"
#include "device/transport.h"
#include "model/parameterimage.h"

namespace korv {

// How a reply is damaged on its way to the host.
enum class ReplyFault { BadChecksum, MissingEndMarker };

// A processor in software behind the same transport as the real one: it keeps
// its own parameter image and nine stored scenes, answers requests with one
// feature report each, and can be told to misbehave for tests.
class SimulatedProcessor : public Transport {
public:
    static constexpr uint8_t kVersion = 37;
    static constexpr char kDefaultPassword[] = "12345678";
    static constexpr int kDefaultRestartMs = 3000;

    SimulatedProcessor();

    bool present(uint16_t vendorId, uint16_t productId) override;
    bool open(uint16_t vendorId, uint16_t productId) override;
    void close() override;
    bool isOpen() const override;
    int write(const uint8_t *report65) override;
    int getFeatureReport(uint8_t *buf65) override;

    // The device's working settings; tests may write any value into it.
    ParameterImage &image() { return image_; }
    const ParameterImage &image() const { return image_; }

    QByteArray name() const { return name_; }
    // The name the identity reply carries (first 16 bytes, zero-padded).
    void setName(const QByteArray &name) { name_ = name; }

    // Stored scene n (1..9): its 1350-byte record and its 16-byte name.
    QByteArray sceneData(int n) const;
    QByteArray sceneName(int n) const;
    bool sceneStored(int n) const;
    void setScene(int n, const QByteArray &name, const ParameterImage &image);
    // Stored scene n whole, as sceneName() and sceneData() give it (a saved demo state).
    void setSceneRecord(int n, const QByteArray &name, const QByteArray &data);

    // The bytes of the last complete upgrade, final frame included (0xFF-padded to whole frames).
    QByteArray firmware() const { return firmware_; }
    int firmwareUpgrades() const { return upgrades_; }

    // Looks for the device (present()), each of which enumerates on a real system.
    int presenceChecks() const { return presenceChecks_; }
    int openAttempts() const { return openAttempts_; }
    int openCount() const { return opens_; }

    // Every report written to the device, in order, valid or not.
    const std::vector<Report> &receivedFrames() const { return received_; }
    // Payload bytes 5..5+L of every received report.
    QByteArrayList receivedPayloads() const;
    void clearReceived() { received_.clear(); }
    void setFrameObserver(std::function<void(const Report &)> observer) { observer_ = std::move(observer); }
    // Frames dropped as malformed, unknown or with fields out of range.
    int rejectedFrames() const { return rejected_; }

    // Plugging: pulling the device out drops the open handle and any unread reply.
    void setPresent(bool present);
    bool isPresent() const;

    // After the final firmware frame the device is gone for this long.
    void setRestartTime(int ms) { restartMs_ = ms; }
    bool isRestarting() const;
    void finishRestart() { restarting_ = false; }

    // Faults for tests.
    void unplugAfter(int frames);
    void leaveUnanswered(int requests) { unanswered_ = requests; }
    // Busy from now on for ms on the processor's clock (as while it erases its flash):
    // every frame is ignored, unanswered; a negative ms is for good.
    void stayQuietFor(qint64 ms);
    bool isQuiet() const;
    // Milliseconds on a monotonic clock; tests substitute the link's own.
    void setClock(std::function<qint64()> clock) { clock_ = std::move(clock); }
    // The device opens but every write to it fails.
    void refuseWrites(bool refuse) { refuseWrites_ = refuse; }
    void corruptReplies(int replies, ReplyFault fault);
    // Queues a device-to-host frame ahead of any regular reply.
    void injectReply(const QByteArray &payload);
    // The master volume turned on the processor itself (its remote control): it takes the
    // code and reports it to the host (01 0D lo hi).
    void turnMasterVolume(uint16_t code);
    // Queues one report holding these frames back to back; false when they do not fit in it.
    bool injectReplies(const QByteArrayList &payloads);
    // Queues one feature report of arbitrary bytes (cut or zero-padded to 65).
    void injectRawReport(const QByteArray &bytes);

private:
    using Handler = bool (SimulatedProcessor::*)(const uint8_t *payload);
    struct Command {
        uint8_t cls;
        uint8_t code;
        int length;
        Handler handle;
    };
    struct StoredScene {
        std::array<uint8_t, kStoredSceneSize> data{};
        std::array<uint8_t, kSceneNameSize> name{};
    };

    static const std::vector<Command> &commands();

    void receive(const Report &r);
    void reject(const Report &r, const char *why);
    void answer(std::initializer_list<uint8_t> head, const uint8_t *data = nullptr, int dataLen = 0);
    void dropConnection();
    void restoreFactorySettings();
    StoredScene *scene(uint8_t n);

    bool onFactoryReset(const uint8_t *p);
    bool onSceneSave(const uint8_t *p);
    bool onSceneRecall(const uint8_t *p);
    bool onSceneDelete(const uint8_t *p);
    bool onSceneBlockWrite(const uint8_t *p);
    bool onImageBlockWrite(const uint8_t *p);
    bool onFirmwareFrame(const uint8_t *p);
    bool onSetPassword(const uint8_t *p);
    bool onClosing(const uint8_t *p);
    bool onKeepAlive(const uint8_t *p);
    bool onSceneNameRequest(const uint8_t *p);
    bool onSceneBlockRequest(const uint8_t *p);
    bool onIdentityRequest(const uint8_t *p);
    bool onImageBlockRequest(const uint8_t *p);

    ParameterImage image_;
    QByteArray name_ = kDeviceName;
    std::array<StoredScene, kSceneCount> scenes_{};
    QByteArray firmwareIncoming_;
    QByteArray firmware_;
    int upgrades_ = 0;

    bool present_ = true;
    bool open_ = false;
    bool stale_ = false;  // the host holds a handle the device no longer answers on
    int presenceChecks_ = 0;
    int openAttempts_ = 0;
    int opens_ = 0;
    bool restarting_ = false;
    int restartMs_ = kDefaultRestartMs;
    QElapsedTimer restartClock_;

    uint8_t replySeq_ = 0;  // replies echo the sequence number of their request
    std::optional<Report> pending_;
    std::deque<Report> injected_;

    std::vector<Report> received_;
    std::function<void(const Report &)> observer_;
    int rejected_ = 0;

    int unplugCountdown_ = -1;
    int unanswered_ = 0;
    bool quiet_ = false;
    qint64 quietUntil_ = -1;  // on clock_; -1 for good
    std::function<qint64()> clock_ = monotonicMs;
    bool refuseWrites_ = false;
    int corruptions_ = 0;
    ReplyFault fault_ = ReplyFault::BadChecksum;
};

}  // namespace korv
