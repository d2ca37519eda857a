/*
 * Checks the analysis layer's per-output complex responses against closed-form answers. Each test
 * starts from a default `ParameterImage`, sets a few fields on one channel, and asks
 * `outputResponse` for the curve over `analysisGrid` or over a few chosen frequencies. Expected
 * curves are analog prototypes (peaking band, Butterworth, Linkwitz-Riley, Bessel, pure delay)
 * mapped through the prewarped bilinear transform by `warped`. `compareAtEveryPoint` checks level,
 * phase and group delay together. Later tests cover sums of outputs (`sumOf`), phase unwrapping,
 * and whether the `OutputSet` cache recomputes only the outputs whose settings changed.
 */
#include <QRandomGenerator>
#include <QtTest>

#include <array>
#include <cmath>
#include <complex>
#include <functional>

#include "analysis/core/response.h"
#include "model/parameterimage.h"
#include "tests/curvesection.h"
#include "tests/imagefields.h"

using namespace korv;
using namespace korv::analysis;
using korv::test::setCrossover;

namespace {

using Complex = std::complex<double>;
constexpr double kPi = 3.14159265358979323846;
// The sample rate the expected curves assume; `outputResponse` is checked against this mapping, so
// the analysis must use the same rate for the comparisons to pass.
constexpr double kFs = 48000;

// The digital filters are bilinear transforms prewarped at their corner, so their response
// at f is the analog prototype's at s = j tan(pi f / fs) / tan(pi fc / fs).
Complex warped(double f, double corner)
{
    // At f equal to the corner the ratio is exactly 1, so s = j and the prototype's unit corner
    // lands on the digital corner. The tangent stretches frequencies more and more as they
    // approach Nyquist.
    return Complex(0, std::tan(kPi * f / kFs) / std::tan(kPi * corner / kFs));
}

// Polynomial with coefficients from s^0 upwards.
Complex poly(const std::vector<double> &a, Complex s)
{
    Complex sum = 0;
    // Horner's rule from the highest coefficient down. For example, {1, 2, 2, 1} gives ((s + 2) s
    // + 2) s + 1. The `k-- > 0` test lets the unsigned index reach 0 without wrapping, and an
    // empty vector gives 0.
    for (size_t k = a.size(); k-- > 0;)
        sum = sum * s + a[k];
    return sum;
}

double factorial(int n)
{
    // Computed in double because the Bessel orders reach (2 * 8)! = 16!, about 2.1e13, which does
    // not fit a 32-bit int. Any n at or below 1 gives 1.
    return n <= 1 ? 1 : n * factorial(n - 1);
}

// The reverse Bessel polynomial from its closed form (2n-k)! / (2^(n-k) k! (n-k)!).
std::vector<double> besselPolynomial(int n)
{
    std::vector<double> a;
    for (int k = 0; k <= n; ++k)
        a.push_back(factorial(2 * n - k) / (std::pow(2.0, n - k) * factorial(k) * factorial(n - k)));
    return a;
}

const double kSqrt2 = std::sqrt(2.0);
const std::vector<double> kButterworth2 = {1, kSqrt2, 1};
const std::vector<double> kButterworth3 = {1, 2, 2, 1};  // (s + 1)(s^2 + s + 1)
// Normalised Butterworth denominators, lowest power first, each with its -3 dB point at s = j.
const std::vector<double> kButterworth4 = {1, std::sqrt(4 + 2 * kSqrt2), 2 + kSqrt2, std::sqrt(4 + 2 * kSqrt2), 1};

// The expected low-pass prototype H(s) of a family code and slope code.
Complex lowPassPrototype(int type, int slope, Complex s)
{
    // Slope code n stands for 6 (n + 1) dB per octave, one pole per 6 dB, so codes 0 to 7 give
    // orders 1 to 8.
    const int order = slope + 1;
    if (type == 2) {
        const std::vector<double> a = besselPolynomial(order);
        const double scale = std::pow(a[0], 1.0 / order);  // phase normalisation
        // The numerator a[0] makes H(0) = 1. For order 2, a = {3, 3, 1} and scale = sqrt(3).
        return a[0] / poly(a, scale * s);
    }
    // Family 1 at order 4 is the Linkwitz-Riley 24 dB, the square of the second-order Butterworth.
    // Every other family 1 order falls through to the Butterworth cases below.
    if (type == 1 && order == 4)
        return 1.0 / (poly(kButterworth2, s) * poly(kButterworth2, s));
    switch (order) {
    case 1:
        return 1.0 / (s + 1.0);
    case 2:
        return 1.0 / poly(kButterworth2, s);
    case 3:
        return 1.0 / poly(kButterworth3, s);
    case 4:
        return 1.0 / poly(kButterworth4, s);
    }
    // Non-Bessel orders above four have no prototype here and yield NaN.
    return std::numeric_limits<double>::quiet_NaN();
}

ParameterImage flatImage()
{
    ParameterImage image;
    // Every test starts from the defaults, so only the fields it sets differ between its images.
    image.resetToDefaults();
    return image;
}

// Checks the output's response against the expected function at every grid point:
// level within 0.01 dB, phase within 0.1 degree, and the group delay against the
// expected phase's numerical derivative.
void compareAtEveryPoint(const ParameterImage &image, int ch, const std::function<Complex(double)> &expected)
{
    const std::vector<double> &grid = analysisGrid();
    const ComplexCurve curve = outputResponse(image, ch, grid);
    const std::vector<double> delay = groupDelayMs(curve);
    QCOMPARE(curve.size(), grid.size());
    for (size_t i = 0; i < grid.size(); ++i) {
        const Complex want = expected(grid[i]);
        // The ratio of actual to expected reads 0 dB and 0 degrees where they agree, and it needs
        // no phase unwrapping.
        const Complex ratio = curve.value[i] / want;
        const double db = 20 * std::log10(std::abs(ratio));
        const double degrees = std::arg(ratio) * 180 / kPi;
        if (std::abs(db) > 0.01 || std::abs(degrees) > 0.1)
            QFAIL(qPrintable(QStringLiteral("%1 Hz: off by %2 dB, %3 deg").arg(grid[i]).arg(db).arg(degrees)));
        // A central difference with a step relative to f: 1 mHz at 1 kHz.
        const double h = grid[i] * 1e-6;
        // The argument of the quotient is the phase difference already reduced to one turn, so a
        // wrap between the two samples does no harm.
        const double dphi = std::arg(expected(grid[i] + h) / expected(grid[i] - h));
        // Phase change over 2h hertz, converted from radians per hertz to milliseconds. A pure 1
        // ms delay gives dphi = -2 pi * 2h * 0.001, so wantMs is 1.
        const double wantMs = -dphi / (2 * kPi * 2 * h) * 1000;
        // The tolerance is 10 ns plus 10 parts per million of the expected delay.
        if (std::abs(delay[i] - wantMs) > 1e-5 + 1e-5 * std::abs(wantMs))
            QFAIL(qPrintable(QStringLiteral("%1 Hz: group delay %2 ms, expected %3").arg(grid[i]).arg(delay[i]).arg(wantMs)));
    }
}

}  // namespace

