/*
 * Turns a band's stored codes into the processor's peaking biquad. The stored Q is converted to
 * the cookbook Q through a gain-dependent narrowing factor. The two Q helpers undo each other at
 * the same gain code.
 */
#include "dsp/band.h"

#include <cmath>
#include <cstdlib>

namespace korv::dsp {

namespace {

constexpr double kPi = 3.14159265358979323846;

// 10^(|G| / 40): how much narrower the band is than a cookbook peak of the stored Q, halved.
double narrowing(uint16_t gainCode)
{
    // gainCode - 120 is done in int, so codes below 120 do not wrap. Example: code 160 (+4 dB)
    // gives 40 / 400 = 0.1, a factor of about 1.26.
    return std::pow(10.0, std::abs(gainCode - 120) / 400.0);
}

}  // namespace

double bandCookbookQ(uint8_t qCode, uint16_t gainCode)
{
    return 2 * (qCode / 10.0) / narrowing(gainCode);
}

double bandQForCookbookQ(double cookbookQ, uint16_t gainCode)
{
    return cookbookQ * narrowing(gainCode) / 2;
}

Biquad processorBand(double freqHz, uint16_t gainCode, uint8_t qCode)
{
    Biquad b;
    if (qCode == 0)
        return b;
    // Unlike narrowing(), the sign is kept here, so a stays below 1 for a cut and above 1 for a
    // boost.
    const double a = std::pow(10.0, (gainCode - 120) / 400.0);
    const double w0 = 2 * kPi * freqHz / kSampleRate;
    const double alpha = std::sin(w0) / (2 * bandCookbookQ(qCode, gainCode));
    const double a0 = 1 + alpha / a;
    b.b0 = (1 + alpha * a) / a0;
    b.b1 = -2 * std::cos(w0) / a0;
    b.b2 = (1 - alpha * a) / a0;
    // A peaking section has equal z^-1 terms above and below.
    b.a1 = b.b1;
    b.a2 = (1 - alpha / a) / a0;
    return b;
}

}  // namespace korv::dsp
