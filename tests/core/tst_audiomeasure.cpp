/*
 * Checks the audio measurement chain on synthetic signals whose answers are known exactly. It
 * generates and times log sweeps, resamples between samples, deconvolves a delayed sweep with
 * `InverseFilter`, and reads the windowed response. It also covers arrival detection,
 * fractional-octave smoothing, SNR, refusal of bad timed captures, microphone calibration files,
 * REW text and WAV output. Known answers come from an FFT phase-ramp delay, Gaussian tone bursts
 * with an exactly computable onset, and seeded normal noise. Each test calls the library functions
 * directly and compares against closed-form values.
 */
#include <QtTest>

#include <sndfile.h>

#include <cmath>
#include <complex>
#include <random>

#include "analysis/core/measurement.h"
#include "audio/core/calibration.h"
#include "audio/core/fft.h"
#include "audio/core/impulse.h"
#include "audio/core/interpolation.h"
#include "audio/core/measurementfiles.h"
#include "audio/core/smoothing.h"
#include "audio/core/sweep.h"
#include "audio/core/timedsweep.h"

using namespace korv;
using namespace korv::audio;

// The error enums must be registered as metatypes before they can be used as QTest data columns
// and read back with `QFETCH`.
Q_DECLARE_METATYPE(CalibrationError)
Q_DECLARE_METATYPE(TimedError)

namespace {

constexpr double kPi = 3.14159265358979323846;

// x delayed by d samples (any fraction) and scaled, by a phase ramp over a long enough FFT:
// the exact band-limited delay.
std::vector<double> delayed(const std::vector<double> &x, double d, double gain, size_t length)
{
    std::vector<std::complex<double>> bins = realFft(x, length);
    for (size_t k = 0; k < bins.size(); ++k)
        bins[k] *= gain * std::polar(1.0, -2 * kPi * static_cast<double>(k) * d / static_cast<double>(length));
    return inverseRealFft(bins, length);
}

double bandEnergy(const std::vector<double> &x, double fs, double low, double high)
{
    const std::vector<std::complex<double>> bins = realFft(x, x.size());
    double sum = 0;
    // Bin 0 (DC) is skipped. Bin k lies at k fs / N hertz, so 65536 samples at 48 kHz space the
    // bins 0.73 Hz apart.
    for (size_t k = 1; k < bins.size(); ++k) {
        const double f = k * fs / static_cast<double>(x.size());
        // Half-open bands, so adjacent octaves never count a bin twice.
        if (f >= low && f < high)
            sum += std::norm(bins[k]);
    }
    return sum;
}

// A tone burst with a Gaussian envelope exp(-((n - centre) / width)^2 / 2): its envelope
// reaches -20 dB at centre - width * sqrt(2 ln 10).
void addBurst(std::vector<double> &x, double centre, double width, double hz, double fs, double amplitude)
{
    for (size_t n = 0; n < x.size(); ++n) {
        const double u = (static_cast<double>(n) - centre) / width;
        // The burst adds into x so that two bursts can share one buffer. The cosine has zero phase
        // at the centre, so the peak is exactly there. The -20 dB point lies u = sqrt(2 ln 10) ≈
        // 2.146 widths before the centre.
        x[n] += amplitude * std::exp(-u * u / 2) * std::cos(2 * kPi * hz * (static_cast<double>(n) - centre) / fs);
    }
}

}  // namespace

class TestAudioMeasure : public QObject {
    Q_OBJECT
private slots:
    void sweepLengthLimits_data();
    void sweepLengthLimits();
    void sweepSpendsEqualTimePerOctave_data();
    void sweepSpendsEqualTimePerOctave();
    void interpolatesBetweenSamples_data();
    void interpolatesBetweenSamples();
    void deconvolvesPureDelay_data();
    void deconvolvesPureDelay();
    void arrivalOfBurst_data();
    void arrivalOfBurst();
    void arrivalIsTheFirstOnset_data();
    void arrivalIsTheFirstOnset();
    void smoothingKeepsFlatFlat_data();
    void smoothingKeepsFlatFlat();
    void smoothingAveragesPower();
    void smoothingWidths_data();
    void smoothingWidths();
    void snrOfKnownNoise_data();
    void snrOfKnownNoise();
    void timedRefuses_data();
    void timedRefuses();
    void readsCalibration_data();
    void readsCalibration();
    void refusesCalibration_data();
    void refusesCalibration();
    void appliesCalibration();
    void writesRewText();
    void writesWav();
};

