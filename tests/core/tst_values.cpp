/*
 * Pins down how stored parameter codes become display text and how typed entries become codes, row
 * by row through QTest data tables. The text functions map fixed steps: volume in 0.1 dB from -60
 * at code 0, gain in 0.1 dB from -12 at code 0, Q in tenths, and delay as centimetres or 0.03 ms
 * per step. The parsers take plain decimal text and check the range on the exact value before any
 * rounding. A refusal returns no value (has_value false), and the entry parsers also report a step
 * delta from the old value.
 */
#include <QtTest>

#include "model/values.h"

using namespace korv;

// Registered so that DelayUnit can serve as a data column in delayText_data and
// parseDelayEntry_data.
Q_DECLARE_METATYPE(korv::DelayUnit)

class TstValues : public QObject {
    Q_OBJECT
private slots:
    void volumeText_data();
    void volumeText();
    void gainText_data();
    void gainText();
    void qText_data();
    void qText();
    void frequencyText_data();
    void frequencyText();
    void delayText_data();
    void delayText();

    void parseGainCode_data();
    void parseGainCode();
    void parseQCode_data();
    void parseQCode();
    void parseFrequency_data();
    void parseFrequency();
    void parseVolumeEntry_data();
    void parseVolumeEntry();
    void parseVolumeCode_data();
    void parseVolumeCode();
    void parseDelayEntry_data();
    void parseDelayEntry();
};

// Display texts.

void TstValues::volumeText_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    // Code 600 is 0 dB and each code is 0.1 dB, so 475 is (475 - 600) / 10 = -12.5; every row
    // shows one decimal and the dB unit.
    QTest::newRow("0 dB") << 600 << "0.0dB";
    QTest::newRow("bottom") << 0 << "-60.0dB";
    QTest::newRow("-12.5") << 475 << "-12.5dB";
    QTest::newRow("-1.0") << 590 << "-1.0dB";
    QTest::newRow("-0.5") << 595 << "-0.5dB";
    QTest::newRow("-0.1") << 599 << "-0.1dB";
    QTest::newRow("-59.9") << 1 << "-59.9dB";
}

void TstValues::volumeText()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    QCOMPARE(korv::volumeText(static_cast<uint16_t>(code)), text);
}

void TstValues::gainText_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    // Code 120 is 0 dB at 0.1 dB a code, spanning -12 to +12 over codes 0 to 240; positive values
    // carry no plus sign and no unit.
    QTest::newRow("0 dB") << 120 << "0.0";
    QTest::newRow("bottom") << 0 << "-12.0";
    QTest::newRow("top") << 240 << "12.0";
    QTest::newRow("-3.5") << 85 << "-3.5";
    QTest::newRow("-0.1") << 119 << "-0.1";
    QTest::newRow("+2.2") << 142 << "2.2";
}

void TstValues::gainText()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    QCOMPARE(korv::gainText(static_cast<uint16_t>(code)), text);
}

void TstValues::qText_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    // Q is the code divided by ten with one decimal, from 0.4 at code 4 to 10.0 at code 100.
    QTest::newRow("default") << 30 << "3.0";
    QTest::newRow("lowest") << 4 << "0.4";
    QTest::newRow("highest") << 100 << "10.0";
    QTest::newRow("0.7") << 7 << "0.7";
}

void TstValues::qText()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    QCOMPARE(korv::qText(static_cast<uint8_t>(code)), text);
}

void TstValues::frequencyText_data()
{
    QTest::addColumn<int>("hz");
    QTest::addColumn<QString>("text");
    // Frequencies are stored in hertz and shown as bare integers.
    QTest::newRow("20") << 20 << "20";
    QTest::newRow("1000") << 1000 << "1000";
    QTest::newRow("20000") << 20000 << "20000";
}

void TstValues::frequencyText()
{
    QFETCH(int, hz);
    QFETCH(QString, text);
    QCOMPARE(korv::frequencyText(static_cast<uint16_t>(hz)), text);
}

void TstValues::delayText_data()
{
    QTest::addColumn<int>("steps");
    QTest::addColumn<DelayUnit>("unit");
    QTest::addColumn<QString>("text");
    // Centimetre steps print as integers; millisecond text is steps times 0.03 with two decimals,
    // so 120 gives 3.60 and 333 gives 9.99.
    QTest::newRow("cm 120") << 120 << DelayUnit::Centimetres << "120cm";
    QTest::newRow("cm 0") << 0 << DelayUnit::Centimetres << "0cm";
    QTest::newRow("cm 500") << 500 << DelayUnit::Centimetres << "500cm";
    QTest::newRow("ms 120") << 120 << DelayUnit::Milliseconds << "3.60ms";
    QTest::newRow("ms 100") << 100 << DelayUnit::Milliseconds << "3.00ms";
    QTest::newRow("ms 50") << 50 << DelayUnit::Milliseconds << "1.50ms";
    QTest::newRow("ms 500") << 500 << DelayUnit::Milliseconds << "15.00ms";
    QTest::newRow("ms 1") << 1 << DelayUnit::Milliseconds << "0.03ms";
    QTest::newRow("ms 0") << 0 << DelayUnit::Milliseconds << "0.00ms";
    QTest::newRow("ms 333") << 333 << DelayUnit::Milliseconds << "9.99ms";
}

