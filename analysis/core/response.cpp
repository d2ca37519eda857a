#include "analysis/core/response.h"

#include <cmath>

#include "analysis/core/filters.h"

namespace korv::analysis {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDelayStepSeconds = 0.03e-3;

// a / b for finite values, without the library's care for infinities and NaN.
std::complex<double> divide(std::complex<double> a, std::complex<double> b)
{
    const double n = std::norm(b);
    return {(a.real() * b.real() + a.imag() * b.imag()) / n, (a.imag() * b.real() - a.real() * b.imag()) / n};
}

double volumeDb(uint16_t code)
{
    return code / 10.0 - 60;
}

void putU16(OutputKey &key, size_t &at, uint16_t v)
{
    key[at++] = static_cast<uint8_t>(v & 0xff);
    key[at++] = static_cast<uint8_t>(v >> 8);
}

std::vector<Biquad> sectionsOf(const ParameterImage &image, int ch)
{
    std::vector<Biquad> sections;
    if (image.eqBypass(ch) == 0) {
        for (int band = 0; band < kBands; ++band) {
            // A band at 0 dB is exactly unity.
            if (image.eqGain(ch, band) == 120 || image.eqQ(ch, band) == 0)
                continue;
            sections.push_back(peakingBiquad(image.eqFreq(ch, band), (image.eqGain(ch, band) - 120) / 10.0,
                                             image.eqQ(ch, band) / 10.0, kSampleRate));
        }
    }
    const auto addFilter = [&sections](Pass pass, uint16_t hz, uint8_t slope, uint8_t off, uint8_t type) {
        if (off != 0)
            return;
        const Family family = type == 1 ? Family::LinkwitzRiley : type == 2 ? Family::Bessel : Family::Butterworth;
        for (const Biquad &b : crossoverBiquads(pass, family, slope % 8 + 1, hz, kSampleRate))
            sections.push_back(b);
    };
    addFilter(Pass::HighPass, image.hpfFreq(ch), image.hpfSlope(ch), image.hpfOff(ch), image.hpfType(ch));
    addFilter(Pass::LowPass, image.lpfFreq(ch), image.lpfSlope(ch), image.lpfOff(ch), image.lpfType(ch));
    return sections;
}

}  // namespace

const std::vector<double> &analysisGrid()
{
    static const std::vector<double> grid = [] {
        std::vector<double> hz;
        for (int k = 0;; ++k) {
            const double f = kLowestHz * std::pow(10.0, static_cast<double>(k) / kPointsPerDecade);
            if (f >= kHighestHz)
                break;
            hz.push_back(f);
        }
        return hz;
    }();
    return grid;
}

OutputKey outputKey(const ParameterImage &image, int ch)
{
    OutputKey key{};
    size_t at = 0;
    putU16(key, at, image.totalVol());
    putU16(key, at, image.chVol(ch));
    key[at++] = image.chMute(ch);
    putU16(key, at, image.chDelay(ch));
    key[at++] = image.chPhase(ch);
    key[at++] = image.eqBypass(ch);
    for (int band = 0; band < kBands; ++band) {
        putU16(key, at, image.eqFreq(ch, band));
        putU16(key, at, image.eqGain(ch, band));
        key[at++] = image.eqQ(ch, band);
    }
    putU16(key, at, image.hpfFreq(ch));
    key[at++] = image.hpfSlope(ch);
    key[at++] = image.hpfOff(ch);
    key[at++] = image.hpfType(ch);
    putU16(key, at, image.lpfFreq(ch));
    key[at++] = image.lpfSlope(ch);
    key[at++] = image.lpfOff(ch);
    key[at++] = image.lpfType(ch);
    return key;
}