void TestAudioMeasure::sweepLengthLimits_data()
{
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("length");
    // Requests are clamped to 2^16 to 2^20 samples. The rows sit on each limit and one sample
    // beyond it.
    QTest::newRow("below the shortest") << (1 << 16) - 1 << (1 << 16);
    QTest::newRow("the shortest") << (1 << 16) << (1 << 16);
    QTest::newRow("the default") << (1 << 18) << (1 << 18);
    QTest::newRow("the longest") << (1 << 20) << (1 << 20);
    QTest::newRow("above the longest") << (1 << 20) + 1 << (1 << 20);
}

void TestAudioMeasure::sweepLengthLimits()
{
    QFETCH(int, asked);
    QFETCH(int, length);
    QCOMPARE(clampedSweepLength(asked), length);
}

void TestAudioMeasure::sweepSpendsEqualTimePerOctave_data()
{
    QTest::addColumn<double>("rate");
    QTest::newRow("48 kHz") << 48000.0;
    QTest::newRow("44.1 kHz") << 44100.0;
}

// A log sweep's spectrum is pink: every octave holds the same energy. Its ends are faded,
// start and stop at zero and never exceed the asked amplitude.
void TestAudioMeasure::sweepSpendsEqualTimePerOctave()
{
    QFETCH(double, rate);
    SweepShape shape;
    shape.length = 1 << 16;
    shape.sampleRate = rate;
    shape.amplitude = 0.5;
    const std::vector<double> x = logSweep(shape);
    QCOMPARE(int(x.size()), 1 << 16);
    // The first sample must be exactly 0 and the last within 1e-12 of it.
    QCOMPARE(x.front(), 0.0);
    QVERIFY(std::abs(x.back()) < 1e-12);
    double peak = 0;
    for (double v : x)
        peak = std::max(peak, std::abs(v));
    // The peak may not exceed the asked 0.5 and must come within 0.2 % of it.
    QVERIFY(peak <= 0.5 && peak > 0.499);
    const double reference = bandEnergy(x, rate, 640, 1280);
    // Octaves 40-80, 160-320, 2560-5120 and 8000-16000 Hz are each compared with 640-1280 Hz, to
    // 0.3 dB.
    for (double low : {40.0, 160.0, 2560.0, 8000.0}) {
        const double db = 10 * std::log10(bandEnergy(x, rate, low, 2 * low) / reference);
        QVERIFY2(std::abs(db) < 0.3, qPrintable(QStringLiteral("%1 Hz: %2 dB").arg(low).arg(db)));
    }
    // Halfway through the sweep (in time) it passes the geometric mean of its ends.
    QCOMPARE(sweepTimeAt(shape, std::sqrt(20.0 * 20000)), shape.length / rate / 2);
}

void TestAudioMeasure::interpolatesBetweenSamples_data()
{
    QTest::addColumn<double>("hz");
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("step");
    QTest::newRow("100 Hz, half a sample") << 100.0 << 0.5 << 1.0;
    // Each row gives a start position and a step, both in samples. A step of 1.00008 reads 80 ppm
    // faster than the source.
    QTest::newRow("1 kHz, 80 ppm fast") << 1000.0 << 0.0 << 1.00008;
    QTest::newRow("10 kHz, a quarter") << 10000.0 << 0.25 << 1.0;
    QTest::newRow("21.6 kHz (0.9 Nyquist), 0.7") << 21600.0 << 0.7 << 1.0;
    QTest::newRow("whole samples") << 15000.0 << 3.0 << 1.0;
}

