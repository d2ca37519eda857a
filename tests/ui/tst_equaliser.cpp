/*
 * Drives the main window's equaliser controls through WindowFixture. It checks that each edit
 * leaves the parameter image, the band's slider, field and LED, the marker and label positions and
 * the drawn curve in agreement, and that online edits send exactly the expected band frames. Most
 * tests run their body twice in a fresh fixture, once offline and once online, expecting the same
 * visible result but frames only when online. Gain codes are tenths of a dB above 120, so 120 is
 * flat; Q codes are tenths and frequencies are whole hertz. Each test clears the sent list after
 * its setup, so only frames caused by the action under test are compared.
 */
#include <QtTest>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include <vector>

#include "curve/dragpushbutton.h"
#include "ui/eqframes.h"
#include "ui/uifixture.h"

using namespace korv;
using namespace korv::test;

namespace {
// Band 18 (index 17) stands at 1000 Hz, Q 3.0; the tests give it +6.0 dB first so that
// frequency and Q edits show on the curve.
constexpr int kBand = 17;
constexpr int kBaseFreq = 1000;
// 180 is 120 + 60 tenths, the +6.0 dB that typedEntry sets through the slider; 30 is Q 3.0 in
// tenths.
constexpr int kBaseGain = 180;
constexpr int kBaseQ = 30;

// Copies the kGridPoints curve points of channel ch so that a later state can be compared with ==.
std::vector<QPoint> curveOf(WindowFixture &f, int ch)
{
    const QPoint *p = f.window->curves().points(ch);
    return std::vector<QPoint>(p, p + kGridPoints);
}

// The band LED is white when the gain is the flat code 120 and orange for any other gain.
const QString kLedWhite =
    QStringLiteral("border-radius:6px;padding:1px 5px;border-style: outset;background-color:white;");
const QString kLedOrange =
    QStringLiteral("border-radius:6px;padding:1px 5px;border-style: outset;background-color:rgb(255,68,0);");
}  // namespace

class TstEqualiser : public QObject {
    Q_OBJECT
private slots:
    void typedEntry_data();
    void typedEntry();
    void linkedEditsReachThePartnerFirst_data();
    void linkedEditsReachThePartnerFirst();
    void sliderStoresAndSends();
    void indicatorToggle_data();
    void indicatorToggle();
    void reset_data();
    void reset();
    void bypass();
    void graphicModeLocksFrequencyAndQ();
};

