/*
 * Checks the maths behind the response-curve display: the frequency and gain axes to pixels and
 * back, the 128-point logarithmic grid, the per-channel equaliser and crossover tables a
 * ResponseCurves object keeps, and the pixel points built from them. Each test sets fields in a
 * ParameterImage and runs Compute… methods for one channel. It then reads tables, points, the
 * dotted crossover lines or marker geometry. computeAll shows the usual order of calls, with
 * UpdateCurvePoints last because it reads the three tables. Per the test comments, equaliser
 * tables use 4.7 units per dB and crossover tables use 4.
 */
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <vector>

#include "curve/core/responsemath.h"
#include "model/parameterimage.h"

using namespace korv;

namespace {

// Selects which crossover a helper works on. kBand1000Hz is the band whose default frequency is
// 1000 Hz, as singleBandBoostPeaksAtCentre checks.
constexpr int kHigh = 0;
constexpr int kLow = 1;
constexpr int kBand1000Hz = 17;

// The three tables are filled before UpdateCurvePoints turns them into pixel points, so the points
// never reflect stale tables.
void computeAll(ResponseCurves &curves, const ParameterImage &image, int c)
{
    curves.ComputeEqCurve(image, c);
    curves.ComputeHighPassCurve(image, c);
    curves.ComputeLowPassCurve(image, c);
    curves.UpdateCurvePoints(c);
}

// Writes all four fields of one crossover. An off value of 1 switches the filter off, as
// switchedOffFilterIsFlatButMarkerMoves shows.
void setFilter(ParameterImage &image, int pass, int c, int type, int slope, int freq, int off)
{
    if (pass == kHigh) {
        image.setHpfType(c, static_cast<uint8_t>(type));
        image.setHpfSlope(c, static_cast<uint8_t>(slope));
        image.setHpfFreq(c, static_cast<uint16_t>(freq));
        image.setHpfOff(c, static_cast<uint8_t>(off));
    } else {
        image.setLpfType(c, static_cast<uint8_t>(type));
        image.setLpfSlope(c, static_cast<uint8_t>(slope));
        image.setLpfFreq(c, static_cast<uint16_t>(freq));
        image.setLpfOff(c, static_cast<uint8_t>(off));
    }
}

// Returns the marker and line geometry that the compute call reports for the chosen pass.
CrossoverGeometry computeFilter(ResponseCurves &curves, const ParameterImage &image, int pass, int c)
{
    return pass == kHigh ? curves.ComputeHighPassCurve(image, c) : curves.ComputeLowPassCurve(image, c);
}

const ResponseCurves::Table &filterTable(const ResponseCurves &curves, int pass, int c)
{
    return pass == kHigh ? curves.highPassCurve(c) : curves.lowPassCurve(c);
}

QLine filterLine(const ResponseCurves &curves, int pass)
{
    return pass == kHigh ? curves.highPassLine() : curves.lowPassLine();
}

// Shared data function that runs a test once for each crossover.
void addPassColumns()
{
    QTest::addColumn<int>("pass");
    QTest::newRow("high-pass") << kHigh;
    QTest::newRow("low-pass") << kLow;
}

}  // namespace

class TstResponseMath : public QObject {
    Q_OBJECT
private slots:
    void frequencyToX_data();
    void frequencyToX();
    void xToFrequency_data();
    void xToFrequency();
    void markerDroppedAtRightEndLandsOnePixelLeft();
    void gainToY_data();
    void gainToY();
    void yToGainCode_data();
    void yToGainCode();
    void bandMarkerCentreSitsOnGain();

    void startUpIsFlatAtZeroLine();
    void flatEqualiserLiesOnePixelAboveZeroLine();
    void endSectionsAreTenthDecibelBandsAtGridEnds();
    void singleBandBoostPeaksAtCentre();
    void boostAndCutMirror_data();
    void boostAndCutMirror();

    void crossoverMagnitude_data();
    void crossoverMagnitude();
    void firstOrderIgnoresFamily_data();
    void firstOrderIgnoresFamily();
    void lowPassMirrorsHighPass_data();
    void lowPassMirrorsHighPass();
    void switchedOffFilterIsFlatButMarkerMoves_data();
    void switchedOffFilterIsFlatButMarkerMoves();
    void unknownFamilyKeepsTable_data();
    void unknownFamilyKeepsTable();

