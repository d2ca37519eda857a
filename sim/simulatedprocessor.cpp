/*
 * Simulates the processor behind the Transport interface. write() records each 65-byte host
 * report, checks its framing and dispatches it either to the shared settings table or to a fixed
 * handler table. A handler that answers leaves one reply in pending_. getFeatureReport() hands out
 * injected reports before that pending reply, one per call, and can damage it. Presence, the
 * firmware restart window, quiet periods, unplug countdowns and refused writes gate traffic.
 * dropConnection() leaves an open handle stale until the next open().
 */
#include "sim/simulatedprocessor.h"

#include "model/payloads.h"

#include <QLoggingCategory>

#include <algorithm>

namespace korv {

namespace {

// Carries the warnings for ignored frames and the debug note for the closing command.
Q_LOGGING_CATEGORY(lcSim, "korv.sim")

QByteArray bytes(const uint8_t *p, int n)
{
    return QByteArray(reinterpret_cast<const char *>(p), n);
}

}  // namespace

SimulatedProcessor::SimulatedProcessor()
{
    // The device starts with its label, version and default password. Every stored scene's data
    // starts as a copy of that image, while its name stays zero, so sceneStored reports each slot
    // as empty.
    std::copy_n(kDeviceName, kDeviceLabelSize, image_.data());
    image_.data()[offset::Version] = kVersion;
    image_.setDevicePassword(reinterpret_cast<const uint8_t *>(kDefaultPassword));
    for (StoredScene &s : scenes_)
        std::copy_n(image_.data(), kImageSize, s.data.begin());
}

const std::vector<SimulatedProcessor::Command> &SimulatedProcessor::commands()
{
    using S = SimulatedProcessor;
    // Each row holds the class, the code, the exact payload length counted from the class byte,
    // and the handler. For example, SceneSave is 3 + kSceneNameSize: class, code, slot, then the
    // name. The table is built once, on first use.
    static const std::vector<Command> table = {
        {kClassSet, cmd::FactoryReset, 3, &S::onFactoryReset},
        {kClassSet, cmd::SceneSave, 3 + kSceneNameSize, &S::onSceneSave},
        {kClassSet, cmd::SceneRecall, 3, &S::onSceneRecall},
        {kClassSet, cmd::SceneDelete, 3, &S::onSceneDelete},
        {kClassSet, cmd::SceneBlockWrite, 4 + kSceneWriteBlock, &S::onSceneBlockWrite},
        {kClassSet, cmd::ImageBlockWrite, 3 + kBlockSize, &S::onImageBlockWrite},
        {kClassSet, cmd::FirmwareFrame, 4 + kFirmwareChunk, &S::onFirmwareFrame},
        {kClassSet, cmd::SetPassword, 3 + kPasswordSize, &S::onSetPassword},
        {kClassSet, cmd::Closing, 3, &S::onClosing},
        {kClassRequest, req::KeepAlive, 2, &S::onKeepAlive},
        {kClassRequest, req::SceneName, 3, &S::onSceneNameRequest},
        {kClassRequest, req::SceneBlock, 4, &S::onSceneBlockRequest},
        {kClassRequest, req::Identity, 2, &S::onIdentityRequest},
        {kClassRequest, req::ImageBlock, 3, &S::onImageBlockRequest},
    };
    return table;
}

bool SimulatedProcessor::present(uint16_t vendorId, uint16_t productId)
{
    // Counted even when the ids do not match.
    ++presenceChecks_;
    return vendorId == kVendorId && productId == kProductId && isPresent();
}

bool SimulatedProcessor::open(uint16_t vendorId, uint16_t productId)
{
    ++openAttempts_;
    // Both flags are cleared first, so a failed open leaves the device closed and a successful one
    // clears a stale handle.
    open_ = false;
    stale_ = false;
    if (vendorId != kVendorId || productId != kProductId || !isPresent())
        return false;
    open_ = true;
    ++opens_;
    return true;
}

void SimulatedProcessor::close()
{
    open_ = false;
}

bool SimulatedProcessor::isOpen() const
{
    return open_;
}

int SimulatedProcessor::write(const uint8_t *report65)
{
    if (!open_ || stale_ || !isPresent() || refuseWrites_)
        return -1;
    Report r;
    std::copy_n(report65, kReportSize, r.begin());
    // The report is recorded and observed before any checking, so receivedFrames also holds
    // malformed and ignored reports.
    received_.push_back(r);
    if (observer_)
        observer_(r);
    // While quiet, the frame is not handled, and any reply still unread is thrown away too.
    if (isQuiet())
        pending_.reset();
    else
        receive(r);
    // The countdown counts accepted writes, quiet ones included. After unplugAfter(2), the second
    // write still returns kReportSize, and the device is gone from then on.
    if (unplugCountdown_ > 0 && --unplugCountdown_ == 0)
        unplugAfter(0);
    return kReportSize;
}

int SimulatedProcessor::getFeatureReport(uint8_t *buf65)
{
    if (!open_ || stale_ || !isPresent())
        return -1;
    Report r;
    // Injected reports go first, then the pending reply; each call consumes one of them.
    if (!injected_.empty()) {
        r = injected_.front();
        injected_.pop_front();
    } else if (pending_) {
        r = *pending_;
        pending_.reset();
    } else {
        return -1;
    }
    // Each reply handed out uses up one corruption, injected ones included. Say the length byte is
    // 3: BadChecksum bumps byte 8, and MissingEndMarker zeroes byte 9.
    if (corruptions_ > 0) {
        --corruptions_;
        const int len = std::min<int>(r[4], kMaxPayload);
        if (fault_ == ReplyFault::BadChecksum)
            ++r[static_cast<size_t>(5 + len)];
        else
            r[static_cast<size_t>(6 + len)] = 0;
    }
    std::copy_n(r.begin(), kReportSize, buf65);
    return kReportSize;
}

QByteArray SimulatedProcessor::sceneData(int n) const
{
    // Scenes are numbered from 1; a number out of range gives an empty array.
    if (n < 1 || n > kSceneCount)
        return {};
    return bytes(scenes_[static_cast<size_t>(n - 1)].data.data(), kStoredSceneSize);
}

QByteArray SimulatedProcessor::sceneName(int n) const
{
    if (n < 1 || n > kSceneCount)
        return {};
    return bytes(scenes_[static_cast<size_t>(n - 1)].name.data(), kSceneNameSize);
}

bool SimulatedProcessor::sceneStored(int n) const
{
    // A slot counts as stored when the first byte of its name is not zero.
    return n >= 1 && n <= kSceneCount && scenes_[static_cast<size_t>(n - 1)].name[0] != 0;
}

void SimulatedProcessor::setScene(int n, const QByteArray &name, const ParameterImage &image)
{
    setSceneRecord(n, name, bytes(image.data(), kImageSize));
}

void SimulatedProcessor::setSceneRecord(int n, const QByteArray &name, const QByteArray &data)
{
    if (n < 1 || n > kSceneCount)
        return;
    StoredScene &s = scenes_[static_cast<size_t>(n - 1)];
    // Both fields are cleared before the copy, so shorter input is zero-padded and longer input is
    // cut.
    s.name.fill(0);
    std::copy_n(name.constData(), std::min<int>(name.size(), kSceneNameSize), s.name.begin());
    s.data.fill(0);
    std::copy_n(data.constData(), std::min<int>(data.size(), kStoredSceneSize), s.data.begin());
}

QByteArrayList SimulatedProcessor::receivedPayloads() const
{
    QByteArrayList out;
    // The length byte is capped at kMaxPayload, so a malformed length cannot read past the report.
    for (const Report &r : received_)
        out << bytes(r.data() + 5, std::min<int>(r[4], kMaxPayload));
    return out;
}

void SimulatedProcessor::setPresent(bool present)
{
    present_ = present;
    // Plugging back in does not reopen the device; the host has to call open() again.
    if (!present)
        dropConnection();
}

bool SimulatedProcessor::isPresent() const
{
    // While restarting, the device counts as absent even when it is plugged in.
    return present_ && !isRestarting();
}

bool SimulatedProcessor::isRestarting() const
{
    // The restart ends when restartMs_ have elapsed, or earlier through finishRestart().
    return restarting_ && restartClock_.elapsed() < restartMs_;
}

void SimulatedProcessor::stayQuietFor(qint64 ms)
{
    quiet_ = true;
    // quiet_ is never cleared; isQuiet compares clock_ against this deadline, and -1 means it
    // never ends.
    quietUntil_ = ms < 0 ? -1 : clock_() + ms;
}

bool SimulatedProcessor::isQuiet() const
{
    return quiet_ && (quietUntil_ < 0 || clock_() < quietUntil_);
}

void SimulatedProcessor::unplugAfter(int frames)
{
    // Zero or fewer frames unplugs at once and turns the countdown off.
    unplugCountdown_ = frames > 0 ? frames : -1;
    if (frames <= 0)
        setPresent(false);
}

void SimulatedProcessor::corruptReplies(int replies, ReplyFault fault)
{
    // Replaces any count still outstanding rather than adding to it.
    corruptions_ = replies;
    fault_ = fault;
}

void SimulatedProcessor::injectReply(const QByteArray &payload)
{
    injectReplies({payload});
}

void SimulatedProcessor::turnMasterVolume(uint16_t code)
{
    // The image changes first, then the report is queued with the code low byte first: 0x0123 is
    // sent as 23 01.
    image_.setTotalVol(code);
    const char report[] = {char(kClassReply), char(reply::MasterVolume), char(code & 0xFF), char(code >> 8)};
    injectReply(QByteArray(report, sizeof report));
}

bool SimulatedProcessor::injectReplies(const QByteArrayList &payloads)
{
    Report r{};
    // Byte 0 stays zero, as in every report. Each frame is payload + 6 bytes long, taken from
    // buildFrame's report after its byte 0, and all frames carry replySeq_. Two 4-byte payloads
    // fill bytes 1..20. If any frame does not fit, nothing is queued.
    size_t at = 1;
    for (const QByteArray &payload : payloads) {
        if (payload.size() > kMaxPayload)
            return false;
        const Report frame = buildFrame(replySeq_, reinterpret_cast<const uint8_t *>(payload.constData()),
                                        payload.size(), kDeviceToHost);
        const size_t frameLen = static_cast<size_t>(payload.size()) + 6;  // FA 2A seq L payload sum F5
        if (at + frameLen > r.size())
            return false;
        std::copy_n(frame.begin() + 1, frameLen, r.begin() + static_cast<std::ptrdiff_t>(at));
        at += frameLen;
    }
    injected_.push_back(r);
    return true;
}

void SimulatedProcessor::injectRawReport(const QByteArray &bytes)
{
    Report r{};
    // Shorter input is zero-padded through r's zero initialisation.
    std::copy_n(bytes.constData(), std::min<int>(bytes.size(), kReportSize), r.begin());
    injected_.push_back(r);
}

void SimulatedProcessor::receive(const Report &r)
{
    // Byte 0 must be zero, then the start marker and the host-to-device direction. The checksum is
    // the low byte of the sum of bytes 1..4+len and sits at 5+len; the end marker is at 6+len.
    // With len 2, bytes 1..6 are summed, the checksum is byte 7 and the end marker is byte 8.
    if (r[0] != 0 || r[1] != kStartMarker || r[2] != kHostToDevice)
        return reject(r, "bad header");
    const int len = r[4];
    if (len > kMaxPayload)
        return reject(r, "length out of range");
    unsigned sum = 0;
    for (int i = 1; i <= 4 + len; ++i)
        sum += r[static_cast<size_t>(i)];
    if (r[static_cast<size_t>(5 + len)] != static_cast<uint8_t>(sum))
        return reject(r, "bad checksum");
    if (r[static_cast<size_t>(6 + len)] != kEndMarker)
        return reject(r, "no end marker");
    // Every command needs at least a class and a code byte.
    if (len < 2)
        return reject(r, "payload too short");

    const uint8_t *payload = r.data() + 5;
    // Every command that writes a setting works as the settings table says.
    if (payload[0] == kClassSet) {
        if (const CommandRow *setting = settingCommandByCode(payload[1])) {
            if (len != setting->length())
                return reject(r, "unexpected payload length");
            // The sequence number is taken only once the frame has passed every check, so a
            // rejected frame leaves the number the next reply echoes unchanged.
            replySeq_ = r[3];
            if (!applySettingCommand(image_, payload, len))
                reject(r, "field out of range");
            return;
        }
    }
    const auto &table = commands();
    const auto it = std::find_if(table.begin(), table.end(),
                                 [payload](const Command &c) { return c.cls == payload[0] && c.code == payload[1]; });
    if (it == table.end())
        return reject(r, "unknown command");
    if (len != it->length)
        return reject(r, "unexpected payload length");
    replySeq_ = r[3];
    if (!(this->*it->handle)(payload))
        reject(r, "field out of range");
}

void SimulatedProcessor::reject(const Report &r, const char *why)
{
    ++rejected_;
    // Shows the header, the payload, the checksum and the end marker: 7 bytes plus the capped
    // length.
    const int shown = 7 + std::min<int>(r[4], kMaxPayload);
    qCWarning(lcSim).noquote() << "ignored frame:" << why << bytes(r.data(), shown).toHex(' ');
}

void SimulatedProcessor::answer(std::initializer_list<uint8_t> head, const uint8_t *data, int dataLen)
{
    // A request left unanswered also drops any earlier reply that was not yet read.
    if (unanswered_ > 0) {
        --unanswered_;
        pending_.reset();
        return;
    }
    std::vector<uint8_t> payload(head);
    if (data)
        payload.insert(payload.end(), data, data + dataLen);
    // Only one reply is held, so a second request before the host reads overwrites the first.
    pending_ = buildFrame(replySeq_, payload.data(), static_cast<int>(payload.size()), kDeviceToHost);
}

void SimulatedProcessor::dropConnection()
{
    // The host keeps its handle, as with a real unplug, but it is dead until the next open.
    stale_ = open_;
    pending_.reset();
    injected_.clear();
}

void SimulatedProcessor::restoreFactorySettings()
{
    // A default image keeps only the device label, the version and the password of the current
    // one.
    ParameterImage fresh;
    std::copy_n(image_.data(), kDeviceLabelSize, fresh.data());
    fresh.data()[offset::Version] = image_.version();
    fresh.setDevicePassword(image_.data() + offset::Device_Password);
    image_ = fresh;
}

SimulatedProcessor::StoredScene *SimulatedProcessor::scene(uint8_t n)
{
    // Slots are 1-based; a null here makes the handler return false, and the frame is counted as
    // rejected.
    if (n < 1 || n > kSceneCount)
        return nullptr;
    return &scenes_[n - 1u];
}

bool SimulatedProcessor::onFactoryReset(const uint8_t *)
{
    restoreFactorySettings();
    return true;
}

bool SimulatedProcessor::onSceneSave(const uint8_t *p)
{
    StoredScene *s = scene(p[2]);
    if (!s)
        return false;
    // The data is zero-filled first; the name comes from payload bytes 3 onward.
    s->data.fill(0);
    std::copy_n(image_.data(), kImageSize, s->data.begin());
    std::copy_n(p + 3, kSceneNameSize, s->name.begin());
    return true;
}

bool SimulatedProcessor::onSceneRecall(const uint8_t *p)
{
    const StoredScene *s = scene(p[2]);
    if (!s)
        return false;
    std::copy_n(s->data.begin(), kImageSize, image_.data());
    return true;
}

bool SimulatedProcessor::onSceneDelete(const uint8_t *p)
{
    StoredScene *s = scene(p[2]);
    if (!s)
        return false;
    s->name[0] = 0;  // an empty slot is one whose name starts with a zero byte
    return true;
}

bool SimulatedProcessor::onSceneBlockWrite(const uint8_t *p)
{
    StoredScene *s = scene(p[2]);
    const uint8_t k = p[3];
    // The block index is checked against the write-block count, and the block lands at k *
    // kSceneWriteBlock. The acknowledgement echoes the slot and the block.
    if (!s || k >= kSceneWriteBlocks)
        return false;
    std::copy_n(p + 4, kSceneWriteBlock, s->data.begin() + k * kSceneWriteBlock);
    answer({kClassReply, reply::SceneBlock, p[2], k});
    return true;
}

bool SimulatedProcessor::onImageBlockWrite(const uint8_t *p)
{
    if (!image_.setBlock(p[2], p + 3))
        return false;
    answer({kClassReply, reply::ImageBlockAck, p[2]});
    return true;
}

bool SimulatedProcessor::onFirmwareFrame(const uint8_t *p)
{
    // The frame number is big-endian: bytes 01 02 give frame 258.
    const uint16_t frame = static_cast<uint16_t>(p[2] << 8 | p[3]);
    const char *chunk = reinterpret_cast<const char *>(p + 4);
    // The final frame is appended rather than placed by its number. The image is then published
    // and counted, the restart begins and the connection drops, with no acknowledgement sent.
    if (frame == kFinalFirmwareFrame) {
        firmwareIncoming_.append(chunk, kFirmwareChunk);
        firmware_ = firmwareIncoming_;
        firmwareIncoming_.clear();
        ++upgrades_;
        // Installing the new firmware: the device leaves the bus and comes back after the restart time.
        restarting_ = true;
        restartClock_.start();
        dropConnection();
        return true;
    }
    // Other frames are placed by number, and any gap is padded with 0xFF. Frame 2 arriving first
    // grows an empty buffer to three chunks and fills the third.
    const int at = frame * kFirmwareChunk;
    if (firmwareIncoming_.size() < at + kFirmwareChunk)
        firmwareIncoming_.append(QByteArray(at + kFirmwareChunk - firmwareIncoming_.size(), '\xFF'));
    firmwareIncoming_.replace(at, kFirmwareChunk, chunk, kFirmwareChunk);
    answer({kClassReply, reply::FirmwareAck, p[2], p[3]});
    return true;
}

bool SimulatedProcessor::onSetPassword(const uint8_t *p)
{
    // A frame with the wrong tag is rejected, and the password is left unchanged.
    if (p[2] != kPasswordTag)
        return false;
    image_.setDevicePassword(p + 3);
    return true;
}

bool SimulatedProcessor::onClosing(const uint8_t *)
{
    qCDebug(lcSim) << "host application closing";
    return true;
}

bool SimulatedProcessor::onKeepAlive(const uint8_t *)
{
    return true;
}

bool SimulatedProcessor::onSceneNameRequest(const uint8_t *p)
{
    const StoredScene *s = scene(p[2]);
    if (!s)
        return false;
    answer({kClassReply, reply::SceneName, p[2]}, s->name.data(), kSceneNameSize);
    return true;
}

bool SimulatedProcessor::onSceneBlockRequest(const uint8_t *p)
{
    const StoredScene *s = scene(p[2]);
    const uint8_t k = p[3];
    if (!s || k >= kBlockCount)
        return false;
    // Stored-scene blocks answer without the leading reply class byte.
    answer({reply::SceneBlock, p[2], k}, s->data.data() + k * kBlockSize, kBlockSize);
    return true;
}

bool SimulatedProcessor::onIdentityRequest(const uint8_t *)
{
    // The name is cut or zero-padded to kIdentityNameSize, and the image's password follows it.
    std::array<uint8_t, kIdentityNameSize + kPasswordSize> id{};
    std::copy_n(name_.constData(), std::min<int>(name_.size(), kIdentityNameSize), id.begin());
    std::copy_n(image_.data() + offset::Device_Password, kPasswordSize, id.begin() + kIdentityNameSize);
    answer({kClassReply, reply::Identity}, id.data(), static_cast<int>(id.size()));
    return true;
}

bool SimulatedProcessor::onImageBlockRequest(const uint8_t *p)
{
    const uint8_t k = p[2];
    // Image blocks are read in kBlockSize pieces, bounded by kBlockCount.
    if (k >= kBlockCount)
        return false;
    const Block b = image_.block(k);
    answer({kClassReply, reply::ImageBlock, k}, b.data(), kBlockSize);
    return true;
}

}  // namespace korv