void TstEqualiser::typedEntry_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("shown");

    // Entries are exact decimals: 2.3 dB is code 143 and Q 0.7 is code 7.
    QTest::newRow("gain 2.3") << "gain"
                              << "2.3" << true << 143 << "2.3";
    // -2.3 dB is 120 - 23 = 97.
    QTest::newRow("gain -2.3") << "gain"
                               << "-2.3" << true << 97 << "-2.3";
    QTest::newRow("gain 2.5") << "gain"
                              << "2.5" << true << 145 << "2.5";
    // -12 dB is code 0 and 12 dB is code 240, the two ends of the accepted range. A changed gain
    // is shown back with one decimal.
    QTest::newRow("gain -12 shown with a decimal") << "gain"
                                                   << "-12" << true << 0 << "-12.0";
    QTest::newRow("gain 12") << "gain"
                             << "12" << true << 240 << "12.0";
    // 1.25 is cut to 1.2, code 132, not rounded up to 1.3.
    QTest::newRow("gain 1.25 truncated") << "gain"
                                         << "1.25" << true << 132 << "1.2";
    // Typing the value the band already has leaves the text exactly as typed, without the added
    // decimal.
    QTest::newRow("gain unchanged keeps the typed text") << "gain"
                                                         << "6" << true << kBaseGain << "6";
    // A refused gain puts the current value back in the field with one decimal.
    QTest::newRow("gain 12.01 refused") << "gain"
                                        << "12.01" << false << kBaseGain << "6.0";
    QTest::newRow("gain -12.1 refused") << "gain"
                                        << "-12.1" << false << kBaseGain << "6.0";
    QTest::newRow("gain with unit refused") << "gain"
                                            << "2dB" << false << kBaseGain << "6.0";
    QTest::newRow("gain empty refused") << "gain"
                                        << "" << false << kBaseGain << "6.0";

    // Accepted frequencies keep the typed text, leading zero included; the range is 20 to 20000 Hz
    // in whole numbers.
    QTest::newRow("frequency leading zero") << "freq"
                                            << "0100" << true << 100 << "0100";
    QTest::newRow("frequency 20") << "freq"
                                  << "20" << true << 20 << "20";
    QTest::newRow("frequency 20000") << "freq"
                                     << "20000" << true << 20000 << "20000";
    // A refused frequency shows the current 1000 again.
    QTest::newRow("frequency fraction refused") << "freq"
                                                << "100.5" << false << kBaseFreq << "1000";
    QTest::newRow("frequency 19 refused") << "freq"
                                          << "19" << false << kBaseFreq << "1000";
    QTest::newRow("frequency 20001 refused") << "freq"
                                             << "20001" << false << kBaseFreq << "1000";
    QTest::newRow("frequency text refused") << "freq"
                                            << "1k" << false << kBaseFreq << "1000";

    // Q runs from 0.4 to 10 in steps of 0.1. An accepted Q keeps the typed text, while a refused
    // one shows the current Q with one decimal.
    QTest::newRow("Q 0.7") << "q"
                           << "0.7" << true << 7 << "0.7";
    QTest::newRow("Q 0.4") << "q"
                           << "0.4" << true << 4 << "0.4";
    QTest::newRow("Q 10") << "q"
                          << "10" << true << 100 << "10";
    QTest::newRow("Q unchanged") << "q"
                                 << "3" << true << kBaseQ << "3";
    QTest::newRow("Q 0.39 refused") << "q"
                                    << "0.39" << false << kBaseQ << "3.0";
    QTest::newRow("Q 10.1 refused") << "q"
                                    << "10.1" << false << kBaseQ << "3.0";
    QTest::newRow("Q text refused") << "q"
                                    << "wide" << false << kBaseQ << "3.0";
}