    void recomputingChangesNothingAndTouchesOnlyItsChannel();
    void responseInDecibels_data();
    void responseInDecibels();
    void channelCurveBesideTheSelectedKeepsItsLines();
    void responseAtAnyFrequencyIsTheCurves();
};

void TstResponseMath::frequencyToX_data()
{
    QTest::addColumn<double>("freq");
    QTest::addColumn<int>("x");
    // 20 Hz is the left edge of the curve at x 36. The grid's own x values later run from 36 to
    // 1096.
    QTest::newRow("20 Hz") << 20.0 << 36;
    QTest::newRow("1 kHz") << 1000.0 << 631;
    QTest::newRow("19999 Hz") << 19999.0 << 1087;
    // Exactly 20 kHz lands one pixel left of 19999 Hz, so the mapping is not monotonic at the very
    // top.
    QTest::newRow("20 kHz pulled one pixel left") << 20000.0 << 1086;
}

void TstResponseMath::frequencyToX()
{
    QFETCH(double, freq);
    QFETCH(int, x);
    QCOMPARE(FrequencyToX(freq), x);
}

void TstResponseMath::xToFrequency_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("freq");
    // Any x at or left of 36 clamps to 20 Hz, and any x from 1088 rightwards gives 20000. Between
    // them, one pixel near the top is about 130 Hz.
    QTest::newRow("left edge") << 36 << 20;
    QTest::newRow("left of curve") << 20 << 20;
    QTest::newRow("far left") << -500 << 20;
    QTest::newRow("1085") << 1085 << 19646;
    QTest::newRow("1086") << 1086 << 19775;
    QTest::newRow("1087") << 1087 << 19905;
    QTest::newRow("1088 snaps to top") << 1088 << 20000;
    QTest::newRow("right marker limit") << 1096 << 20000;
    QTest::newRow("far right") << 3000 << 20000;
}

void TstResponseMath::xToFrequency()
{
    QFETCH(int, x);
    QFETCH(int, freq);
    QCOMPARE(XToFrequency(x), freq);
}

// Round trip at the right end: x 1086 gives 19775 Hz, which maps back to 1085, so a dropped marker
// shifts one pixel left.
void TstResponseMath::markerDroppedAtRightEndLandsOnePixelLeft()
{
    const int f = XToFrequency(1086);
    QCOMPARE(f, 19775);
    QCOMPARE(FrequencyToX(f), 1085);
}

void TstResponseMath::gainToY_data()
{
    QTest::addColumn<int>("gain");
    QTest::addColumn<int>("y");
    // Gain code 120 is 0 dB on row 144, with 0.1 dB per code. +12 dB is 57 rows up and -12 dB 56
    // rows down. +0.1 dB moves up one row while -0.1 dB stays on 144.
    QTest::newRow("0 dB") << 120 << 144;
    QTest::newRow("+0.1 dB") << 121 << 143;
    QTest::newRow("-0.1 dB") << 119 << 144;
    QTest::newRow("+6 dB") << 180 << 115;
    QTest::newRow("+12 dB") << 240 << 87;
    QTest::newRow("-12 dB") << 0 << 200;
}

void TstResponseMath::gainToY()
{
    QFETCH(int, gain);
    QFETCH(int, y);
    QCOMPARE(GainToY(static_cast<uint16_t>(gain)), y);
}

void TstResponseMath::yToGainCode_data()
{
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("gain");
    // The inverse clamps to codes 0..240 for rows above 50 or below 238. It is not exactly
    // symmetric: one row up gives 122 but one row down gives 117.
    QTest::newRow("top clamps to +12 dB") << 50 << 240;
    QTest::newRow("bottom clamps to -12 dB") << 238 << 0;
    QTest::newRow("far above") << -1000 << 240;
    QTest::newRow("far below") << 5000 << 0;
    QTest::newRow("zero line") << 144 << 120;
    QTest::newRow("one row up") << 143 << 122;
    QTest::newRow("one row down") << 145 << 117;
}

void TstResponseMath::yToGainCode()
{
    QFETCH(int, y);
    QFETCH(int, gain);
    QCOMPARE(YToGainCode(y), gain);
}