// H = gain * prod(B_k / A_k) * exp(-j w tau). For a polynomial P(e^-jw) = sum p_k e^-jkw,
// dP/dw = -j sum k p_k e^-jkw, so each section adds -j (B'/B - A'/A) to d ln H / dw.
ComplexCurve outputResponse(const ParameterImage &image, int ch, const std::vector<double> &hz)
{
    ComplexCurve out;
    out.value.assign(hz.size(), 0.0);
    out.slope.assign(hz.size(), 0.0);
    if (image.chMute(ch) != 0)
        return out;
    const std::vector<Biquad> sections = sectionsOf(image, ch);
    const double gain = std::pow(10.0, (volumeDb(image.chVol(ch)) + volumeDb(image.totalVol())) / 20) *
                        (image.chPhase(ch) != 0 ? -1 : 1);
    const double tau = image.chDelay(ch) * kDelayStepSeconds;
    for (size_t i = 0; i < hz.size(); ++i) {
        const double omega = 2 * kPi * hz[i];
        const std::complex<double> z1 = std::polar(1.0, -omega / kSampleRate);
        const std::complex<double> z2 = z1 * z1;
        std::complex<double> h = 1;
        std::complex<double> logSlope = 0;  // d ln H / dw per sample
        for (const Biquad &b : sections) {
            const std::complex<double> num = b.b0 + b.b1 * z1 + b.b2 * z2;
            const std::complex<double> den = 1.0 + b.a1 * z1 + b.a2 * z2;
            const std::complex<double> numRamp = b.b1 * z1 + 2 * b.b2 * z2;
            const std::complex<double> denRamp = b.a1 * z1 + 2 * b.a2 * z2;
            h = h * divide(num, den);
            logSlope += divide(numRamp, num) - divide(denRamp, den);
        }
        const std::complex<double> value = gain * h * std::polar(1.0, -omega * tau);
        out.value[i] = value;
        // d ln H / d(rad/s) = -j (sum / fs + tau)
        out.slope[i] = value * std::complex<double>(0, -1) * (logSlope / kSampleRate + tau);
    }
    return out;
}

ComplexCurve sumOf(const std::vector<const ComplexCurve *> &curves)
{
    ComplexCurve out;
    if (curves.empty())
        return out;
    out.value.assign(curves.front()->size(), 0.0);
    out.slope.assign(curves.front()->size(), 0.0);
    for (const ComplexCurve *c : curves) {
        for (size_t i = 0; i < out.size() && i < c->size(); ++i) {
            out.value[i] += c->value[i];
            out.slope[i] += c->slope[i];
        }
    }
    return out;
}

std::vector<double> magnitudeDb(const ComplexCurve &curve)
{
    std::vector<double> out(curve.size());
    for (size_t i = 0; i < curve.size(); ++i) {
        const double m = std::abs(curve.value[i]);
        out[i] = m > 0 ? std::max(kFloorDb, 20 * std::log10(m)) : kFloorDb;
    }
    return out;
}

std::vector<double> phaseDegrees(const ComplexCurve &curve)
{
    std::vector<double> out(curve.size());
    for (size_t i = 0; i < curve.size(); ++i) {
        double d = std::arg(curve.value[i]) * 180 / kPi;
        if (d <= -180)
            d += 360;
        out[i] = d;
    }
    return out;
}

// Between two grid points a long delay turns the phase by more than half a turn, so the
// step is predicted from the group delay at both ends and only the rest is unwrapped.
std::vector<double> unwrappedPhaseDegrees(const ComplexCurve &curve, const std::vector<double> &hz)
{
    std::vector<double> out = phaseDegrees(curve);
    const std::vector<double> delay = groupDelayMs(curve);
    for (size_t i = 1; i < out.size() && i < hz.size(); ++i) {
        const double predicted = -(delay[i - 1] + delay[i]) / 2000 * 360 * (hz[i] - hz[i - 1]);
        const double rest = std::remainder(out[i] - (out[i - 1] + predicted), 360.0);
        out[i] = out[i - 1] + predicted + rest;
    }
    return out;
}

std::vector<double> groupDelayMs(const ComplexCurve &curve)
{
    std::vector<double> out(curve.size());
    for (size_t i = 0; i < curve.size(); ++i) {
        const std::complex<double> v = curve.value[i];
        out[i] = std::abs(v) > 0 ? -(curve.slope[i] / v).imag() * 1000 : 0;
    }
    return out;
}

bool OutputSet::update(const ParameterImage &image)
{
    bool changed = false;
    for (int ch = 0; ch < kChannels; ++ch) {
        const OutputKey key = outputKey(image, ch);
        const size_t c = static_cast<size_t>(ch);
        if (valid_ && key == keys_[c])
            continue;
        keys_[c] = key;
        curves_[c] = outputResponse(image, ch, analysisGrid());
        ++revisions_[c];
        changed = true;
    }
    valid_ = true;
    return changed;
}

}  // namespace korv::analysis
