#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "model/parameterimage.h"
#include "model/texts.h"

namespace korv {

// Speaker-role codes (CH_Name): four groups of four, then single roles.
namespace role {
constexpr uint8_t Centre = 16;
constexpr uint8_t LeftSub = 17;
constexpr uint8_t RightSub = 18;
constexpr uint8_t SingleSub = 19;
constexpr uint8_t Off = 20;
}  // namespace role

// The text a role button shows for a code; codes above 20 give an empty text
// instead of reading past the 21-entry tables.
TextPair roleName(int code);

// The role menu: six submenus (FL, FR, SL, SR, CEN, SUB) then the off entry.
constexpr int kRoleGroups = 6;
extern const std::array<TextPair, kRoleGroups> kRoleGroupTitle;
// Role codes of each submenu in menu order (full, high, mid, low for the speaker groups).
struct RoleGroup {
    int count;
    std::array<uint8_t, 4> codes;
};
extern const std::array<RoleGroup, kRoleGroups> kRoleGroupCodes;
// The entry text of a code inside its submenu ("全频"/"FULL", "左超低"/"L-Subwoofer"...).
TextPair roleEntryText(int code);
extern const TextPair kRoleOffText;

}  // namespace korv

namespace korv {

// The crossover a role brings with it: frequencies, on/off, and the slope
// where the role names one (kKeepSlope leaves it as it was). Types never change.
struct CrossoverPreset {
    static constexpr int kKeepSlope = -1;
    uint16_t highPassFreq;
    bool highPassOn;
    int highPassSlope;
    uint16_t lowPassFreq;
    bool lowPassOn;
    int lowPassSlope;
};

// The preset of a role on a channel; none for "off" (20) and unknown codes.
std::optional<CrossoverPreset> crossoverPreset(int role, int ch);
void applyCrossoverPreset(ParameterImage &image, int ch, const CrossoverPreset &preset);

}  // namespace korv