// For every gain, the 11 by 11 marker starts at FrequencyToX(1000) = 631 and is centred on
// GainToY(gain). Its 18 by 18 label shares the left edge and starts 15 rows above the marker.
void TstResponseMath::bandMarkerCentreSitsOnGain()
{
    for (uint16_t gain : {uint16_t(0), uint16_t(73), uint16_t(120), uint16_t(181), uint16_t(240)}) {
        const QRect marker = bandMarkerRect(1000, gain);
        QCOMPARE(marker.size(), QSize(11, 11));
        QCOMPARE(marker.left(), 631);
        QCOMPARE(marker.center().y(), GainToY(gain));
        const QRect label = bandLabelRect(1000, gain);
        QCOMPARE(label, QRect(631, marker.top() - 15, 18, 18));
    }
}

void TstResponseMath::startUpIsFlatAtZeroLine()
{
    // A default-constructed object has the high-pass line at x 66 and the low-pass line at x 666,
    // both spanning rows 50 to 238.
    const ResponseCurves curves;
    QCOMPARE(curves.highPassLine(), QLine(66, 50, 66, 238));
    QCOMPARE(curves.lowPassLine(), QLine(666, 50, 666, 238));

    const auto &f = curves.gridFrequency();
    QVERIFY(std::abs(f[0] - 20) < 1e-9);
    QVERIFY(std::abs(f[kGridPoints - 1] - 20000) < 1e-9);
    // Neighbouring grid frequencies differ by the ratio 1000^(1/127), so 128 points cover 20 Hz to
    // 20 kHz. Omega is the frequency times 6.28 / 48000.
    for (int i = 1; i < kGridPoints; ++i) {
        QVERIFY(std::abs(f[i] / f[i - 1] - std::pow(1000.0, 1.0 / 127)) < 1e-12);
        QVERIFY(std::abs(curves.gridOmega()[i] - f[i] * 6.28 / 48000) < 1e-15);
    }

    for (int c = 0; c < kChannels; ++c) {
        const QPoint *p = curves.points(c);
        QCOMPARE(p[0], QPoint(36, 144));
        QCOMPARE(p[kGridPoints - 1], QPoint(1096, 144));
        for (int i = 0; i < kGridPoints; ++i) {
            QCOMPARE(p[i].y(), 144);
            // x is i * 1060 / 127 + 36, truncated, so the last point lands at 1096.
            QCOMPARE(p[i].x(), static_cast<int>(i * 1060.0 / 127 + 36));
            QCOMPARE(curves.eqCurve(c)[i], 0.0);
            QCOMPARE(curves.highPassCurve(c)[i], 0.0);
            QCOMPARE(curves.lowPassCurve(c)[i], 0.0);
        }
    }
}

void TstResponseMath::flatEqualiserLiesOnePixelAboveZeroLine()
{
    // Even a flat equaliser leaves a small positive table, which comes from the two fixed end
    // sections. That moves every point from the start-up row 144 up to 143.
    const ParameterImage image;
    ResponseCurves curves;
    for (int c = 0; c < kChannels; ++c) {
        computeAll(curves, image, c);
        for (int i = 0; i < kGridPoints; ++i) {
            QCOMPARE(curves.points(c)[i].y(), 143);
            QCOMPARE(curves.points(c)[i].x(), static_cast<int>(i * 1060.0 / 127 + 36));
            const double eq = curves.eqCurve(c)[i];
            QVERIFY2(eq > 0.00005 && eq < 0.49, qPrintable(QString::number(eq)));
        }
    }
}

// The two fixed sections must be the same as bands of code 121, Q code 10 at the grid ends:
// adding such bands doubles the flat curve. Near-flat sections lose digits at the lowest grid
// points, hence the loose tolerance.
void TstResponseMath::endSectionsAreTenthDecibelBandsAtGridEnds()
{
    ParameterImage image;
    ResponseCurves curves;
    curves.ComputeEqCurve(image, 0);
    const ResponseCurves::Table flat = curves.eqCurve(0);

    image.setEqFreq(0, 0, 20);
    image.setEqFreq(0, kBands - 1, 20000);
    for (int band : {0, kBands - 1}) {
        image.setEqGain(0, band, 121);
        image.setEqQ(0, band, 10);
    }
    curves.ComputeEqCurve(image, 0);
    for (int i = 0; i < kGridPoints; ++i) {
        // The first half of the grid, where those losses occur, gets 0.05 units of tolerance. The
        // upper half must match to 1e-8.
        const double tolerance = i < kGridPoints / 2 ? 0.05 : 1e-8;
        QVERIFY2(std::abs(curves.eqCurve(0)[i] - 2 * flat[i]) < tolerance, qPrintable(QString::number(i)));
    }
}

