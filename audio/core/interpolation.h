#pragma once

#include <cstddef>
#include <vector>

namespace korv::audio {

// Reads a sampled signal between its samples by a Kaiser-windowed sinc (64 taps, beta 8,
// cut-off at Nyquist), flat within 0.01 dB up to 0.9 of Nyquist; at whole sample times it
// gives the samples themselves. The kernel is tabulated at 1024 phases a sample and read
// between them by straight lines.
class SincInterpolator {
public:
    static constexpr int kHalfTaps = 32;

    SincInterpolator();

    // x at time t (in samples); zero outside the signal.
    double at(const double *x, size_t n, double t) const;
    double at(const std::vector<double> &x, double t) const { return at(x.data(), x.size(), t); }

private:
    double kernel(double offset) const;
    std::vector<double> table_;
};

// The signal read every `step` input samples from `start` on: step 1 + e turns a recording
// made by a clock e fast back onto the nominal clock.
std::vector<double> resampled(const std::vector<double> &x, double start, double step, size_t length);

}  // namespace korv::audio
