#pragma once

#include <vector>

#include "dsp/biquad.h"

namespace korv::dsp {

enum class Pass { HighPass, LowPass };
// The image's filter family codes.
enum class Family { Butterworth = 0, LinkwitzRiley = 1, Bessel = 2 };

// A crossover filter of order 1..8 (6 dB/oct per order) as a cascade of sections, each the
// bilinear transform of its analog prototype prewarped at the corner frequency.
// Butterworth: the textbook maximally flat filter.
// Linkwitz-Riley: even orders are the Butterworth of half the order, squared. Odd orders
// (6, 18, 30, 42 dB/oct) have no Linkwitz-Riley form and are taken as the Butterworth
// of the same order.
// Bessel: phase-normalised, poles from the Bessel polynomial table: the delay-normalised
// poles scaled so that the asymptotes are the Butterworth's of the same corner (the phase
// then passes about half its final value at the corner).
std::vector<Biquad> crossoverBiquads(Pass pass, Family family, int order, double cornerHz, double sampleRate);

// An analog prototype section normalised to a 1 rad/s corner: a conjugate pole pair
// (omega, q) or, with q == 0, a single real pole at -omega.
struct PrototypeSection {
    double omega = 1;
    double q = 0;
};
// The low-pass prototype of a family and order (1..8).
std::vector<PrototypeSection> prototypeSections(Family family, int order);

}  // namespace korv::dsp