// Every entry is tried offline and online: both change image, widgets and curve alike,
// only the online one sends.
void TstEqualiser::typedEntry()
{
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(int, stored);
    QFETCH(QString, shown);

    for (const bool online : {false, true}) {
        WindowFixture f;
        if (online)
            QVERIFY(f.goOnline());
        Veltrano &w = *f.window;
        // Switches to channel 1, so the edits below land in channel 1 of the image.
        w.BT_CH_Switch(1);
        const MainForm::BandWidgets &b = f.ui().band[kBand];
        // Setting the slider gives the band +6.0 dB so that frequency and Q edits change the
        // curve; clearSent then drops the frames this caused.
        b.gainSlider->setValue(kBaseGain);
        f.clearSent();
        // Another band is selected first, so the check below shows that typing in a field selects
        // that field's band.
        w.selection().currentBand = 3;
        const ParameterImage before = f.image();
        const std::vector<QPoint> curveBefore = curveOf(f, 1);
        const QRect markerBefore = w.bandMarker[kBand]->geometry();

        QLineEdit *field = kind == "gain" ? b.gain : kind == "freq" ? b.freq : b.q;
        WindowFixture::enter(field, text);

        QCOMPARE(field->text(), shown);
        QCOMPARE(w.selection().currentBand, uint8_t(kBand));
        if (!accepted) {
            QVERIFY(f.image() == before);
            QVERIFY(f.sent().isEmpty());
            QVERIFY(curveOf(f, 1) == curveBefore);
            QCOMPARE(w.bandMarker[kBand]->geometry(), markerBefore);
            continue;
        }

        const int freq = kind == "freq" ? stored : kBaseFreq;
        const int gain = kind == "gain" ? stored : kBaseGain;
        const int q = kind == "q" ? stored : kBaseQ;
        QCOMPARE(int(f.image().eqFreq(1, kBand)), freq);
        QCOMPARE(int(f.image().eqGain(1, kBand)), gain);
        QCOMPARE(int(f.image().eqQ(1, kBand)), q);
        QCOMPARE(b.gainSlider->value(), gain);
        QCOMPARE(b.led->styleSheet(), gain == 120 ? kLedWhite : kLedOrange);

        // A row counts as changed only when its stored code differs from the base for its kind.
        // For example, typing 6 for gain stores 180, so the curve must not change.
        const bool changed = (kind == "freq" ? kBaseFreq : kind == "gain" ? kBaseGain : kBaseQ) != stored;
        QCOMPARE(curveOf(f, 1) != curveBefore, changed);

        // Gain moves the marker up or down, frequency sideways, Q not at all.
        const QRect marker = w.bandMarker[kBand]->geometry();
        // The marker's left edge is the x of the stored frequency, and its top is the gain's y
        // less 5, which centres the 11-pixel marker on that y.
        const int left = kind == "freq" ? FrequencyToX(freq) : markerBefore.left();
        const int top = kind == "gain" ? GainToY(gain) - 5 : markerBefore.top();
        QCOMPARE(marker, QRect(left, top, 11, 11));
        // The band's label sits 15 pixels above the marker.
        QCOMPARE(b.label->geometry(), QRect(left, top - 15, 18, 18));

        if (!online) {
            QVERIFY(f.sent().isEmpty());
            continue;
        }
        // A changed gain goes out once from the slider and once from the field.
        const int frames = kind == "gain" && changed ? 2 : 1;
        QByteArrayList expected;
        for (int i = 0; i < frames; ++i)
            expected << bandFrame(1, kBand, freq, gain, q);
        QCOMPARE(f.sent(), expected);
        QVERIFY(f.imagesAgree());
    }
}

void TstEqualiser::linkedEditsReachThePartnerFirst_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("linkMode");
    QTest::addColumn<int>("freq");
    QTest::addColumn<int>("gain");
    QTest::addColumn<int>("q");
    QTest::addColumn<int>("rounds");

    // Each round is the partner's frame, then the edited channel's.
    QTest::newRow("gain slider") << "slider" << 0 << kBaseFreq << 150 << kBaseQ << 1;
    QTest::newRow("gain field") << "gain" << 0 << kBaseFreq << 150 << kBaseQ << 2;
    // Frequency 500 with link mode 1; the gain is still flat at 120.
    QTest::newRow("frequency field") << "freq" << 1 << 500 << 120 << kBaseQ << 1;
    // Q is typed as 5.5, code 55.
    QTest::newRow("Q field") << "q" << 0 << kBaseFreq << 120 << 55 << 1;
    // A double click on the flat LED brings back the preset memory 150, sent once by the slider
    // and once by the toggle.
    QTest::newRow("indicator") << "led" << 1 << kBaseFreq << 150 << kBaseQ << 2;
    // Link mode 2 keeps the channels linked but copies no band, so each round sends only channel
    // 0's frame.
    QTest::newRow("filters-only link copies no band") << "gain" << 2 << kBaseFreq << 150 << kBaseQ << 2;
}

