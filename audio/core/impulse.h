#pragma once

#include <complex>
#include <vector>

#include "analysis/core/measurement.h"

namespace korv::audio {

// Where an impulse response starts. The envelope is the magnitude of the analytic signal
// (FFT Hilbert transform) of the impulse with its top faded out from 16 to 20 kHz (the
// sweep's abrupt end would otherwise ring ahead of the onset by a speaker-dependent sample
// or more); the arrival is the first point, searching from 50 ms before the
// envelope's peak up to the peak, where the envelope rises to 20 dB below the peak. The
// envelope there is computed 16 times a sample (the analytic signal's spectrum zero-padded,
// so it is the band-limited envelope, not a guess), and the crossing lies between two of
// those points, one below the threshold and one at or above it, read between them by a
// straight line in dB. Read at whole samples only, a steep onset's crossing moved by up
// to a sample with the impulse's position between samples. A band-limited impulse (a
// subwoofer's) has a wide envelope, so its onset reads earlier than the sound's flight.
struct Arrival {
    bool found = false;
    double sample = 0;       // the arrival, in samples of the impulse (fractional)
    int peakSample = 0;      // the envelope's peak
    double peakLevel = 0;    // the envelope there (linear)
    double medianLevel = 0;  // the envelope's median over the searched span: its noise, for a short impulse
    // The peak stands 20 dB above the median: an impulse, not noise (whose peak over a
    // few thousand samples stands about 12 dB above its median).
    bool standsOut() const { return found && peakLevel > 10 * medianLevel; }
};

constexpr double kArrivalThresholdDb = -20;
constexpr double kArrivalLookBackSeconds = 0.05;
constexpr int kArrivalUpsample = 16;
constexpr double kArrivalFadeFromHz = 16000;
constexpr double kArrivalFadeToHz = 20000;
constexpr double kArrivalMarginSeconds = 0.01;  // beyond the searched span, so its ends do not wrap into it

// Searches impulse[from, to) (to < 0: to the end) for the peak.
Arrival arrivalOf(const std::vector<double> &impulse, double sampleRate, int from = 0, int to = -1);

// The windows cut around a reference point of the impulse (its peak unless told): left
// and right of it, each flat and then falling with a half-Hann over its outer `taper` share.
struct WindowOptions {
    double leftMs = 125;
    double rightMs = 500;
    double taper = 0.25;
    double origin = -1;  // the reference point (fractional sample); the peak of |h| when negative
};

// The complex response of the windowed impulse at the frequencies hz (below Nyquist), its
// phase relative to the reference point, by a direct Fourier sum over the window (exact
// at any frequency, no bins to interpolate).
std::vector<std::complex<double>> windowedResponse(const std::vector<double> &impulse, double sampleRate,
                                                   const std::vector<double> &hz, const WindowOptions &options = {});

// The analysis grid's frequencies below Nyquist.
std::vector<double> gridBelowNyquist(double sampleRate);

// A response as levels (dB) and phases (degrees, (-180, 180]) at its frequencies.
analysis::Measurement measurementOf(const std::vector<double> &hz, const std::vector<std::complex<double>> &response);

// Signal-to-noise ratio in dB over lowHz..highHz: the power of the recorded sweep (less the
// noise in it) against the power of the silence recorded before it, both per sample and
// summed over the band's FFT bins, so the two lengths may differ.
double snrDb(const std::vector<double> &signal, const std::vector<double> &noise, double sampleRate, double lowHz,
             double highHz);

// The highest absolute sample in dBFS (full scale 1); -inf for silence.
double peakDbfs(const std::vector<double> &x);

}  // namespace korv::audio
