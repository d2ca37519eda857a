/*
 * Turns an impulse response into the figures a measurement needs: where it arrives, its response
 * inside a window, that response as dB and degrees, a band signal-to-noise ratio and a peak level.
 * arrivalOf passes the impulse through fadedTop and envelope twice: a coarse pass finds the peak,
 * then an upsampled pass over a short span around it reads the threshold crossing.
 * windowedResponse weights samples around an origin with taperWeight and sums a direct Fourier
 * series at each requested frequency, and measurementOf converts that result. snrDb compares the
 * in-band power of two signals through bandPower. The functions share no state.
 */
#include "audio/core/impulse.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "analysis/core/response.h"
#include "audio/core/fft.h"

namespace korv::audio {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Sums bin power from bin 1 up (DC left out) where the bin's frequency lies in [lowHz, highHz],
// doubling each bin for its negative-frequency twin; dividing by n squared gives a mean square per
// sample, so signals of different lengths compare.
double bandPower(const std::vector<double> &x, double sampleRate, double lowHz, double highHz)
{
    if (x.empty())
        return 0;
    // No zero padding, so bin k sits at k * sampleRate / n: 96000 samples at 48 kHz space the bins
    // 0.5 Hz apart.
    const std::vector<std::complex<double>> bins = realFft(x, x.size());
    const double n = static_cast<double>(x.size());
    double sum = 0;
    for (size_t k = 1; k < bins.size(); ++k) {
        const double f = k * sampleRate / n;
        if (f >= lowHz && f <= highHz)
            sum += 2 * std::norm(bins[k]);
    }
    // Parseval: the mean square of x is the sum of |X_k|^2 over all n bins, over n^2.
    return sum / (n * n);
}

// The impulse with its top faded out by a half-Hann from kArrivalFadeFromHz to
// kArrivalFadeToHz (on the linear axis): a sweep's abrupt end at 20 kHz rings ahead of every
// onset, by an amount that depends on the speaker (a sample or more); a gentle top does not.
std::vector<double> fadedTop(const std::vector<double> &x, double sampleRate)
{
    // The transform has x's own length, so this filtering is circular. Weights are 1 up to 16 kHz,
    // 0.5 at 18 kHz where the cosine is 0, and 0 from 20 kHz.
    std::vector<std::complex<double>> bins = realFft(x, x.size());
    const double n = static_cast<double>(x.size());
    for (size_t k = 0; k < bins.size(); ++k) {
        const double f = k * sampleRate / n;
        if (f >= kArrivalFadeToHz)
            bins[k] = 0;
        else if (f > kArrivalFadeFromHz)
            bins[k] *= 0.5 + 0.5 * std::cos(kPi * (f - kArrivalFadeFromHz) / (kArrivalFadeToHz - kArrivalFadeFromHz));
    }
    return inverseRealFft(bins, x.size());
}

// Weight at a distance from the origin on one side of length `length`: 1 over the inner (1 -
// taper) share, a half-Hann down to 0 at length, 0 beyond. With length 100 and taper 0.25 the flat
// part ends at 75 and the weight is 0.5 at 87.5; taper 0 or below gives a rectangle.
double taperWeight(double distance, double length, double taper)
{
    if (distance > length)
        return 0;
    const double flat = length * (1 - taper);
    if (distance <= flat || taper <= 0)
        return 1;
    return 0.5 + 0.5 * std::cos(kPi * (distance - flat) / (length - flat));
}

}  // namespace

Arrival arrivalOf(const std::vector<double> &impulse, double sampleRate, int from, int to)
{
    Arrival a;
    const int n = static_cast<int>(impulse.size());
    if (to < 0 || to > n)
        to = n;
    from = std::clamp(from, 0, n);
    // Fewer than two samples leave found false.
    if (to - from < 2)
        return a;
    const std::vector<double> part =
        fadedTop(std::vector<double>(impulse.begin() + from, impulse.begin() + to), sampleRate);
    const std::vector<double> coarse = envelope(part);
    const int peak = static_cast<int>(std::max_element(coarse.begin(), coarse.end()) - coarse.begin());
    // An envelope that is zero or NaN at its maximum yields no arrival.
    if (!(coarse[static_cast<size_t>(peak)] > 0))
        return a;
    // The onset is read on an envelope kArrivalUpsample times finer, around the peak only.
    const int lookBack = static_cast<int>(std::lround(kArrivalLookBackSeconds * sampleRate));
    // At 48 kHz lookBack is 2400 and margin 480: a peak at 3000 gives start 600, first 120 and
    // last 3480 (clipped to the part).
    const int start = std::max(0, peak - lookBack);
    const int margin = static_cast<int>(std::lround(kArrivalMarginSeconds * sampleRate));
    const int first = std::max(0, start - margin);
    const int last = std::min(static_cast<int>(part.size()), peak + margin);
    const std::vector<double> fine =
        envelope(std::vector<double>(part.begin() + first, part.begin() + last), kArrivalUpsample);
    // Fine index of start: (600 - 120) * 16 = 7680 in the example. The peak search below stops
    // before the fine point of sample peak + 1.
    const int fineStart = (start - first) * kArrivalUpsample;
    const int finePeak = static_cast<int>(
        std::max_element(fine.begin() + fineStart, fine.begin() + (peak - first + 1) * kArrivalUpsample) -
        fine.begin());
    const double peakLevel = fine[static_cast<size_t>(finePeak)];
    const double threshold = 20 * std::log10(peakLevel) + kArrivalThresholdDb;
    const auto db = [&fine](int i) {
        const double v = fine[static_cast<size_t>(i)];
        // Zero maps to -400 dB so log10 never sees 0 and such points count as below the threshold.
        return v > 0 ? 20 * std::log10(v) : -400.0;
    };
    // If the envelope is already at or above the threshold at fineStart, no crossing is found and
    // the onset stays there.
    double onset = fineStart;
    for (int i = fineStart + 1; i <= finePeak; ++i) {
        const double below = db(i - 1);
        const double above = db(i);
        if (below < threshold && above >= threshold) {
            // Straight line in dB: below -22, above -18 and threshold -20 put the onset halfway,
            // at i - 0.5.
            onset = i - 1 + (threshold - below) / (above - below);
            break;
        }
    }
    // The median of the coarse envelope over the whole part is the noise estimate that standsOut
    // compares the peak with.
    std::vector<double> sorted = coarse;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(sorted.size() / 2), sorted.end());
    a.medianLevel = sorted[sorted.size() / 2];
    a.found = true;
    // Fine indices go back to the impulse's samples by dividing by the upsample factor and adding
    // both offsets; the peak's division is integral, so it truncates to a whole sample.
    a.sample = from + first + onset / kArrivalUpsample;
    a.peakSample = from + first + finePeak / kArrivalUpsample;
    a.peakLevel = peakLevel;
    return a;
}