void TstEqualiser::linkedEditsReachThePartnerFirst()
{
    QFETCH(QString, action);
    QFETCH(int, linkMode);
    QFETCH(int, freq);
    QFETCH(int, gain);
    QFETCH(int, q);
    QFETCH(int, rounds);

    WindowFixture f;
    QVERIFY(f.goOnline());
    Veltrano &w = *f.window;
    // Links channels 0 and 1 both ways. The edits land on channel 0, so channel 1 is the partner
    // whose frame must go first.
    w.links().LinkMatrix[0][1] = w.links().LinkMatrix[1][0] = true;
    w.links().LinkMode[0] = static_cast<uint8_t>(linkMode);
    const MainForm::BandWidgets &b = f.ui().band[kBand];
    // 150 is the gain the LED double click restores for the flat band.
    w.session().BandGainMemory[0][kBand] = 150;
    const std::vector<QPoint> partnerCurve = curveOf(f, 1);

    if (action == "slider")
        b.gainSlider->setValue(gain);
    else if (action == "gain")
        WindowFixture::enter(b.gain, QString::number((gain - 120) / 10.0));
    else if (action == "freq")
        WindowFixture::enter(b.freq, QString::number(freq));
    else if (action == "q")
        WindowFixture::enter(b.q, QString::number(q / 10.0));
    else
        QTest::mouseDClick(b.led, Qt::LeftButton);

    // In mode 2 the partner's band keeps gain 120, frequency 1000 and Q 3.0, as the checks below
    // require.
    const bool copies = linkMode != 2;
    QByteArrayList expected;
    for (int i = 0; i < rounds; ++i) {
        if (copies)
            expected << bandFrame(1, kBand, freq, gain, q);
        expected << bandFrame(0, kBand, freq, gain, q);
    }
    QCOMPARE(f.sent(), expected);
    QVERIFY(f.imagesAgree());
    QCOMPARE(int(f.image().eqGain(1, kBand)), copies ? gain : 120);
    QCOMPARE(int(f.image().eqFreq(1, kBand)), copies ? freq : kBaseFreq);
    QCOMPARE(int(f.image().eqQ(1, kBand)), copies ? q : kBaseQ);
    // A partner that received the edit has its curve drawn from its new settings; one that
    // did not keeps its curve.
    ResponseCurves fresh;
    fresh.ComputeEqCurve(f.device.image(), 1);
    fresh.ComputeHighPassCurve(f.device.image(), 1);
    fresh.ComputeLowPassCurve(f.device.image(), 1);
    fresh.UpdateCurvePoints(1);
    if (copies)
        QVERIFY(curveOf(f, 1) == std::vector<QPoint>(fresh.points(1), fresh.points(1) + kGridPoints));
    QCOMPARE(curveOf(f, 1) != partnerCurve, copies);
}

void TstEqualiser::sliderStoresAndSends()
{
    for (const bool online : {false, true}) {
        WindowFixture f;
        if (online)
            QVERIFY(f.goOnline());
        Veltrano &w = *f.window;
        w.BT_CH_Switch(2);
        f.clearSent();
        const MainForm::BandWidgets &b = f.ui().band[4];
        const std::vector<QPoint> flat = curveOf(f, 2);

        // Code 37 is 120 - 83, shown as -8.3 dB. The frame shows that band 4 stands at 50 Hz with
        // Q 3.0.
        b.gainSlider->setValue(37);

        QCOMPARE(w.selection().currentBand, uint8_t(4));
        QCOMPARE(int(f.image().eqGain(2, 4)), 37);
        QCOMPARE(b.gain->text(), QStringLiteral("-8.3"));
        QCOMPARE(b.led->styleSheet(), kLedOrange);
        QCOMPARE(w.bandMarker[4]->geometry(), QRect(FrequencyToX(50), GainToY(37) - 5, 11, 11));
        QVERIFY(curveOf(f, 2) != flat);
        QCOMPARE(f.sent(), online ? QByteArrayList{bandFrame(2, 4, 50, 37, 30)} : QByteArrayList{});

        // Returning to 120 turns the LED white and must restore the flat curve exactly.
        b.gainSlider->setValue(120);
        QCOMPARE(b.led->styleSheet(), kLedWhite);
        QVERIFY(curveOf(f, 2) == flat);
        if (online)
            QVERIFY(f.imagesAgree());
    }
}

