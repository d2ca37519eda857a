/*
 * Gives each speaker-role code its Chinese and English text, groups the codes for the role menus,
 * and maps a role on a given channel to a crossover preset that applyCrossoverPreset writes into
 * the image. Codes 0..15 form four speaker groups of four, so code % 4 picks the entry within a
 * group; 16 and up are the centre, subwoofer and off roles.
 */
#include "model/roles.h"

namespace korv {

namespace {
// Indexed by role code 0..20; roleName returns an empty pair outside that range.
const std::array<TextPair, kRoleCount> kRoleNames = {{
    {"前左高频", "FL-Tweeter"},  {"前左中频", "FL-Midrange"}, {"前左低频", "FL-Woofer"},
    {"前左全频", "FL-FULL"},     {"前右高频", "FR-Tweeter"},  {"前右中频", "FR-Midrange"},
    {"前右低频", "FR-Woofer"},   {"前右全频", "FR-FULL"},     {"后左高频", "RL-Tweeter"},
    {"后左中频", "RL-Midrange"}, {"后左低频", "RL-Woofer"},   {"后左全频", "RL-FULL"},
    {"后右高频", "RR-Tweeter"},  {"后右中频", "RR-Midrange"}, {"后右低频", "RR-Woofer"},
    {"后右全频", "RR-FULL"},     {"中置", "CEN-FULL"},        {"左超低", "L-Subwoofer"},
    {"右超低", "R-Subwoofer"},   {"单通道超低", "Subwoofer"}, {"关闭", "OFF"},
}};

// Within a speaker group the codes run high, mid, low, full.
const std::array<TextPair, 4> kSpeakerEntry = {
    {{"高频", "Tweeter"}, {"中频", "Midrange"}, {"低频", "Woofer"}, {"全频", "FULL"}}};
}  // namespace

const std::array<TextPair, kRoleGroups> kRoleGroupTitle = {
    {{"前左", "FL"}, {"前右", "FR"}, {"后左", "SL"}, {"后右", "SR"}, {"中置", "CEN"}, {"超低", "SUB"}}};

// Each row gives the number of codes in use, then the codes with the full-range one first; entries
// past the count are padding.
const std::array<RoleGroup, kRoleGroups> kRoleGroupCodes = {{
    {4, {3, 0, 1, 2}},
    {4, {7, 4, 5, 6}},
    {4, {11, 8, 9, 10}},
    {4, {15, 12, 13, 14}},
    {1, {16, 0, 0, 0}},
    {3, {17, 18, 19, 0}},
}};

const TextPair kRoleOffText = {"关闭", "OFF"};

TextPair roleName(int code)
{
    if (code < 0 || code >= kRoleCount)
        return {"", ""};
    return kRoleNames[static_cast<size_t>(code)];
}

TextPair roleEntryText(int code)
{
    // Code 6 gives 6 % 4 = 2, the woofer entry, without its group's prefix.
    if (code >= 0 && code < 16)
        return kSpeakerEntry[static_cast<size_t>(code % 4)];
    switch (code) {
    case role::Centre:
        return {"中置", "CEN-FULL"};
    case role::LeftSub:
        return {"左超低", "L-Subwoofer"};
    case role::RightSub:
        return {"右超低", "R-Subwoofer"};
    case role::SingleSub:
        return {"单通道超低", "Subwoofer"};
    case role::Off:
        return kRoleOffText;
    default:
        return {"", ""};
    }
}

}  // namespace korv

namespace korv {

std::optional<CrossoverPreset> crossoverPreset(int role, int ch)
{
    constexpr int keep = CrossoverPreset::kKeepSlope;
    const bool outer = isOuterChannel(ch);  // CH1 and the last channel get their own front mid and low presets
    switch (role) {
    case 3:
    case 7:
    case 11:
    case 15:
        return CrossoverPreset{20, false, keep, 20000, false, keep};
    case 0:
    case 4:
    case 8:
    case 12:
        return CrossoverPreset{3000, true, 3, 20000, false, keep};
    case 1:
        // Role 1 on CH1 gets a 150 Hz high-pass, on CH3 a 300 Hz one.
        return CrossoverPreset{uint16_t(outer ? 150 : 300), true, 3, 3000, true, 3};
    case 5:
    case 9:
    case 13:
        return CrossoverPreset{300, true, 3, 3000, true, 3};
    case 2:
        // Outer channels get a 20..150 Hz woofer band with the high-pass off; other channels get
        // the subwoofer's 30..90 Hz band.
        return outer ? CrossoverPreset{20, false, keep, 150, true, 3} : CrossoverPreset{30, true, keep, 90, true, 3};
    case 6:
        return outer ? CrossoverPreset{20, false, keep, 300, true, 3} : CrossoverPreset{30, true, keep, 90, true, 3};
    case 10:
    case 14:
        return CrossoverPreset{20, false, keep, 300, true, 3};
    case role::Centre:
        return CrossoverPreset{300, true, keep, 3000, true, 3};
    case role::LeftSub:
    case role::RightSub:
    case role::SingleSub:
        return CrossoverPreset{30, true, keep, 90, true, 3};
    // Any code without a case gives no preset.
    default:
        return std::nullopt;
    }
}

void applyCrossoverPreset(ParameterImage &image, int ch, const CrossoverPreset &p)
{
    image.setHpfFreq(ch, p.highPassFreq);
    // The image stores an off flag, so an enabled filter writes 0 and a disabled one 1.
    image.setHpfOff(ch, p.highPassOn ? 0 : 1);
    // kKeepSlope leaves the channel's current slope in place.
    if (p.highPassSlope != CrossoverPreset::kKeepSlope)
        image.setHpfSlope(ch, static_cast<uint8_t>(p.highPassSlope));
    image.setLpfFreq(ch, p.lowPassFreq);
    image.setLpfOff(ch, p.lowPassOn ? 0 : 1);
    if (p.lowPassSlope != CrossoverPreset::kKeepSlope)
        image.setLpfSlope(ch, static_cast<uint8_t>(p.lowPassSlope));
}

}  // namespace korv