void TstResponseMath::singleBandBoostPeaksAtCentre()
{
    ParameterImage image;
    // Code 180 is +6 dB. On the grid, point 72 (about 1004 Hz) is the closest to 1 kHz.
    QCOMPARE(int(image.eqFreq(0, kBand1000Hz)), 1000);
    image.setEqGain(0, kBand1000Hz, 180);
    ResponseCurves curves;
    computeAll(curves, image, 0);

    int top = 0;
    for (int i = 1; i < kGridPoints; ++i) {
        if (curves.points(0)[i].y() < curves.points(0)[top].y())
            top = i;
    }
    QCOMPARE(top, 72);
    // Row 115 is the same row GainToY gives for +6 dB, and both ends stay on the flat row 143.
    QCOMPARE(curves.points(0)[top].y(), 115);
    // +6 dB at 4.7 units per decibel, on a grid point 0.4 % off the centre
    QVERIFY(std::abs(curves.eqCurve(0)[72] - 6 * 4.7) < 0.5);
    QCOMPARE(curves.points(0)[0].y(), 143);
    QCOMPARE(curves.points(0)[kGridPoints - 1].y(), 143);
}

void TstResponseMath::boostAndCutMirror_data()
{
    QTest::addColumn<int>("band");
    QTest::addColumn<int>("freq");
    QTest::addColumn<int>("q");
    // Q codes are tenths, as the row names show: 30 is Q 3 and 4 is Q 0.4.
    QTest::newRow("1 kHz Q 3") << kBand1000Hz << 1000 << 30;
    QTest::newRow("63 Hz Q 0.4") << 5 << 63 << 4;
    QTest::newRow("6.3 kHz Q 10") << 25 << 6300 << 100;
    QTest::newRow("15 kHz Q 1.5") << 29 << 15000 << 15;
}

void TstResponseMath::boostAndCutMirror()
{
    QFETCH(int, band);
    QFETCH(int, freq);
    QFETCH(int, q);

    ParameterImage image;
    ResponseCurves flat;
    computeAll(flat, image, 0);

    image.setEqFreq(0, band, static_cast<uint16_t>(freq));
    image.setEqQ(0, band, static_cast<uint8_t>(q));
    image.setEqGain(0, band, 240);
    ResponseCurves boost;
    computeAll(boost, image, 0);
    image.setEqGain(0, band, 0);
    ResponseCurves cut;
    computeAll(cut, image, 0);

    double deepest = 0;
    // Relative to the flat curve, a +12 dB and a -12 dB band must be mirror images within 1e-4
    // units. Their pixel offsets may differ by one row because of truncation. The boost may not go
    // below zero or above 12 * 4.7 units.
    for (int i = 0; i < kGridPoints; ++i) {
        const double up = boost.eqCurve(0)[i] - flat.eqCurve(0)[i];
        const double down = cut.eqCurve(0)[i] - flat.eqCurve(0)[i];
        QVERIFY2(std::abs(up + down) < 1e-4, qPrintable(QString::number(i)));
        QVERIFY(up >= -1e-9 && up < 12 * 4.7 + 1e-9);
        deepest = std::min(deepest, down);
        const int rise = 143 - boost.points(0)[i].y();
        const int fall = cut.points(0)[i].y() - 143;
        QVERIFY2(std::abs(rise - fall) <= 1, qPrintable(QString::number(i)));
    }
    // Confirms the cut really reached deep, so the mirror check was not done on a near-flat curve.
    QVERIFY(deepest < -10);
}