void TstEqualiser::indicatorToggle_data()
{
    QTest::addColumn<int>("gain");
    QTest::addColumn<int>("memory");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<int>("gainAfter");
    QTest::addColumn<int>("memoryAfter");

    // A boosted band goes to 120, and its old gain 150 is remembered.
    QTest::newRow("boosted band goes flat") << 150 << 120 << 1 << 120 << 150;
    QTest::newRow("cut band goes flat") << 0 << 120 << 1 << 120 << 0;
    // A flat band takes the remembered 87, and the memory keeps 87.
    QTest::newRow("flat band takes the memory") << 120 << 87 << 1 << 87 << 87;
    // Two clicks: 201 goes flat while remembering 201, then comes back to 201.
    QTest::newRow("twice restores, memory kept") << 201 << 120 << 2 << 201 << 201;
    // The first click replaces memory 60 with 150, and the second brings 150 back.
    QTest::newRow("old memory is replaced") << 150 << 60 << 2 << 150 << 150;
    // When gain and memory are both 120, a click changes nothing and sends nothing.
    QTest::newRow("flat band, nothing remembered") << 120 << 120 << 1 << 120 << 120;
}

void TstEqualiser::indicatorToggle()
{
    QFETCH(int, gain);
    QFETCH(int, memory);
    QFETCH(int, clicks);
    QFETCH(int, gainAfter);
    QFETCH(int, memoryAfter);

    for (const bool online : {false, true}) {
        WindowFixture f;
        if (online)
            QVERIFY(f.goOnline());
        Veltrano &w = *f.window;
        const int band = 9;  // 160 Hz
        const MainForm::BandWidgets &b = f.ui().band[band];
        b.gainSlider->setValue(gain);
        w.session().BandGainMemory[0][band] = static_cast<uint16_t>(memory);
        w.selection().currentBand = 0;
        f.clearSent();

        QByteArrayList expected;
        int g = gain;
        int m = memory;
        // Mirrors the toggle rule to build the expected frames: nothing when both values are flat;
        // otherwise a flat band takes the memory, and any other band remembers its gain and goes
        // flat.
        for (int i = 0; i < clicks; ++i) {
            QTest::mouseDClick(b.led, Qt::LeftButton);
            if (g == 120 && m == 120)
                continue;
            if (g == 120) {
                g = m;
            } else {
                m = g;
                g = 120;
            }
            // Once from the slider, once from the toggle itself.
            expected << bandFrame(0, band, 160, g, 30) << bandFrame(0, band, 160, g, 30);
        }

        QCOMPARE(int(f.image().eqGain(0, band)), gainAfter);
        QCOMPARE(int(w.session().BandGainMemory[0][band]), memoryAfter);
        QCOMPARE(b.gainSlider->value(), gainAfter);
        // The expected text is the dB value with one decimal; for example, 87 gives -3.3.
        QCOMPARE(b.gain->text(), QString::number((gainAfter - 120) / 10.0, 'f', 1));
        QCOMPARE(b.led->styleSheet(), gainAfter == 120 ? kLedWhite : kLedOrange);
        QCOMPARE(w.bandMarker[band]->y(), GainToY(gainAfter) - 5);
        QCOMPARE(w.selection().currentBand, uint8_t(band));
        QCOMPARE(f.sent(), online ? expected : QByteArrayList{});
        if (online)
            QVERIFY(f.imagesAgree());
    }
}

void TstEqualiser::reset_data()
{
    QTest::addColumn<bool>("yes");
    QTest::addColumn<int>("language");
    QTest::addColumn<QList<int>>("boosted");  // bands given a gain before the reset
    QTest::addColumn<QString>("question");

    // Language 0 asks the question in Chinese and language 1 in English.
    const QString chinese = QStringLiteral("确定要将当前通道EQ复位到平直状态？");
    const QString english = QStringLiteral("Config flat current channel eq？");
    QTest::newRow("yes flattens the boosted bands") << true << 0 << QList<int>{0, 12, 30} << chinese;
    QTest::newRow("english question") << true << 1 << QList<int>{5} << english;
    QTest::newRow("no changes nothing") << false << 0 << QList<int>{3, 4} << chinese;
    QTest::newRow("already flat sends nothing") << true << 0 << QList<int>{} << chinese;
}

