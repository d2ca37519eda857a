// The edits of a session: each changes the image, repeats the change on the channels that
// follow the edited one, and sends what changed while online.

#include "device/senddifference.h"
#include "model/imagediff.h"
#include "model/roles.h"
#include "model/values.h"
#include "session/session.h"

namespace korv {

namespace {
// Only 1 becomes 0; any other value, 0 or 2 alike, becomes 1. toggleMute and togglePhase instead
// turn any nonzero value into 0.
uint8_t toggled(uint8_t flag)
{
    return flag == 1 ? 0 : 1;
}
}  // namespace

// True when the edit must be refused. The check is delegated to syncRefuses with the volume getter
// and its maximum.
bool Session::CheckVolumeSync(int c, int delta) const
{
    return syncRefuses(c, delta, &ParameterImage::chVol, kMaxVolumeCode);
}

// A member whose volume stays as it was sends nothing, as its slider would not move.
void Session::ApplyVolumeSync(int c, int delta)
{
    const EditScope edit(*this);
    // Followers move only when the edited channel is itself in the sync group.
    if (!SyncOn[c])
        return;
    for (int i = 0; i < kChannels; ++i) {
        if (i == c || !SyncOn[i])
            continue;
        // The clamp keeps each code in 0..kMaxVolumeCode, even when this is called without
        // CheckVolumeSync first.
        const auto code = static_cast<uint16_t>(qBound(0, image_.chVol(i) + delta, int(kMaxVolumeCode)));
        if (code == image_.chVol(i))
            continue;
        image_.setChVol(i, code);
        send(payload::channelVolume(i, code));
    }
}

bool Session::CheckDelaySync(int c, int delta) const
{
    return syncRefuses(c, delta, &ParameterImage::chDelay, kMaxDelaySteps);
}

bool Session::syncRefuses(int c, int delta, uint16_t (ParameterImage::*value)(int) const, uint16_t max) const
{
    if (!SyncOn[c])
        return false;
    for (int i = 0; i < kChannels; ++i) {
        // The sum is in uint32_t, so a negative delta wraps around. A member at 3 with delta -5
        // gives 4294967294, above max, and refuses the edit. A member at 10 gives 5 and passes.
        // The edited channel itself is not checked.
        if (i != c && SyncOn[i] && uint32_t((image_.*value)(i)) + uint32_t(delta) > max)
            return true;
    }
    return false;
}

void Session::ApplyDelaySync(int c, int delta)
{
    const EditScope edit(*this);
    if (!SyncOn[c])
        return;
    for (int i = 0; i < kChannels; ++i) {
        if (i == c || !SyncOn[i])
            continue;
        // Unlike volume, every member is sent its delay, even when the clamp left it unchanged.
        image_.setChDelay(i, static_cast<uint16_t>(qBound(0, image_.chDelay(i) + delta, int(kMaxDelaySteps))));
        sendDelay(i);
    }
}

void Session::ToggleMuteSync(int c)
{
    const EditScope edit(*this);
    if (!SyncOn[c])
        return;
    for (int i = 0; i < kChannels; ++i) {
        if (i == c || !SyncOn[i])
            continue;
        // Each member flips its own flag, so members that differed before still differ afterwards.
        image_.setChMute(i, toggled(image_.chMute(i)));
        send(payload::channelMute(i, image_.chMute(i)));
    }
}

void Session::TogglePhaseSync(int c)
{
    const EditScope edit(*this);
    if (!SyncOn[c])
        return;
    for (int i = 0; i < kChannels; ++i) {
        if (i == c || !SyncOn[i])
            continue;
        image_.setChPhase(i, toggled(image_.chPhase(i)));
        send(payload::phase(i, image_.chPhase(i)));
    }
}

bool Session::setChannelVolume(int c, uint16_t code)
{
    const EditScope edit(*this);
    // Promoted to int, so it can go negative. Setting 120 over 100 gives +20 for every sync
    // member.
    const int delta = code - image_.chVol(c);
    if (CheckVolumeSync(c, delta))
        return false;
    image_.setChVol(c, code);
    ApplyVolumeSync(c, delta);
    // The edited channel's own command goes out after its followers'. On refusal, nothing changes
    // and nothing is sent.
    send(payload::channelVolume(c, code));
    return true;
}

bool Session::setChannelDelay(int c, uint16_t steps, int delta)
{
    const EditScope edit(*this);
    // Channel c is sent only here; moveDelay just notes it.
    if (!moveDelay(c, steps, delta))
        return false;
    sendDelay(c);
    return true;
}

// delta comes from the caller and is not derived from steps, so followers move by delta whatever
// steps is. This opens a second EditScope inside setChannelDelay's.
bool Session::moveDelay(int c, uint16_t steps, int delta)
{
    const EditScope edit(*this);
    if (CheckDelaySync(c, delta))
        return false;
    image_.setChDelay(c, steps);
    noteChange(payload::delay(c, steps));  // sent by sendDelay, once a wheel turn is over
    ApplyDelaySync(c, delta);
    return true;
}

void Session::sendDelay(int c)
{
    send(payload::delay(c, image_.chDelay(c)));
}

uint8_t Session::toggleMute(int c)
{
    const EditScope edit(*this);
    // Any nonzero flag becomes 0, unlike toggled.
    image_.setChMute(c, image_.chMute(c) != 0 ? 0 : 1);
    ToggleMuteSync(c);
    send(payload::channelMute(c, image_.chMute(c)));
    // The new state, for the caller to show.
    return image_.chMute(c);
}

uint8_t Session::togglePhase(int c)
{
    const EditScope edit(*this);
    image_.setChPhase(c, image_.chPhase(c) != 0 ? 0 : 1);
    TogglePhaseSync(c);
    send(payload::phase(c, image_.chPhase(c)));
    return image_.chPhase(c);
}

// Not the sync group's business: every channel, in channel order.
void Session::setAllMuted(bool muted)
{
    // One command per channel, even for channels already in the wanted state.
    const EditScope edit(*this);
    for (int ch = 0; ch < kChannels; ++ch) {
        image_.setChMute(ch, muted);
        send(payload::channelMute(ch, muted));
    }
}

void Session::setMasterVolume(uint16_t code)
{
    const EditScope edit(*this);
    image_.setTotalVol(code);
    send(payload::masterVolume(code));
}

void Session::setEqBypass(int c, bool bypassed)
{
    const EditScope edit(*this);
    image_.setEqBypass(c, bypassed ? 1 : 0);
    sendBypass(c);
}

void Session::setMatrixCell(int row, int col, bool on)
{
    const EditScope edit(*this);
    image_.setMatrix(row, col, on ? 1 : 0);
    send(payload::matrixCell(image_, row, col));
}

bool Session::setInputSource(uint8_t source)
{
    const EditScope edit(*this);
    // An unchanged source sends nothing and returns false.
    if (image_.inputSource() == source)
        return false;
    image_.setInputSource(source);
    send(payload::inputSource(source));
    return true;
}

// Level 0 switches the gate off.
void Session::setNoiseGate(uint8_t level)
{
    const EditScope edit(*this);
    // Any nonzero level switches the gate on, and the level is stored as given.
    const uint8_t enabled = level == 0 ? 0 : 1;
    image_.setNoiseGateLevel(level);
    image_.setNoiseGateEn(enabled);
    send(payload::noiseGate(level, enabled));
}

bool Session::setRole(int c, uint8_t code)
{
    const EditScope edit(*this);
    image_.setChName(c, code);
    const std::optional<CrossoverPreset> preset = crossoverPreset(code, c);
    if (preset)
        applyCrossoverPreset(image_, c, *preset);
    // The roles command is sent whatever the code. The two filter commands follow only when a
    // preset applied, and the return value reports this.
    send(payload::roles(image_));
    if (preset) {
        sendFilter(Filter::HighPass, c);
        sendFilter(Filter::LowPass, c);
    }
    return preset.has_value();
}

Session::Channels Session::setBandGain(int c, int band, uint16_t code)
{
    const EditScope edit(*this);
    image_.setEqGain(c, band, code);
    return bandEdited(c, band);
}

Session::Channels Session::setBandFrequency(int c, int band, uint16_t hz)
{
    const EditScope edit(*this);
    image_.setEqFreq(c, band, hz);
    return bandEdited(c, band);
}

Session::Channels Session::setBandQ(int c, int band, uint8_t q)
{
    const EditScope edit(*this);
    image_.setEqQ(c, band, q);
    return bandEdited(c, band);
}

Session::Channels Session::setBandPoint(int c, int band, uint16_t code, uint16_t hz)
{
    const EditScope edit(*this);
    image_.setEqGain(c, band, code);
    image_.setEqFreq(c, band, hz);
    return bandEdited(c, band);
}

std::optional<uint16_t> Session::toggleBandTarget(int c, int band)
{
    // The image is not changed here; the caller applies the returned gain. Gain 30 is remembered
    // and flat is returned. A later call on the flat band returns 30. When both gain and memory
    // are flat, there is nothing to return.
    uint16_t &memory = BandGainMemory[c][band];
    const uint16_t gain = image_.eqGain(c, band);
    if (gain != kFlatGainCode) {
        memory = gain;
        return kFlatGainCode;
    }
    if (memory == kFlatGainCode)
        return std::nullopt;
    return memory;
}

Session::Channels Session::bandEdited(int c, int band)
{
    // Followers are copied and sent before the edited band itself; the returned list names the
    // channels copied to.
    Channels partners = LinkCopyEqBand(c, band);
    sendBand(c, band);
    return partners;
}

// The edited channel's own mode decides what its partners copy.
Session::Channels Session::LinkCopyEqBand(int c, int band)
{
    const EditScope edit(*this);
    return copyToPartners(c, copiesEq, [this, c, band](int i) {
        copyBand(image_, band, c, i);
        sendBand(i, band);
    });
}

Session::Channels Session::copyToPartners(int c, bool (*copies)(uint8_t), const std::function<void(int)> &copyAndSend)
{
    Channels partners;
    // The edited channel's LinkMode decides whether anything is copied at all. After that, each
    // channel set in its LinkMatrix row receives the copy, in channel order.
    if (!copies(links_.LinkMode[c]))
        return partners;
    for (int i = 0; i < kChannels; ++i) {
        if (!links_.LinkMatrix[c][i])
            continue;
        copyAndSend(i);
        partners.push_back(i);
    }
    return partners;
}

void Session::sendBand(int c, int band)
{
    send(payload::eqBand(image_, c, band));
}

Session::Channels Session::setFilterType(Filter f, int c, uint8_t type)
{
    const EditScope edit(*this);
    (image_.*filterFields(f).setType)(c, type);
    return filterEdited(f, c);
}

Session::Channels Session::setFilterSlope(Filter f, int c, std::optional<uint8_t> slope)
{
    const EditScope edit(*this);
    const FilterFields &ff = filterFields(f);
    // No slope switches the filter off and keeps its old slope; a given slope also switches it on.
    if (slope) {
        (image_.*ff.setSlope)(c, *slope);
        (image_.*ff.setOff)(c, 0);
    } else {
        (image_.*ff.setOff)(c, 1);
    }
    return filterEdited(f, c);
}

Session::Channels Session::setFilterFrequency(Filter f, int c, uint16_t hz, Order order)
{
    const EditScope edit(*this);
    (image_.*filterFields(f).setFreq)(c, hz);
    // FollowersFirst sends the partners before c; otherwise c goes first.
    if (order == Order::FollowersFirst)
        return filterEdited(f, c);
    sendFilter(f, c);
    return linkCopyFilter(f, c);
}

Session::Channels Session::filterEdited(Filter f, int c)
{
    Channels partners = linkCopyFilter(f, c);
    sendFilter(f, c);
    return partners;
}

Session::Channels Session::linkCopyFilter(Filter f, int c)
{
    const EditScope edit(*this);
    return copyToPartners(c, copiesFilters, [this, f, c](int i) {
        copyFilter(image_, f, c, i);
        sendFilter(f, i);
    });
}

void Session::sendFilter(Filter f, int c)
{
    send(f == Filter::HighPass ? payload::highPass(image_, c) : payload::lowPass(image_, c));
}

void Session::sendLinkCopy(int c)
{
    // Sends all of channel c's bands and both filters from the image as it stands.
    for (int band = 0; band < kBands; ++band)
        sendBand(c, band);
    sendFilter(Filter::HighPass, c);
    sendFilter(Filter::LowPass, c);
}

void Session::sendBypass(int c)
{
    send(payload::eqBypass(image_, c));
}

bool Session::syncLink(int c, const std::function<void(int, bool)> &copied)
{
    const EditScope edit(*this);
    return links_.syncLink(image_, c, copied);
}

std::vector<Payload> Session::moveTo(const ParameterImage &target, ChangeReason reason)
{
    // The commands are the difference from the old image, taken before it is replaced. They are
    // returned even while offline, and the change is announced only when the images differed.
    std::vector<Payload> commands = imageDifference(image_, target);
    const bool changed = image_ != target;
    image_ = target;
    if (link_.online())
        sendCommands(link_, commands);
    if (changed)
        announce(changesOf(commands), reason);
    return commands;
}

void Session::takeImage(const ParameterImage &image, ChangeReason reason)
{
    // Nothing is sent. An identical image returns without an announcement.
    if (image == image_)
        return;
    const ImageChanges changes = changesOf(imageDifference(image_, image));
    image_ = image;
    announce(changes, reason);
}

}  // namespace korv
