/*
 * Smooths a dB curve by averaging power over a band on a log2-frequency axis. smoothedDb maps
 * frequencies to octaves and levels to power, builds a Cumulative running trapezoid integral, and
 * at each point divides the integral across the band by the band's width, where
 * smoothingWidthOctaves gives the band. Cumulative holds references to x and power, so it must not
 * outlive them.
 */
#include "audio/core/smoothing.h"

#include <algorithm>
#include <cmath>

namespace korv::audio {

namespace {

// Fractions above 48 are clamped, so 1/48 octave is the narrowest band.
constexpr int kFinestFraction = 48;

// The integral of a piecewise-linear curve (x ascending) from x[0] to v.
class Cumulative {
public:
    // sum_[i] is the trapezoid integral from x[0] to x[i].
    Cumulative(const std::vector<double> &x, const std::vector<double> &y) : x_(x), y_(y), sum_(x.size(), 0.0)
    {
        for (size_t i = 1; i < x.size(); ++i)
            sum_[i] = sum_[i - 1] + (x[i] - x[i - 1]) * (y[i] + y[i - 1]) / 2;
    }

    double at(double v) const
    {
        if (v <= x_.front())
            return 0;
        if (v >= x_.back())
            return sum_.back();
        // v lies strictly inside the range here, so hi is at least 1 and within x_.
        const size_t hi = static_cast<size_t>(std::upper_bound(x_.begin(), x_.end(), v) - x_.begin());
        const size_t lo = hi - 1;
        const double t = (v - x_[lo]) / (x_[hi] - x_[lo]);
        const double yv = y_[lo] + t * (y_[hi] - y_[lo]);
        // The partial trapezoid from x_[lo] to v uses the level interpolated at v.
        return sum_[lo] + (v - x_[lo]) * (y_[lo] + yv) / 2;
    }

private:
    const std::vector<double> &x_;
    const std::vector<double> &y_;
    std::vector<double> sum_;
};

}  // namespace

double smoothingWidthOctaves(const Smoothing &smoothing, double hz)
{
    if (smoothing.psychoacoustic) {
        if (hz <= 100)
            return 1.0 / 3;
        if (hz >= 1000)
            return 1.0 / 6;
        // Linear in log10(hz): 316 Hz gives t = 0.5 and a width of 1/4 octave.
        const double t = std::log10(hz / 100);
        return 1.0 / 3 + t * (1.0 / 6 - 1.0 / 3);
    }
    if (smoothing.fraction <= 0)
        return 0;
    return 1.0 / std::min(smoothing.fraction, kFinestFraction);
}

std::vector<double> smoothedDb(const std::vector<double> &hz, const std::vector<double> &db, const Smoothing &smoothing)
{
    const size_t n = std::min(hz.size(), db.size());
    std::vector<double> out(db.begin(), db.begin() + static_cast<long>(n));
    // Fewer than two points, or no smoothing, return the levels unchanged.
    if (n < 2 || (!smoothing.psychoacoustic && smoothing.fraction <= 0))
        return out;
    std::vector<double> x(n);
    std::vector<double> power(n);
    for (size_t i = 0; i < n; ++i) {
        x[i] = std::log2(hz[i]);
        power[i] = std::pow(10.0, db[i] / 10);
    }
    const Cumulative cumulative(x, power);
    for (size_t i = 0; i < n; ++i) {
        const double half = smoothingWidthOctaves(smoothing, hz[i]) / 2;
        // The band is cut at the curve's ends, so the end points average only their inner
        // half-band.
        const double a = std::max(x[i] - half, x.front());
        const double b = std::min(x[i] + half, x.back());
        // A zero-width band keeps the point's own level.
        if (b - a <= 0)
            continue;
        const double mean = (cumulative.at(b) - cumulative.at(a)) / (b - a);
        out[i] = 10 * std::log10(mean);
    }
    return out;
}

}  // namespace korv::audio
