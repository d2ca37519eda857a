#pragma once

#include <array>
#include <functional>
#include <optional>
#include <vector>

#include <QObject>

#include "device/link.h"
#include "device/transfer.h"
#include "model/channellinks.h"
#include "model/filterfields.h"
#include "model/imagediff.h"
#include "model/parameterimage.h"
#include "model/payloads.h"
#include "model/scenetable.h"
#include "session/change.h"
#include "session/linktimer.h"

namespace korv {

class DeviceWatch;
class Transport;

// One conversation with the processor, without widgets: the image and the scene names
// it holds, the channel groups that follow an edit (the sync group and the left/right
// links), the edits themselves, the link and its tick driver, the end of a read-back, and
// the bulk transfers. The window and the command-line tool are front ends on it; a front
// end that shows something passes its view, and the session forwards every call of the
// link to it.
//
// The session is the image's only writer: everyone else reads it, and every change is
// announced once, when it is complete, by imageChanged with what changed and why.
class Session : public QObject, private LinkView {
    Q_OBJECT
public:
    explicit Session(Transport &transport, QObject *parent = nullptr);
    ~Session() override;
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    const ParameterImage &image() const { return image_; }
    SceneTable &scenes() { return scenes_; }
    DeviceLink &link() { return link_; }
    const DeviceLink &link() const { return link_; }
    LinkTimer &linkTimer() { return linkTimer_; }
    const LinkTimer &linkTimer() const { return linkTimer_; }

    void setView(LinkView *view) { view_ = view; }
    // One program at a time on the processor: the link opens it only while it holds the gate.
    void setGate(DeviceGate *gate) { link_.setGate(gate); }
    // Device-change reports wake an offline link at once.
    void setDeviceWatch(DeviceWatch *watch);

    // Online, and the image and the scene names that follow it are read.
    bool readBackComplete() const { return link_.readBackComplete(); }
    // The end of a read-back: every value the window and the curve maths cannot take
    // is replaced by a safe one (after a factory reset, with the reset's own values), and
    // every band's memory takes the gain it has. Announced as a change of everything.
    void endReadBack();
    // A factory reset was sent: the next read-backs take its values.
    bool ResetPending = false;

    // Sends one command through the link's guards, while online.
    bool send(const Payload &payload);

    // The left/right links of mirror partners. Like the sync group and the band memory,
    // run-time only: never sent, never saved, kept through read-backs and scene loads.
    ChannelLinks &links() { return links_; }
    const ChannelLinks &links() const { return links_; }
    // The sync group: a member's volume, delay, mute and phase changes move every member.
    std::array<bool, kChannels> SyncOn{};
    // The gain each band had before a double click on its indicator switched it to 0 dB.
    std::array<std::array<uint16_t, kBands>, kChannels> BandGainMemory{};

    // Edits. Each changes the image, repeats the change on the channels that follow the
    // edited one and, while online, sends what changed: the followers' commands first,
    // then the edited channel's own (a dragged crossover leads with its own, see below).
    using Channels = std::vector<int>;

    // The sync group. A step is refused when a member would leave its range; the sum is
    // unsigned on purpose, so a member that would drop below 0 wraps to a huge value and
    // is refused just like one that would pass the top.
    bool CheckVolumeSync(int c, int delta) const;
    // The other members take the same step, each stored and sent in channel order.
    void ApplyVolumeSync(int c, int delta);
    bool CheckDelaySync(int c, int delta) const;
    void ApplyDelaySync(int c, int delta);
    // Members toggle their own state rather than copy c's, so channels that started out
    // different stay different.
    void ToggleMuteSync(int c);
    void TogglePhaseSync(int c);

    // Channel c's volume; the group moves by the same difference. False, changing nothing,
    // when the group refuses it.
    bool setChannelVolume(int c, uint16_t code);
    // Channel c's delay; the group moves by delta (a typed entry's difference before it
    // is rounded to whole steps). False, changing nothing, when the group refuses it.
    bool setChannelDelay(int c, uint16_t steps, int delta);
    // The same without c's own command, which sendDelay sends (a wheel turn of several
    // steps sends it once).
    bool moveDelay(int c, uint16_t steps, int delta);
    void sendDelay(int c);
    // Return c's new state.
    uint8_t toggleMute(int c);
    uint8_t togglePhase(int c);
    void setAllMuted(bool muted);
    void setMasterVolume(uint16_t code);
    void setEqBypass(int c, bool bypassed);
    // One cell of the routing matrix: input row feeds output col.
    void setMatrixCell(int row, int col, bool on);
    // False when the processor already takes that input.
    bool setInputSource(uint8_t source);
    void setNoiseGate(uint8_t level);
    // The role, and the crossover preset that comes with it; returns whether a preset did.
    bool setRole(int c, uint8_t code);