// A sine read between its samples is the sine at those times, within 0.01 dB of its
// amplitude up to 0.9 of Nyquist (away from the ends, where the kernel runs out of samples).
void TestAudioMeasure::interpolatesBetweenSamples()
{
    QFETCH(double, hz);
    QFETCH(double, start);
    QFETCH(double, step);
    const double fs = 48000;
    std::vector<double> x(4096);
    for (size_t n = 0; n < x.size(); ++n)
        x[n] = std::sin(2 * kPi * hz * static_cast<double>(n) / fs + 0.3);
    // Output i reads the input at start + i * step, for 3500 outputs. Even at 80 ppm fast the last
    // read falls near 3500.3, well inside the 4096 samples.
    const std::vector<double> y = resampled(x, start, step, 3500);
    // 0.01 dB of a unit sine's amplitude, about 0.00115, used as an absolute bound on every
    // sample.
    const double limit = std::pow(10.0, 0.01 / 20) - 1;
    for (size_t i = 100; i < y.size(); ++i) {
        const double t = start + static_cast<double>(i) * step;
        const double exact = std::sin(2 * kPi * hz * t / fs + 0.3);
        QVERIFY2(std::abs(y[i] - exact) < limit, qPrintable(QStringLiteral("%1: %2").arg(t).arg(y[i] - exact)));
    }
}

void TestAudioMeasure::deconvolvesPureDelay_data()
{
    QTest::addColumn<double>("rate");
    QTest::addColumn<double>("delay");
    QTest::addColumn<double>("gain");
    QTest::newRow("none") << 48000.0 << 0.0 << 1.0;
    QTest::newRow("100.37 samples, -6 dB") << 48000.0 << 100.37 << 0.5;
    QTest::newRow("1000.5 samples") << 48000.0 << 1000.5 << 1.0;
    QTest::newRow("44.1 kHz, 2400.25 samples") << 44100.0 << 2400.25 << 1.0;
}

// The recording of a wire with a delay: the response is flat within 0.05 dB from 20 Hz to
// 19 kHz and its phase is the delay's, within 0.01 sample from 1 to 16 kHz.
void TestAudioMeasure::deconvolvesPureDelay()
{
    QFETCH(double, rate);
    QFETCH(double, delay);
    QFETCH(double, gain);
    SweepShape shape;
    shape.length = 1 << 16;
    shape.sampleRate = rate;
    shape.amplitude = 0.25;
    // 8192 extra samples hold the longest delay (2400.25 samples) without wrapping, and the
    // inverse filter is built for the same length.
    const size_t length = (1 << 16) + 8192;
    const std::vector<double> recording = delayed(logSweep(shape), delay, gain, length);
    const InverseFilter inverse(shape, static_cast<int>(length));
    // The zero-phase impulse rings on both sides; the window needs what comes before it.
    const int lead = 8000;
    const std::vector<double> h = inverse.deconvolve(recording, lead, lead + 32768);
    WindowOptions window;
    // The window origin is put on the impulse's exact position, `lead` plus the delay, so the
    // delay drops out of the phase and the expected phase is 0 at every frequency.
    window.origin = lead + delay;
    const std::vector<double> hz = {20, 31.5, 100, 1000, 4000, 10000, 16000, 19000};
    const analysis::Measurement m = measurementOf(hz, windowedResponse(h, rate, hz, window));
    // Gain 0.5 is -6.02 dB.
    const double db = 20 * std::log10(gain);
    for (size_t i = 0; i < hz.size(); ++i) {
        QVERIFY2(std::abs(m.db[i] - db) < 0.05, qPrintable(QStringLiteral("%1 Hz: %2 dB").arg(hz[i]).arg(m.db[i])));
        // 0.01 sample is 0.075 degrees at 1 kHz and 1.2 at 16 kHz; below 1 kHz the phase is
        // within half a degree (the windows cut the band edge's ringing unevenly).
        const double limit = hz[i] >= 1000 ? 360 * hz[i] * 0.01 / rate : 0.5;
        // At 19 kHz only the level is checked.
        if (hz[i] <= 16000)
            QVERIFY2(std::abs(m.degrees[i]) < limit,
                     qPrintable(QStringLiteral("%1 Hz: %2 degrees").arg(hz[i]).arg(m.degrees[i])));
    }
}

void TestAudioMeasure::arrivalOfBurst_data()
{
    QTest::addColumn<double>("rate");
    QTest::addColumn<double>("centre");
    QTest::newRow("on a sample") << 48000.0 << 3000.0;
    QTest::newRow("a quarter past") << 48000.0 << 3000.25;
    QTest::newRow("half past") << 48000.0 << 3000.5;
    QTest::newRow("three quarters past") << 48000.0 << 3000.75;
    QTest::newRow("44.1 kHz") << 44100.0 << 2500.6;
}

