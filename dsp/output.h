#pragma once

#include <complex>
#include <vector>

#include "dsp/biquad.h"
#include "model/parameterimage.h"

namespace korv::dsp {

// What the processor plays on one output: its 31 bands and its two crossovers, each part
// chosen by the caller (a fit of the bands may want them alone, or with the crossovers).
struct OutputParts {
    bool bands = true;
    bool highPass = true;
    bool lowPass = true;
};

// The parts an output plays now: everything, but no bands while its equaliser is bypassed.
OutputParts playedParts(const ParameterImage &image, int ch);

// The sections of output ch's chosen parts: each band as processorBand() (bands at 0 dB
// left out, being exactly flat), the high-pass and low-pass as crossoverBiquads() when
// switched on. The bands do not look at the bypass: playedParts() does.
std::vector<Biquad> outputSections(const ParameterImage &image, int ch, const OutputParts &parts);

// A complex response at a list of frequencies with its derivative along angular
// frequency (per rad/s), from which the group delay follows exactly.
struct ComplexCurve {
    std::vector<std::complex<double>> value;
    std::vector<std::complex<double>> slope;
    size_t size() const { return value.size(); }
};

// The cascade of sections at the frequencies hz (Hz).
ComplexCurve sectionsResponse(const std::vector<Biquad> &sections, const std::vector<double> &hz);

// Output ch's chosen parts at the frequencies hz, as levels in dB (a true zero reads
// -infinity). Channel volume, mute, polarity and delay are not part of it.
std::vector<double> outputFiltersDb(const ParameterImage &image, int ch, const OutputParts &parts,
                                    const std::vector<double> &hz);

}  // namespace korv::dsp