// QtTest runs the private slots in declaration order and feeds each test the rows of its `_data`
// slot.
class TestAnalysisResponse : public QObject {
    Q_OBJECT
private slots:
    void grid();
    void peaking_data();
    void peaking();
    void bandsAreTheCurveSectionsAtTheExactRate();
    void crossover_data();
    void crossover();
    void bothFiltersAndBands();
    void strip_data();
    void strip();
    void delayIsPurePhase_data();
    void delayIsPurePhase();
    void muteIsSilence();
    void bypassDropsBandsKeepsFilters();
    void identicalOutputsSumSixDecibels();
    void invertedOutputCancels();
    void linkwitzRileyPairSumsFlat();
    void unwrappedPhaseFollowsLongDelays();
    void outputSetRecomputesOnlyChangedOutputs();
};

void TestAnalysisResponse::grid()
{
    const std::vector<double> &grid = analysisGrid();
    QCOMPARE(grid.front(), 10.0);
    // The grid ends just below the 24 kHz Nyquist frequency of 48 kHz.
    QVERIFY(grid.back() < 24000 && grid.back() > 23900);
    for (size_t i = 1; i < grid.size(); ++i)
        QVERIFY(std::abs(std::log10(grid[i] / grid[i - 1]) - 1.0 / 200) < 1e-12);
}