void TstValues::delayText()
{
    QFETCH(int, steps);
    QFETCH(DelayUnit, unit);
    QFETCH(QString, text);
    QCOMPARE(korv::delayText(static_cast<uint16_t>(steps), unit), text);
}

// Parsers: code -1 in a row means the entry is refused.

void TstValues::parseGainCode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("code");
    // The expected 143 requires 2.3 to be taken as exactly 23 tenths; anything finer than a tenth
    // is floored toward minus infinity, so 2.35 gives 143 and -0.05 gives 119, not 120.
    QTest::newRow("2.3") << "2.3" << 143;  // binary floating point stored 142
    QTest::newRow("-2.3") << "-2.3" << 97;
    QTest::newRow("2.5") << "2.5" << 145;
    QTest::newRow("2.35") << "2.35" << 143;
    QTest::newRow("-12") << "-12" << 0;
    QTest::newRow("12") << "12" << 240;
    QTest::newRow("0") << "0" << 120;
    QTest::newRow("-0.05 truncates down") << "-0.05" << 119;
    // Accepted forms include an optional sign, digits on either side of one point, surrounding
    // whitespace, and any number of leading or trailing zeros.
    QTest::newRow("plus sign") << "+1" << 130;
    QTest::newRow("no integer digits") << ".5" << 125;
    QTest::newRow("no fraction digits") << "5." << 170;
    QTest::newRow("-12.000") << "-12.000" << 0;
    QTest::newRow("surrounding whitespace") << " 2.3\t" << 143;
    QTest::newRow("leading zeros") << "0000000002.3" << 143;
    QTest::newRow("trailing zeros") << "2.3000000000000000" << 143;
    // The range is checked on the exact text, so anything past 12 either way, even by 0.000000001,
    // is refused rather than clamped.
    QTest::newRow("12.01") << "12.01" << -1;
    QTest::newRow("-12.01") << "-12.01" << -1;
    QTest::newRow("12.000000001") << "12.000000001" << -1;
    // Units, exponents, commas, hex, extra signs or points, inner spaces and overflowing digit
    // strings are all refused.
    QTest::newRow("unit") << "2dB" << -1;
    QTest::newRow("letters") << "abc" << -1;
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("blank") << "  " << -1;
    QTest::newRow("exponent") << "1e1" << -1;
    QTest::newRow("sign only") << "-" << -1;
    QTest::newRow("point only") << "." << -1;
    QTest::newRow("two points") << "1.2.3" << -1;
    QTest::newRow("comma") << "1,5" << -1;
    QTest::newRow("two signs") << "+-1" << -1;
    QTest::newRow("inner space") << "1 2" << -1;
    QTest::newRow("hex") << "0x5" << -1;
    QTest::newRow("huge") << "99999999999999999999999" << -1;
}

void TstValues::parseGainCode()
{
    QFETCH(QString, text);
    QFETCH(int, code);
    const auto got = korv::parseGainCode(text);
    QCOMPARE(got.has_value(), code >= 0);
    if (got)
        QCOMPARE(int(*got), code);
}

void TstValues::parseQCode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("code");
    // Q also floors to tenths, so 0.45 gives 4, after an exact range check from 0.4 to 10; 0.39
    // and 10.01 are therefore refused.
    QTest::newRow("0.7") << "0.7" << 7;  // binary floating point stored 6
    QTest::newRow("0.4") << "0.4" << 4;
    QTest::newRow("10") << "10" << 100;
    QTest::newRow("0.45") << "0.45" << 4;
    QTest::newRow("3") << "3" << 30;
    QTest::newRow("9.99") << "9.99" << 99;
    QTest::newRow("0.39") << "0.39" << -1;
    QTest::newRow("10.1") << "10.1" << -1;
    QTest::newRow("10.01") << "10.01" << -1;
    QTest::newRow("negative") << "-1" << -1;
    QTest::newRow("letters") << "q" << -1;
    QTest::newRow("empty") << "" << -1;
}

void TstValues::parseQCode()
{
    QFETCH(QString, text);
    QFETCH(int, code);
    const auto got = korv::parseQCode(text);
    QCOMPARE(got.has_value(), code >= 0);
    if (got)
        QCOMPARE(int(*got), code);
}

