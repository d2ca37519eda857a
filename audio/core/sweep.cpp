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

double sweepConstant(const SweepSpec &spec)
{
    return spec.length / spec.sampleRate / std::log(spec.highHz / spec.lowHz);
}

}  // namespace

int clampedSweepLength(int length)
{
    return std::clamp(length, kMinSweepLength, kMaxSweepLength);
}

double sweepTimeAt(const SweepSpec &spec, double hz)
{
    return sweepConstant(spec) * std::log(hz / spec.lowHz);
}

std::vector<double> logSweep(const SweepSpec &spec)
{
    const double t0 = sweepConstant(spec);
    const int n = spec.length;
    std::vector<double> x(static_cast<size_t>(std::max(n, 0)));
    const double octaveSamples = n / std::log2(spec.highHz / spec.lowHz);
    const double fadeIn = std::max(1.0, kFadeInOctaves * octaveSamples);
    const double fadeOut = std::max(1.0, kFadeOutOctaves * octaveSamples);
    for (int i = 0; i < n; ++i) {
        const double t = i / spec.sampleRate;
        double v = spec.amplitude * std::sin(2 * kPi * spec.lowHz * t0 * (std::exp(t / t0) - 1));
        if (i < fadeIn)
            v *= 0.5 - 0.5 * std::cos(kPi * i / fadeIn);
        const int fromEnd = n - 1 - i;
        if (fromEnd < fadeOut)
            v *= 0.5 - 0.5 * std::cos(kPi * fromEnd / fadeOut);
        x[static_cast<size_t>(i)] = v;
    }
    return x;
}

InverseFilter::InverseFilter(const SweepSpec &spec, int maxRecording)
    : spec_(spec), size_(fftSizeFor(static_cast<size_t>(std::max(maxRecording, spec.length))))
{
    const std::vector<std::complex<double>> x = realFft(logSweep(spec), size_);
    double largest = 0;
    for (const std::complex<double> &v : x)
        largest = std::max(largest, std::norm(v));
    const double r = largest * kRegularisation;
    const double nyquist = spec.sampleRate / 2;
    const double low = spec.lowHz / 2;
    const double high = std::min(spec.highHz, nyquist);
    inverse_.resize(x.size());
    for (size_t k = 0; k < x.size(); ++k) {
        const double f = k * spec.sampleRate / static_cast<double>(size_);
        double w = 1;
        if (f <= low || f >= nyquist)
            w = 0;
        else if (f < spec.lowHz)
            w = 0.5 - 0.5 * std::cos(kPi * std::log(f / low) / std::log(spec.lowHz / low));
        else if (f > high)
            w = 0.5 + 0.5 * std::cos(kPi * std::log(f / high) / std::log(nyquist / high));
        inverse_[k] = w == 0 ? 0.0 : w * std::conj(x[k]) / (std::norm(x[k]) + r);
    }
}

std::vector<double> InverseFilter::deconvolve(const std::vector<double> &recording) const
{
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
        const long long at = ((static_cast<long long>(i) - lead) % size + size) % size;
        out[i] = h[static_cast<size_t>(at)];
    }
    return out;
}

}  // namespace korv::audio
