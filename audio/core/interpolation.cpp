/*
 * Reads sampled signals between their samples. The constructor fills table_ once with a
 * Kaiser-windowed sinc at kPhases points a sample, kernel reads that table by straight lines, and
 * at sums the 64 neighbours of a time weighted by kernel. resampled uses one shared static
 * interpolator to read a signal along evenly spaced times.
 */
#include "audio/core/interpolation.h"

#include <cmath>

namespace korv::audio {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kPhases = 1024;
constexpr double kBeta = 8;

// Modified Bessel function of the first kind, order 0, by its power series.
double besselI0(double x)
{
    double sum = 1;
    double term = 1;
    const double q = x * x / 4;
    for (int k = 1; k < 60; ++k) {
        term *= q / (static_cast<double>(k) * k);
        sum += term;
        // The series stops once a term drops below 1e-17 of the sum, or after 59 terms.
        if (term < sum * 1e-17)
            break;
    }
    return sum;
}

}  // namespace

SincInterpolator::SincInterpolator()
{
    // One entry per phase step over the kernel's support, plus one to interpolate into.
    const int entries = kHalfTaps * kPhases + 2;
    table_.resize(static_cast<size_t>(entries));
    // Dividing by I0(beta) makes the window 1 at the centre, so the kernel is exactly 1 at offset
    // 0.
    const double norm = besselI0(kBeta);
    for (int i = 0; i < entries; ++i) {
        const double x = static_cast<double>(i) / kPhases;
        // Only the last two entries lie at or beyond the support, so reads near the edge fall to
        // 0.
        if (x >= kHalfTaps) {
            table_[static_cast<size_t>(i)] = 0;
            continue;
        }
        const double sinc = x == 0 ? 1.0 : std::sin(kPi * x) / (kPi * x);
        const double r = x / kHalfTaps;
        table_[static_cast<size_t>(i)] = sinc * besselI0(kBeta * std::sqrt(1 - r * r)) / norm;
    }
}

double SincInterpolator::kernel(double offset) const
{
    const double p = std::abs(offset) * kPhases;
    const size_t i = static_cast<size_t>(p);
    // Offsets whose next entry would lie past the table give 0.
    if (i + 1 >= table_.size())
        return 0;
    const double frac = p - static_cast<double>(i);
    return table_[i] + frac * (table_[i + 1] - table_[i]);
}

double SincInterpolator::at(const double *x, size_t n, double t) const
{
    const double whole = std::floor(t);
    const double frac = t - whole;
    const long long centre = static_cast<long long>(whole);
    if (frac == 0)
        return centre >= 0 && centre < static_cast<long long>(n) ? x[centre] : 0.0;
    double sum = 0;
    // k runs from -31 to 32, 64 taps. For t = 10.25, centre is 10 and the taps read x[-21..42]
    // (out-of-range ones skipped), weighted by kernel(k - 0.25).
    for (int k = -kHalfTaps + 1; k <= kHalfTaps; ++k) {
        const long long i = centre + k;
        if (i < 0 || i >= static_cast<long long>(n))
            continue;
        sum += x[i] * kernel(static_cast<double>(k) - frac);
    }
    return sum;
}

std::vector<double> resampled(const std::vector<double> &x, double start, double step, size_t length)
{
    // A function-local static is built once, on the first call; later calls only read its table.
    static const SincInterpolator interpolator;
    std::vector<double> out(length);
    for (size_t i = 0; i < length; ++i)
        out[i] = interpolator.at(x, start + static_cast<double>(i) * step);
    return out;
}

}  // namespace korv::audio