void TstValues::parseFrequency_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("hz");
    // Frequencies must be integers from 20 to 20000; a decimal point is refused even in 100.0 or
    // 100., while a plus sign, whitespace and leading zeros pass.
    QTest::newRow("leading zero") << "0100" << 100;
    QTest::newRow("20") << "20" << 20;
    QTest::newRow("20000") << "20000" << 20000;
    QTest::newRow("plus sign") << "+440" << 440;
    QTest::newRow("whitespace") << " 1000 " << 1000;
    QTest::newRow("20.5") << "20.5" << -1;
    QTest::newRow("100.5") << "100.5" << -1;
    QTest::newRow("point zero") << "100.0" << -1;
    QTest::newRow("trailing point") << "100." << -1;
    QTest::newRow("19") << "19" << -1;
    QTest::newRow("20001") << "20001" << -1;
    QTest::newRow("negative") << "-100" << -1;
    QTest::newRow("unit") << "100Hz" << -1;
    QTest::newRow("exponent") << "1e3" << -1;
    QTest::newRow("letters") << "abc" << -1;
    QTest::newRow("empty") << "" << -1;
}

void TstValues::parseFrequency()
{
    QFETCH(QString, text);
    QFETCH(int, hz);
    const auto got = korv::parseFrequency(text);
    QCOMPARE(got.has_value(), hz >= 0);
    if (got)
        QCOMPARE(int(*got), hz);
}

void TstValues::parseVolumeEntry_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("oldCode");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("delta");
    // Volume codes round to the nearest tenth with halves going up, so -0.05 gives 600 and -1.06
    // gives 589. The delta is the exact distance from oldCode in tenths, truncated toward zero:
    // -1.04 is 589.6, so from 0 the delta is 589 although the code is 590, and from 600 it is -10.
    QTest::newRow("-60") << "-60" << 600 << true << 0 << -600;
    QTest::newRow("-0.05 rounds up") << "-0.05" << 600 << true << 600 << 0;
    QTest::newRow("0") << "0" << 600 << true << 600 << 0;
    QTest::newRow("-3") << "-3" << 600 << true << 570 << -30;
    QTest::newRow("-12.5") << "-12.5" << 600 << true << 475 << -125;
    QTest::newRow("-1.04 up from 0") << "-1.04" << 0 << true << 590 << 589;
    QTest::newRow("-1.04 down from 600") << "-1.04" << 600 << true << 590 << -10;
    QTest::newRow("-1.06") << "-1.06" << 0 << true << 589 << 589;
    // -59.95 is 0.5 tenths above code 0, so it rounds up to code 1, and the delta from 300 is
    // -299.5 truncated to -299.
    QTest::newRow("-59.95") << "-59.95" << 300 << true << 1 << -299;
    // Only -60 to 0 dB is accepted, checked on the exact value, so 0.01 is refused although it
    // would round to 600.
    QTest::newRow("5") << "5" << 600 << false << 0 << 0;
    QTest::newRow("0.01") << "0.01" << 600 << false << 0 << 0;
    QTest::newRow("-60.5") << "-60.5" << 600 << false << 0 << 0;
    QTest::newRow("unit") << "-3dB" << 600 << false << 0 << 0;
    QTest::newRow("empty") << "" << 600 << false << 0 << 0;
}

void TstValues::parseVolumeEntry()
{
    QFETCH(QString, text);
    QFETCH(int, oldCode);
    QFETCH(bool, accepted);
    QFETCH(int, code);
    QFETCH(int, delta);
    const auto got = korv::parseVolumeEntry(text, static_cast<uint16_t>(oldCode));
    QCOMPARE(got.has_value(), accepted);
    if (got) {
        QCOMPARE(int(got->code), code);
        QCOMPARE(got->delta, delta);
    }
}

void TstValues::parseVolumeCode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("code");
    // parseVolumeCode rounds the same way as parseVolumeEntry: -12.34 is 476.6 tenths above the
    // bottom and becomes 477.
    QTest::newRow("-60") << "-60" << 0;
    QTest::newRow("-0.05") << "-0.05" << 600;
    QTest::newRow("-1") << "-1" << 590;
    QTest::newRow("-12.34") << "-12.34" << 477;
    QTest::newRow("5") << "5" << -1;
    QTest::newRow("-60.5") << "-60.5" << -1;
    QTest::newRow("unit") << "0dB" << -1;
}

void TstValues::parseVolumeCode()
{
    QFETCH(QString, text);
    QFETCH(int, code);
    const auto got = korv::parseVolumeCode(text);
    QCOMPARE(got.has_value(), code >= 0);
    if (got)
        QCOMPARE(int(*got), code);
}

