#include "device/link.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include "device/clock.h"
#include "device/devicewatch.h"
#include "device/transport.h"
#include "model/parameterimage.h"
#include "model/selection.h"
#include "model/texts.h"

namespace korv {

namespace {
constexpr uint16_t kIdleAfterCommand = 400;  // ticks from the last command to the first keep-alive
constexpr uint16_t kIdleRepeat = 200;        // ticks between keep-alives
constexpr qint64 kEnumerationFallbackMs = 1000;
}  // namespace

DeviceLink::DeviceLink(Transport &transport, ParameterImage &image, SceneTable &scenes, MessageSeam &messages)
    : transport_(transport), image_(image), scenes_(scenes), messages_(messages), clock_(monotonicMs)
{
}

void DeviceLink::SendCommand(const uint8_t *payload, int len)
{
    IdleCountdown = kIdleAfterCommand;
    if (ApplyingImage)
        return;
    if (ReadingImage && len > 0 && payload[0] == kClassSet)
        return;
    writeFrame(payload, len);
}

void DeviceLink::SendCommandDirect(const uint8_t *payload, int len)
{
    writeFrame(payload, len);
}

void DeviceLink::writeFrame(const uint8_t *payload, int len)
{
    const Report frame = buildFrame(TxSeq++, payload, len);
    if (!transport_.isOpen())
        return;  // the sequence number is used all the same
    if (transport_.write(frame.data()) < 0) {
        Online = false;
        LinkLost = true;
        reportOnce(tr2("机器通讯异常！", "Connect error！"));
    }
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
    if (!transport_.open(kVendorId, kProductId)) {
        mismatchReported_ = false;  // the device is gone: a new one may be reported again
        if (Online) {
            // A forced reconnection found no device: without this the link
            // would stay "online" with nothing to talk to.
            Online = false;
            LinkLost = true;
        }
        return;
    }
    const uint8_t identity[] = {kClassRequest, req::Identity};
    SendCommand(identity, sizeof identity);
    if (ReadReply() < 1) {
        DelayMs(10);
        ReadReply();
    }
}

void DeviceLink::LinkTick()
{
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
            } else if (ReadReply() < 1) {
                AwaitingReply = false;  // the same block is asked for again
            } else {
                ++ImageBlockIndex;
                if (ImageBlockIndex <= 23) {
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
                view_->showInputSource();
        }
        break;
    case reply::MasterVolume:
        if (payload.size() >= 4)
            image_.setTotalVol(static_cast<uint16_t>(payload[2] | (payload[3] << 8)));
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
    QByteArray name;
    for (size_t i = 2; i < 18 && i < payload.size(); ++i) {
        if (payload[i] == 0x00 || payload[i] == 0xFF)
            break;
        name.append(static_cast<char>(payload[i]));
    }
    for (size_t i = 0; i < Device_Password.size(); ++i)
        Device_Password[i] = 18 + i < payload.size() ? payload[18 + i] : 0;

    if (QString::fromLatin1(name) == QLatin1String(kDeviceName)) {
        Online = true;
        ReadingImage = true;
        AwaitingReply = false;
        ImageBlockIndex = 0;
        ConnectState = 1;
        mismatchReported_ = false;
        if (view_)
            view_->showTickBar(1);
        return;
    }
    Online = false;
    ConnectState = 0;
    // One message for a wrongly named device, not one per tick while it stays plugged in.
    if (!mismatchReported_) {
        mismatchReported_ = true;
        reportOnce(tr2("设备名称不匹配！", "Connect error！"));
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

void DeviceLink::reportOnce(const QString &text)
{
    // One link message at a time: ticks and handlers keep running inside the box.
    if (messageOpen_)
        return;
    messageOpen_ = true;
    messages_.notice(text);
    messageOpen_ = false;
}

}  // namespace korv