void TstEqualiser::reset()
{
    QFETCH(bool, yes);
    QFETCH(int, language);
    QFETCH(QList<int>, boosted);
    QFETCH(QString, question);

    WindowFixture f;
    QVERIFY(f.goOnline());
    Veltrano &w = *f.window;
    w.BT_CH_Switch(3);
    for (int band : boosted)
        f.ui().band[band].gainSlider->setValue(60 + band);
    // Band 7's Q is set to 1.5 so the end can check that a reset keeps Q.
    WindowFixture::enter(f.ui().band[7].q, QStringLiteral("1.5"));
    f.clearSent();
    const ParameterImage before = f.image();
    Language = language;
    // Queues the row's answer for the confirmation; the question asked is recorded in questions.
    f.seam.answers = {yes};

    QTest::mouseClick(f.ui().BT_EQ_RESET, Qt::LeftButton);

    QCOMPARE(f.seam.questions, QStringList{question});
    if (!yes) {
        QVERIFY(f.image() == before);
        QVERIFY(f.sent().isEmpty());
        for (int band : boosted)
            QCOMPARE(f.ui().band[band].gainSlider->value(), 60 + band);
        return;
    }
    QByteArrayList expected;
    for (int band : boosted)
        expected << bandFrame(3, band, kDefaultBandFrequency[band], 120, 30);
    QCOMPARE(f.sent(), expected);
    QVERIFY(f.imagesAgree());
    for (int band = 0; band < kBands; ++band) {
        QCOMPARE(int(f.image().eqGain(3, band)), 120);
        QCOMPARE(f.ui().band[band].gainSlider->value(), 120);
        QCOMPARE(f.ui().band[band].led->styleSheet(), kLedWhite);
        QCOMPARE(f.ui().band[band].label->geometry(),
                 QRect(FrequencyToX(kDefaultBandFrequency[band]), GainToY(120) - 20, 18, 18));
    }
    QCOMPARE(int(f.image().eqQ(3, 7)), 15);  // Q and frequency are kept
}

void TstEqualiser::bypass()
{
    const QString light = QStringLiteral(
        "QPushButton#BT_EQ_BYPASS{background-color: rgb(204, 204, 204);color:black;border:1px groove gray;"
        "border-radius:6px;padding:1px 4px;border-style: outset;}");
    const QString dark =
        QStringLiteral("QPushButton#BT_EQ_BYPASS{background-color: rgb(72, 72, 73);color:white;border:1px groove gray;"
                       "border-radius:6px;padding:1px 4px;border-style: outset;}");
    for (const bool online : {false, true}) {
        WindowFixture f;
        if (online)
            QVERIFY(f.goOnline());
        f.window->BT_CH_Switch(4);
        // Band 20 is boosted so the curve is not flat; bypass must leave both the curve and the
        // stored gain untouched.
        f.ui().band[20].gainSlider->setValue(200);
        f.clearSent();
        const std::vector<QPoint> curve = curveOf(f, 4);

        QTest::mouseClick(f.ui().BT_EQ_BYPASS, Qt::LeftButton);
        QCOMPARE(f.image().eqBypass(4), uint8_t(1));
        QCOMPARE(f.ui().BT_EQ_BYPASS->styleSheet(), light);
        QVERIFY(!f.ui().label_15->isHidden());
        QVERIFY(curveOf(f, 4) == curve);

        QTest::mouseClick(f.ui().BT_EQ_BYPASS, Qt::LeftButton);
        QCOMPARE(f.image().eqBypass(4), uint8_t(0));
        QCOMPARE(f.ui().BT_EQ_BYPASS->styleSheet(), dark);
        QVERIFY(f.ui().label_15->isHidden());
        QVERIFY(curveOf(f, 4) == curve);
        QCOMPARE(int(f.image().eqGain(4, 20)), 200);

        // One frame per click, in click order.
        QCOMPARE(f.sent(), online ? (QByteArrayList{hex("05 0b 04 01"), hex("05 0b 04 00")}) : QByteArrayList{});
        if (online)
            QVERIFY(f.imagesAgree());
    }
}

