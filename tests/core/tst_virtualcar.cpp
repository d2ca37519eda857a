#include <QtTest>

#include <cmath>
#include <complex>

#include "audio/core/smoothing.h"
#include "audio/core/timedsweep.h"
#include "audio/sim/virtualcar.h"

using namespace korv;
using namespace korv::audio;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kFs = 48000;

// The processor at its defaults with input 1 routed to CH1, CH3, CH5 and input 2 to CH2, CH4, CH6.
ParameterImage routedDefaults()
{
    ParameterImage image;
    for (int ch : {0, 2, 4})
        image.setMatrix(0, ch, 1);
    for (int ch : {1, 3, 5})
        image.setMatrix(1, ch, 1);
    return image;
}

ParameterImage only(ParameterImage image, int ch)
{
    for (int c = 0; c < kChannels; ++c)
        image.setChMute(c, c == ch ? 0 : 1);
    return image;
}

// The reference output plays the references, the measured one the measured sweep.
ImageAt switching(const ParameterImage &base, const TimedPlan &plan, int reference, int measured)
{
    const TimedLayout l = timedLayout(plan);
    const double toMeasured = l.toMeasured / plan.sampleRate;
    const double toReference = l.toReference / plan.sampleRate;
    return [=](double seconds) {
        return only(base, seconds >= toMeasured && seconds < toReference ? measured : reference);
    };
}

// The cookbook's sections are bilinear transforms of analog prototypes prewarped at f0, so
// at f they are the prototype at s = j tan(pi f / fs) / tan(pi f0 / fs).
std::complex<double> sAt(double hz, double f0)
{
    return {0, std::tan(kPi * hz / kFs) / std::tan(kPi * f0 / kFs)};
}

const double kQ = 1 / std::sqrt(2.0);  // Butterworth, and the shelves' Q for S = 1

std::complex<double> highPass(double hz, double f0)
{
    const std::complex<double> s = sAt(hz, f0);
    return s * s / (s * s + s / kQ + 1.0);
}

std::complex<double> lowPass(double hz, double f0)
{
    const std::complex<double> s = sAt(hz, f0);
    return 1.0 / (s * s + s / kQ + 1.0);
}

std::complex<double> peak(double hz, double f0, double db, double q)
{
    const std::complex<double> s = sAt(hz, f0);
    const double a = std::pow(10.0, db / 40);
    return (s * s + s * (a / q) + 1.0) / (s * s + s / (a * q) + 1.0);
}

std::complex<double> lowShelf(double hz, double f0, double db)
{
    const std::complex<double> s = sAt(hz, f0);
    const double a = std::pow(10.0, db / 40);
    return a * (s * s + s * (std::sqrt(a) / kQ) + a) / (a * s * s + s * (std::sqrt(a) / kQ) + 1.0);
}

std::complex<double> highShelf(double hz, double f0, double db)
{
    const std::complex<double> s = sAt(hz, f0);
    const double a = std::pow(10.0, db / 40);
    return a * (a * s * s + s * (std::sqrt(a) / kQ) + 1.0) / (s * s + s * (std::sqrt(a) / kQ) + a);
}

// The car's own response for output ch, the product of the parts of its table.
double carDb(int ch, double hz)
{
    std::complex<double> h = lowShelf(hz, 70, 9) * std::pow(10.0, -15.0 / 20);
    if (ch < 5)
        h *= highPass(hz, 60) * lowPass(hz, 16000) * highShelf(hz, 8000, -4);
    switch (ch) {
    case 0:
    case 1:
        h *= peak(hz, 180, 8, 4) * peak(hz, 2800, 5, 2);
        break;
    case 2:
    case 3:
        h *= peak(hz, 320, -10, 5) * std::pow(10.0, -3.0 / 20);
        break;
    case 4:
        h *= peak(hz, 1000, 6, 3) * std::pow(10.0, -2.0 / 20);
        break;
    default:
        h *= -highPass(hz, 25) * lowPass(hz, 200) * std::pow(10.0, 4.0 / 20);
    }
    return 20 * std::log10(std::abs(h));
}

