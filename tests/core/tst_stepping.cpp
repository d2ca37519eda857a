/*
 * Checks the step arithmetic for volume, delay, frequency, gain and Q values, and the parsing of
 * edit-field names into a kind and a zero-based index. Each table row is one worked case that the
 * matching test slot feeds to steppedValue, singleStepsPerStep or fieldFromName. The held-key test
 * chains steps, so every result becomes the next input.
 */
#include <QtTest>

#include "model/stepping.h"

using namespace korv;

// Registering both enums lets QTest carry them as table columns and print them when a QCOMPARE
// fails.
Q_DECLARE_METATYPE(korv::StepKind)
Q_DECLARE_METATYPE(korv::FieldKind)

class TstStepping : public QObject {
    Q_OBJECT
private slots:
    void steps_data();
    void steps();
    void heldKeySequences_data();
    void heldKeySequences();
    void fastVolumeAndDelayAreThreeSingleSteps();
    void fieldFromName_data();
    void fieldFromName();
};

namespace {
// Short names for the two speeds keep the held-key loop below readable.
constexpr StepSpeed single = StepSpeed::Single;
constexpr StepSpeed fast = StepSpeed::Fast;
}  // namespace

// The "at top" and "at bottom" rows pin the ranges: volume 0 to 600, delay up to 500, frequency 20
// to 20000, gain 0 to 240, Q 4 to 100. A fast step that would pass an end stops on it, e.g. volume
// 599 goes up to 600 rather than 602.
void TstStepping::steps_data()
{
    QTest::addColumn<StepKind>("kind");
    QTest::addColumn<int>("v");
    QTest::addColumn<bool>("up");
    QTest::addColumn<bool>("fast");
    QTest::addColumn<int>("result");

    const auto row = [](const char *name, StepKind kind, int v, bool up, bool isFast, int result) {
        QTest::newRow(name) << kind << v << up << isFast << result;
    };
    using K = StepKind;
    row("volume up", K::Volume, 300, true, false, 301);
    row("volume up at top", K::Volume, 600, true, false, 600);
    row("volume down", K::Volume, 1, false, false, 0);
    row("volume down at bottom", K::Volume, 0, false, false, 0);
    row("volume fast up", K::Volume, 300, true, true, 303);
    row("volume fast up near top", K::Volume, 599, true, true, 600);
    row("volume fast down near bottom", K::Volume, 2, false, true, 0);
    row("delay up", K::Delay, 499, true, false, 500);
    row("delay up at top", K::Delay, 500, true, false, 500);
    row("delay fast up near top", K::Delay, 498, true, true, 500);
    row("delay fast down", K::Delay, 10, false, true, 7);

    row("frequency up", K::Frequency, 100, true, false, 101);
    row("frequency up at top", K::Frequency, 20000, true, false, 20000);
    row("frequency down", K::Frequency, 21, false, false, 20);
    row("frequency down at bottom", K::Frequency, 20, false, false, 20);
    // Fast frequency steps grow with the value. From 101 a step adds 11, giving 112. From 998 it
    // still adds 11, giving 1009. From 999 it adds 101, giving 1100. From 19899 it adds only 2,
    // giving 19901.
    row("frequency fast up below 999", K::Frequency, 101, true, true, 112);
    row("frequency fast up, 998 -> 999 still +11", K::Frequency, 998, true, true, 1009);
    row("frequency fast up, 999 -> 1000 is +101", K::Frequency, 999, true, true, 1100);
    row("frequency fast up, 19898 still +101", K::Frequency, 19898, true, true, 19999);
    row("frequency fast up, 19899 is +2", K::Frequency, 19899, true, true, 19901);
    row("frequency fast up near top", K::Frequency, 19999, true, true, 20000);
    row("frequency fast up at top", K::Frequency, 20000, true, true, 20000);
    // Going down, 1002 loses 101 and becomes 901, while 1001 loses only 11 and becomes 990. 101
    // loses 2 and becomes 99. Both 22 and 21 stop at 20.
    row("frequency fast down, 1002 is -101", K::Frequency, 1002, false, true, 901);
    row("frequency fast down, 1001 is -11", K::Frequency, 1001, false, true, 990);
    row("frequency fast down, 102 is -11", K::Frequency, 102, false, true, 91);
    row("frequency fast down, 101 is -2", K::Frequency, 101, false, true, 99);
    row("frequency fast down, 22", K::Frequency, 22, false, true, 20);
    row("frequency fast down, 21", K::Frequency, 21, false, true, 20);
    row("frequency fast down at bottom", K::Frequency, 20, false, true, 20);

    // Fast gain and Q steps move by 3 either way, e.g. gain 120 goes down to 117 and Q 30 goes
    // down to 27, stopping at the range ends.
    row("gain up", K::Gain, 120, true, false, 121);
    row("gain up at top", K::Gain, 240, true, false, 240);
    row("gain down at bottom", K::Gain, 0, false, false, 0);
    row("gain fast up", K::Gain, 120, true, true, 123);
    row("gain fast up near top", K::Gain, 239, true, true, 240);
    row("gain fast down near bottom", K::Gain, 2, false, true, 0);
    row("gain fast down", K::Gain, 120, false, true, 117);
    row("Q up", K::Q, 30, true, false, 31);
    row("Q up at top", K::Q, 100, true, false, 100);
    row("Q down", K::Q, 5, false, false, 4);
    row("Q down at bottom", K::Q, 4, false, false, 4);
    row("Q fast up near top", K::Q, 98, true, true, 100);
    row("Q fast down near bottom", K::Q, 6, false, true, 4);
    row("Q fast down", K::Q, 30, false, true, 27);
}

