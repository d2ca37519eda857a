#pragma once

#include <vector>

namespace korv::audio {

// Fractional-octave smoothing: each point becomes the mean power (not the mean of dB) of
// the response over a band `width` octaves wide centred on it on the log-frequency axis,
// the curve read between its points by straight lines in power; at the ends the band is cut
// to the curve's range. Psychoacoustic: 1/3 octave up to 100 Hz, 1/6 from 1 kHz up, and in
// between a width falling linearly with log frequency from 1/3 to 1/6 (a plain power mean,
// without the extra weight some tools give to peaks).
struct Smoothing {
    int fraction = 0;  // 1/fraction octave, 1..48; 0 leaves the curve as it is
    bool psychoacoustic = false;

    static Smoothing octaveFraction(int n) { return {n, false}; }
    static Smoothing psychoacousticWidth() { return {0, true}; }
};

// The band's width in octaves at hz; 0 for none.
double smoothingWidthOctaves(const Smoothing &smoothing, double hz);

// Levels in dB at ascending frequencies hz, smoothed.
std::vector<double> smoothedDb(const std::vector<double> &hz, const std::vector<double> &db,
                               const Smoothing &smoothing);

}  // namespace korv::audio