TimedPlan testPlan(int sweepLength = 1 << 17)
{
    TimedPlan plan;
    plan.sweepLength = sweepLength;
    plan.referenceLength = 1 << 16;
    return plan;
}

// CH1 measured against itself with the processor's settings changed for the measured sweep.
enum class Change { None, Delay, Volume, Master, TwoInputs, Polarity, Band, BandBypassed };

ParameterImage changed(ParameterImage image, Change change)
{
    switch (change) {
    case Change::None:
        break;
    case Change::Delay:
        image.setChDelay(0, 100);  // 3 ms
        break;
    case Change::Volume:
        image.setChVol(0, 540);  // -6 dB
        break;
    case Change::Master:
        image.setTotalVol(500);  // -10 dB
        break;
    case Change::TwoInputs:
        image.setMatrix(3, 0, 1);
        break;
    case Change::Polarity:
        image.setChPhase(0, 1);
        break;
    case Change::Band:
    case Change::BandBypassed:
        image.setEqFreq(0, 17, 1000);
        image.setEqGain(0, 17, 180);  // +6 dB
        image.setEqQ(0, 17, 20);      // Q 2
        image.setEqBypass(0, change == Change::BandBypassed ? 1 : 0);
        break;
    }
    return image;
}

TimedResult measure(VirtualCar &car, const TimedPlan &plan)
{
    StreamRequest request;
    request.play = timedSignal(plan);
    request.recordFrames = timedLayout(plan).total;
    const StreamResult stream = car.playAndRecord(request);
    if (!stream.ok())
        return {};
    return analyseTimed(stream.recording, plan);
}

}  // namespace

class TestVirtualCar : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void measuresEachOutput_data();
    void measuresEachOutput();
    void processorSettingsReachTheMicrophone_data();
    void processorSettingsReachTheMicrophone();
    void mutedOutputGivesNoImpulse();
    void faults();

private:
    TimedResult plainCh1_;
};

Q_DECLARE_METATYPE(Change)

void TestVirtualCar::initTestCase()
{
    const TimedPlan plan = testPlan(1 << 16);
    VirtualCar car(switching(routedDefaults(), plan, 0, 0), 1);
    plainCh1_ = measure(car, plan);
    QVERIFY(plainCh1_.ok());
}

void TestVirtualCar::measuresEachOutput_data()
{
    QTest::addColumn<int>("ch");
    QTest::addColumn<double>("arrivalMs");
    QTest::addColumn<double>("toleranceMs");
    QTest::addColumn<double>("lowHz");
    QTest::addColumn<double>("highHz");
    // (distance - 0.95 m) / 343 m/s. CH1 against itself differs only by the clocks and the
    // latency, which the timing reference removes to well within 0.01 ms.
    QTest::newRow("CH1 FL") << 0 << 0.0 << 0.01 << 40.0 << 16000.0;
    QTest::newRow("CH2 FR") << 1 << 1.458 << 0.03 << 40.0 << 16000.0;
    QTest::newRow("CH3 RL") << 2 << 2.332 << 0.03 << 40.0 << 16000.0;
    QTest::newRow("CH4 RR") << 3 << 3.207 << 0.03 << 40.0 << 16000.0;
    QTest::newRow("CH5 CEN") << 4 << 0.437 << 0.03 << 40.0 << 16000.0;
    QTest::newRow("CH6 SUB") << 5 << 3.644 << 0.0 << 20.0 << 200.0;
}