// Values at the corner (r = 1) and deep in the stop band (r = 1000), in dB; curve units are 4 per dB.
void TstResponseMath::crossoverMagnitude_data()
{
    // Slope code n means order n+1, and type 0, 1 and 2 are the families the rows name
    // (Butterworth, Link, Bessel). Index 0 is the 20 Hz grid point and 127 the 20 kHz one.
    QTest::addColumn<int>("pass");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("slope");
    QTest::addColumn<int>("freq");
    QTest::addColumn<int>("index");
    QTest::addColumn<double>("db");

    const double halfPower = -10 * std::log10(2.0);
    QTest::newRow("HP Butterworth 1st at corner") << kHigh << 0 << 0 << 20 << 0 << halfPower;
    QTest::newRow("HP Butterworth 4th at corner") << kHigh << 0 << 3 << 20 << 0 << halfPower;
    QTest::newRow("HP Link 2nd at corner") << kHigh << 1 << 1 << 20 << 0 << -6.020599913279624;
    QTest::newRow("HP Link 8th at corner") << kHigh << 1 << 7 << 20 << 0 << -6.020599913279624;
    QTest::newRow("HP Bessel 2nd at corner") << kHigh << 2 << 1 << 20 << 0 << 20 * std::log10(3.0 / 4);
    QTest::newRow("HP Bessel 8th at corner") << kHigh << 2 << 7 << 20 << 0 << 20 * std::log10(15.0 / 16);
    QTest::newRow("LP Butterworth 3rd at corner") << kLow << 0 << 2 << 20000 << 127 << halfPower;
    QTest::newRow("LP Link 4th at corner") << kLow << 1 << 3 << 20000 << 127 << -6.020599913279624;
    QTest::newRow("LP Bessel 4th at corner") << kLow << 2 << 3 << 20000 << 127 << 20 * std::log10(7.0 / 8);

    // Each order falls 20 dB per decade, so a 4th-order filter is 240 dB down three decades from
    // its corner. For Bessel, an extra 20·log10 term comes on top of that.
    QTest::newRow("HP Butterworth 4th, 3 decades") << kHigh << 0 << 3 << 20000 << 0 << -240.0;
    QTest::newRow("HP Butterworth 8th, 3 decades") << kHigh << 0 << 7 << 20000 << 0 << -480.0;
    QTest::newRow("HP Link 2nd, 3 decades") << kHigh << 1 << 1 << 20000 << 0 << -120.0;
    QTest::newRow("HP Bessel 4th, 3 decades") << kHigh << 2 << 3 << 20000 << 0 << 20 * std::log10(7.0) - 240;
    QTest::newRow("LP Butterworth 1st, 3 decades") << kLow << 0 << 0 << 20 << 127 << -60.0;
    QTest::newRow("LP Link 8th, 3 decades") << kLow << 1 << 7 << 20 << 127 << -480.0;
    QTest::newRow("LP Bessel 6th, 3 decades") << kLow << 2 << 5 << 20 << 127 << 20 * std::log10(11.0) - 360;
}

void TstResponseMath::crossoverMagnitude()
{
    QFETCH(int, pass);
    QFETCH(int, type);
    QFETCH(int, slope);
    QFETCH(int, freq);
    QFETCH(int, index);
    QFETCH(double, db);

    ParameterImage image;
    setFilter(image, pass, 1, type, slope, freq, 0);
    ResponseCurves curves;
    computeFilter(curves, image, pass, 1);
    const double units = filterTable(curves, pass, 1)[index];
    QVERIFY2(std::abs(units - 4 * db) < 1e-3, qPrintable(QStringLiteral("%1 vs %2").arg(units).arg(4 * db)));

    // Computing one crossover must leave the other crossover's table at zero.
    const ResponseCurves::Table &other = filterTable(curves, pass == kHigh ? kLow : kHigh, 1);
    QVERIFY(std::all_of(other.begin(), other.end(), [](double v) { return v == 0; }));
}

void TstResponseMath::firstOrderIgnoresFamily_data()
{
    QTest::addColumn<int>("pass");
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("tolerance");
    QTest::newRow("high-pass Link") << kHigh << 1 << 0.0;
    QTest::newRow("high-pass Bessel") << kHigh << 2 << 0.0;
    // the low-pass side of these families is evaluated in single precision
    QTest::newRow("low-pass Link") << kLow << 1 << 1e-4;
    QTest::newRow("low-pass Bessel") << kLow << 2 << 1e-4;
}

void TstResponseMath::firstOrderIgnoresFamily()
{
    QFETCH(int, pass);
    QFETCH(int, type);
    QFETCH(double, tolerance);

    ParameterImage image;
    ResponseCurves butterworth;
    // Slope code 0 is first order. The Link and Bessel curves must match Butterworth there,
    // exactly for high-pass and within 1e-4 for low-pass.
    setFilter(image, pass, 0, 0, 0, 800, 0);
    computeFilter(butterworth, image, pass, 0);
    ResponseCurves family;
    setFilter(image, pass, 0, type, 0, 800, 0);
    computeFilter(family, image, pass, 0);

    const ResponseCurves::Table &expected = filterTable(butterworth, pass, 0);
    const ResponseCurves::Table &actual = filterTable(family, pass, 0);
    // Makes sure the reference really cuts, by more than 20 dB at its stop-band end, before
    // comparing.
    QVERIFY(expected[pass == kHigh ? 0 : kGridPoints - 1] < -4 * 20);
    for (int i = 0; i < kGridPoints; ++i)
        QVERIFY2(std::abs(actual[i] - expected[i]) <= tolerance, qPrintable(QString::number(i)));
}