void TestAnalysisResponse::peaking_data()
{
    QTest::addColumn<int>("hz");
    QTest::addColumn<int>("gainCode");
    QTest::addColumn<int>("qCode");
    // The test's own formulas read the codes as follows. Frequency is in hertz. Gain code 120 is 0
    // dB, in 0.1 dB steps, so 180 is +6 dB. Q code is tenths, so 30 is Q 3.
    QTest::newRow("1 kHz +6 dB Q 3") << 1000 << 180 << 30;
    QTest::newRow("50 Hz -12 dB Q 0.4") << 50 << 0 << 4;
    QTest::newRow("8 kHz +12 dB Q 10") << 8000 << 240 << 100;
    QTest::newRow("20 kHz -3.5 dB Q 1.4") << 20000 << 85 << 14;
    QTest::newRow("20 Hz +0.1 dB Q 7") << 20 << 121 << 70;
}

void TestAnalysisResponse::peaking()
{
    QFETCH(int, hz);
    QFETCH(int, gainCode);
    QFETCH(int, qCode);
    ParameterImage image = flatImage();
    // Channel 2, band 5: indices are zero-based, as the band loops over `kBands` use them.
    image.setEqFreq(2, 5, uint16_t(hz));
    image.setEqGain(2, 5, uint16_t(gainCode));
    image.setEqQ(2, 5, uint8_t(qCode));
    // The band is the cookbook peaking filter of Q' = 2 Q / 10^(|gain| / 40): the bilinear
    // transform, prewarped at its centre, of (s^2 + s A / Q' + 1) / (s^2 + s / (A Q') + 1)
    // with A = 10^(gain / 40).
    const double a = std::pow(10.0, (gainCode - 120) / 10.0 / 40);
    const double q = 2 * (qCode / 10.0) / std::pow(10.0, std::abs(gainCode - 120) / 10.0 / 40);
    compareAtEveryPoint(image, 2, [=](double f) {
        const Complex s = warped(f, hz);
        // At s = j the numerator is j A / Q' and the denominator is j / (A Q'), so the ratio is
        // A^2 = 10^(gain / 20). That is why the check below can demand the gain to 1e-9 dB.
        return (s * s + s * (a / q) + 1.0) / (s * s + s / (a * q) + 1.0);
    });
    // At the centre the level is exactly the band's gain.
    const ComplexCurve centre = outputResponse(image, 2, {double(hz)});
    QVERIFY(std::abs(magnitudeDb(centre)[0] - (gainCode - 120) / 10.0) < 1e-9);
}

// Random bands on one output, the extremes of each code among them: the level is the sum of
// the main curve's band sections at the exact 2 pi / 48000, at every point of the grid.
void TestAnalysisResponse::bandsAreTheCurveSectionsAtTheExactRate()
{
    // A fixed seed makes all 40 runs the same on every machine.
    QRandomGenerator rng(2511);
    const std::vector<double> &grid = analysisGrid();
    for (int run = 0; run < 40; ++run) {
        ParameterImage image = flatImage();
        for (int k = 0; k < kBands; ++k) {
            // `bounded` excludes its upper end: frequencies 20 to 20000 Hz, gain codes 0 to 240, Q
            // codes 4 to 100.
            image.setEqFreq(0, k, uint16_t(rng.bounded(20, 20001)));
            image.setEqGain(0, k, uint16_t(rng.bounded(0, 241)));
            image.setEqQ(0, k, uint8_t(rng.bounded(4, 101)));
        }
        // Run 0 forces the corners of the code ranges. Bands 0 and 1 sit at the lowest and highest
        // frequency. The other six pair the extreme gains and ±0.1 dB with the lowest and highest
        // Q.
        if (run == 0) {
            image.setEqFreq(0, 0, 20);
            image.setEqFreq(0, 1, 20000);
            for (const auto &[band, gain, q] : std::vector<std::array<int, 3>>{
                     {2, 0, 4}, {3, 240, 100}, {4, 119, 4}, {5, 121, 100}, {6, 0, 100}, {7, 240, 4}}) {
                image.setEqGain(0, band, uint16_t(gain));
                image.setEqQ(0, band, uint8_t(q));
            }
        }
        const std::vector<double> level = magnitudeDb(outputResponse(image, 0, grid));
        for (size_t i = 0; i < grid.size(); ++i) {
            double want = 0;
            for (int k = 0; k < kBands; ++k)
                want += test::curveSectionDb(image.eqFreq(0, k), image.eqGain(0, k), image.eqQ(0, k), grid[i]);
            if (std::abs(level[i] - want) > 0.01)
                QFAIL(qPrintable(QStringLiteral("run %1, %2 Hz: %3 dB, the sections give %4")
                                     .arg(run)
                                     .arg(grid[i])
                                     .arg(level[i])
                                     .arg(want)));
        }
    }
}

