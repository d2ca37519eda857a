#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "model/parameterimage.h"

namespace korv {

// What a link of a channel copies (LinkMode).
namespace linkmode {
constexpr uint8_t EqAndFilters = 0;
constexpr uint8_t EqOnly = 1;
constexpr uint8_t FiltersOnly = 2;
}  // namespace linkmode

inline bool copiesEq(uint8_t mode)
{
    return mode == linkmode::EqAndFilters || mode == linkmode::EqOnly;
}

inline bool copiesFilters(uint8_t mode)
{
    return mode == linkmode::EqAndFilters || mode == linkmode::FiltersOnly;
}

// Mirror-image speaker roles (CH_Name codes), left then right, in the order a
// sync searches them. Centre, single subwoofer and off have no partner.
struct MirrorPair {
    uint8_t left;
    uint8_t right;
};
extern const std::array<MirrorPair, 9> kMirrorPairs;

// LinkCopy(d, s): the equaliser (bypass and every band) and/or both filters of
// channel s, as mode says, written over channel d. Volume, mute, phase, delay
// and role are never copied. Returns whether d's equaliser bypass changed.
bool LinkCopy(ParameterImage &image, int d, int s, uint8_t mode);

// The left/right link of mirror-partner channels. Run-time only: never sent,
// never saved, kept through read-backs and scene loads.
struct ChannelLinks {
    std::array<std::array<bool, kChannels>, kChannels> LinkMatrix{};  // symmetric
    std::array<uint8_t, kChannels> LinkMode{};                        // by linkmode
    uint8_t LinkBase = 0;                                             // 0 left, 1 right
    bool LinkActive = false;  // a sync was asked for; decides the link button's look on a copy

    bool isLinked(int c) const;

    // Clears every link of c and LinkActive; the settings stay.
    void dissolveLink(int c);

    // Links channel c with its mirror partners. First c is taken as the base: every
    // channel holding the partner role receives c's settings under c's mode and takes
    // that mode. Only when that finds nobody, c is taken as the partner of a base and
    // receives the base's settings under the base's own mode. copied(ch, bypassChanged)
    // runs right after each copy, with the channel that received it. Returns whether
    // anything was linked.
    bool syncLink(ParameterImage &image, int c, const std::function<void(int, bool)> &copied);
};

}  // namespace korv