void TestVirtualCar::measuresEachOutput()
{
    QFETCH(int, ch);
    QFETCH(double, arrivalMs);
    QFETCH(double, toleranceMs);
    QFETCH(double, lowHz);
    QFETCH(double, highHz);
    const TimedPlan plan = testPlan();
    VirtualCar car(switching(routedDefaults(), plan, 0, ch), 1000 + static_cast<uint64_t>(ch));
    const TimedResult r = measure(car, plan);
    QVERIFY(r.ok());
    QVERIFY(std::abs(r.driftPpm - VirtualCar::kClockPpm) < 0.1);
    QVERIFY2(r.snrDb > kLowSnrDb && r.snrDb < 60, qPrintable(QString::number(r.snrDb)));
    if (ch < 5) {
        QVERIFY2(std::abs(r.arrivalMs - arrivalMs) <= toleranceMs, qPrintable(QString::number(r.arrivalMs, 'f', 4)));
    } else {
        // A 25-200 Hz impulse's envelope is as wide as its band is low: its -20 dB onset
        // comes before the sound does, by less than one period at the top of the band.
        QVERIFY2(r.arrivalMs < arrivalMs && r.arrivalMs > arrivalMs - 5,
                 qPrintable(QString::number(r.arrivalMs, 'f', 4)));
    }

    const std::vector<double> smoothed = smoothedDb(r.response.hz, r.response.db, Smoothing::octaveFraction(12));
    std::vector<double> difference;
    std::vector<double> at;
    for (size_t i = 0; i < r.response.hz.size(); ++i) {
        const double f = r.response.hz[i];
        if (f >= lowHz && f <= highHz) {
            difference.push_back(smoothed[i] - carDb(ch, f));
            at.push_back(f);
        }
    }
    double mean = 0;
    for (double d : difference)
        mean += d / static_cast<double>(difference.size());
    double worst = 0;
    double worstHz = 0;
    for (size_t i = 0; i < difference.size(); ++i)
        if (std::abs(difference[i] - mean) > std::abs(worst)) {
            worst = difference[i] - mean;
            worstHz = at[i];
        }
    QVERIFY2(std::abs(worst) <= 1, qPrintable(QStringLiteral("%1 dB at %2 Hz").arg(worst).arg(worstHz)));
}

void TestVirtualCar::processorSettingsReachTheMicrophone_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<double>("delayMs");
    QTest::addColumn<double>("gainDb");
    QTest::addColumn<bool>("inverted");
    QTest::addColumn<bool>("band");
    QTest::newRow("nothing") << Change::None << 0.0 << 0.0 << false << false;
    QTest::newRow("delay 100 steps") << Change::Delay << 3.0 << 0.0 << false << false;
    QTest::newRow("volume -6 dB") << Change::Volume << 0.0 << -6.0 << false << false;
    QTest::newRow("master -10 dB") << Change::Master << 0.0 << -10.0 << false << false;
    QTest::newRow("inputs 1 and 4 routed") << Change::TwoInputs << 0.0 << 20 * std::log10(2.0) << false << false;
    QTest::newRow("polarity") << Change::Polarity << 0.0 << 0.0 << true << false;
    QTest::newRow("band +6 dB at 1 kHz, Q 2") << Change::Band << 0.0 << 0.0 << false << true;
    QTest::newRow("the same band, bypassed") << Change::BandBypassed << 0.0 << 0.0 << false << false;
}