// The -20 dB onset of a Gaussian envelope, known exactly, found below one sample.
void TestAudioMeasure::arrivalOfBurst()
{
    QFETCH(double, rate);
    QFETCH(double, centre);
    std::vector<double> x(8192, 0.0);
    const double width = 20;
    // A 3 kHz burst of amplitude 0.3 and width 20 samples. Its -20 dB onset is 42.9 samples before
    // the centre.
    addBurst(x, centre, width, 3000, rate, 0.3);
    const Arrival a = arrivalOf(x, rate);
    QVERIFY(a.found);
    const double expected = centre - width * std::sqrt(2 * std::log(10.0));
    QVERIFY2(std::abs(a.sample - expected) < 0.01, qPrintable(QString::number(a.sample - expected)));
    // The peak is checked only to within one sample and to 1 % in level.
    QVERIFY(std::abs(a.peakSample - centre) <= 1);
    QVERIFY(std::abs(a.peakLevel - 0.3) < 0.003);
}

void TestAudioMeasure::arrivalIsTheFirstOnset_data()
{
    QTest::addColumn<double>("earlierDb");
    QTest::addColumn<bool>("counts");
    // The earlier burst sits at 3520, 480 samples (10 ms at 48 kHz) before the main one at 4000.
    // With width 10 the two envelopes are far apart.
    QTest::newRow("an earlier burst at -15 dB") << -15.0 << true;
    QTest::newRow("at -19 dB") << -19.0 << true;
    QTest::newRow("at -21 dB") << -21.0 << false;
    QTest::newRow("at -30 dB") << -30.0 << false;
}

// A weaker burst 10 ms before the peak is the arrival when it reaches -20 dB, not otherwise.
void TestAudioMeasure::arrivalIsTheFirstOnset()
{
    QFETCH(double, earlierDb);
    QFETCH(bool, counts);
    const double fs = 48000;
    const double width = 10;
    std::vector<double> x(8192, 0.0);
    addBurst(x, 4000, width, 5000, fs, 1);
    addBurst(x, 3520, width, 5000, fs, std::pow(10.0, earlierDb / 20));
    const Arrival a = arrivalOf(x, fs);
    const double u = std::sqrt(2 * std::log(10.0));
    if (counts) {
        // Its own onset is where its Gaussian reaches the peak's -20 dB.
        const double own = 3520 - width * std::sqrt(2 * ((earlierDb + 20) / 20) * std::log(10.0));
        QVERIFY2(std::abs(a.sample - own) < 0.05, qPrintable(QString::number(a.sample)));
    } else {
        // Otherwise the earlier burst never reaches -20 dB of the peak, and the arrival is the
        // main burst's onset, 4000 - 21.46 ≈ 3978.5.
        QVERIFY2(std::abs(a.sample - (4000 - width * u)) < 0.05, qPrintable(QString::number(a.sample)));
    }
}

void TestAudioMeasure::smoothingKeepsFlatFlat_data()
{
    QTest::addColumn<int>("fraction");
    QTest::addColumn<bool>("psychoacoustic");
    QTest::newRow("1/1") << 1 << false;
    QTest::newRow("1/3") << 3 << false;
    QTest::newRow("1/12") << 12 << false;
    QTest::newRow("1/48") << 48 << false;
    QTest::newRow("psychoacoustic") << 0 << true;
}

void TestAudioMeasure::smoothingKeepsFlatFlat()
{
    QFETCH(int, fraction);
    QFETCH(bool, psychoacoustic);
    const std::vector<double> hz = gridBelowNyquist(48000);
    const std::vector<double> flat(hz.size(), -7.5);
    // Every smoothing, octave fractions and psychoacoustic alike, must keep a constant curve
    // constant and keep one output per input point.
    const std::vector<double> out = smoothedDb(hz, flat, Smoothing{fraction, psychoacoustic});
    QCOMPARE(out.size(), hz.size());
    for (double v : out)
        QVERIFY(std::abs(v + 7.5) < 1e-9);
}

