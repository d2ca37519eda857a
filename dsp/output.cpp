/*
 * Builds one output's filter cascade from the parameter image and evaluates it. playedParts
 * chooses which parts count, and outputSections collects the band and crossover biquads.
 * sectionsResponse multiplies their responses at each frequency and carries the derivative
 * alongside. outputFiltersDb reduces the magnitude to dB. Every section is evaluated at
 * kSampleRate.
 */
#include "dsp/output.h"

#include <cmath>

#include "dsp/band.h"
#include "dsp/crossover.h"

namespace korv::dsp {

namespace {

constexpr double kPi = 3.14159265358979323846;

// a / b for finite values, without the library's care for infinities and NaN.
std::complex<double> divide(std::complex<double> a, std::complex<double> b)
{
    const double n = std::norm(b);
    // Both parts are divided by |b|^2. A zero b makes them non-finite.
    return {(a.real() * b.real() + a.imag() * b.imag()) / n, (a.imag() * b.real() - a.real() * b.imag()) / n};
}

void addCrossover(std::vector<Biquad> &sections, Pass pass, uint16_t hz, uint8_t slope, uint8_t off, uint8_t type)
{
    // A switched-off filter adds no sections.
    if (off != 0)
        return;
    // Code 1 picks Linkwitz-Riley and code 2 Bessel. Any other code, 0 included, gives
    // Butterworth.
    const Family family = type == 1 ? Family::LinkwitzRiley : type == 2 ? Family::Bessel : Family::Butterworth;
    // Example orders: slope code 0 gives order 1 and code 7 gives order 8. A code of 9 wraps to
    // order 2.
    for (const Biquad &b : crossoverBiquads(pass, family, slope % 8 + 1, hz, kSampleRate))
        sections.push_back(b);
}

}  // namespace

OutputParts playedParts(const ParameterImage &image, int ch)
{
    OutputParts parts;
    // A bypass code of 0 means the equaliser is playing.
    parts.bands = image.eqBypass(ch) == 0;
    return parts;
}

std::vector<Biquad> outputSections(const ParameterImage &image, int ch, const OutputParts &parts)
{
    std::vector<Biquad> sections;
    if (parts.bands) {
        for (int band = 0; band < kBands; ++band) {
            // At gain code 120 the band is exactly flat, so it is skipped. A Q code of 0 would
            // also play flat.
            if (image.eqGain(ch, band) == 120 || image.eqQ(ch, band) == 0)
                continue;
            sections.push_back(processorBand(image.eqFreq(ch, band), image.eqGain(ch, band), image.eqQ(ch, band)));
        }
    }
    if (parts.highPass)
        addCrossover(sections, Pass::HighPass, image.hpfFreq(ch), image.hpfSlope(ch), image.hpfOff(ch),
                     image.hpfType(ch));
    if (parts.lowPass)
        addCrossover(sections, Pass::LowPass, image.lpfFreq(ch), image.lpfSlope(ch), image.lpfOff(ch),
                     image.lpfType(ch));
    return sections;
}

// H = prod(B_k / A_k). For a polynomial P(e^-jw) = sum p_k e^-jkw, dP/dw = -j sum k p_k
// e^-jkw, so each section adds -j (B'/B - A'/A) to d ln H / dw.
ComplexCurve sectionsResponse(const std::vector<Biquad> &sections, const std::vector<double> &hz)
{
    ComplexCurve out;
    out.value.resize(hz.size());
    out.slope.resize(hz.size());
    for (size_t i = 0; i < hz.size(); ++i) {
        // z1 = e^-jw with w = 2 pi f / fs. Example: 12 kHz gives w = pi/2 and z1 = -j.
        const std::complex<double> z1 = std::polar(1.0, -2 * kPi * hz[i] / kSampleRate);
        const std::complex<double> z2 = z1 * z1;
        std::complex<double> h = 1;
        std::complex<double> logSlope = 0;  // d ln H / dw per sample
        for (const Biquad &b : sections) {
            const std::complex<double> num = b.b0 + b.b1 * z1 + b.b2 * z2;
            const std::complex<double> den = 1.0 + b.a1 * z1 + b.a2 * z2;
            // The ramps are sum k p_k z^-k, so ramp / poly times -j is P'/P along w.
            const std::complex<double> numRamp = b.b1 * z1 + 2 * b.b2 * z2;
            const std::complex<double> denRamp = b.a1 * z1 + 2 * b.a2 * z2;
            h = h * divide(num, den);
            logSlope += divide(numRamp, num) - divide(denRamp, den);
        }
        out.value[i] = h;
        // d ln H / d(rad/s) = -j sum / fs
        out.slope[i] = h * std::complex<double>(0, -1) * (logSlope / kSampleRate);
    }
    return out;
}

std::vector<double> outputFiltersDb(const ParameterImage &image, int ch, const OutputParts &parts,
                                    const std::vector<double> &hz)
{
    const ComplexCurve curve = sectionsResponse(outputSections(image, ch, parts), hz);
    std::vector<double> db(curve.size());
    for (size_t i = 0; i < curve.size(); ++i)
        db[i] = 20 * std::log10(std::abs(curve.value[i]));
    return db;
}

}  // namespace korv::dsp
