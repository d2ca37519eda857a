#pragma once

#include <array>
#include <bitset>
#include <vector>

#include "model/parameterimage.h"
#include "model/payloads.h"

namespace korv {

// The set commands that turn the settings of `from` into those of `to`, one per changed
// command target (a channel's volume, one band, one filter, one matrix cell, the roles of
// all channels...). Equal settings give an empty list.
//
// The processor takes one command at a time, so every prefix of the list is a state the
// speakers play. No prefix lets an output play louder, at any frequency, than it does in
// both `from` and `to`, nor route it from more inputs than either:
//  1. outputs that become muted are muted first;
//  2. volumes that fall (master and channel) go next;
//  3. settings that do not shape a level (input, roles, noise gate, phase, delay), and
//     routing cells that take an input away from an output;
//  4. each output's level-shaping settings (bypass, high-pass, low-pass, bands): a single
//     command is atomic and goes alone, at the quietest volumes; two or more are sent
//     behind a mute of that output, which gets its target mute state back right after
//     them. No order of several such commands is safe in general (a band moved onto
//     another boosted band, a low-pass opened before a boost is removed), while a mute
//     is, and it lasts only for that output's own commands;
//  5. volumes that rise, then routing cells that give an output another input;
//  6. outputs that were muted and play in `to` are unmuted last.
// Volumes add the same gain at every frequency, so any shape between the two ends, played
// at the lower of each volume, is no louder than the end with that shape.
//
// The commands, their fields and their place in this order come from the settings table.
// Bytes no set command writes (device label, version, reserved bytes) are left out, and so
// is the connection password: it belongs to the device, not to a tuning; the table says so
// for each of them.
std::vector<Payload> imageDifference(const ParameterImage &from, const ParameterImage &to);

// What a list of set commands changes, by command target: the window refreshes only these.
struct ImageChanges {
    // Every widget, as after a read-back.
    static ImageChanges everything();

    bool all = false;
    bool masterVolume = false;
    bool inputSource = false;
    bool roles = false;
    bool noiseGate = false;
    bool matrix = false;
    std::array<bool, kChannels> volume{};
    std::array<bool, kChannels> mute{};
    std::array<bool, kChannels> delay{};
    std::array<bool, kChannels> phase{};
    std::array<bool, kChannels> bypass{};
    std::array<bool, kChannels> highPass{};
    std::array<bool, kChannels> lowPass{};
    std::array<std::array<bool, kBands>, kChannels> band{};

    // Any band of channel ch.
    bool anyBand(int ch) const;

    // By command and target (channel, ch * kBands + band, matrix element, or 0): what a
    // setting without a flag of its own above asks.
    std::array<std::bitset<kChannels * kBands>, kCommandCount> targets{};
    bool touches(SetCommand c, int target = 0) const;
    // Any target of the command.
    bool touchesAny(SetCommand c) const;
};
ImageChanges changesOf(const std::vector<Payload> &commands);

}  // namespace korv
