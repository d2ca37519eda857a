#pragma once

namespace korv::dsp {

// The processor runs every filter at 48 kHz.
constexpr double kSampleRate = 48000;

// One second-order section at the processor's sampling rate, a0 normalised to 1:
// H(z) = (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2).
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
};

}  // namespace korv::dsp