void TstValues::parseDelayEntry_data()
{
    const DelayUnit cm = DelayUnit::Centimetres;
    const DelayUnit ms = DelayUnit::Milliseconds;
    QTest::addColumn<QString>("text");
    QTest::addColumn<DelayUnit>("unit");
    QTest::addColumn<int>("oldSteps");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("delta");
    // A centimetre entry may end in cm, either directly or after spaces, but the unit must be
    // lower case and nothing may follow it; an ms suffix is still read as centimetres, so 3ms
    // gives 3.
    QTest::newRow("cm 250") << "250" << cm << 0 << true << 250 << 250;
    QTest::newRow("cm 250cm") << "250cm" << cm << 0 << true << 250 << 250;
    QTest::newRow("cm 500") << "500" << cm << 0 << true << 500 << 500;
    // The range 0 to 500 is checked before rounding, so 500.4 is refused while 499.5 rounds up to
    // 500, with a delta of 499 from the truncated 499.5.
    QTest::newRow("cm 501") << "501" << cm << 0 << false << 0 << 0;
    QTest::newRow("cm 500.4") << "500.4" << cm << 0 << false << 0 << 0;
    QTest::newRow("cm 499.5 rounds up") << "499.5" << cm << 0 << true << 500 << 499;
    QTest::newRow("cm 12.5") << "12.5" << cm << 0 << true << 13 << 12;
    QTest::newRow("cm down") << "50" << cm << 100 << true << 50 << -50;
    QTest::newRow("cm 3ms reads cm") << "3ms" << cm << 0 << true << 3 << 3;
    QTest::newRow("cm space before unit") << "2 cm" << cm << 0 << true << 2 << 2;
    QTest::newRow("cm unit not last") << "250cm " << cm << 0 << false << 0 << 0;
    QTest::newRow("cm unit first") << "cm250" << cm << 0 << false << 0 << 0;
    QTest::newRow("cm upper case") << "250CM" << cm << 0 << false << 0 << 0;
    QTest::newRow("cm unit only") << "cm" << cm << 0 << false << 0 << 0;
    QTest::newRow("cm letters") << "abc" << cm << 0 << false << 0 << 0;
    QTest::newRow("cm empty") << "" << cm << 0 << false << 0 << 0;
    // A negative entry is refused, but -0 counts as zero and moves 10 steps down.
    QTest::newRow("cm negative") << "-5" << cm << 10 << false << 0 << 0;
    QTest::newRow("cm minus zero") << "-0" << cm << 10 << true << 0 << -10;
    // Milliseconds are divided by 0.03 ms per step: 1.5 is 50 steps and 15 is 500, the top, so
    // 15.01 (500.33 steps) is refused.
    QTest::newRow("ms 1.5") << "1.5" << ms << 0 << true << 50 << 50;
    QTest::newRow("ms 1.5ms") << "1.5ms" << ms << 0 << true << 50 << 50;
    QTest::newRow("ms 15") << "15" << ms << 0 << true << 500 << 500;
    QTest::newRow("ms 15.00") << "15.00" << ms << 0 << true << 500 << 500;
    QTest::newRow("ms 15.01") << "15.01" << ms << 0 << false << 0 << 0;
    QTest::newRow("ms 15.02") << "15.02" << ms << 0 << false << 0 << 0;
    // 0.02 ms is 0.67 steps, which rounds to 1 with a delta of 0, and 0.01 ms is 0.33 steps, which
    // rounds to 0.
    QTest::newRow("ms 0.01") << "0.01" << ms << 0 << true << 0 << 0;
    QTest::newRow("ms 0.02") << "0.02" << ms << 0 << true << 1 << 0;
    QTest::newRow("ms 3.6") << "3.6" << ms << 0 << true << 120 << 120;
    // 0.5 ms is 16.67 steps and rounds to 17; the delta comes from the unrounded 16.67 - 20 =
    // -3.33, truncated to -3.
    QTest::newRow("ms delta from unrounded") << "0.5" << ms << 20 << true << 17 << -3;
    // In millisecond mode a cm suffix is refused, and -0.01 is refused as negative.
    QTest::newRow("ms 250cm reads ms") << "250cm" << ms << 0 << false << 0 << 0;
    QTest::newRow("ms negative") << "-0.01" << ms << 0 << false << 0 << 0;
}

void TstValues::parseDelayEntry()
{
    QFETCH(QString, text);
    QFETCH(DelayUnit, unit);
    QFETCH(int, oldSteps);
    QFETCH(bool, accepted);
    QFETCH(int, steps);
    QFETCH(int, delta);
    const auto got = korv::parseDelayEntry(text, unit, static_cast<uint16_t>(oldSteps));
    QCOMPARE(got.has_value(), accepted);
    if (got) {
        QCOMPARE(int(got->steps), steps);
        QCOMPARE(got->delta, delta);
    }
}

// QTEST_APPLESS_MAIN creates no application object, since these tests call only value functions.
QTEST_APPLESS_MAIN(TstValues)
#include "tst_values.moc"