// A step from 0 dB to nothing at 1 kHz: an octave centred on the step holds half the power
// (-3 dB); averaged in dB it would be far lower. An octave clear of the step is untouched.
void TestAudioMeasure::smoothingAveragesPower()
{
    std::vector<double> hz;
    std::vector<double> db;
    for (int k = 0; k <= 600; ++k) {
        // 100 Hz to 100 kHz at 200 points per decade. Point 200 is exactly 1000 Hz, the last point
        // that stays at 0 dB. The -300 dB that follows stands for nothing.
        hz.push_back(100 * std::pow(10.0, k / 200.0));
        db.push_back(hz.back() <= 1000 ? 0.0 : -300.0);
    }
    const std::vector<double> out = smoothedDb(hz, db, Smoothing::octaveFraction(1));
    // Grid point 200 is 1 kHz; read by straight lines, the step falls over the next 1/200
    // decade and adds half of it to the lower half octave.
    const double expected = 10 * std::log10(0.5 + std::log2(10.0) / 200 / 2);
    QVERIFY2(std::abs(out[200] - expected) < 1e-6, qPrintable(QString::number(out[200])));
    QVERIFY(std::abs(out[100]) < 1e-9);  // 316 Hz: its octave ends at 447 Hz
    QVERIFY(out[400] < -100);            // 10 kHz
}

void TestAudioMeasure::smoothingWidths_data()
{
    QTest::addColumn<int>("fraction");
    QTest::addColumn<bool>("psychoacoustic");
    QTest::addColumn<double>("hz");
    QTest::addColumn<double>("octaves");
    // Fraction 0 without the psychoacoustic flag means no smoothing: width 0.
    QTest::newRow("none") << 0 << false << 1000.0 << 0.0;
    QTest::newRow("1/1") << 1 << false << 1000.0 << 1.0;
    QTest::newRow("1/48") << 48 << false << 1000.0 << 1.0 / 48;
    QTest::newRow("psychoacoustic, 50 Hz") << 0 << true << 50.0 << 1.0 / 3;
    QTest::newRow("psychoacoustic, 100 Hz") << 0 << true << 100.0 << 1.0 / 3;
    // 1/3 octave at and below 100 Hz and 1/6 at and above 1 kHz. At the geometric mean of the two,
    // 316 Hz, the width is halfway between them: 1/4.
    QTest::newRow("psychoacoustic, 316 Hz") << 0 << true << std::sqrt(100.0 * 1000) << 0.25;
    QTest::newRow("psychoacoustic, 1 kHz") << 0 << true << 1000.0 << 1.0 / 6;
    QTest::newRow("psychoacoustic, 10 kHz") << 0 << true << 10000.0 << 1.0 / 6;
}

void TestAudioMeasure::smoothingWidths()
{
    QFETCH(int, fraction);
    QFETCH(bool, psychoacoustic);
    QFETCH(double, hz);
    QFETCH(double, octaves);
    QVERIFY(std::abs(smoothingWidthOctaves(Smoothing{fraction, psychoacoustic}, hz) - octaves) < 1e-12);
}

void TestAudioMeasure::snrOfKnownNoise_data()
{
    QTest::addColumn<double>("sigma");
    QTest::newRow("noise at -40 dBFS") << 0.01;
    QTest::newRow("at -60 dBFS") << 0.001;
    QTest::newRow("at -80 dBFS") << 0.0001;
}

// A sweep of amplitude A has the power A^2 / 2; white noise of deviation s spreads s^2
// evenly up to Nyquist, so 20 Hz-20 kHz holds s^2 (20000 - 20) / 24000 of it.
void TestAudioMeasure::snrOfKnownNoise()
{
    QFETCH(double, sigma);
    SweepShape shape;
    shape.length = 1 << 16;
    shape.amplitude = 0.1;
    // The sweep's own length is 65536 samples. Noise from a fixed seed is then added to it, and
    // the same generator fills half a second of silence at 48 kHz.
    std::vector<double> signal = logSweep(shape);
    std::mt19937_64 random(7);
    std::normal_distribution<double> noise(0, sigma);
    for (double &v : signal)
        v += noise(random);
    std::vector<double> silence(24000);
    for (double &v : silence)
        v = noise(random);
    // For sigma 0.01: 0.005 / (1e-4 * 0.99917) ≈ 50.04, about 17.0 dB. The expected value uses the
    // sweep power alone, although the signal also carries the noise.
    const double expected = 10 * std::log10((0.1 * 0.1 / 2) / (sigma * sigma * (20000 - 20) / 24000));
    const double snr = snrDb(signal, silence, 48000, 20, 20000);
    QVERIFY2(std::abs(snr - expected) < 0.2, qPrintable(QStringLiteral("%1 against %2").arg(snr).arg(expected)));
    // A signal that is nothing but the silence itself must read far below 0 dB.
    QVERIFY(snrDb(silence, silence, 48000, 20, 20000) < -100);
}

