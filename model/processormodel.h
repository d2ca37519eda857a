#pragma once

#include <array>
#include <cstdint>

namespace korv {

// The processor model this program drives, described once: its outputs, bands, inputs,
// parameter-memory geometry and the name it answers with. Nothing else restates these.
constexpr int kChannels = 6;
constexpr int kBands = 31;
constexpr int kMatrixRows = 4;  // routing-matrix inputs
constexpr int kRoleCount = 21;  // speaker-role codes 0..20
constexpr int kBlockSize = 55;
constexpr int kBlockCount = 24;
constexpr int kLastBlock = kBlockCount - 1;
constexpr int kImageSize = kBlockSize * kBlockCount;  // 1320

// The name the identity reply carries, also the label in the image's first bytes.
constexpr char kDeviceName[] = "MKV3.7";
constexpr int kDeviceLabelSize = sizeof kDeviceName - 1;

// ISO third-octave centres: the default frequency of each band.
constexpr std::array<uint16_t, kBands> kDefaultBandFrequency = {
    20,  25,   32,   40,   50,   63,   80,   100,  125,  160,  200,  250,   315,   400,   500,  630,
    800, 1000, 1250, 1600, 2000, 2500, 3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 20000};

// Role codes given to CH1..CH6 by the defaults (front L/R, rear L/R full range, centre, subwoofer).
constexpr std::array<uint8_t, kChannels> kDefaultRole = {3, 7, 11, 15, 16, 19};

// Whether a channel is one of the two outer outputs (CH1 and the last), which some role
// presets treat as the front pair.
constexpr bool isOuterChannel(int ch)
{
    return ch == 0 || ch == kChannels - 1;
}

}  // namespace korv