void TstResponseMath::lowPassMirrorsHighPass_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("slope");
    for (int type = 0; type <= 2; ++type) {
        for (int slope : {0, 1, 4, 7})
            QTest::addRow("type %d slope %d", type, slope) << type << slope;
    }
}

// A high-pass at 20 Hz seen at f is a low-pass at 20 kHz seen at 400000 / f: the grid is symmetric.
void TstResponseMath::lowPassMirrorsHighPass()
{
    QFETCH(int, type);
    QFETCH(int, slope);

    // Grid point i and point 127-i multiply to 20 * 20000 = 400000, so the 20 Hz high-pass read
    // forwards must equal the 20 kHz low-pass read backwards.
    ParameterImage image;
    setFilter(image, kHigh, 3, type, slope, 20, 0);
    setFilter(image, kLow, 3, type, slope, 20000, 0);
    ResponseCurves curves;
    curves.ComputeHighPassCurve(image, 3);
    curves.ComputeLowPassCurve(image, 3);

    const auto &hp = curves.highPassCurve(3);
    const auto &lp = curves.lowPassCurve(3);
    // The high-pass must be just at or below 0 at 20 kHz and clearly cut at 20 Hz, and it must
    // never fall as frequency rises.
    QVERIFY(hp[kGridPoints - 1] > -1e-3 && hp[kGridPoints - 1] <= 0);
    QVERIFY(hp[0] < -2);
    for (int i = 0; i < kGridPoints; ++i) {
        QVERIFY2(std::abs(hp[i] - lp[kGridPoints - 1 - i]) < 1e-3,
                 qPrintable(QStringLiteral("%1: %2 vs %3").arg(i).arg(hp[i]).arg(lp[kGridPoints - 1 - i])));
        if (i > 0)
            QVERIFY(hp[i] >= hp[i - 1]);
    }
}

void TstResponseMath::switchedOffFilterIsFlatButMarkerMoves_data()
{
    addPassColumns();
}

void TstResponseMath::switchedOffFilterIsFlatButMarkerMoves()
{
    QFETCH(int, pass);

    ParameterImage image;
    ResponseCurves curves;
    // 2000 Hz, fourth order, so that the table clearly cuts before the filter is switched off.
    setFilter(image, pass, 4, 0, 3, 2000, 0);
    computeFilter(curves, image, pass, 4);
    const auto &table = filterTable(curves, pass, 4);
    QVERIFY(std::any_of(table.begin(), table.end(), [](double v) { return v < -1; }));

    // With off set to 1, the same table reference is cleared to zero in place. The marker still
    // follows the new 250 Hz frequency.
    setFilter(image, pass, 4, 0, 3, 250, 1);
    const CrossoverGeometry g = computeFilter(curves, image, pass, 4);
    QVERIFY(std::all_of(table.begin(), table.end(), [](double v) { return v == 0; }));
    QCOMPARE(g.markerLeft, FrequencyToX(250));
    // The marker is 16 by 16 with its top on row 148, and the dotted line runs 4 pixels right of
    // its left edge, from row 50 to row 238.
    QCOMPARE(g.markerTop, 148);
    QCOMPARE(g.lineX, g.markerLeft + 4);
    QCOMPARE(g.markerRect(), QRect(g.markerLeft, 148, 16, 16));
    QCOMPARE(filterLine(curves, pass), QLine(g.lineX, 50, g.lineX, 238));

    // The equaliser table for channel 4 was never computed, so zero tables give row 144 rather
    // than the flat equaliser's 143.
    curves.UpdateCurvePoints(4);
    for (int i = 0; i < kGridPoints; ++i)
        QCOMPARE(curves.points(4)[i].y(), 144);
}

void TstResponseMath::unknownFamilyKeepsTable_data()
{
    addPassColumns();
}

void TstResponseMath::unknownFamilyKeepsTable()
{
    QFETCH(int, pass);

    ParameterImage image;
    ResponseCurves curves;
    setFilter(image, pass, 2, 2, 5, 500, 0);
    computeFilter(curves, image, pass, 2);
    const ResponseCurves::Table before = filterTable(curves, pass, 2);

    // Type 3 is none of the three families. The table must stay exactly as before while the marker
    // and line still move to 5000 Hz.
    setFilter(image, pass, 2, 3, 1, 5000, 0);
    const CrossoverGeometry g = computeFilter(curves, image, pass, 2);
    QVERIFY(filterTable(curves, pass, 2) == before);
    QCOMPARE(g.markerLeft, FrequencyToX(5000));
    QCOMPARE(filterLine(curves, pass).x1(), g.lineX);
}