void TestAudioMeasure::timedRefuses_data()
{
    QTest::addColumn<int>("missing");
    QTest::addColumn<double>("peakDb");
    QTest::addColumn<TimedError>("error");
    QTest::newRow("one frame short") << 1 << -40.0 << TimedError::ShortRecording;
    QTest::newRow("clipping at -0.99 dBFS") << 0 << -0.99 << TimedError::Clipping;
    QTest::newRow("clipping at -1 dBFS") << 0 << -1.0 << TimedError::Clipping;
    QTest::newRow("-1.01 dBFS, no sweep in it") << 0 << -1.01 << TimedError::NoImpulse;
    QTest::newRow("a click, no sweep") << 0 << -40.0 << TimedError::NoImpulse;
}

void TestAudioMeasure::timedRefuses()
{
    QFETCH(int, missing);
    QFETCH(double, peakDb);
    QFETCH(TimedError, error);
    TimedPlan plan;
    plan.sweepLength = 1 << 16;
    // The layout gives the frame count a complete timed recording needs. The first row makes the
    // recording one frame shorter.
    const int total = timedLayout(plan).total;
    std::vector<float> recording(static_cast<size_t>(total - missing), 0.0f);
    std::mt19937_64 random(3);
    std::normal_distribution<float> noise(0, 1e-4f);
    for (float &v : recording)
        v = noise(random);
    // The level as a float at or just above it, so that the row on the limit is on it.
    const double level = std::pow(10.0, peakDb / 20);
    float sample = static_cast<float>(level);
    if (static_cast<double>(sample) < level)
        sample = std::nextafter(sample, 1.0f);
    recording[50000] = sample;
    const TimedResult r = analyseTimed(recording, plan);
    QCOMPARE(r.error, error);
    QVERIFY(!r.ok());
}

void TestAudioMeasure::readsCalibration_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("points");
    QTest::addColumn<bool>("phase");
    QTest::addColumn<bool>("sens");
    QTest::addColumn<double>("sensDb");
    QTest::addColumn<double>("lastHz");
    QTest::addColumn<double>("lastDb");
    // Each row exercises a different header or separator: a quoted Sens Factor with a serial
    // number and tabs, a bare Sens Factor with a leading-dot number and comment lines, a
    // byte-order mark with CRLF, commas and a blank line, and lower case with semicolons and no
    // final newline.
    QTest::newRow("quoted Sens Factor with serial, tabs")
        << QByteArray("\"Sens Factor =-1.378dB, SERNO: 7023270\"\n10.054\t-0.5\n20.11\t-0.25\n20000\t1.5\n") << 3
        << false << true << -1.378 << 20000.0 << 1.5;
    QTest::newRow("bare Sens Factor, phase, comments")
        << QByteArray("* mic 42\nSens Factor = .75 dB\n# f dB deg\n20 0.1 3\n1000 0 0\n") << 2 << true << true << 0.75
        << 1000.0 << 0.0;
    // The string is split after the mark so that the hex escape ends there. Otherwise the digits
    // of "20" would be read into the escape.
    QTest::newRow("no header, commas, CRLF, BOM") << QByteArray("\xEF\xBB\xBF"
                                                                "20,1.25\r\n40,1\r\n\r\n80,0.5\r\n")
                                                  << 3 << false << false << 0.0 << 80.0 << 0.5;
    QTest::newRow("lower case, semicolons")
        << QByteArray("sens factor=2dB\n100;1\n200;2") << 2 << false << true << 2.0 << 200.0 << 2.0;
}

