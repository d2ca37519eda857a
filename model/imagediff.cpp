/*
 * Turns two parameter images into an ordered list of set payloads, and maps such a list back to
 * the targets it changes. imageDifference walks the command table twice. The first pass covers
 * commands not addressed per channel. The second goes channel by channel, gathering that channel's
 * shaping commands locally so they can be wrapped in a mute. Each needed payload lands in one
 * bucket per Stage, chosen by stageOf, and the buckets are joined in enum order. changesOf reads
 * payload bytes back through targetOf and kNamedFlags into an ImageChanges.
 */
#include "model/imagediff.h"

#include <algorithm>
#include <cstring>

namespace korv {

namespace {

// The steps of the speaker-safe order, in sending order.
enum Stage { Muting, Quieter, Settings, Shapes, Louder, Adding, Unmuting, kStages };

// An AllChannels command carries one value per channel from its first element on, so its
// comparison spans kChannels elements; every other address spans one.
int elementsOf(const CommandRow &c)
{
    return c.address == CommandAddress::AllChannels ? kChannels : 1;
}

// Whether the values a command carries for a target differ between the two images: then
// the command `to` asks for is needed.
bool differs(const CommandRow &c, const ParameterImage &from, const ParameterImage &to, int target)
{
    // Compares the raw bytes of each field the command carries, width times element count from the
    // target's offset; the first differing field decides, so fields outside c.fields never make a
    // command needed.
    const int first = targetElement(c, target);
    for (int f = 0; f < c.fieldCount; ++f) {
        const Setting &s = setting(c.fields[static_cast<size_t>(f)]);
        const int at = s.at(first);
        if (std::memcmp(from.data() + at, to.data() + at, static_cast<size_t>(s.width * elementsOf(c))) != 0)
            return true;
    }
    return false;
}

// Mute, volume and routing go early or late by the way they change.
Stage stageOf(const CommandRow &c, const ParameterImage &from, const ParameterImage &to, int target)
{
    // Only the command's first field and the target's element choose the stage; other fields it
    // carries do not.
    const ImageField lead = c.fields[0];
    const int e = targetElement(c, target);
    switch (c.order) {
    case SafeOrder::Mute:
        return to.value(lead, e) != 0 ? Muting : Unmuting;
    case SafeOrder::Volume:
        // A smaller code in `to` goes to Quieter; an equal or larger one goes to Louder.
        return to.value(lead, e) < from.value(lead, e) ? Quieter : Louder;
    case SafeOrder::Routing:
        // A routing cell that is zero in `to` removes an input and goes with the plain settings.
        return to.value(lead, e) != 0 ? Adding : Settings;
    case SafeOrder::Setting:
        return Settings;
    case SafeOrder::Shape:
        return Shapes;
    }
    // Reached only for an order value outside the enumerators.
    return Settings;
}

// Channel and ChannelBand commands are the ones handled output by output in the second pass.
bool perChannel(const CommandRow &c)
{
    return c.address == CommandAddress::Channel || c.address == CommandAddress::ChannelBand;
}

}  // namespace

std::vector<Payload> imageDifference(const ParameterImage &from, const ParameterImage &to)
{
    // Indexed by Stage; kStages is the bucket count.
    std::array<std::vector<Payload>, kStages> stages;

    // The processor's own settings first within each step, then output by output.
    for (const CommandRow &c : kCommands) {
        // Rows without a set command write nothing; per-channel rows wait for the channel loop.
        if (c.command == SetCommand::None || perChannel(c))
            continue;
        for (int target = 0; target < c.targets(); ++target)
            if (differs(c, from, to, target))
                stages[stageOf(c, from, to, target)].push_back(payload::command(c.command, to, target));
    }
    // Reused for each channel and cleared at the start of each, so it only ever holds one
    // channel's Shapes payloads.
    std::vector<Payload> shape;
    for (int ch = 0; ch < kChannels; ++ch) {
        shape.clear();
        for (const CommandRow &c : kCommands) {
            if (!perChannel(c))
                continue;
            // Band targets are ch * kBands + band, so channel ch owns the kBands targets from ch *
            // kBands; channel targets are the channel number itself.
            const int first = c.address == CommandAddress::ChannelBand ? ch * kBands : ch;
            const int count = c.address == CommandAddress::ChannelBand ? kBands : 1;
            for (int target = first; target < first + count; ++target) {
                if (!differs(c, from, to, target))
                    continue;
                // Shapes payloads are held back for the channel's mute wrap; every other stage
                // goes straight to its shared bucket.
                const Stage stage = stageOf(c, from, to, target);
                (stage == Shapes ? shape : stages[stage]).push_back(payload::command(c.command, to, target));
            }
        }
        // A channel muted at the start stays muted until the last step; one that plays
        // at both ends is muted around two or more commands.
        const bool wrap = shape.size() > 1 && from.chMute(ch) == 0 && to.chMute(ch) == 0;
        // Under wrap both mute states are 0, so the closing payload sets mute 0 again; a lone
        // shape command is sent unwrapped.
        std::vector<Payload> &shapes = stages[Shapes];
        if (wrap)
            shapes.push_back(payload::channelMute(ch, 1));
        shapes.insert(shapes.end(), shape.begin(), shape.end());
        if (wrap)
            shapes.push_back(payload::channelMute(ch, to.chMute(ch)));
    }

    // Muting starts the list, and the remaining buckets follow from Quieter to Unmuting in enum
    // order.
    std::vector<Payload> out = std::move(stages[Muting]);
    for (int stage = Quieter; stage < kStages; ++stage)
        out.insert(out.end(), stages[static_cast<size_t>(stage)].begin(), stages[static_cast<size_t>(stage)].end());
    return out;
}

namespace {

using Global = bool ImageChanges::*;
using PerChannelFlags = std::array<bool, kChannels> ImageChanges::*;

// The window's own flags, by command; the targets cover every command besides.
struct NamedFlag {
    // Exactly one of global and channel is set in each row; commands absent from kNamedFlags are
    // reported only through targets (and band, for EqBand).
    SetCommand command;
    Global global;
    PerChannelFlags channel;
};
constexpr NamedFlag kNamedFlags[] = {
    {SetCommand::InputSource, &ImageChanges::inputSource, nullptr},
    {SetCommand::MatrixCell, &ImageChanges::matrix, nullptr},
    {SetCommand::MasterVolume, &ImageChanges::masterVolume, nullptr},
    {SetCommand::NoiseGate, &ImageChanges::noiseGate, nullptr},
    {SetCommand::Roles, &ImageChanges::roles, nullptr},
    {SetCommand::ChannelVolume, nullptr, &ImageChanges::volume},
    {SetCommand::ChannelMute, nullptr, &ImageChanges::mute},
    {SetCommand::HighPass, nullptr, &ImageChanges::highPass},
    {SetCommand::LowPass, nullptr, &ImageChanges::lowPass},
    {SetCommand::Delay, nullptr, &ImageChanges::delay},
    {SetCommand::Phase, nullptr, &ImageChanges::phase},
    {SetCommand::EqBypass, nullptr, &ImageChanges::bypass},
};

// The target a payload addresses, or -1 when its address lies outside the processor.
int targetOf(const CommandRow &c, const Payload &p)
{
    // Byte 2 holds the channel and byte 3 the band; a matrix cell reads its row from byte 3 and
    // its column from byte 4, giving row * kChannels + column. changesOf has already checked len
    // >= 3.
    switch (c.address) {
    case CommandAddress::None:
    case CommandAddress::AllChannels:
        return 0;
    case CommandAddress::Channel:
        return p.bytes[2] < kChannels ? p.bytes[2] : -1;
    case CommandAddress::ChannelBand:
        return p.len > 3 && p.bytes[2] < kChannels && p.bytes[3] < kBands ? p.bytes[2] * kBands + p.bytes[3] : -1;
    case CommandAddress::MatrixCell:
        return p.len > 4 && p.bytes[3] < kMatrixRows && p.bytes[4] < kChannels ? p.bytes[3] * kChannels + p.bytes[4]
                                                                               : -1;
    }
    return -1;
}

}  // namespace

// Sets every flag, every band and every bit of every command's bitset.
ImageChanges ImageChanges::everything()
{
    ImageChanges out;
    out.all = out.masterVolume = out.inputSource = out.roles = out.noiseGate = out.matrix = true;
    for (auto *flags : {&out.volume, &out.mute, &out.delay, &out.phase, &out.bypass, &out.highPass, &out.lowPass})
        flags->fill(true);
    for (auto &bands : out.band)
        bands.fill(true);
    for (auto &t : out.targets)
        t.set();
    return out;
}

bool ImageChanges::anyBand(int ch) const
{
    const auto &bands = band[static_cast<size_t>(ch)];
    return std::any_of(bands.begin(), bands.end(), [](bool b) { return b; });
}

// Negative targets and those beyond the bitset size answer false rather than reaching test().
bool ImageChanges::touches(SetCommand c, int target) const
{
    return target >= 0 && target < kChannels * kBands &&
           targets[static_cast<size_t>(c)].test(static_cast<size_t>(target));
}

bool ImageChanges::touchesAny(SetCommand c) const
{
    return targets[static_cast<size_t>(c)].any();
}

// Skips payloads shorter than three bytes, those not of the set class and unknown codes. all stays
// false. A channel flag is set only when the target is known, and a band target is split back into
// channel and band.
ImageChanges changesOf(const std::vector<Payload> &commands)
{
    ImageChanges out;
    for (const Payload &p : commands) {
        if (p.len < 3 || p.bytes[0] != kClassSet)
            continue;
        const CommandRow *c = settingCommandByCode(p.bytes[1]);
        if (!c)
            continue;
        const int target = targetOf(*c, p);
        if (target >= 0)
            out.targets[static_cast<size_t>(c->command)].set(static_cast<size_t>(target));
        for (const NamedFlag &flag : kNamedFlags) {
            if (flag.command != c->command)
                continue;
            if (flag.global)
                out.*flag.global = true;
            else if (target >= 0)
                (out.*flag.channel)[static_cast<size_t>(target)] = true;
        }
        if (c->command == SetCommand::EqBand && target >= 0)
            out.band[static_cast<size_t>(target / kBands)][static_cast<size_t>(target % kBands)] = true;
    }
    return out;
}

}  // namespace korv
