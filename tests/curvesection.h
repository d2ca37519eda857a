#pragma once

#include <cmath>

namespace korv::test {

// One band of the main curve's equaliser maths (its section from frequency, gain code and
// Q code: X = 4Q, or 4QA for a cut, R = (X - sin w0) / (X + sin w0), the mean of a
// pass-through and an all-pass weighted by A), designed and evaluated at the exact
// 2 pi / 48000 instead of the drawing's constants. Its level in dB at f.
inline double curveSectionDb(double centreHz, int gainCode, int qCode, double f)
{
    const double pi = 3.14159265358979323846;
    const double a = std::pow(10.0, (gainCode - 120) / 10.0 / 20);
    const double w0 = 2 * pi * centreHz / 48000;
    const double sw = std::sin(w0);
    const double q = qCode / 10.0;
    const double x = a >= 1 ? 4 * q : 4 * q * a;
    const double r = (x - sw) / (x + sw);
    const double b0 = ((1 + r) + a * (1 - r)) / 2;
    const double b1 = -std::cos(w0) * (1 + r);
    const double b2 = ((1 + r) - a * (1 - r)) / 2;
    const double a1 = b1;
    const double a2 = r;
    const double c1 = std::cos(2 * pi * f / 48000);
    const double c2 = std::cos(4 * pi * f / 48000);
    const double n = b0 * b0 + b1 * b1 + b2 * b2 + 2 * b0 * b1 * c1 + 2 * b1 * b2 * c1 + 2 * b0 * b2 * c2;
    const double d = 1 + a1 * a1 + a2 * a2 + 2 * a1 * c1 + 2 * a1 * a2 * c1 + 2 * a2 * c2;
    return 10 * std::log10(n / d);
}

}  // namespace korv::test