void TstEqualiser::graphicModeLocksFrequencyAndQ()
{
    WindowFixture f;
    QVERIFY(f.goOnline());
    Veltrano &w = *f.window;
    MainForm &ui = f.ui();

    // BT_GEQ turns EqEditMode off and greys and disables the frequency and Q fields, while the
    // gain fields stay white and enabled.
    QTest::mouseClick(ui.BT_GEQ, Qt::LeftButton);
    QVERIFY(!w.EqEditMode);
    QCOMPARE(ui.band[0].freq->styleSheet(),
             QStringLiteral("QLineEdit#Edit_EQ_Freq_1{color: rgb(128, 128, 128);background-color: rgb(0, 0, 0);"
                            "border-width:1;border-style:outset;}"));
    QCOMPARE(ui.band[30].q->styleSheet(),
             QStringLiteral("QLineEdit#Edit_EQ_Q_31{color: rgb(128, 128, 128);background-color: rgb(0, 0, 0);"
                            "border-width:1;border-style:outset;}"));
    QCOMPARE(ui.band[30].gain->styleSheet(),
             QStringLiteral("QLineEdit#Edit_EQ_Gain_31{color: rgb(255, 255, 255);background-color: rgb(0, 0, 0);"
                            "border-width:1;border-style:outset;}"));
    QCOMPARE(ui.BT_GEQ->styleSheet(),
             QStringLiteral("QPushButton#BT_GEQ{background-color: rgb(204, 204, 204);color:black;border:1px groove "
                            "gray;border-radius:6px;padding:1px 4px;border-style: outset;}"));
    QCOMPARE(ui.BT_PEQ->styleSheet(),
             QStringLiteral("QPushButton#BT_PEQ{background-color: rgb(72, 72, 73);color:white;border:1px groove "
                            "gray;border-radius:6px;padding:1px 4px;border-style: outset;}"));
    for (const MainForm::BandWidgets &b : ui.band) {
        QVERIFY(!b.freq->isEnabled());
        QVERIFY(!b.q->isEnabled());
        QVERIFY(b.gain->isEnabled());
    }

    // Locked fields take no entry; the gain field still does.
    const ParameterImage before = f.image();
    WindowFixture::enter(ui.band[kBand].freq, QStringLiteral("500"));
    WindowFixture::enter(ui.band[kBand].q, QStringLiteral("5"));
    QVERIFY(f.image() == before);
    QVERIFY(f.sent().isEmpty());
    WindowFixture::enter(ui.band[kBand].gain, QStringLiteral("1"));
    // Typing 1 on channel 0 stores code 130.
    QCOMPARE(int(f.image().eqGain(0, kBand)), 130);

    // BT_PEQ turns the mode back on, re-enabling frequency entry and its white text.
    QTest::mouseClick(ui.BT_PEQ, Qt::LeftButton);
    QVERIFY(w.EqEditMode);
    QVERIFY(ui.band[kBand].freq->isEnabled());
    QCOMPARE(ui.band[0].freq->styleSheet(),
             QStringLiteral("QLineEdit#Edit_EQ_Freq_1{color: rgb(255, 255, 255);background-color: rgb(0, 0, 0);"
                            "border-width:1;border-style:outset;}"));
    WindowFixture::enter(ui.band[kBand].freq, QStringLiteral("500"));
    QCOMPARE(int(f.image().eqFreq(0, kBand)), 500);
}

QTEST_MAIN(TstEqualiser)
#include "tst_equaliser.moc"
