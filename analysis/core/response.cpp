/*
 * Computes the six outputs' complex responses on a shared logarithmic grid and derives level,
 * phase and group delay from them. Each ComplexCurve carries the value and its slope with respect
 * to w. outputResponse applies volume, polarity and delay to both, and groupDelayMs and
 * unwrappedPhaseDegrees read the delay from that slope. OutputSet::update recomputes only the
 * outputs whose key changed, then scales them by the master gain.
 */
#include "analysis/core/response.h"

#include <cmath>
#include <optional>

namespace korv::analysis {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDelayStepSeconds = 0.03e-3;

double volumeDb(uint16_t code)
{
    // Codes step by 0.1 dB from -60 dB: code 0 is -60 dB, 550 is -5 dB and 600 is 0 dB.
    return code / 10.0 - 60;
}

void putU16(OutputKey &key, size_t &at, uint16_t v)
{
    key[at++] = static_cast<uint8_t>(v & 0xff);
    key[at++] = static_cast<uint8_t>(v >> 8);
}

}  // namespace

const std::vector<double> &analysisGrid()
{
    static const std::vector<double> grid = [] {
        std::vector<double> hz;
        for (int k = 0;; ++k) {
            // Each point is computed from k, so rounding does not build up from step to step; k
            // runs from 0 to 676, giving 677 points with the last near 23988 Hz.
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
    // Bytes 0 and 1 hold the master volume, which OutputSet::update blanks. The writes below fill
    // exactly kOutputKeySize bytes: 9, then 5 per band, then 10.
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

// H = gain * F * exp(-j w tau) for the filters F, so dH/dw = gain * exp(-j w tau) * (F' - j tau F).
ComplexCurve outputResponse(const ParameterImage &image, int ch, const std::vector<double> &hz)
{
    // A muted output is all zeros in both value and slope, which the derived views read as
    // kFloorDb, phase 0 and delay 0.
    if (image.chMute(ch) != 0) {
        ComplexCurve out;
        out.value.assign(hz.size(), 0.0);
        out.slope.assign(hz.size(), 0.0);
        return out;
    }
    ComplexCurve out = dsp::sectionsResponse(dsp::outputSections(image, ch, dsp::playedParts(image, ch)), hz);
    // Example: channel code 550 with master code 600 gives -5 dB, a gain of about 0.562, negated
    // when the polarity is inverted.
    const double gain = std::pow(10.0, (volumeDb(image.chVol(ch)) + volumeDb(image.totalVol())) / 20) *
                        (image.chPhase(ch) != 0 ? -1 : 1);
    const double tau = image.chDelay(ch) * kDelayStepSeconds;
    for (size_t i = 0; i < hz.size(); ++i) {
        const std::complex<double> shift = gain * std::polar(1.0, -2 * kPi * hz[i] * tau);
        // The slope is updated before the value because it needs the value before the shift.
        out.slope[i] = shift * (out.slope[i] - std::complex<double>(0, tau) * out.value[i]);
        out.value[i] *= shift;
    }
    return out;
}

ComplexCurve sumOf(const std::vector<const ComplexCurve *> &curves)
{
    ComplexCurve out;
    if (curves.empty())
        return out;
    // The first curve sets the length. A shorter curve adds only its own points, and an empty list
    // gives an empty curve.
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
        // std::arg can return exactly -180 degrees; that case is moved to 180 so the range stays
        // (-180, 180].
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
        // The average delay in ms is turned into seconds and multiplied by the step in Hz to give
        // turns, then by 360 to give degrees. For example, 3 ms near 20 kHz, where one grid step
        // is about 232 Hz, predicts about -250 degrees.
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
        // -Im(H'/H) is the group delay in seconds: a pure delay tau gives H' = -j tau H, and so a
        // delay of tau.
        out[i] = std::abs(v) > 0 ? -(curve.slope[i] / v).imag() * 1000 : 0;
    }
    return out;
}

bool OutputSet::update(const ParameterImage &image)
{
    // The master volume scales every output by one gain, so a master-volume drag rescales
    // the six curves instead of recomputing their filters.
    const uint16_t master = image.totalVol();
    // The gain is (code - 600) / 10 dB: master code 500 gives -10 dB, a gain of about 0.316.
    const double masterGain = std::pow(10.0, (volumeDb(master) - volumeDb(kUnityMasterVolume)) / 20);
    std::optional<ParameterImage> atUnity;
    bool changed = false;
    for (int ch = 0; ch < kChannels; ++ch) {
        OutputKey key = outputKey(image, ch);
        key[0] = key[1] = 0;  // the master volume's bytes
        const size_t c = static_cast<size_t>(ch);
        const bool reshaped = !valid_ || key != keys_[c];
        if (reshaped) {
            if (!atUnity) {
                atUnity = image;
                atUnity->setTotalVol(kUnityMasterVolume);
            }
            keys_[c] = key;
            unity_[c] = outputResponse(*atUnity, ch, analysisGrid());
        }
        if (!reshaped && master == master_)
            continue;
        ComplexCurve &curve = curves_[c];
        curve = unity_[c];
        for (size_t i = 0; i < curve.size(); ++i) {
            // A real, positive gain scales value and slope alike, so phase and group delay are
            // left unchanged.
            curve.value[i] *= masterGain;
            curve.slope[i] *= masterGain;
        }
        ++revisions_[c];
        changed = true;
    }
    master_ = master;
    // valid_ starts false, so the first update recomputes every output whatever master_ holds.
    valid_ = true;
    return changed;
}

}  // namespace korv::analysis
