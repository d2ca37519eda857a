#include "curve/core/responsemath.h"

#include <cmath>
#include <limits>

namespace korv {

namespace {

constexpr double kLnGridStart = 2.995732273553991;           // ln 20
constexpr double kLnGridStep = 0.054391773850253046;         // ln(1000) / 127
constexpr double kCurveOmegaPerHz = 0.00013083333333333333;  // 6.28 / 48000
constexpr double kBandOmegaPerHz = 0.0001308997;             // 2 pi / 48000 as the band design stores it
constexpr double kLog10Of20 = 1.3010299956639813;
constexpr double kGridStepsPerDecade = 42.333333333333336;
constexpr double kMarkerPixelsPerStep = 8.28125;
constexpr double kLn10 = 2.302585092994046;
constexpr int kCurveZeroY = 144;
constexpr int kCurveLeft = 36;
constexpr int kLineTop = 50;
constexpr int kLineBottom = 238;
constexpr int kCrossoverMarkerTop = 148;

// One second-order section with a0 = 1.
struct EqSection {
    double b0;
    double b1;
    double b2;
    double a1;
    double a2;
};

// Rise at both ends of every equaliser curve: bands of +0.1 dB, Q 1.0 at 20 kHz and 20 Hz.
constexpr EqSection kFixedSections[2] = {
    {1.0012866057871959, 1.5396008624416686, 0.7764912137337805, 1.5396008624416686, 0.7777778195209764},
    {1.0000075737697713, -1.99868501126379, 0.9986842868997672, -1.99868501126379, 0.9986918606695385},
};

// Truncation toward zero; a frequency of 0 in a device image must not make the conversion undefined.
int truncToInt(double v)
{
    if (std::isnan(v) || v <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    if (v >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return static_cast<int>(v);
}

// The squared magnitude of a section, with c1 = cos w and c2 = cos 2w.
double sectionSquaredMagnitude(const EqSection &s, double c1, double c2)
{
    const double n =
        s.b0 * s.b0 + s.b1 * s.b1 + s.b2 * s.b2 + 2 * s.b0 * s.b1 * c1 + 2 * s.b1 * s.b2 * c1 + 2 * s.b0 * s.b2 * c2;
    const double d = 1 + s.a1 * s.a1 + s.a2 * s.a2 + 2 * s.a1 * c1 + 2 * s.a1 * s.a2 * c1 + 2 * s.a2 * c2;
    return n / d;
}

double sectionResponse(const EqSection &s, double c1, double c2)
{
    const double m = sectionSquaredMagnitude(s, c1, c2);
    if (m == 0)
        return 0;
    return 47 * std::log(m) / kLn10;
}

// Mean of a pass-through and an all-pass weighted by A: flat at gain code 120, gain A at the centre.
EqSection designEqSection(double freq, uint16_t gainCode, uint8_t qCode)
{
    const double gainDb = (gainCode - 120) / 10.0;
    const double a = std::pow(10.0, gainDb / 20);
    const double w0 = freq * kBandOmegaPerHz;
    const double cw = std::cos(w0);
    const double sw = std::sin(w0);
    const double q = qCode / 10.0;
    // Cuts narrow the all-pass by A so that a cut mirrors the boost of the same size.
    const double x = a >= 1 ? 4 * q : 4 * q * a;
    const double r = (x - sw) / (x + sw);

    EqSection s;
    s.b0 = ((1 + r) + a * (1 - r)) / 2;
    s.b1 = -cw * (1 + r);
    s.b2 = ((1 + r) - a * (1 - r)) / 2;
    s.a1 = s.b1;
    s.a2 = r;
    return s;
}

using EqSections = std::array<EqSection, kBands + 2>;

EqSections eqSections(const ParameterImage &image, int c)
{
    EqSections sections;
    for (int k = 0; k < kBands; ++k)
        sections[static_cast<size_t>(k)] = designEqSection(image.eqFreq(c, k), image.eqGain(c, k), image.eqQ(c, k));
    sections[kBands] = kFixedSections[0];
    sections[kBands + 1] = kFixedSections[1];
    return sections;
}

// The equaliser's contribution at frequency f, in curve units (4.7 per dB).
double eqCurveUnits(const EqSections &sections, double f)
{
    const double c1 = std::cos(f * kCurveOmegaPerHz);
    const double c2 = std::cos(f * 0.00026166666666666667);
    double sum = 0;
    for (const EqSection &s : sections)
        sum += sectionResponse(s, c1, c2);
    return sum;
}

// A crossover's magnitude at r = fc / f (high-pass) or f / fc (low-pass), order n.
double crossoverMagnitude(uint8_t type, int n, double r)
{
    if (type == 0 || n == 1)
        return 1 / std::sqrt(1 + std::pow(r, 2 * n));
    if (type == 1)
        return 1 / (1 + std::pow(r, n));
    return (2 * n - 1) / (std::pow(r, n) + 2 * n - 1);
}

}  // namespace

int FrequencyToX(double f)
{
    double v = (std::log10(f) - kLog10Of20) * kGridStepsPerDecade * kMarkerPixelsPerStep;
    if (f == 20000)
        v = v - 1;
    return truncToInt(v + kCurveLeft);
}

int XToFrequency(int x)
{
    double m = std::pow(10.0, (x - kCurveLeft) / kMarkerPixelsPerStep / kGridStepsPerDecade + kLog10Of20);
    if (m >= 19995)
        m = m + 5;
    if (m >= 20000)
        return 20000;
    if (m < 20)
        return 20;
    return truncToInt(m);
}

int GainToY(uint16_t g)
{
    return truncToInt(kCurveZeroY - ((g - 120) / 10.0) / 0.2127);
}

int YToGainCode(int y)
{
    const double v = (kCurveZeroY - y) * 0.2123 * 10 + 120;
    if (v > 240)
        return 240;
    if (v < 0)
        return 0;
    return truncToInt(v);
}

QRect bandMarkerRect(uint16_t freq, uint16_t gain)
{
    return QRect(FrequencyToX(freq), GainToY(gain) - 5, 11, 11);
}

QRect bandLabelRect(uint16_t freq, uint16_t gain)
{
    const QRect marker = bandMarkerRect(freq, gain);
    return QRect(marker.left(), marker.top() - 15, 18, 18);
}

ResponseCurves::ResponseCurves()
{
    InitResponseCurves();
}

void ResponseCurves::InitResponseCurves()
{
    for (int i = 0; i < kGridPoints; ++i) {
        const double f = std::exp(kLnGridStart + i * kLnGridStep);
        GridFrequency[static_cast<size_t>(i)] = f;
        GridOmega[static_cast<size_t>(i)] = f * 6.28 / 48000;
    }
    for (int c = 0; c < kChannels; ++c) {
        const auto ch = static_cast<size_t>(c);
        EqCurve[ch].fill(0);
        HighPassCurve[ch].fill(0);
        LowPassCurve[ch].fill(0);
        for (int i = 0; i < kGridPoints; ++i)
            CurvePoints[ch][static_cast<size_t>(i)] = QPoint(i * 1060 / 127 + kCurveLeft, kCurveZeroY);
    }
    HighPassLine = QLine(66, kLineTop, 66, kLineBottom);
    LowPassLine = QLine(666, kLineTop, 666, kLineBottom);
}

void ResponseCurves::ComputeEqCurve(const ParameterImage &image, int c)
{
    // The coefficients are rebuilt on every call; only this computation reads them.
    const EqSections sections = eqSections(image, c);
    Table &curve = EqCurve[static_cast<size_t>(c)];
    for (int i = 0; i < kGridPoints; ++i)
        curve[static_cast<size_t>(i)] = eqCurveUnits(sections, GridFrequency[static_cast<size_t>(i)]);
}

std::vector<double> eqResponseDb(const ParameterImage &image, int c, const std::vector<double> &f)
{
    // Bands at 0 dB are flat to the last digits; leaving them out changes nothing visible.
    const EqSections all = eqSections(image, c);
    std::vector<EqSection> sections;
    for (int k = 0; k < kBands + 2; ++k)
        if (k >= kBands || image.eqGain(c, k) != 120)
            sections.push_back(all[static_cast<size_t>(k)]);
    std::vector<double> out;
    out.reserve(f.size());
    // The curve's sum of the sections' logarithms, as one logarithm of their product: the
    // figures callers need are finer than the grid, and this is 33 times fewer logarithms.
    for (double hz : f) {
        const double c1 = std::cos(hz * kCurveOmegaPerHz);
        const double c2 = std::cos(hz * 0.00026166666666666667);
        double m = 1;
        for (const EqSection &s : sections) {
            const double sm = sectionSquaredMagnitude(s, c1, c2);
            if (sm != 0)
                m *= sm;
        }
        out.push_back(10 * std::log10(m));
    }
    return out;
}

double crossoverResponseDb(uint16_t freq, uint8_t slope, uint8_t off, uint8_t type, bool highPass, double f)
{
    if (off != 0 || type > 2)
        return 0;
    return 20 * std::log10(crossoverMagnitude(type, slope + 1, highPass ? freq / f : f / freq));
}

CrossoverGeometry ResponseCurves::ComputeHighPassCurve(const ParameterImage &image, int c)
{
    return computeCrossover(Pass::High, image.hpfFreq(c), image.hpfSlope(c), image.hpfOff(c), image.hpfType(c),
                            HighPassCurve[static_cast<size_t>(c)], HighPassLine);
}

CrossoverGeometry ResponseCurves::ComputeLowPassCurve(const ParameterImage &image, int c)
{
    return computeCrossover(Pass::Low, image.lpfFreq(c), image.lpfSlope(c), image.lpfOff(c), image.lpfType(c),
                            LowPassCurve[static_cast<size_t>(c)], LowPassLine);
}

void ResponseCurves::ComputeChannelCurve(const ParameterImage &image, int c)
{
    const auto ch = static_cast<size_t>(c);
    QLine unusedLine;
    ComputeEqCurve(image, c);
    computeCrossover(Pass::High, image.hpfFreq(c), image.hpfSlope(c), image.hpfOff(c), image.hpfType(c),
                     HighPassCurve[ch], unusedLine);
    computeCrossover(Pass::Low, image.lpfFreq(c), image.lpfSlope(c), image.lpfOff(c), image.lpfType(c),
                     LowPassCurve[ch], unusedLine);
    UpdateCurvePoints(c);
}

CrossoverGeometry ResponseCurves::computeCrossover(Pass pass, uint16_t freq, uint8_t slope, uint8_t off, uint8_t type,
                                                   Table &out, QLine &line) const
{
    const int x = FrequencyToX(freq);
    const CrossoverGeometry geometry{x, kCrossoverMarkerTop, x + 4};
    line.setLine(geometry.lineX, line.y1(), geometry.lineX, line.y2());

    if (off != 0) {
        out.fill(0);
        return geometry;
    }
    if (type > 2)
        return geometry;

    const double wc = freq * kCurveOmegaPerHz;
    const int n = slope + 1;
    // Low-pass Linkwitz and Bessel magnitudes are held in single precision, so their deep stop
    // bands differ in the last digits from the mirrored high-pass ones.
    const bool singlePrecision = pass == Pass::Low && type != 0;
    for (int i = 0; i < kGridPoints; ++i) {
        const double w = GridOmega[static_cast<size_t>(i)];
        const double r = pass == Pass::High ? wc / w : w / wc;
        const double h = crossoverMagnitude(type, n, r);

        if (singlePrecision) {
            const float mag = static_cast<float>(h);
            const float lg = static_cast<float>(std::log10(static_cast<double>(mag)));
            out[static_cast<size_t>(i)] = 20 * static_cast<double>(lg) * 4;
        } else {
            out[static_cast<size_t>(i)] = 20 * std::log10(h) * 4;
        }
    }
    return geometry;
}

ResponseCurves::Table ResponseCurves::responseDb(int c, bool eqBypassed) const
{
    const auto ch = static_cast<size_t>(c);
    Table db{};
    for (size_t i = 0; i < db.size(); ++i) {
        const double eq = eqBypassed ? 0 : EqCurve[ch][i] / kEqPixelsPerDb;
        db[i] = eq + (HighPassCurve[ch][i] + LowPassCurve[ch][i]) / kCrossoverPixelsPerDb;
    }
    return db;
}

void ResponseCurves::UpdateCurvePoints(int c)
{
    const auto ch = static_cast<size_t>(c);
    for (int i = 0; i < kGridPoints; ++i) {
        const auto k = static_cast<size_t>(i);
        const double sum = HighPassCurve[ch][k] + LowPassCurve[ch][k] + EqCurve[ch][k];
        CurvePoints[ch][k].setY(truncToInt(kCurveZeroY - sum));
    }
}

}  // namespace korv
