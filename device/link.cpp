#include "device/link.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include "device/clock.h"
#include "device/devicewatch.h"
#include "device/timings.h"
#include "device/transport.h"
#include "model/parameterimage.h"
#include "model/scenetable.h"

namespace korv {

namespace {
constexpr uint16_t kIdleAfterCommand = timing::ticks(timing::kIdleAfterCommandMs);
constexpr uint16_t kIdleRepeat = timing::ticks(timing::kKeepAliveMs);
constexpr qint64 kEnumerationFallbackMs = timing::kLookForDeviceMs;
// Unanswered requests for one image block before the read-back gives up and the link counts as lost.
constexpr int kBlockRequestLimit = 50;
}  // namespace

DeviceLink::DeviceLink(Transport &transport, ParameterImage &image, SceneTable &scenes)
    : transport_(transport), image_(image), scenes_(scenes), clock_(monotonicMs)
{
}

void DeviceLink::SendCommand(const uint8_t *payload, int len)
{
    // A builder given an index outside the image returns an empty payload: that is no command.
    if (len < 1)
        return;
    IdleCountdown = kIdleAfterCommand;
    if (ApplyingImage)
        return;
    if (TransferActive)
        return;
    if (ReadingImage && len > 0 && payload[0] == kClassSet)
        return;
    writeFrame(payload, len);
}

void DeviceLink::SendCommandDirect(const uint8_t *payload, int len)
{
    if (len < 1)
        return;
    writeFrame(payload, len);
}

bool DeviceLink::SendTransferFrame(const uint8_t *payload, int len)
{
    return writeFrame(payload, len);
}

bool DeviceLink::writeFrame(const uint8_t *payload, int len)
{
    const Report frame = buildFrame(TxSeq++, payload, len);
    if (!transport_.isOpen())
        return false;  // the sequence number is used all the same
    if (transport_.write(frame.data()) < 0) {
        Online = false;
        LinkLost = true;
        // A device that opens but refuses the identity request would otherwise be
        // reported again on every attempt, once a second, for as long as it stays.
        if (connecting_) {
            if (attemptReported_)
                return false;
            attemptReported_ = true;
        }
        // A transfer reports its own failure: one box, not two.
        if (!TransferActive)
            reportOnce(LinkProblem::WriteFailed);
        return false;
    }
    return true;
}

int DeviceLink::ReadReply()
{
    Rx.read = 0;
    Rx.write = 0;
    Rx.buf[0] = 0;  // report id
    const int n = transport_.isOpen() ? transport_.getFeatureReport(Rx.buf.data()) : -1;
    if (n > 0)
        Rx.write = static_cast<uint16_t>(qMin(n, kReportSize));
    return n;
}

void DeviceLink::DelayMs(int ms)
{
    // A monotonic clock, so a wait that spans midnight still ends.
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
}

bool DeviceLink::mayEnumerate(bool forced)
{
    const qint64 now = clock_();
    const bool changed = watch_ && watch_->takeChange();
    if (!forced && enumerations_ > 0 && !changed && now - lastEnumeration_ < kEnumerationFallbackMs)
        return false;
    lastEnumeration_ = now;
    ++enumerations_;
    return true;
}

void DeviceLink::TryConnect(bool forced)
{
    if (!mayEnumerate(forced))
        return;
    transport_.close();
    ApplyingImage = false;
    // Nothing plugged in: no lock is taken and nothing opened, so an idle window touches no file.
    if (!transport_.present(kVendorId, kProductId)) {
        deviceNotFound();
        return;
    }
    if (gate_ && !gate_->acquire()) {
        // Another program talks to the processor: offline until it is done.
        if (Online) {
            Online = false;
            LinkLost = true;
        }
        return;
    }
    if (!transport_.open(kVendorId, kProductId)) {
        deviceNotFound();
        return;
    }
    const uint8_t identity[] = {kClassRequest, req::Identity};
    connecting_ = true;
    SendCommand(identity, sizeof identity);
    connecting_ = false;
    if (ReadReply() < 1) {
        DelayMs(10);
        ReadReply();
    }
}

void DeviceLink::deviceNotFound()
{
    if (gate_)
        gate_->release();
    attemptReported_ = false;  // the device is gone: a new one may be reported again
    if (Online) {
        // A forced reconnection found no device: without this the link
        // would stay "online" with nothing to talk to.
        Online = false;
        LinkLost = true;
    }
}

void DeviceLink::LinkTick()
{
    if (TransferActive)
        return;
    if (!Online) {
        if (LinkLost) {
            if (view_)
                view_->showConnectLabel(false);
            LinkLost = false;
        }
        if (!messageOpen_)
            TryConnect();
    }
    if (Online) {
        bool toEnd = false;
        if (ReadingImage) {
            if (!AwaitingReply) {
                const uint8_t request[] = {kClassRequest, req::ImageBlock, ImageBlockIndex};
                SendCommand(request, sizeof request);
                AwaitingReply = true;
            } else if (ReadReply() < 1 || !holdsImageBlock(ImageBlockIndex)) {
                AwaitingReply = false;  // the same block is asked for again
                if (++blockRequests_ >= kBlockRequestLimit)
                    giveUpReadBack();
            } else {
                blockRequests_ = 0;
                ++ImageBlockIndex;
                if (ImageBlockIndex <= kLastBlock) {
                    AwaitingReply = false;
                    if (view_)
                        view_->showTickBar(ImageBlockIndex);
                } else {
                    ReadingImage = false;
                    if (view_)
                        view_->hideTickBar();
                }
            }
            toEnd = ReadingImage;
        }
        if (!toEnd && ReadingSceneNames) {
            if (!AwaitingReply) {
                const uint8_t request[] = {kClassRequest, req::SceneName, SceneNameIndex};
                SendCommand(request, sizeof request);
                AwaitingReply = true;
            } else if (ReadReply() >= 1 && ++SceneNameIndex > kSceneCount) {
                ReadingSceneNames = false;  // AwaitingReply stays until the reply for scene 9
                if (view_)
                    view_->sceneNamesRead();
            } else {
                AwaitingReply = false;
            }
        }
        if (!toEnd && ReconnectCountdown != 0 && --ReconnectCountdown == 0)
            TryConnect(true);
        if (!toEnd) {
            const bool wasCounting = IdleCountdown != 0;
            if (wasCounting && --IdleCountdown != 0) {
                toEnd = true;
            } else {
                if (wasCounting && Online) {
                    const uint8_t keepAlive[] = {kClassRequest, req::KeepAlive};
                    SendCommandDirect(keepAlive, sizeof keepAlive);
                }
                IdleCountdown = kIdleRepeat;
            }
        }
        if (LinkLost) {
            if (view_)
                view_->showConnectLabel(false);
            LinkLost = false;
        }
    }
    ParseReply();
}

void DeviceLink::ParseReply()
{
    const std::optional<ReplyFrame> frame = decodeReply(Rx);
    if (frame)
        handleReply(frame->payload);
}

void DeviceLink::handleReply(const std::vector<uint8_t> &payload)
{
    if (payload.size() < 2 || payload[0] != kClassReply)
        return;
    switch (payload[1]) {
    case reply::InputSource:
        if (payload.size() >= 3) {
            image_.setInputSource(payload[2] > 2 ? 0 : payload[2]);
            if (view_)
                view_->deviceReported(DeviceReport::InputSource);
        }
        break;
    case reply::MasterVolume:
        if (payload.size() >= 4) {
            image_.setTotalVol(static_cast<uint16_t>(payload[2] | (payload[3] << 8)));
            if (view_)
                view_->deviceReported(DeviceReport::MasterVolume);
        }
        break;
    case reply::SceneName:
        onSceneName(payload);
        break;
    case reply::Identity:
        onIdentity(payload);
        break;
    case reply::ImageBlock:
        onImageBlock(payload);
        break;
    default:
        break;
    }
}

void DeviceLink::onSceneName(const std::vector<uint8_t> &payload)
{
    if (payload.size() < 3 + kSceneNameSize)
        return;
    const int n = payload[2];
    if (n < 1 || n > kSceneCount)
        return;
    const size_t slot = static_cast<size_t>(n - 1);
    const uint8_t first = payload[3];
    if (first >= 0x41 && first <= 0x7A) {
        std::copy_n(payload.begin() + 3, kSceneNameSize, scenes_.names[slot].begin());
        scenes_.valid[slot] = true;
    } else {
        scenes_.setDefaultName(n - 1);
        scenes_.valid[slot] = false;
    }
    if (n == kSceneCount)
        AwaitingReply = false;
}

void DeviceLink::onIdentity(const std::vector<uint8_t> &payload)
{
    constexpr size_t kNameAt = 2;
    constexpr size_t kPasswordAt = kNameAt + kIdentityNameSize;
    // Like every other reply, a short one is refused: its password would be made up.
    if (payload.size() < kPasswordAt + kPasswordSize)
        return;
    QByteArray name;
    for (size_t i = kNameAt; i < kPasswordAt; ++i) {
        if (payload[i] == 0x00 || payload[i] == 0xFF)
            break;
        name.append(static_cast<char>(payload[i]));
    }
    image_.setDevicePassword(payload.data() + kPasswordAt);

    if (QString::fromLatin1(name) == QLatin1String(kDeviceName)) {
        Online = true;
        ReadingImage = true;
        // Names left unread by a lost link would take the last block's reply away.
        ReadingSceneNames = false;
        AwaitingReply = false;
        ImageBlockIndex = 0;
        ConnectState = 1;
        blockRequests_ = 0;
        attemptReported_ = false;
        if (view_)
            view_->showTickBar(1);
        return;
    }
    // A forced reconnection that finds another device loses a link that was online.
    if (Online)
        LinkLost = true;
    Online = false;
    ConnectState = 0;
    // One message for a wrongly named device, not one per tick while it stays plugged in.
    if (!attemptReported_) {
        attemptReported_ = true;
        reportOnce(LinkProblem::WrongDevice);
    }
}

void DeviceLink::onImageBlock(const std::vector<uint8_t> &payload)
{
    if (payload.size() < 3 + static_cast<size_t>(kBlockSize))
        return;
    const int n = payload[2];
    if (!image_.setBlock(n, payload.data() + 3))
        return;
    if (n != kBlockCount - 1)
        return;
    ConnectState = 2;
    if (view_)
        view_->hideTickBar();
    ApplyingImage = true;
    if (view_)
        view_->applyImage();
    ApplyingImage = false;
    if (view_)
        view_->showConnectLabel(true);
    ReadingSceneNames = true;
    SceneNameIndex = 1;
    AwaitingReply = false;
}

bool DeviceLink::holdsImageBlock(uint8_t index)
{
    // A garbled report, or another reply, would otherwise count as this block: a hole
    // in the image, or for the last block an image that is never applied.
    // ParseReply handles the same first frame at the end of this tick.
    const uint16_t mark = Rx.read;
    const std::optional<ReplyFrame> frame = decodeReply(Rx);
    Rx.read = mark;
    if (!frame)
        return false;
    const std::vector<uint8_t> &p = frame->payload;
    return p.size() >= 3 + static_cast<size_t>(kBlockSize) && p[0] == kClassReply && p[1] == reply::ImageBlock &&
           p[2] == index;
}

void DeviceLink::giveUpReadBack()
{
    // A device that names itself but never sends a block would hold every edit back
    // for ever. Counted as lost, silently: the offline ticks reconnect and read again.
    Online = false;
    LinkLost = true;
    ReadingImage = false;
    AwaitingReply = false;
    ConnectState = 0;
    blockRequests_ = 0;
    if (view_)
        view_->hideTickBar();
}

void DeviceLink::reportOnce(LinkProblem problem)
{
    // One link message at a time: ticks and handlers keep running inside the box.
    if (messageOpen_ || !view_)
        return;
    messageOpen_ = true;
    view_->reportProblem(problem);
    messageOpen_ = false;
}

bool DeviceLink::hasWork() const
{
    // A label to show, a read-back under way, more of a report for ParseReply, or a
    // transfer, whose ticks do nothing and so must not be counted off as idle ones.
    return TransferActive || LinkLost || ReadingImage || ReadingSceneNames || mayHoldReply(Rx);
}

int DeviceLink::idleTicks() const
{
    if (!Online || hasWork() || IdleCountdown == 0)
        return 0;
    int ticks = IdleCountdown - 1;  // the tick that brings it to 0 sends the keep-alive
    if (ReconnectCountdown != 0)
        ticks = qMin(ticks, ReconnectCountdown - 1);
    return ticks;
}

void DeviceLink::skipIdleTicks(int n)
{
    Q_ASSERT(n >= 0 && n <= idleTicks());
    IdleCountdown = static_cast<uint16_t>(IdleCountdown - n);
    if (ReconnectCountdown != 0)
        ReconnectCountdown = static_cast<uint16_t>(ReconnectCountdown - n);
}

qint64 DeviceLink::nextLookAt() const
{
    if (messageOpen_)
        return -1;  // the offline tick does not try while the message is shown
    if (enumerations_ == 0)
        return 0;
    return lastEnumeration_ + kEnumerationFallbackMs;
}

}  // namespace korv
