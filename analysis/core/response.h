#pragma once

#include <array>
#include <complex>
#include <vector>

#include "dsp/output.h"
#include "model/parameterimage.h"

namespace korv::analysis {

constexpr double kSampleRate = dsp::kSampleRate;
constexpr int kPointsPerDecade = 200;
constexpr double kLowestHz = 10;
constexpr double kHighestHz = 24000;

// 10 Hz * 10^(k / 200) up to 24 kHz. The top point stays just below half the sampling
// rate, where every active low-pass has a true zero and no phase.
const std::vector<double> &analysisGrid();

using dsp::ComplexCurve;

// The bytes of the image one output's response depends on, compared to skip recomputing:
// master and channel volume, mute, delay, phase, bypass, the bands and both filters.
constexpr int kOutputKeySize = 9 + kBands * 5 + 10;
using OutputKey = std::array<uint8_t, kOutputKeySize>;
OutputKey outputKey(const ParameterImage &image, int ch);

// Output ch of the image at the given frequencies: what the processor plays of its bands
// and crossovers (dsp::outputSections of dsp::playedParts), channel and master volume,
// mute (a zero response), polarity and delay (0.03 ms a step).
ComplexCurve outputResponse(const ParameterImage &image, int ch, const std::vector<double> &hz);

// The complex sum of several responses of the same frequencies.
ComplexCurve sumOf(const std::vector<const ComplexCurve *> &curves);

// Derived views, one value per point. A zero response reads kFloorDb, phase 0, delay 0.
constexpr double kFloorDb = -300;
std::vector<double> magnitudeDb(const ComplexCurve &curve);
// Degrees in (-180, 180].
std::vector<double> phaseDegrees(const ComplexCurve &curve);
// Degrees, continuous along the frequencies hz of the curve, starting in (-180, 180].
std::vector<double> unwrappedPhaseDegrees(const ComplexCurve &curve, const std::vector<double> &hz);
// Milliseconds.
std::vector<double> groupDelayMs(const ComplexCurve &curve);

// The six outputs on the analysis grid, each recomputed only when its settings changed.
class OutputSet {
public:
    // Returns true when any output changed.
    bool update(const ParameterImage &image);
    const ComplexCurve &output(int ch) const { return curves_[static_cast<size_t>(ch)]; }
    // Goes up each time the output is recomputed.
    int revision(int ch) const { return revisions_[static_cast<size_t>(ch)]; }

private:
    // The code of a master volume of 0 dB.
    static constexpr uint16_t kUnityMasterVolume = 600;
    std::array<ComplexCurve, kChannels> curves_;
    // Each output at a master volume of 0 dB, recomputed only when its own settings change.
    std::array<ComplexCurve, kChannels> unity_;
    std::array<OutputKey, kChannels> keys_{};
    uint16_t master_ = 0;
    std::array<int, kChannels> revisions_{};
    bool valid_ = false;
};

}  // namespace korv::analysis