void TstResponseMath::recomputingChangesNothingAndTouchesOnlyItsChannel()
{
    ParameterImage image;
    for (int band = 0; band < kBands; ++band) {
        // (band * 37) % 241 spreads gain codes over 0..240, and Q codes fall in 4..100, so every
        // band takes part.
        image.setEqGain(2, band, static_cast<uint16_t>((band * 37) % 241));
        image.setEqQ(2, band, static_cast<uint8_t>(4 + (band * 13) % 97));
    }
    setFilter(image, kHigh, 2, 1, 3, 80, 0);
    setFilter(image, kLow, 2, 2, 6, 8000, 0);

    ResponseCurves curves;
    computeAll(curves, image, 2);
    const ResponseCurves::Table eq = curves.eqCurve(2);
    const ResponseCurves::Table hp = curves.highPassCurve(2);
    const ResponseCurves::Table lp = curves.lowPassCurve(2);
    const std::vector<QPoint> points(curves.points(2), curves.points(2) + kGridPoints);

    // A second pass with the same image must give identical tables and points, so nothing builds
    // up between calls.
    computeAll(curves, image, 2);
    QVERIFY(curves.eqCurve(2) == eq);
    QVERIFY(curves.highPassCurve(2) == hp);
    QVERIFY(curves.lowPassCurve(2) == lp);
    QVERIFY(std::equal(points.begin(), points.end(), curves.points(2)));
    // Guards against the comparison above passing on a flat curve.
    QVERIFY(std::any_of(points.begin(), points.end(), [](const QPoint &p) { return p.y() != 143; }));

    // Computing channel 2 must leave every other channel at its start-up zero tables and row 144.
    for (int c = 0; c < kChannels; ++c) {
        if (c == 2)
            continue;
        for (int i = 0; i < kGridPoints; ++i) {
            QCOMPARE(curves.points(c)[i].y(), 144);
            QCOMPARE(curves.eqCurve(c)[i], 0.0);
        }
    }
}

void TstResponseMath::responseInDecibels_data()
{
    QTest::addColumn<int>("gain");  // band 18 (1 kHz), Q 3
    QTest::addColumn<bool>("bypassed");
    QTest::addColumn<bool>("highPassAt1k");  // Butterworth, 12 dB per octave
    QTest::addColumn<double>("peakDb");  // the loudest grid point
    QTest::addColumn<double>("at1kDb");  // the grid point nearest 1 kHz

    // Flat shows a 0.1 dB peak from the fixed end sections. Code 60 is 60 steps of 0.1 dB below 0
    // dB, which is -6 dB.
    QTest::newRow("flat") << 120 << false << false << 0.1 << 0.0;
    QTest::newRow("+12 dB band") << 240 << false << false << 12.0 << 12.0;
    QTest::newRow("-6 dB band") << 60 << false << false << 0.1 << -6.0;
    QTest::newRow("+12 dB band, bypassed") << 240 << true << false << 0.0 << 0.0;
    // A second-order Butterworth at 1 kHz is 3 dB down at its corner.
    QTest::newRow("high-pass at 1 kHz") << 120 << false << true << 0.1 << -3.0;
}

// In dB: the equaliser's 4.7 pixels and the crossovers' 4 pixels per dB taken out.
void TstResponseMath::responseInDecibels()
{
    QFETCH(int, gain);
    QFETCH(bool, bypassed);
    QFETCH(bool, highPassAt1k);
    QFETCH(double, peakDb);
    QFETCH(double, at1kDb);
    ParameterImage image;
    image.setEqGain(2, kBand1000Hz, static_cast<uint16_t>(gain));
    if (highPassAt1k)
        setFilter(image, kHigh, 2, 0, 1, 1000, 0);
    ResponseCurves curves;
    computeAll(curves, image, 2);
    // With bypassed set, the equaliser is left out, so the +12 dB row reads 0 dB.
    const ResponseCurves::Table db = curves.responseDb(2, bypassed);
    const auto &grid = curves.gridFrequency();
    // The point nearest 1 kHz is chosen by the smallest distance in log frequency, which suits a
    // logarithmic grid.
    const size_t nearest = size_t(std::min_element(grid.begin(), grid.end(), [](double a, double b) {
                                      return std::abs(std::log(a / 1000)) < std::abs(std::log(b / 1000));
                                  }) - grid.begin());
    QVERIFY2(std::abs(*std::max_element(db.begin(), db.end()) - peakDb) < 0.3,
             qPrintable(QString::number(*std::max_element(db.begin(), db.end()))));
    QVERIFY2(std::abs(db[nearest] - at1kDb) < 0.3, qPrintable(QString::number(db[nearest])));
}