void TestAnalysisResponse::crossover_data()
{
    QTest::addColumn<bool>("highPass");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("slope");
    QTest::addColumn<int>("hz");
    for (const bool high : {true, false}) {
        const char *pass = high ? "high-pass" : "low-pass";
        // High-passes sit at 80 Hz and low-passes at 3 kHz. The 20 kHz rows put the corner close
        // to Nyquist, where the tangent warping is strongest.
        const int hz = high ? 80 : 3000;
        QTest::addRow("%s Butterworth 6 dB", pass) << high << 0 << 0 << hz;
        QTest::addRow("%s Butterworth 12 dB", pass) << high << 0 << 1 << hz;
        QTest::addRow("%s Butterworth 18 dB", pass) << high << 0 << 2 << hz;
        QTest::addRow("%s Butterworth 24 dB", pass) << high << 0 << 3 << hz;
        QTest::addRow("%s Butterworth 24 dB at 20 kHz", pass) << high << 0 << 3 << 20000;
        QTest::addRow("%s Linkwitz-Riley 24 dB", pass) << high << 1 << 3 << hz;
        QTest::addRow("%s Linkwitz-Riley 18 dB drawn as Butterworth", pass) << high << 1 << 2 << hz;
        // Bessel is tried at every slope code, up to 48 dB (order 8).
        for (int slope = 0; slope < 8; ++slope)
            QTest::addRow("%s Bessel %d dB", pass, 6 * (slope + 1)) << high << 2 << slope << hz;
    }
}

void TestAnalysisResponse::crossover()
{
    QFETCH(bool, highPass);
    QFETCH(int, type);
    QFETCH(int, slope);
    QFETCH(int, hz);
    ParameterImage image = flatImage();
    setCrossover(image, 4, highPass, type, slope, hz);
    // A high-pass is its low-pass prototype with s -> 1/s.
    compareAtEveryPoint(image, 4, [=](double f) {
        const Complex s = warped(f, hz);
        // A high-pass is the low-pass prototype with s replaced by 1/s, as the line above says;
        // the inversion is done here rather than in `lowPassPrototype`.
        return lowPassPrototype(type, slope, highPass ? 1.0 / s : s);
    });
}

void TestAnalysisResponse::bothFiltersAndBands()
{
    ParameterImage image = flatImage();
    // Channel 1 gets a Linkwitz-Riley 24 dB high-pass at 100 Hz and a Butterworth 12 dB low-pass
    // at 2.5 kHz.
    setCrossover(image, 1, true, 1, 3, 100);
    setCrossover(image, 1, false, 0, 1, 2500);
    image.setEqFreq(1, 10, 400);
    // Gain code 90 is -3 dB and Q code 20 is Q 2.0.
    image.setEqGain(1, 10, 90);
    image.setEqQ(1, 10, 20);
    const double a = std::pow(10.0, -3.0 / 40);
    // Numerically, 4 / 1.1885 ≈ 3.37.
    const double q = 2 * 2.0 / std::pow(10.0, 3.0 / 40);  // Q 2.0 at -3 dB, in cookbook terms
    compareAtEveryPoint(image, 1, [=](double f) {
        const Complex hp = lowPassPrototype(1, 3, 1.0 / warped(f, 100));
        const Complex lp = lowPassPrototype(0, 1, warped(f, 2500));
        const Complex s = warped(f, 400);
        const Complex peak = (s * s + s * (a / q) + 1.0) / (s * s + s / (a * q) + 1.0);
        // The three sections are in series, so the expected response is their product.
        return hp * lp * peak;
    });
}