void TestAudioMeasure::readsCalibration()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, points);
    QFETCH(bool, phase);
    QFETCH(bool, sens);
    QFETCH(double, sensDb);
    QFETCH(double, lastHz);
    QFETCH(double, lastDb);
    const CalibrationRead read = parseCalibration(bytes);
    QVERIFY(read.ok());
    const Calibration &c = read.calibration;
    QCOMPARE(int(c.hz.size()), points);
    QCOMPARE(int(c.db.size()), points);
    QCOMPARE(c.hasPhase(), phase);
    // A third column makes a phase column, and then it has one entry per point.
    QCOMPARE(int(c.degrees.size()), phase ? points : 0);
    QCOMPARE(c.hasSensFactor, sens);
    QCOMPARE(c.sensFactorDb, sensDb);
    QCOMPARE(c.hz.back(), lastHz);
    QCOMPARE(c.db.back(), lastDb);
}

void TestAudioMeasure::refusesCalibration_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<CalibrationError>("error");
    QTest::addColumn<int>("line");
    // Line numbers are one-based, counting blank and comment lines. 0 marks errors tied to no
    // line. Fewer than two points is no data.
    QTest::newRow("empty") << QByteArray() << CalibrationError::NoData << 0;
    QTest::newRow("header only") << QByteArray("Sens Factor =-1dB\n") << CalibrationError::NoData << 0;
    QTest::newRow("one point") << QByteArray("* x\n100 1\n") << CalibrationError::NoData << 0;
    QTest::newRow("a word on line 3") << QByteArray("* x\n20 1\nmic 2\n") << CalibrationError::NotNumbers << 3;
    QTest::newRow("one column") << QByteArray("20 1\n40\n") << CalibrationError::NotNumbers << 2;
    QTest::newRow("four columns") << QByteArray("20 1 2 3\n") << CalibrationError::NotNumbers << 1;
    QTest::newRow("not finite") << QByteArray("20 1\n40 nan\n") << CalibrationError::NotNumbers << 2;
    QTest::newRow("phase on some lines") << QByteArray("20 1 5\n40 1\n") << CalibrationError::ColumnsDiffer << 2;
    QTest::newRow("equal frequencies") << QByteArray("20 1\n\n20 2\n") << CalibrationError::BadFrequency << 3;
    QTest::newRow("falling frequencies") << QByteArray("20 1\n40 1\n30 1\n") << CalibrationError::BadFrequency << 3;
    QTest::newRow("zero frequency") << QByteArray("0 1\n40 1\n") << CalibrationError::BadFrequency << 1;
    // A Sens Factor needs an '=' and a number, may appear only once, and must come before the
    // points.
    QTest::newRow("Sens Factor without number")
        << QByteArray("Sens Factor =dB\n20 1\n40 1\n") << CalibrationError::BadSensFactor << 1;
    QTest::newRow("Sens Factor without =")
        << QByteArray("Sens Factor -1\n20 1\n40 1\n") << CalibrationError::BadSensFactor << 1;
    QTest::newRow("two Sens Factors") << QByteArray("Sens Factor=1\n*\nSens Factor=2\n20 1\n40 1\n")
                                      << CalibrationError::BadSensFactor << 3;
    QTest::newRow("Sens Factor after the points")
        << QByteArray("20 1\n40 1\nSens Factor=2\n") << CalibrationError::BadSensFactor << 3;
    // One byte over the size limit is refused before any parsing.
    QTest::newRow("too large") << QByteArray(kMaxCalibrationBytes + 1, ' ') << CalibrationError::TooLarge << 0;
}

void TestAudioMeasure::refusesCalibration()
{
    QFETCH(QByteArray, bytes);
    QFETCH(CalibrationError, error);
    QFETCH(int, line);
    const CalibrationRead read = parseCalibration(bytes);
    QCOMPARE(read.error, error);
    QCOMPARE(read.line, line);
    // A refused file leaves the calibration empty rather than partly filled.
    QVERIFY(read.calibration.hz.empty() && read.calibration.db.empty() && read.calibration.degrees.empty());
}