// Against the same output unchanged: the difference is the processor's setting alone, the
// band as the processor runs it (its Q narrowed by the gain: Q' = 2 Q / 10^(|G| / 40)).
void TestVirtualCar::processorSettingsReachTheMicrophone()
{
    QFETCH(Change, change);
    QFETCH(double, delayMs);
    QFETCH(double, gainDb);
    QFETCH(bool, inverted);
    QFETCH(bool, band);
    const TimedPlan plan = testPlan(1 << 16);
    const ParameterImage base = routedDefaults();
    const TimedLayout l = timedLayout(plan);
    VirtualCar car(
        [&](double seconds) {
            const bool measuring =
                seconds >= l.toMeasured / plan.sampleRate && seconds < l.toReference / plan.sampleRate;
            return only(measuring ? changed(base, change) : base, 0);
        },
        2);
    const TimedResult r = measure(car, plan);
    QVERIFY(r.ok());
    // A band changes the impulse's shape and so where its -20 dB onset lies, a little.
    QVERIFY2(std::abs(r.arrivalMs - delayMs) < (band ? 0.05 : 0.01), qPrintable(QString::number(r.arrivalMs, 'f', 4)));
    // Both are counted from their reference's arrival: they differ by the delay, the
    // polarity and the band. Levels are compared at 1/12 octave, the processor's band
    // smoothed alike (within 0.2 dB: the noise moves them by about 0.1 at -10 dB); phases
    // within a few degrees plus what a few hundredths of a sample in each reference's
    // arrival turn them by.
    const analysis::Measurement &plain = plainCh1_.response;
    const double q = 2 * 2.0 / std::pow(10.0, 6.0 / 40);
    const std::vector<double> &hz = r.response.hz;
    std::vector<double> bandDb(hz.size());
    for (size_t i = 0; i < hz.size(); ++i)
        bandDb[i] = band ? 20 * std::log10(std::abs(peak(hz[i], 1000, 6, q))) : 0.0;
    const Smoothing twelfth = Smoothing::octaveFraction(12);
    const std::vector<double> expectedDb = smoothedDb(hz, bandDb, twelfth);
    const std::vector<double> measuredDb = smoothedDb(hz, r.response.db, twelfth);
    const std::vector<double> plainDb = smoothedDb(hz, plain.db, twelfth);
    for (size_t i = 0; i < hz.size(); ++i) {
        const double f = hz[i];
        if (f < 40 || f > 16000)
            continue;
        const double db = measuredDb[i] - plainDb[i];
        QVERIFY2(std::abs(db - gainDb - expectedDb[i]) < 0.2,
                 qPrintable(QStringLiteral("%1 Hz: %2 dB").arg(f).arg(db)));
        const std::complex<double> bandResponse = band ? peak(f, 1000, 6, q) : 1.0;
        const double expectedDegrees =
            -360 * f * delayMs / 1000 + (inverted ? 180 : 0) + std::arg(bandResponse) * 180 / kPi;
        const double turn = std::remainder(r.response.degrees[i] - plain.degrees[i] - expectedDegrees, 360.0);
        const double limit = 3 + 360 * f * 0.03 / kFs;
        QVERIFY2(std::abs(turn) < limit, qPrintable(QStringLiteral("%1 Hz: %2 degrees").arg(f).arg(turn)));
    }
}

// An output muted all along never comes back: the measurement says so instead of reading noise.
void TestVirtualCar::mutedOutputGivesNoImpulse()
{
    const TimedPlan plan = testPlan();
    ParameterImage image = routedDefaults();
    image.setMatrix(1, 3, 0);  // CH4 fed by nothing
    VirtualCar car(switching(image, plan, 0, 3), 3);
    const TimedResult r = measure(car, plan);
    QCOMPARE(r.error, TimedError::NoImpulse);
}

void TestVirtualCar::faults()
{
    ParameterImage image = only(routedDefaults(), 0);
    VirtualCar car([&](double) { return image; }, 4);
    QCOMPARE(int(car.devices().size()), 2);
    StreamRequest request;
    request.play.assign(4800, 0.1f);
    request.recordFrames = 9600;
    QVERIFY(car.playAndRecord(request).ok());
    QCOMPARE(int(car.playAndRecord(request).recording.size()), 9600);
    QVERIFY(car.lastLatencyMs() >= VirtualCar::kMinLatencyMs && car.lastLatencyMs() <= VirtualCar::kMaxLatencyMs);

    request.sampleRate = 44100;
    StreamResult r = car.playAndRecord(request);
    QCOMPARE(r.error, AudioError::RateRefused);
    QVERIFY(!r.message.isEmpty());
    request.sampleRate = 48000;

    request.input = QStringLiteral("hw:7,0");
    QCOMPARE(car.playAndRecord(request).error, AudioError::NoDevice);
    request.input = QLatin1String(VirtualCar::kInputId);
    request.output = QLatin1String(VirtualCar::kOutputId);
    QVERIFY(car.playAndRecord(request).ok());

    car.setUnplugAfter(5000);
    r = car.playAndRecord(request);
    QCOMPARE(r.error, AudioError::Unplugged);
    QCOMPARE(int(r.recording.size()), 5000);
    car.setUnplugAfter(9600);  // exactly at the end: the stream was complete
    QVERIFY(car.playAndRecord(request).ok());
    car.setUnplugAfter(-1);

    std::atomic<bool> cancel{true};
    QCOMPARE(car.playAndRecord(request, &cancel).error, AudioError::Cancelled);

    car.setPresent(false);
    QVERIFY(car.devices().empty());
    QCOMPARE(car.playAndRecord(request).error, AudioError::NoDevice);
}

QTEST_GUILESS_MAIN(TestVirtualCar)
#include "tst_virtualcar.moc"