void TestAnalysisResponse::strip_data()
{
    QTest::addColumn<int>("volume");
    QTest::addColumn<int>("master");
    QTest::addColumn<int>("phase");
    QTest::addColumn<double>("db");
    QTest::addColumn<double>("degrees");
    QTest::newRow("0 dB") << 600 << 600 << 0 << 0.0 << 0.0;
    // Volume codes read as code / 10 - 60 dB: 475 is -12.5 dB. In the next row, 550 (-5 dB) and
    // 300 (-30 dB) add to -35 dB, and two zeros give -120 dB.
    QTest::newRow("channel -12.5 dB") << 475 << 600 << 0 << -12.5 << 0.0;
    QTest::newRow("channel and master add") << 550 << 300 << 0 << -35.0 << 0.0;
    QTest::newRow("both at the bottom") << 0 << 0 << 0 << -120.0 << 0.0;
    // Phase flag 1 turns every point by 180 degrees without changing its level.
    QTest::newRow("inverted") << 600 << 600 << 1 << 0.0 << 180.0;
}

void TestAnalysisResponse::strip()
{
    QFETCH(int, volume);
    QFETCH(int, master);
    QFETCH(int, phase);
    QFETCH(double, db);
    QFETCH(double, degrees);
    ParameterImage image = flatImage();
    image.setChVol(3, uint16_t(volume));
    image.setTotalVol(uint16_t(master));
    image.setChPhase(3, uint8_t(phase));
    const ComplexCurve curve = outputResponse(image, 3, analysisGrid());
    const std::vector<double> level = magnitudeDb(curve);
    const std::vector<double> angle = phaseDegrees(curve);
    for (size_t i = 0; i < curve.size(); ++i) {
        // Level and phase must be the same at every frequency: on the default image the test
        // allows no shape from filters or bands.
        QVERIFY(std::abs(level[i] - db) < 1e-9);
        QVERIFY(std::abs(angle[i] - degrees) < 1e-9);
    }
}

void TestAnalysisResponse::delayIsPurePhase_data()
{
    QTest::addColumn<int>("steps");
    QTest::addColumn<double>("ms");
    // 1 ms is not a whole number of 0.03 ms steps; 0.99 and 1.02 ms sit either side.
    QTest::newRow("0.03 ms") << 1 << 0.03;
    // One step is 0.03 ms, 1.44 samples at 48 kHz. A pure phase ramp is expected even for
    // fractional sample counts.
    QTest::newRow("0.99 ms") << 33 << 0.99;
    QTest::newRow("1.02 ms") << 34 << 1.02;
    QTest::newRow("3 ms") << 100 << 3.0;
    QTest::newRow("15 ms") << 500 << 15.0;
}

void TestAnalysisResponse::delayIsPurePhase()
{
    QFETCH(int, steps);
    QFETCH(double, ms);
    ParameterImage image = flatImage();
    image.setChDelay(5, uint16_t(steps));
    // Pure delay: unit level, phase -2 pi f tau.
    compareAtEveryPoint(image, 5, [=](double f) { return std::polar(1.0, -2 * kPi * f * ms / 1000); });
    for (double d : groupDelayMs(outputResponse(image, 5, analysisGrid())))
        QVERIFY(std::abs(d - ms) < 1e-9);
}

void TestAnalysisResponse::muteIsSilence()
{
    ParameterImage image = flatImage();
    image.setChMute(0, 1);
    const ComplexCurve curve = outputResponse(image, 0, analysisGrid());
    for (double db : magnitudeDb(curve))
        QCOMPARE(db, kFloorDb);
    for (double ms : groupDelayMs(curve))
        QCOMPARE(ms, 0.0);
}

void TestAnalysisResponse::bypassDropsBandsKeepsFilters()
{
    ParameterImage image = flatImage();
    // A +12 dB band is set first so that its absence after bypass shows.
    image.setEqGain(0, 17, 240);
    setCrossover(image, 0, true, 0, 3, 200);
    image.setEqBypass(0, 1);
    // Only the Butterworth 24 dB high-pass at 200 Hz remains in the expected response.
    compareAtEveryPoint(image, 0, [](double f) { return lowPassPrototype(0, 3, 1.0 / warped(f, 200)); });
}

