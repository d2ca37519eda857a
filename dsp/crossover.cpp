#include "dsp/crossover.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>

namespace korv::dsp {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kMaxOrder = 8;

// Reverse Bessel polynomials theta_n(s), coefficients from s^0 up to s^n, as tabulated
// (Abramowitz & Stegun; Bessel polynomial tables): theta_n(s) = sum a_k s^k.
const std::array<std::array<double, kMaxOrder + 1>, kMaxOrder + 1> kBesselTable = {{
    {{1}},
    {{1, 1}},
    {{3, 3, 1}},
    {{15, 15, 6, 1}},
    {{105, 105, 45, 10, 1}},
    {{945, 945, 420, 105, 15, 1}},
    {{10395, 10395, 4725, 1260, 210, 21, 1}},
    {{135135, 135135, 62370, 17325, 3150, 378, 28, 1}},
    {{2027025, 2027025, 945945, 270270, 51975, 6930, 630, 36, 1}},
}};

// Roots of a monic polynomial (coefficients from s^0, leading 1) by Durand-Kerner.
std::vector<std::complex<double>> roots(const std::array<double, kMaxOrder + 1> &a, int n)
{
    std::vector<std::complex<double>> z(static_cast<size_t>(n));
    const std::complex<double> seed(0.4, 0.9);
    for (int i = 0; i < n; ++i)
        z[static_cast<size_t>(i)] = std::pow(seed, i) * std::pow(a[0], 1.0 / n);
    for (int iteration = 0; iteration < 500; ++iteration) {
        double change = 0;
        for (int i = 0; i < n; ++i) {
            const std::complex<double> x = z[static_cast<size_t>(i)];
            std::complex<double> p = 1;
            for (int k = n - 1; k >= 0; --k)
                p = p * x + a[static_cast<size_t>(k)];
            std::complex<double> d = 1;
            for (int j = 0; j < n; ++j)
                if (j != i)
                    d *= x - z[static_cast<size_t>(j)];
            const std::complex<double> step = p / d;
            z[static_cast<size_t>(i)] -= step;
            change = std::max(change, std::abs(step) / std::max(1.0, std::abs(x)));
        }
        if (change < 1e-15)
            break;
    }
    return z;
}

// Sections from poles in the left half plane: one per conjugate pair, one per real pole.
std::vector<PrototypeSection> sectionsOf(const std::vector<std::complex<double>> &poles)
{
    std::vector<PrototypeSection> sections;
    for (const std::complex<double> &p : poles) {
        if (std::abs(p.imag()) < 1e-9 * std::abs(p))
            sections.push_back({-p.real(), 0});
        else if (p.imag() > 0)
            sections.push_back({std::abs(p), std::abs(p) / (-2 * p.real())});
    }
    return sections;
}

std::vector<PrototypeSection> butterworth(int order)
{
    std::vector<std::complex<double>> poles;
    for (int k = 1; k <= order; ++k)
        poles.push_back(std::polar(1.0, kPi * (2 * k + order - 1) / (2 * order)));
    return sectionsOf(poles);
}

// The delay-normalised poles divided by a0^(1/n): the highest power of the scaled
// polynomial then carries the same coefficient as the Butterworth's.
std::vector<PrototypeSection> bessel(int order)
{
    const auto &a = kBesselTable[static_cast<size_t>(order)];
    std::vector<std::complex<double>> poles = roots(a, order);
    const double scale = std::pow(a[0], 1.0 / order);
    for (std::complex<double> &p : poles)
        p /= scale;
    return sectionsOf(poles);
}

// Bilinear transform of one normalised section with s' = (1 - z^-1) / (1 + z^-1) and the
// corner at w = omega * tan(pi fc / fs).
Biquad bilinear(Pass pass, const PrototypeSection &section, double k)
{
    // A high-pass section is the low-pass one with s -> 1/s: same Q, omega -> 1/omega.
    const double w = (pass == Pass::LowPass ? section.omega : 1 / section.omega) * k;
    Biquad b;
    if (section.q == 0) {
        const double a0 = 1 + w;
        b.a1 = (w - 1) / a0;
        if (pass == Pass::LowPass) {
            b.b0 = w / a0;
            b.b1 = w / a0;
        } else {
            b.b0 = 1 / a0;
            b.b1 = -1 / a0;
        }
        return b;
    }
    const double a0 = 1 + w / section.q + w * w;
    b.a1 = (2 * w * w - 2) / a0;
    b.a2 = (1 - w / section.q + w * w) / a0;
    const double g = pass == Pass::LowPass ? w * w / a0 : 1 / a0;
    b.b0 = g;
    b.b1 = pass == Pass::LowPass ? 2 * g : -2 * g;
    b.b2 = g;
    return b;
}

}  // namespace

std::vector<PrototypeSection> prototypeSections(Family family, int order)
{
    order = std::clamp(order, 1, kMaxOrder);
    // Poles are found once per family and order.
    static const auto table = [] {
        std::array<std::array<std::vector<PrototypeSection>, kMaxOrder + 1>, 2> t;
        for (int n = 1; n <= kMaxOrder; ++n) {
            t[0][static_cast<size_t>(n)] = butterworth(n);
            t[1][static_cast<size_t>(n)] = bessel(n);
        }
        return t;
    }();
    switch (family) {
    case Family::Bessel:
        return table[1][static_cast<size_t>(order)];
    case Family::LinkwitzRiley:
        if (order % 2 == 0) {
            std::vector<PrototypeSection> half = table[0][static_cast<size_t>(order / 2)];
            std::vector<PrototypeSection> squared = half;
            squared.insert(squared.end(), half.begin(), half.end());
            return squared;
        }
        return table[0][static_cast<size_t>(order)];
    case Family::Butterworth:
    default:
        return table[0][static_cast<size_t>(order)];
    }
}

std::vector<Biquad> crossoverBiquads(Pass pass, Family family, int order, double cornerHz, double sampleRate)
{
    const double k = std::tan(kPi * std::min(cornerHz, 0.49 * sampleRate) / sampleRate);
    std::vector<Biquad> out;
    for (const PrototypeSection &s : prototypeSections(family, order))
        out.push_back(bilinear(pass, s, k));
    return out;
}

}  // namespace korv::dsp
