/*
 * Generates the exponential sweep and its regularised inverse spectrum. sweepConstant gives the
 * time constant T in seconds that logSweep and sweepTimeAt share. The InverseFilter constructor
 * builds logSweep for the same shape, transforms it at size_ and stores the inverse spectrum;
 * deconvolve multiplies a recording's spectrum by it and transforms back.
 */
#include "audio/core/sweep.h"

#include <algorithm>
#include <cmath>

#include "audio/core/fft.h"

namespace korv::audio {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kFadeInOctaves = 1.0 / 12;
constexpr double kFadeOutOctaves = 1.0 / 24;
constexpr double kRegularisation = 1e-6;

// T = L / fs / ln(f2 / f1): for the default shape, 262144 / 48000 / ln(1000), about 0.791 s, so 1
// kHz comes about 3.09 s in.
double sweepConstant(const SweepShape &shape)
{
    return shape.length / shape.sampleRate / std::log(shape.highHz / shape.lowHz);
}

}  // namespace

int clampedSweepLength(int length)
{
    return std::clamp(length, kMinSweepLength, kMaxSweepLength);
}

double sweepTimeAt(const SweepShape &shape, double hz)
{
    return sweepConstant(shape) * std::log(hz / shape.lowHz);
}

std::vector<double> logSweep(const SweepShape &shape)
{
    const double t0 = sweepConstant(shape);
    const int n = shape.length;
    std::vector<double> x(static_cast<size_t>(std::max(n, 0)));
    // Samples per octave, about 26300 for the default shape, giving fades of about 2190 and 1100
    // samples.
    const double octaveSamples = n / std::log2(shape.highHz / shape.lowHz);
    const double fadeIn = std::max(1.0, kFadeInOctaves * octaveSamples);
    const double fadeOut = std::max(1.0, kFadeOutOctaves * octaveSamples);
    for (int i = 0; i < n; ++i) {
        const double t = i / shape.sampleRate;
        double v = shape.amplitude * std::sin(2 * kPi * shape.lowHz * t0 * (std::exp(t / t0) - 1));
        if (i < fadeIn)
            v *= 0.5 - 0.5 * std::cos(kPi * i / fadeIn);
        const int fromEnd = n - 1 - i;
        // fromEnd is 0 at the last sample, so the sweep ends at exactly zero.
        if (fromEnd < fadeOut)
            v *= 0.5 - 0.5 * std::cos(kPi * fromEnd / fadeOut);
        x[static_cast<size_t>(i)] = v;
    }
    return x;
}

InverseFilter::InverseFilter(const SweepShape &shape, int maxRecording)
    : shape_(shape), size_(fftSizeFor(static_cast<size_t>(std::max(maxRecording, shape.length))))
{
    const std::vector<std::complex<double>> x = realFft(logSweep(shape), size_);
    double largest = 0;
    for (const std::complex<double> &v : x)
        largest = std::max(largest, std::norm(v));
    const double r = largest * kRegularisation;
    const double nyquist = shape.sampleRate / 2;
    // low is one octave below lowHz, where the band window reaches 0.
    const double low = shape.lowHz / 2;
    const double high = std::min(shape.highHz, nyquist);
    inverse_.resize(x.size());
    for (size_t k = 0; k < x.size(); ++k) {
        const double f = k * shape.sampleRate / static_cast<double>(size_);
        double w = 1;
        // DC, everything at or below low and everything from Nyquist up get no gain.
        if (f <= low || f >= nyquist)
            w = 0;
        else if (f < shape.lowHz)
            w = 0.5 - 0.5 * std::cos(kPi * std::log(f / low) / std::log(shape.lowHz / low));
        else if (f > high)
            w = 0.5 + 0.5 * std::cos(kPi * std::log(f / high) / std::log(nyquist / high));
        inverse_[k] = w == 0 ? 0.0 : w * std::conj(x[k]) / (std::norm(x[k]) + r);
    }
}

std::vector<double> InverseFilter::deconvolve(const std::vector<double> &recording) const
{
    // The recording is zero-padded, or cut, to size_.
    std::vector<std::complex<double>> y = realFft(recording, size_);
    for (size_t k = 0; k < y.size(); ++k)
        y[k] *= inverse_[k];
    return inverseRealFft(y, size_);
}

std::vector<double> InverseFilter::deconvolve(const std::vector<double> &recording, int lead, int length) const
{
    const std::vector<double> h = deconvolve(recording);
    std::vector<double> out(static_cast<size_t>(std::max(length, 0)));
    const long long size = static_cast<long long>(h.size());
    for (size_t i = 0; i < out.size(); ++i) {
        // The double modulo keeps negative indices in range: i = 0 with lead 480 reads h[size -
        // 480].
        const long long at = ((static_cast<long long>(i) - lead) % size + size) % size;
        out[i] = h[static_cast<size_t>(at)];
    }
    return out;
}

}  // namespace korv::audio