void TestAnalysisResponse::identicalOutputsSumSixDecibels()
{
    ParameterImage image = flatImage();
    for (int ch : {0, 1}) {
        setCrossover(image, ch, true, 0, 3, 300);
        image.setEqGain(ch, 20, 150);
        // Both outputs share the high-pass, a +3 dB band (code 150) and 77 steps of delay (2.31
        // ms), so their curves are identical.
        image.setChDelay(ch, 77);
    }
    const std::vector<double> &grid = analysisGrid();
    const ComplexCurve a = outputResponse(image, 0, grid);
    const ComplexCurve b = outputResponse(image, 1, grid);
    const std::vector<double> one = magnitudeDb(a);
    const std::vector<double> both = magnitudeDb(sumOf({&a, &b}));
    const std::vector<double> delayOne = groupDelayMs(a);
    const std::vector<double> delayBoth = groupDelayMs(sumOf({&a, &b}));
    for (size_t i = 0; i < grid.size(); ++i) {
        // Adding two equal complex values doubles them: +6.02 dB, and the phase, hence the group
        // delay, is unchanged.
        QVERIFY(std::abs(both[i] - one[i] - 20 * std::log10(2.0)) < 1e-9);
        QVERIFY(std::abs(delayBoth[i] - delayOne[i]) < 1e-9);
    }
    // At band 21's centre, far above the high-pass, one output reads its +3.0 dB and the
    // two together 6.02 dB more.
    const ComplexCurve centreOne = outputResponse(image, 0, {double(image.eqFreq(0, 20))});
    const ComplexCurve centreTwo = outputResponse(image, 1, {double(image.eqFreq(1, 20))});
    QVERIFY(std::abs(magnitudeDb(centreOne)[0] - 3.0) < 0.001);
    // 3.0 + 6.02 dB.
    QVERIFY(std::abs(magnitudeDb(sumOf({&centreOne, &centreTwo}))[0] - 9.02) < 0.001);
}

void TestAnalysisResponse::invertedOutputCancels()
{
    ParameterImage image = flatImage();
    for (int ch : {2, 3}) {
        setCrossover(image, ch, false, 0, 3, 500);
        image.setEqGain(ch, 3, 60);
    }
    // Outputs 2 and 3 match apart from the inversion, so their sum is zero up to rounding, which
    // reads below -200 dB.
    image.setChPhase(3, 1);
    const ComplexCurve a = outputResponse(image, 2, analysisGrid());
    const ComplexCurve b = outputResponse(image, 3, analysisGrid());
    for (double db : magnitudeDb(sumOf({&a, &b})))
        QVERIFY(db < -200);
}

// A Linkwitz-Riley 24 dB pair sums to an all-pass: flat level, whatever the phase.
void TestAnalysisResponse::linkwitzRileyPairSumsFlat()
{
    ParameterImage image = flatImage();
    setCrossover(image, 0, false, 1, 3, 2000);
    // Same corner and family on both outputs, one low-pass and one high-pass.
    setCrossover(image, 1, true, 1, 3, 2000);
    const ComplexCurve woofer = outputResponse(image, 0, analysisGrid());
    const ComplexCurve tweeter = outputResponse(image, 1, analysisGrid());
    const std::vector<double> sum = magnitudeDb(sumOf({&woofer, &tweeter}));
    for (double db : sum)
        QVERIFY(std::abs(db) < 1e-6);
    // Inverting the tweeter of an LR24 pair digs a null at the corner.
    image.setChPhase(1, 1);
    const ComplexCurve inverted = outputResponse(image, 1, {2000.0});
    const ComplexCurve wooferAtCorner = outputResponse(image, 0, {2000.0});
    // At the corner both outputs of an LR24 pair are in phase and equal in level, so inverting one
    // of them cancels the sum.
    QVERIFY(magnitudeDb(sumOf({&wooferAtCorner, &inverted}))[0] < -200);
}

