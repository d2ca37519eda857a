/*
 * Tests reading a measured frequency response from text and the refusals that carry an error and a
 * line number. It also tests the helpers that add filter responses, interpolate on a log-frequency
 * axis and write curves as CSV. parseMeasurement returns a MeasurementRead whose measurement holds
 * parallel hz, db and optional degrees vectors. On refusal all three vectors are empty, and error
 * and line tell why.
 */
#include <QtTest>

#include <cmath>
#include <limits>

#include "analysis/core/curvecsv.h"
#include "analysis/core/measurement.h"

using namespace korv::analysis;

// Lets MeasurementError serve as a QTest data column.
Q_DECLARE_METATYPE(MeasurementError)

namespace {

// As REW writes "Export measurement as text": '*' header lines, blank-separated columns.
const char kRewExport[] = "* Measurement data measured by REW V5.20.13\n"
                          "* Source: Umik-1, L\n"
                          "* Format is frequency, SPL, phase\n"
                          "* Dated: 13-Dec-2026\n"
                          "20.000 71.25 -12.5\n"
                          "25.000 74.5 -30\n"
                          "31.500 80.0 -47.25\n";

}  // namespace

class TestMeasurement : public QObject {
    Q_OBJECT
private slots:
    void reads_data();
    void reads();
    void refuses_data();
    void refuses();
    void predictedAddsTheFilters();
    void interpolatesOnLogFrequency();
    void csvColumns();
};

void TestMeasurement::reads_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("points");
    QTest::addColumn<bool>("phase");
    QTest::addColumn<double>("lastHz");
    QTest::addColumn<double>("lastDb");
    // A three-column export: the '*' header lines are skipped and the third column is read as
    // phase.
    QTest::newRow("REW text export") << QByteArray(kRewExport) << 3 << true << 31.5 << 80.0;
    QTest::newRow("FRD, tabs, no phase, CRLF")
        << QByteArray("# tweeter on axis\r\n\r\n1000\t90.5\r\n2000\t91\r\n4000\t89.75\r\n") << 3 << false << 4000.0
        << 89.75;
    QTest::newRow("commas and semicolons") << QByteArray("100,80,10\n200;81;20\n") << 2 << true << 200.0 << 81.0;
    QTest::newRow("exponents, signs, no final newline")
        << QByteArray("1e2 -3.5 +170\n1.5E3 -6 -179.9") << 2 << true << 1500.0 << -6.0;
    // The UTF-8 byte-order mark is skipped before the '*' comment line is recognised.
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF* x\n50 1\n60 2\n") << 2 << false << 60.0 << 2.0;
}

void TestMeasurement::reads()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, points);
    QFETCH(bool, phase);
    QFETCH(double, lastHz);
    QFETCH(double, lastDb);
    const MeasurementRead read = parseMeasurement(bytes);
    QVERIFY(read.ok());
    QCOMPARE(int(read.measurement.hz.size()), points);
    QCOMPARE(int(read.measurement.db.size()), points);
    QCOMPARE(read.measurement.hasPhase(), phase);
    QCOMPARE(int(read.measurement.degrees.size()), phase ? points : 0);
    QCOMPARE(read.measurement.hz.back(), lastHz);
    QCOMPARE(read.measurement.db.back(), lastDb);
}