// A channel drawn beside the selected one gets the same curve as when it is selected,
// while the dotted lines stay the selected channel's.
void TstResponseMath::channelCurveBesideTheSelectedKeepsItsLines()
{
    ParameterImage image;
    for (int band = 0; band < kBands; ++band)
        image.setEqGain(4, band, static_cast<uint16_t>((band * 53) % 241));
    // Channel 4 and channel 1 get different crossovers, so their dotted lines would differ if
    // ComputeChannelCurve moved them.
    setFilter(image, kHigh, 4, 0, 2, 150, 0);
    setFilter(image, kLow, 4, 1, 4, 6000, 0);
    setFilter(image, kHigh, 1, 2, 1, 40, 0);
    setFilter(image, kLow, 1, 0, 3, 16000, 0);

    ResponseCurves selected;
    computeAll(selected, image, 4);
    const std::vector<QPoint> expected(selected.points(4), selected.points(4) + kGridPoints);

    ResponseCurves curves;
    computeAll(curves, image, 1);
    const QLine high = curves.highPassLine();
    const QLine low = curves.lowPassLine();
    // ComputeChannelCurve fills channel 4's tables and points as a full computeAll would, but
    // leaves the lines at channel 1's.
    curves.ComputeChannelCurve(image, 4);
    QVERIFY(std::equal(expected.begin(), expected.end(), curves.points(4)));
    QVERIFY(curves.eqCurve(4) == selected.eqCurve(4));
    QVERIFY(curves.highPassCurve(4) == selected.highPassCurve(4));
    QVERIFY(curves.lowPassCurve(4) == selected.lowPassCurve(4));
    QCOMPARE(curves.highPassLine(), high);
    QCOMPARE(curves.lowPassLine(), low);
    QVERIFY(selected.highPassLine() != high && selected.lowPassLine() != low);
}

// The response in dB at any frequency agrees with the curve tables at the grid's points.
void TstResponseMath::responseAtAnyFrequencyIsTheCurves()
{
    ParameterImage image;
    // Starts from the reset defaults, then sets channel 3's bands, crossovers and channel the same
    // way as the recompute test.
    image.resetToDefaults();
    for (int k = 0; k < kBands; ++k) {
        image.setEqGain(3, k, static_cast<uint16_t>((k * 37) % 241));
        image.setEqQ(3, k, static_cast<uint8_t>(4 + (k * 13) % 97));
    }
    setFilter(image, kHigh, 3, 1, 3, 90, 0);
    setFilter(image, kLow, 3, 0, 5, 3000, 0);
    ResponseCurves curves;
    computeAll(curves, image, 3);
    const std::vector<double> grid(curves.gridFrequency().begin(), curves.gridFrequency().end());
    const std::vector<double> eq = eqResponseDb(image, 3, grid);
    for (size_t i = 0; i < grid.size(); ++i) {
        QVERIFY(std::abs(eq[i] * 4.7 - curves.eqCurve(3)[i]) < 1e-9);
        // Arguments are frequency, slope, off, type, high-pass flag and frequency in Hz, matching
        // the setFilter calls above. Scaled by 4, they must equal the tables.
        const double hp = crossoverResponseDb(90, 3, 0, 1, true, grid[i]);
        const double lp = crossoverResponseDb(3000, 5, 0, 0, false, grid[i]);
        QVERIFY(std::abs(hp * 4 - curves.highPassCurve(3)[i]) < 1e-9);
        QVERIFY(std::abs(lp * 4 - curves.lowPassCurve(3)[i]) < 1e-9);
    }
    // With off set to 1, the response is exactly 0 dB at any frequency.
    QCOMPARE(crossoverResponseDb(90, 3, 1, 1, true, 20), 0.0);
}

QTEST_APPLESS_MAIN(TstResponseMath)
#include "tst_responsemath.moc"