std::vector<std::complex<double>> windowedResponse(const std::vector<double> &impulse, double sampleRate,
                                                   const std::vector<double> &hz, const WindowOptions &options)
{
    // Zero-filled, so an empty impulse, an empty window or a frequency skipped below reads as
    // zero.
    std::vector<std::complex<double>> out(hz.size(), 0.0);
    if (impulse.empty())
        return out;
    double origin = options.origin;
    if (origin < 0) {
        // A strict comparison keeps the first of equal maxima.
        size_t peak = 0;
        for (size_t i = 1; i < impulse.size(); ++i)
            if (std::abs(impulse[i]) > std::abs(impulse[peak]))
                peak = i;
        origin = static_cast<double>(peak);
    }
    const double left = options.leftMs * sampleRate / 1000;
    const double right = options.rightMs * sampleRate / 1000;
    // first rounds up and last rounds down, so only samples inside [origin - left, origin + right]
    // enter; at 48 kHz the defaults span 6000 samples left and 24000 right.
    const long long first = std::max(0LL, static_cast<long long>(std::ceil(origin - left)));
    const long long last =
        std::min(static_cast<long long>(impulse.size()) - 1, static_cast<long long>(std::floor(origin + right)));
    if (last < first)
        return out;
    std::vector<double> windowed;
    for (long long i = first; i <= last; ++i) {
        const double t = static_cast<double>(i) - origin;
        const double w = t < 0 ? taperWeight(-t, left, options.taper) : taperWeight(t, right, options.taper);
        windowed.push_back(impulse[static_cast<size_t>(i)] * w);
    }
    // Measuring time from the origin makes the phase relative to it: an impulse exactly at the
    // origin has zero phase.
    const double t0 = static_cast<double>(first) - origin;
    for (size_t k = 0; k < hz.size(); ++k) {
        // Frequencies at or above Nyquist stay zero, matching gridBelowNyquist.
        if (hz[k] >= sampleRate / 2)
            continue;
        // The phasor turns by a fixed step per sample from the window's first sample on.
        const double w = -2 * kPi * hz[k] / sampleRate;
        const std::complex<double> step = std::polar(1.0, w);
        std::complex<double> phasor = std::polar(1.0, w * t0);
        std::complex<double> sum = 0;
        for (double v : windowed) {
            sum += v * phasor;
            phasor *= step;
        }
        out[k] = sum;
    }
    return out;
}

std::vector<double> gridBelowNyquist(double sampleRate)
{
    std::vector<double> hz;
    for (double f : analysis::analysisGrid())
        if (f < sampleRate / 2)
            hz.push_back(f);
    return hz;
}

analysis::Measurement measurementOf(const std::vector<double> &hz, const std::vector<std::complex<double>> &response)
{
    analysis::Measurement m;
    m.hz = hz;
    m.db.resize(hz.size());
    m.degrees.resize(hz.size());
    // Points past response.size() keep the 0 values that resize gave them.
    for (size_t i = 0; i < hz.size() && i < response.size(); ++i) {
        const double mag = std::abs(response[i]);
        // Zero magnitude and levels under the floor both read as kFloorDb.
        m.db[i] = mag > 0 ? std::max(analysis::kFloorDb, 20 * std::log10(mag)) : analysis::kFloorDb;
        double d = std::arg(response[i]) * 180 / kPi;
        // std::arg gives [-180, 180] degrees; -180 becomes 180 to keep the range (-180, 180].
        if (d <= -180)
            d += 360;
        m.degrees[i] = d;
    }
    return m;
}

double snrDb(const std::vector<double> &signal, const std::vector<double> &noise, double sampleRate, double lowHz,
             double highHz)
{
    const double s = bandPower(signal, sampleRate, lowHz, highHz);
    const double n = bandPower(noise, sampleRate, lowHz, highHz);
    // Zero or NaN noise power gives infinity.
    if (!(n > 0))
        return std::numeric_limits<double>::infinity();
    // The recorded sweep contains the noise too, so noise power is subtracted first; the floor
    // caps the result at -120 dB. Example: s = 1e-4 and n = 1e-6 give 99, about 19.96 dB.
    return 10 * std::log10(std::max(s - n, n * 1e-12) / n);
}

double peakDbfs(const std::vector<double> &x)
{
    double peak = 0;
    for (double v : x)
        peak = std::max(peak, std::abs(v));
    // A peak of 0.5 gives about -6.02 dBFS.
    return peak > 0 ? 20 * std::log10(peak) : -std::numeric_limits<double>::infinity();
}

}  // namespace korv::audio