// 15 ms turns the phase by 1500 degrees between the top grid points; the unwrapped phase
// still follows the delay exactly on top of the filter's own.
void TestAnalysisResponse::unwrappedPhaseFollowsLongDelays()
{
    ParameterImage image = flatImage();
    // A 20 Hz high-pass (family 0, slope code 7) gives the curve a phase of its own. `filterOnly`
    // records it so it can be taken out below.
    setCrossover(image, 0, true, 0, 7, 20);
    const std::vector<double> &grid = analysisGrid();
    const std::vector<double> filterOnly = unwrappedPhaseDegrees(outputResponse(image, 0, grid), grid);
    // 500 steps of 0.03 ms make 15 ms. At the top of the grid a 1/200-decade step is about 277 Hz,
    // and 277 * 0.015 * 360 ≈ 1500 degrees.
    image.setChDelay(0, 500);
    const ComplexCurve curve = outputResponse(image, 0, grid);
    const std::vector<double> wrapped = phaseDegrees(curve);
    const std::vector<double> unwrapped = unwrappedPhaseDegrees(curve, grid);
    // The delay adds -360 f tau degrees. Adding that back and removing the filter's phase must
    // leave a whole number of turns. At 10 Hz the delay accounts for 54 degrees.
    const double start = (unwrapped[0] - filterOnly[0] + 360 * grid[0] * 0.015) / 360;
    for (size_t i = 0; i < curve.size(); ++i) {
        QVERIFY(wrapped[i] > -180 && wrapped[i] <= 180);
        // `std::remainder` reduces the difference into [-180, 180], so a whole number of turns
        // reads 0.
        QVERIFY(std::abs(std::remainder(unwrapped[i] - wrapped[i], 360.0)) < 1e-6);
        // The same turn count at every point: only the start may differ by whole turns.
        const double turns = (unwrapped[i] - filterOnly[i] + 360 * grid[i] * 0.015) / 360;
        QVERIFY2(std::abs(turns - std::round(turns)) < 1e-8 && std::round(turns) == std::round(start),
                 qPrintable(QStringLiteral("%1 Hz: %2 turns").arg(grid[i]).arg(turns)));
    }
}

void TestAnalysisResponse::outputSetRecomputesOnlyChangedOutputs()
{
    ParameterImage image = flatImage();
    OutputSet set;
    // `update` returns true when it recomputed something. The first call computes all outputs, and
    // a repeat with an unchanged image computes none.
    QVERIFY(set.update(image));
    QVERIFY(!set.update(image));
    image.setEqGain(4, 17, 180);
    QVERIFY(set.update(image));
    const ComplexCurve direct = outputResponse(image, 4, analysisGrid());
    for (size_t i = 0; i < direct.size(); ++i)
        QCOMPARE(set.output(4).value[i], direct.value[i]);
    // Settings the response does not depend on change nothing.
    image.setChName(4, 2);
    image.setNoiseGateLevel(3);
    QVERIFY(!set.update(image));
    image.setTotalVol(500);
    // Master 500 is -10 dB by the volume scale above, and it changes every output, so `update`
    // reports work.
    QVERIFY(set.update(image));
    QVERIFY(std::abs(magnitudeDb(set.output(0))[0] + 10) < 1e-9);
    // A master volume rescales the outputs it does not recompute: each must still equal its
    // direct response, value and slope, also after a band edit made at that master volume.
    image.setEqGain(2, 5, 30);
    // Output 2 is recomputed at master 500, then the master moves to 123 (-47.7 dB). The loop
    // checks that rescaling and recomputing agree for every output.
    image.setChDelay(2, 77);
    QVERIFY(set.update(image));
    image.setTotalVol(123);
    QVERIFY(set.update(image));
    for (int ch = 0; ch < kChannels; ++ch) {
        const ComplexCurve expected = outputResponse(image, ch, analysisGrid());
        for (size_t i = 0; i < expected.size(); ++i) {
            // The tolerance is relative, 1e-12, plus a tiny absolute term so points near zero
            // cannot fail on rounding.
            QVERIFY(std::abs(set.output(ch).value[i] - expected.value[i]) <= 1e-12 * std::abs(expected.value[i]) + 1e-15);
            QVERIFY(std::abs(set.output(ch).slope[i] - expected.slope[i]) <= 1e-12 * std::abs(expected.slope[i]) + 1e-15);
        }
    }
}

// Builds a `main` that runs the tests without a GUI application. The moc include is needed because
// the `Q_OBJECT` class is defined in this .cpp.
QTEST_GUILESS_MAIN(TestAnalysisResponse)
#include "tst_analysisresponse.moc"