void TstStepping::steps()
{
    QFETCH(StepKind, kind);
    QFETCH(int, v);
    QFETCH(bool, up);
    QFETCH(bool, fast);
    QFETCH(int, result);
    // The bool column is turned into a StepSpeed here, so the table holds plain true and false.
    QCOMPARE(steppedValue(kind, v, up, fast ? StepSpeed::Fast : StepSpeed::Single), result);
}

// A held key: the first press is a single step, every repeat a fast one.
void TstStepping::heldKeySequences_data()
{
    QTest::addColumn<StepKind>("kind");
    QTest::addColumn<int>("start");
    QTest::addColumn<bool>("up");
    QTest::addColumn<QList<int>>("values");

    QTest::newRow("Up from 100 Hz") << StepKind::Frequency << 100 << true << QList<int>{101, 112, 123, 134};
    QTest::newRow("Down from 1500 Hz") << StepKind::Frequency << 1500 << false
                                       << QList<int>{1499, 1398, 1297, 1196, 1095, 994, 983, 972};
    QTest::newRow("Down on Q 0.5 stops at 0.4") << StepKind::Q << 5 << false << QList<int>{4, 4, 4};
    QTest::newRow("Up on gain +12 stays") << StepKind::Gain << 240 << true << QList<int>{240, 240, 240};
    QTest::newRow("Up on gain 0 dB") << StepKind::Gain << 120 << true << QList<int>{121, 124, 127};
    QTest::newRow("Down on gain 0 dB") << StepKind::Gain << 121 << false << QList<int>{120, 117, 114};
    QTest::newRow("Down on Q 3.1") << StepKind::Q << 31 << false << QList<int>{30, 27, 24};
}

// Worked trace for "Down from 1500 Hz": the first press is a single step to 1499. Fast steps of
// 101 then give 1398, 1297, 1196, 1095 and 994. Below 1000 the step drops to 11, giving 983 and
// 972.
void TstStepping::heldKeySequences()
{
    QFETCH(StepKind, kind);
    QFETCH(int, start);
    QFETCH(bool, up);
    QFETCH(QList<int>, values);
    int v = start;
    QList<int> seen;
    for (int i = 0; i < values.size(); ++i) {
        // Each step starts from the previous result, so a value that stopped at a range end stays
        // there, e.g. Q 5 goes to 4 and then remains 4.
        v = steppedValue(kind, v, up, i == 0 ? single : fast);
        seen << v;
    }
    QCOMPARE(seen, values);
}

// For volume and delay a fast step counts as three single steps. Frequency, gain and Q report one,
// even though steppedValue moves them by more when fast.
void TstStepping::fastVolumeAndDelayAreThreeSingleSteps()
{
    for (const StepKind kind : {StepKind::Volume, StepKind::Delay}) {
        QCOMPARE(singleStepsPerStep(kind, single), 1);
        QCOMPARE(singleStepsPerStep(kind, fast), 3);
    }
    for (const StepKind kind : {StepKind::Frequency, StepKind::Gain, StepKind::Q})
        QCOMPARE(singleStepsPerStep(kind, fast), 1);
}

// Channel numbers 1 to 6 and band numbers up to 31 map to index number minus one, so
// "Edit_CHVol_6" gives 5. The numbers 0, 7 and 32, non-digit suffixes, names without a number and
// the empty name give no field.
void TstStepping::fieldFromName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("known");
    QTest::addColumn<FieldKind>("kind");
    QTest::addColumn<int>("index");

    const auto row = [](const char *name, FieldKind kind, int index) {
        QTest::newRow(name) << QString::fromLatin1(name) << true << kind << index;
    };
    const auto none = [](const char *name) {
        QTest::newRow(name) << QString::fromLatin1(name) << false << FieldKind::BandGain << -1;
    };
    row("Edit_CHVol_1", FieldKind::ChannelVolume, 0);
    row("Edit_CHVol_6", FieldKind::ChannelVolume, 5);
    row("Edit_CHDelay_4", FieldKind::ChannelDelay, 3);
    row("Edit_EQ_Gain_5", FieldKind::BandGain, 4);
    row("Edit_EQ_Gain_31", FieldKind::BandGain, 30);
    row("Edit_EQ_Freq_10", FieldKind::BandFreq, 9);
    row("Edit_EQ_Q_19", FieldKind::BandQ, 18);
    none("Edit_CHVol_7");
    none("Edit_CHDelay_0");
    none("Edit_EQ_Gain_32");
    none("Edit_EQ_Q_0");
    none("Edit_EQ_Freq_x");
    none("Edit_EQ_Freq_a1");
    none("Edit_Total");
    none("Edit_HPF_Freq");
    none("");
}

void TstStepping::fieldFromName()
{
    QFETCH(QString, name);
    QFETCH(bool, known);
    QFETCH(FieldKind, kind);
    QFETCH(int, index);
    const std::optional<SteppedField> field = korv::fieldFromName(name);
    // Kind and index are compared only when a field is expected, so the rows for unknown names
    // check just that the optional is empty.
    QCOMPARE(field.has_value(), known);
    if (known) {
        QCOMPARE(field->kind, kind);
        QCOMPARE(field->index, index);
    }
}

// QTEST_APPLESS_MAIN runs the slots without creating any application object.
QTEST_APPLESS_MAIN(TstStepping)
#include "tst_stepping.moc"