    // Equaliser bands. Each returns the linked partners that received the band.
    Channels setBandGain(int c, int band, uint16_t code);
    Channels setBandFrequency(int c, int band, uint16_t hz);
    Channels setBandQ(int c, int band, uint8_t q);
    // A marker moved: gain and frequency together.
    Channels setBandPoint(int c, int band, uint16_t code, uint16_t hz);
    // The gain a double click on the band's indicator switches to: 0 dB, or back to the
    // gain it remembers; nothing when both are 0 dB. The memory takes the gain it leaves.
    std::optional<uint16_t> toggleBandTarget(int c, int band);
    // The band of c goes to the partners that copy c's equaliser, and to the processor.
    Channels LinkCopyEqBand(int c, int band);
    void sendBand(int c, int band);

    // Crossovers. Each returns the linked partners that received the filter.
    Channels setFilterType(Filter f, int c, uint8_t type);
    // A slope code 0..7 switches the filter on; off keeps the slope it had.
    Channels setFilterSlope(Filter f, int c, std::optional<uint8_t> slope);
    // A typed frequency goes after the partners' copies like every other edit; a dragged
    // or stepped one leads, so the processor follows the hand without waiting for them.
    enum class Order { FollowersFirst, OwnFirst };
    Channels setFilterFrequency(Filter f, int c, uint16_t hz, Order order = Order::FollowersFirst);
    Channels LinkCopyHighPass(int c) { return linkCopyFilter(Filter::HighPass, c); }
    Channels LinkCopyLowPass(int c) { return linkCopyFilter(Filter::LowPass, c); }
    void sendFilter(Filter f, int c);
    // A channel that received a link's copy goes to the processor whole: every band, then
    // both filters. The band and filter frames carry no bypass: a copy that changed it
    // sends it too.
    void sendLinkCopy(int c);
    void sendBypass(int c);
    // The link dialog's sync: c and its mirror partners are linked and the base side's
    // settings copied; `copied` runs after each copy (the front end sends that channel).
    bool syncLink(int c, const std::function<void(int, bool)> &copied);

    // The image becomes `target`; online, the processor gets only the difference, in the
    // speaker-safe order. Returns the commands of the difference.
    std::vector<Payload> moveTo(const ParameterImage &target, ChangeReason reason = ChangeReason::History);
    // The image becomes `image` and nothing is sent: a whole image that a transfer takes
    // to the processor block by block.
    void takeImage(const ParameterImage &image, ChangeReason reason = ChangeReason::Transfer);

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

signals:
    // The image changed, once per change: an edit with every channel that followed it, a
    // device report, a read-back, a transfer's image, an undo, redo or A/B switch, an import.
    void imageChanged(const korv::ImageChanges &changes, korv::ChangeReason reason);
    // The link ran into a problem; the front end words it. The link reports no other
    // until the connected slots return (a message box may stay open meanwhile).
    void linkProblem(korv::LinkProblem problem);

private:
    friend struct SessionProbe;

    // An edit in progress: the commands it builds, sent or not (offline), say what it
    // changes. Edits nest (a role brings its crossover preset); the outermost announces.
    class EditScope {
    public:
        EditScope(Session &session, ChangeReason reason = ChangeReason::Edit);
        ~EditScope();
        EditScope(const EditScope &) = delete;
        EditScope &operator=(const EditScope &) = delete;

    private:
        Session &session_;
        ChangeReason reason_;
        bool outermost_;
    };
    // A command of the edit under way that changed the image without being sent yet.
    void noteChange(const Payload &payload);
    void announce(const ImageChanges &changes, ChangeReason reason);

    // LinkView, forwarded to the front end's view.
    void showConnectLabel(bool connected) override;
    void showTickBar(int value) override;
    void hideTickBar() override;
    void applyImage() override;
    void deviceReported(DeviceReport what) override;
    void sceneNamesRead() override;
    void reportProblem(LinkProblem problem) override;

    bool syncRefuses(int c, int delta, uint16_t (ParameterImage::*value)(int) const, uint16_t max) const;
    Channels bandEdited(int c, int band);
    // Runs copyAndSend for every channel linked to c when c's mode copies that part.
    Channels copyToPartners(int c, bool (*copies)(uint8_t), const std::function<void(int)> &copyAndSend);
    Channels linkCopyFilter(Filter f, int c);
    Channels filterEdited(Filter f, int c);

    ParameterImage image_;
    SceneTable scenes_;
    ChannelLinks links_;
    DeviceLink link_;
    LinkTimer linkTimer_{link_};
    LinkView *view_ = nullptr;
    std::function<void(int)> transferWait_ = DeviceLink::DelayMs;
    CancelToken cancel_;
    // The edit under way: the image before it and the commands it built.
    int editDepth_ = 0;
    ParameterImage editBefore_;
    std::vector<Payload> editCommands_;
};

}  // namespace korv