void TestMeasurement::refuses_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<MeasurementError>("error");
    QTest::addColumn<int>("line");
    // Line is 0 when a refusal is not tied to one line, as for empty input, too few points or an
    // oversized file.
    QTest::newRow("empty") << QByteArray() << MeasurementError::NoData << 0;
    QTest::newRow("comments only") << QByteArray("* a\n# b\n") << MeasurementError::NoData << 0;
    // A single point is refused as no data; at least two are needed.
    QTest::newRow("one point") << QByteArray("100 80\n") << MeasurementError::NoData << 0;
    // Lines count from 1 and include comment lines, so the word on the third line reports 3.
    QTest::newRow("a word") << QByteArray("* x\n100 80\nhello 3\n") << MeasurementError::NotNumbers << 3;
    QTest::newRow("unit glued on") << QByteArray("100Hz 80dB\n200 81\n") << MeasurementError::NotNumbers << 1;
    QTest::newRow("one column") << QByteArray("100\n200\n") << MeasurementError::NotNumbers << 1;
    QTest::newRow("four columns") << QByteArray("100 1 2 3\n") << MeasurementError::NotNumbers << 1;
    QTest::newRow("not finite") << QByteArray("100 80\n200 inf\n") << MeasurementError::NotNumbers << 2;
    QTest::newRow("nan") << QByteArray("100 nan\n200 1\n") << MeasurementError::NotNumbers << 1;
    // Phase on the first line fixes three columns, so the two-column second line is refused.
    QTest::newRow("phase on some lines") << QByteArray("100 80 1\n200 81\n") << MeasurementError::ColumnsDiffer << 2;
    QTest::newRow("zero frequency") << QByteArray("0 80\n200 81\n") << MeasurementError::BadFrequency << 1;
    // Frequencies must rise strictly; a drop or a repeat is refused at the line where it occurs.
    QTest::newRow("descending") << QByteArray("200 80\n100 81\n") << MeasurementError::BadFrequency << 2;
    QTest::newRow("repeated") << QByteArray("100 80\n100 81\n") << MeasurementError::BadFrequency << 2;
    QTest::newRow("binary") << QByteArray("\x00\x01\x02", 3) << MeasurementError::NotNumbers << 1;
    // One byte over kMaxMeasurementBytes is refused as a whole, with no line.
    QTest::newRow("too large") << QByteArray(kMaxMeasurementBytes + 1, '1') << MeasurementError::TooLarge << 0;
}

void TestMeasurement::refuses()
{
    QFETCH(QByteArray, bytes);
    QFETCH(MeasurementError, error);
    QFETCH(int, line);
    const MeasurementRead read = parseMeasurement(bytes);
    QCOMPARE(read.error, error);
    QCOMPARE(read.line, line);
    // A refusal leaves no partial data behind.
    QVERIFY(read.measurement.hz.empty());
    QVERIFY(read.measurement.db.empty());
    QVERIFY(read.measurement.degrees.empty());
}

void TestMeasurement::predictedAddsTheFilters()
{
    const Measurement measured = parseMeasurement(kRewExport).measurement;
    // Adds each filter's dB and degrees point by point: 71.25 - 3 = 68.25, 74.5 - 6 = 68.5, 80 -
    // 12 = 68.
    const Measurement predicted = predictedMeasurement(measured, {-3, -6, -12}, {170, 20, -90});
    QCOMPARE(predicted.hz, measured.hz);
    QCOMPARE(predicted.db, (std::vector<double>{68.25, 68.5, 68.0}));
    // -12.5 + 170 = 157.5; -30 + 20 = -10; -47.25 - 90 = -137.25
    QCOMPARE(predicted.degrees, (std::vector<double>{157.5, -10, -137.25}));
    const Measurement wraps = predictedMeasurement(measured, {0, 0, 0}, {-170, 0, 0});
    // -12.5 - 170 = -182.5 falls outside the phase range, so 360 is added, giving 177.5.
    QCOMPARE(wraps.degrees[0], 177.5);
}

void TestMeasurement::interpolatesOnLogFrequency()
{
    // sqrt(1e5), about 316, is the geometric middle of 100 and 1000, so it lies halfway on the log
    // axis and gets 5. Points outside 100 to 1000 give NaN.
    const std::vector<double> out = interpolateLogFrequency({100, 1000}, {0, 10}, {50, 100, std::sqrt(1e5), 1000, 2000});
    QVERIFY(std::isnan(out[0]));
    QCOMPARE(out[1], 0.0);
    QVERIFY(std::abs(out[2] - 5) < 1e-12);
    QCOMPARE(out[3], 10.0);
    QVERIFY(std::isnan(out[4]));
}

void TestMeasurement::csvColumns()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const QByteArray csv =
        curvesCsv(QStringLiteral("Hz"), {10, 12.5}, {{QStringLiteral("CH1 \"dB\""), {0.1, -3}}, {QStringLiteral("m"), {nan, 1e-7}}});
    // Headers are quoted with inner quotes doubled, NaN becomes an empty field, and 1e-7 is
    // written as 1e-07.
    QCOMPARE(csv, QByteArray("\"Hz\",\"CH1 \"\"dB\"\"\",\"m\"\n10,0.1,\n12.5,-3,1e-07\n"));
}

QTEST_GUILESS_MAIN(TestMeasurement)
#include "tst_measurement.moc"