// The microphone's deviation comes off, read between its points on the log axis and held
// beyond them; phases wrap back into (-180, 180].
void TestAudioMeasure::appliesCalibration()
{
    // Two points: 100 Hz at +1 dB and 10 degrees, and 1000 Hz at +3 dB and 30 degrees.
    const CalibrationRead read = parseCalibration("100 1 10\n1000 3 30\n");
    QVERIFY(read.ok());
    analysis::Measurement m;
    m.hz = {50, 100, std::sqrt(100.0 * 1000), 1000, 2000};
    m.db = {0, 0, 0, 0, 0};
    m.degrees = {0, 175, 0, -170, 0};
    const analysis::Measurement c = calibrated(m, read.calibration);
    const std::vector<double> db = {-1, -1, -2, -3, -3};
    // 50 Hz is held at the first point and 2 kHz at the last. At 316 Hz, the log midpoint, the
    // deviation is 2 dB and 20 degrees. The correction is subtracted: 175 - 10 = 165, and -170 -
    // 30 = -200, which wraps to 160.
    const std::vector<double> degrees = {-10, 165, -20, 160, -30};
    for (size_t i = 0; i < m.hz.size(); ++i) {
        QVERIFY2(std::abs(c.db[i] - db[i]) < 1e-9, qPrintable(QString::number(c.db[i])));
        QVERIFY2(std::abs(c.degrees[i] - degrees[i]) < 1e-9, qPrintable(QString::number(c.degrees[i])));
    }
    // A calibration without phase leaves the phase alone.
    const analysis::Measurement levelOnly = calibrated(m, parseCalibration("100 1\n1000 3\n").calibration);
    QCOMPARE(levelOnly.degrees, m.degrees);
}

void TestAudioMeasure::writesRewText()
{
    analysis::Measurement m;
    m.hz = {20, 1000.5, 19999.75};
    m.db = {-3.25, 80, -0.0625};
    m.degrees = {-179.5, 12, 0.125};
    const QByteArray text =
        rewText(m, {QStringLiteral("Korvelonia measurement, CH1 FL"), QStringLiteral("Arrival 1.458 ms")});
    // Each comment line gets a "* " prefix, then comes the column header. Frequency and level are
    // written with 3 decimals and phase with 2. The exact binary halves -0.0625 and 0.125 come out
    // as -0.063 and 0.13.
    QCOMPARE(text, QByteArray("* Korvelonia measurement, CH1 FL\n"
                              "* Arrival 1.458 ms\n"
                              "* Freq(Hz) SPL(dB) Phase(degrees)\n"
                              "20.000 -3.250 -179.50\n"
                              "1000.500 80.000 12.00\n"
                              "19999.750 -0.063 0.13\n"));
    const analysis::MeasurementRead read = analysis::parseMeasurement(text);
    QVERIFY(read.ok());
    // The frequencies survive the text exactly because each fits in three decimals.
    QCOMPARE(read.measurement.hz, m.hz);
    QCOMPARE(read.measurement.degrees.size(), size_t(3));

    m.degrees.clear();
    // Without degrees the phase column and its header name are left out.
    QCOMPARE(rewText(m, {}), QByteArray("* Freq(Hz) SPL(dB)\n20.000 -3.250\n1000.500 80.000\n19999.750 -0.063\n"));
}

void TestAudioMeasure::writesWav()
{
    // The temporary directory and its files are removed when `dir` goes out of scope.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("impulse.wav"));
    const std::vector<double> impulse = {0.5, -0.25, 0, 1.5, -2};
    QVERIFY(writeImpulseWav(path, impulse, 44100));
    SF_INFO info{};
    SNDFILE *file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    QVERIFY(file != nullptr);
    std::vector<float> back(8);
    // Asking for 8 frames shows that exactly 5 were written.
    const sf_count_t frames = sf_readf_float(file, back.data(), 8);
    sf_close(file);
    QCOMPARE(info.samplerate, 44100);
    QCOMPARE(info.channels, 1);
    // 32-bit float WAV. The values are exact in float, so they compare exactly, and 1.5 and -2
    // outside ±1 come back unclipped.
    QCOMPARE(info.format, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    QCOMPARE(int(frames), 5);
    for (size_t i = 0; i < impulse.size(); ++i)
        QCOMPARE(double(back[i]), impulse[i]);

    QString error;
    // Writing into a directory that does not exist must fail and leave a message in `error`.
    QVERIFY(!writeImpulseWav(dir.filePath(QStringLiteral("missing/impulse.wav")), impulse, 48000, &error));
    QVERIFY(!error.isEmpty());
}

// Provides `main` without a GUI application. The moc include is needed for the `Q_OBJECT` class
// defined in this .cpp.
QTEST_GUILESS_MAIN(TestAudioMeasure)
#include "tst_audiomeasure.moc"
