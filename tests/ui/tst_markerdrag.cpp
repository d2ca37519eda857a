/*
 * A Qt Test suite that drives the main window's band markers and its high-pass and low-pass
 * crossover markers, using MarkerPointer presses, moves and releases and also arrow-key events.
 * After each action it checks the parameter image, the text fields, the gain sliders, the marker
 * and label geometry, the response curves and the frames the device fixture received. Every test
 * builds a fresh WindowFixture and usually selects a channel before touching a marker. Several
 * tests run twice, offline and online: offline drags must change the image and the widgets but
 * send nothing. The tests depend on call order: each move reads the marker where the previous move
 * left it, and a release snaps the marker back onto the stored values.
 */
#include <QtTest>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "curve/dragpushbutton.h"
#include "ui/eqframes.h"
#include "ui/markerpointer.h"
#include "ui/uifixture.h"

using namespace korv;
using namespace korv::test;

namespace {
using Pointer = MarkerPointer;

// Style sheets of the crossover markers: crossoverDrag expects the held image after a press and
// the normal image on both crossover markers after the release.
const QString kHighNormal =
    QStringLiteral("DragPushButton{border-image: url(:/PNG/H_Nor.png);background-color: transparent;}");
const QString kHighHeld =
    QStringLiteral("DragPushButton{border-image: url(:/PNG/H_On.png);background-color: transparent;}");
const QString kLowNormal =
    QStringLiteral("DragPushButton{border-image: url(:/PNG/L_Nor.png);background-color: transparent;}");
// Negative so that arrowKeysStepTheSetting can tell the two crossover markers from a band index
// with a plain band >= 0 test.
constexpr int kHighPass = -1;  // marker column: a band 0..30 or one of these
constexpr int kLowPass = -2;

const QString kLowHeld =
    QStringLiteral("DragPushButton{border-image: url(:/PNG/L_On.png);background-color: transparent;}");
}  // namespace

class TstMarkerDrag : public QObject {
    Q_OBJECT
private slots:
    void bandDrag_data();
    void bandDrag();
    void eachMoveReadsThePreviousPosition();
    void graphicModeStillDragsFrequency();
    void crossoverDrag_data();
    void crossoverDrag();
    void arrowKeysStepTheSetting_data();
    void arrowKeysStepTheSetting();
};

// Either expected column set to -1 asks only for a loose check. For example, "to the top edge"
// starts at code 130, travels 400 px up and must clamp at 240, and "to the bottom edge" must clamp
// at 0. The 1500 px rows must reach the 20000 Hz and 20 Hz ends.
void TstMarkerDrag::bandDrag_data()
{
    QTest::addColumn<int>("band");
    QTest::addColumn<int>("startGain");
    QTest::addColumn<QPoint>("shift");  // how far the pointer travels
    QTest::addColumn<int>("gain");      // expected gain code, or -1: within 4 codes of the start
    QTest::addColumn<int>("freq");      // expected frequency, or -1: moved the way the pointer went sideways

    // Purely horizontal rows expect the gain to stay within 4 codes of startGain and only check
    // which way the frequency moved, for flat, boosted and cut starting gains.
    QTest::newRow("sideways right, flat") << 10 << 120 << QPoint(150, 0) << -1 << -1;
    QTest::newRow("sideways left, boosted") << 20 << 167 << QPoint(-200, 0) << -1 << -1;
    QTest::newRow("sideways right, cut") << 5 << 33 << QPoint(90, 0) << -1 << -1;
    QTest::newRow("sideways, +0.5 dB") << 14 << 125 << QPoint(-77, 0) << -1 << -1;
    QTest::newRow("to the top edge") << 15 << 130 << QPoint(0, -400) << 240 << -1;
    QTest::newRow("to the bottom edge") << 16 << 90 << QPoint(0, 400) << 0 << -1;
    QTest::newRow("to the right end") << 25 << 120 << QPoint(1500, 0) << -1 << 20000;
    QTest::newRow("to the left end") << 3 << 150 << QPoint(-1500, 0) << -1 << 20;
}

// Offline and online alike: the drag changes image, fields and curve; only online sends.
void TstMarkerDrag::bandDrag()
{
    QFETCH(int, band);
    QFETCH(int, startGain);
    QFETCH(QPoint, shift);
    QFETCH(int, gain);
    QFETCH(int, freq);

    // Each row runs twice, each time with a new fixture, so the same drag is checked first without
    // a connection and then with one.
    for (const bool online : {false, true}) {
        WindowFixture f;
        if (online)
            QVERIFY(f.goOnline());
        Veltrano &w = *f.window;
        // Channel 2 is selected because every image read below uses channel 2.
        w.BT_CH_Switch(2);
        const MainForm::BandWidgets &b = f.ui().band[band];
        // The start gain is set through the slider before clearSent, so any frame the slider sends
        // is not counted as part of the drag.
        b.gainSlider->setValue(startGain);
        f.clearSent();
        DragPushButton *marker = w.bandMarker[band];
        // The start frequency comes from the default table, so a fresh fixture must place each
        // band at its default frequency.
        const int startFreq = kDefaultBandFrequency[band];

        Pointer pointer(marker);
        pointer.press();
        pointer.glideTo(marker->pos() + shift);
        // The left edge is recorded while the button is still held, so that after the release the
        // test can check that the marker did not move sideways.
        const int droppedLeft = marker->x();
        pointer.release();

        const int g = f.image().eqGain(2, band);
        const int hz = f.image().eqFreq(2, band);
        // The tolerance case: starting at 120, a result of 118 passes and 115 fails.
        if (gain < 0)
            QVERIFY2(std::abs(g - startGain) <= 4, qPrintable(QString::number(g)));
        else
            QCOMPARE(g, gain);
        // An exact frequency is checked only for the end rows. Otherwise only the direction is
        // checked: a shift of +150 requires hz > startFreq, and a shift of -200 requires hz <=
        // startFreq. Vertical-only rows skip the frequency check.
        if (freq >= 0)
            QCOMPARE(hz, freq);
        else if (shift.x() != 0)
            QCOMPARE(hz > startFreq, shift.x() > 0);

        QCOMPARE(w.selection().currentBand, uint8_t(band));
        QCOMPARE(b.gainSlider->value(), g);
        // The gain field shows (code - 120) / 10 with one decimal: 125 gives "0.5", 90 gives
        // "-3.0" and 240 gives "12.0".
        QCOMPARE(b.gain->text(), QString::number((g - 120) / 10.0, 'f', 1));
        QCOMPARE(b.freq->text(), QString::number(hz));
        // The release settles the marker on the stored frequency and gain; the last move was
        // read on the spot, so that is where the pointer dropped it.
        QCOMPARE(marker->geometry(), bandMarkerRect(hz, g));
        QCOMPARE(b.label->geometry(), bandLabelRect(hz, g));
        QCOMPARE(marker->x(), droppedLeft);

        // Offline, no frame at all may reach the device, and the frame checks below are skipped.
        const QByteArrayList frames = f.sent();
        if (!online) {
            QVERIFY(frames.isEmpty());
            continue;
        }
        QVERIFY(!frames.isEmpty());
        // Every frame of the drag carries channel 2 and this band after the fixed prefix. The last
        // frame must hold the final stored frequency and gain.
        for (const QByteArray &frame : frames)
            QVERIFY(frame.startsWith(hex("05 08 02") + char(band)));
        QCOMPARE(frames.last(), bandFrame(2, band, hz, g, 30));
        QVERIFY(f.imagesAgree());
    }
}

// Checks the one-move lag. A move reads the marker's position before it moves it, so the first
// move stores the press position, and a final move that no later move reads is undone by the
// release.
void TstMarkerDrag::eachMoveReadsThePreviousPosition()
{
    WindowFixture f;
    QVERIFY(f.goOnline());
    Veltrano &w = *f.window;
    // Links channels 0 and 3 both ways, so each change is expected as a pair of frames, with
    // channel 3 sent before channel 0.
    w.links().LinkMatrix[0][3] = w.links().LinkMatrix[3][0] = true;
    const int band = 17;  // 1000 Hz, flat
    DragPushButton *marker = w.bandMarker[band];
    const QPoint start = marker->pos();
    // A copy of channel 0's curve, taken while the band is flat, so the test can later prove that
    // the drag reshaped the curve.
    const std::vector<QPoint> flatCurve(w.curves().points(0), w.curves().points(0) + kGridPoints);

    Pointer pointer(marker);
    pointer.press();
    // A press on its own sends nothing.
    QVERIFY(f.sent().isEmpty());
    pointer.moveTo(start + QPoint(60, -40));

    // The first move reads the marker where the press found it; only then does the marker move.
    const int startHz = XToFrequency(start.x());
    QCOMPARE(marker->pos(), QPoint(FrequencyToX(startHz), start.y()) + QPoint(60, -40));
    QCOMPARE(int(f.image().eqFreq(0, band)), startHz);
    QCOMPARE(int(f.image().eqGain(0, band)), 120);
    // The first move sends the unchanged start frequency and flat gain, once for each linked
    // channel.
    QCOMPARE(f.sent(), (QByteArrayList{bandFrame(3, band, startHz, 120, 30), bandFrame(0, band, startHz, 120, 30)}));
    f.clearSent();

    // The second move reads the new spot. The gain goes through the slider first, which sends
    // before the new frequency is stored.
    const QPoint spot = marker->pos();
    pointer.moveTo(spot);
    // The marker's top edge sits at GainToY(code) - 5 (compare the 11-px rect in the arrow-key
    // test), so adding 5 gives the gain line the marker reads.
    const int g = YToGainCode(spot.y() + 5);
    const int hz = XToFrequency(spot.x());
    // The first move went 40 px up and 60 px right, so the gain read here must be above flat and
    // the frequency above the start.
    QVERIFY(g > 120 && hz > startHz);
    // Four frames in this order: the gain with the old frequency for channels 3 and 0, then the
    // new frequency with that gain for channels 3 and 0.
    QCOMPARE(f.sent(), (QByteArrayList{bandFrame(3, band, startHz, g, 30), bandFrame(0, band, startHz, g, 30),
                                       bandFrame(3, band, hz, g, 30), bandFrame(0, band, hz, g, 30)}));
    QCOMPARE(int(f.image().eqGain(3, band)), g);
    QVERIFY(!std::equal(flatCurve.begin(), flatCurve.end(), w.curves().points(0)));
    // The band's LED is expected to take this style sheet once the band's gain has moved off flat.
    QCOMPARE(f.ui().band[band].led->styleSheet(),
             QStringLiteral("border-radius:6px;padding:1px 5px;border-style: outset;background-color:rgb(255,68,0);"));

    // A last move that no later move reads: the release puts the marker back on the stored
    // frequency and gain, away from where the pointer left it.
    pointer.moveTo(marker->pos() + QPoint(30, 25));
    const int droppedLeft = marker->x();
    const int storedGain = f.image().eqGain(0, band);
    const int storedHz = f.image().eqFreq(0, band);
    // Both asserts confirm that the last move left the marker off its stored spot, so the snap on
    // release can be seen.
    QVERIFY(marker->y() != GainToY(storedGain) - 5);
    QVERIFY(FrequencyToX(storedHz) != droppedLeft);
    f.clearSent();
    pointer.release();
    // The release itself sends nothing. It only puts the marker and its label back on the stored
    // frequency and gain.
    QVERIFY(f.sent().isEmpty());
    QCOMPARE(marker->geometry(), bandMarkerRect(storedHz, storedGain));
    QCOMPARE(f.ui().band[band].label->geometry(), bandLabelRect(storedHz, storedGain));
    QVERIFY(f.imagesAgree());
}

// After clicking BT_GEQ, the band's frequency field is disabled, but dragging the marker sideways
// must still store the new frequency, show it in the field and send it.
void TstMarkerDrag::graphicModeStillDragsFrequency()
{
    WindowFixture f;
    QVERIFY(f.goOnline());
    Veltrano &w = *f.window;
    QTest::mouseClick(f.ui().BT_GEQ, Qt::LeftButton);
    const int band = 8;  // 125 Hz
    DragPushButton *marker = w.bandMarker[band];

    Pointer pointer(marker);
    pointer.press();
    pointer.glideTo(marker->pos() + QPoint(120, 0));
    pointer.release();

    const int hz = f.image().eqFreq(0, band);
    // Band 8 starts at 125 Hz, so a drag of 120 px to the right must store a higher frequency.
    QVERIFY(hz > 125);
    QVERIFY(!f.ui().band[band].freq->isEnabled());
    QCOMPARE(f.ui().band[band].freq->text(), QString::number(hz));
    QCOMPARE(f.sent().last(), bandFrame(0, band, hz, f.image().eqGain(0, band), 30));
    QVERIFY(f.imagesAgree());
}

// Each row moves the crossover marker four times by step. Steps to the right must raise the
// high-pass frequency and steps to the left must lower the low-pass frequency.
void TstMarkerDrag::crossoverDrag_data()
{
    QTest::addColumn<bool>("highPass");
    QTest::addColumn<bool>("linked");
    QTest::addColumn<QPoint>("step");  // pointer travel per move, with a vertical part the marker ignores

    QTest::newRow("high-pass to the right") << true << false << QPoint(45, 30);
    QTest::newRow("high-pass, linked") << true << true << QPoint(60, -25);
    QTest::newRow("low-pass to the left") << false << false << QPoint(-50, -60);
    QTest::newRow("low-pass, linked") << false << true << QPoint(-35, 90);
}

void TstMarkerDrag::crossoverDrag()
{
    QFETCH(bool, highPass);
    QFETCH(bool, linked);
    QFETCH(QPoint, step);

    // As in bandDrag, each row runs once offline and once online, with a new fixture each time.
    for (const bool online : {false, true}) {
        WindowFixture f;
        if (online)
            QVERIFY(f.goOnline());
        Veltrano &w = *f.window;
        // Channel 1 is edited. The linked rows pair it with channel 5, so channel 5 must follow
        // the edit.
        w.BT_CH_Switch(1);
        if (linked)
            w.links().LinkMatrix[1][5] = w.links().LinkMatrix[5][1] = true;
        (highPass ? w.highPassMenus : w.lowPassMenus).slopeEntry[1]->trigger();
        f.clearSent();
        DragPushButton *marker = highPass ? w.highPassMarker : w.lowPassMarker;
        DragPushButton *other = highPass ? w.lowPassMarker : w.highPassMarker;
        QLineEdit *field = highPass ? f.ui().Edit_HPF_Freq : f.ui().Edit_LPF_Freq;
        // These lambdas read the image and the curves again on every call, because the values
        // change with each move.
        const auto stored = [&] { return highPass ? f.image().hpfFreq(1) : f.image().lpfFreq(1); };
        const auto line = [&] { return highPass ? w.curves().highPassLine() : w.curves().lowPassLine(); };
        const auto curve = [&] { return highPass ? w.curves().highPassCurve(1) : w.curves().lowPassCurve(1); };

        Pointer pointer(marker);
        pointer.press();
        // The press alone switches the marker to its held image and sets the matching dragging
        // flag.
        QCOMPARE(marker->styleSheet(), highPass ? kHighHeld : kLowHeld);
        QVERIFY(highPass ? w.HighPassDragging : w.LowPassDragging);

        QByteArrayList expected;
        int previous = stored();
        ResponseCurves::Table previousCurve = curve();
        for (int i = 1; i <= 4; ++i) {
            pointer.moveTo(marker->pos() + step);
            // Whatever the vertical part of the step, the crossover marker stays at y 148. Its
            // line runs from y 50 to 238, 4 px right of the stored frequency's x.
            QCOMPARE(marker->y(), 148);
            QCOMPARE(field->text(), QString::number(stored()));
            QCOMPARE(line().x1(), FrequencyToX(stored()) + 4);
            QCOMPARE(line().y1(), 50);
            QCOMPARE(line().y2(), 238);
            // The first move reads where the press found the marker, so the stored value may not
            // change yet. From the second move on, the value must move strictly in the pointer's
            // direction.
            if (i > 1) {
                // From the second move on, each one reads a new place: the line and curve follow.
                QVERIFY(highPass ? stored() > previous : stored() < previous);
                QVERIFY(curve() != previousCurve);
            }
            // The edited channel is sent before its partner.
            expected << filterFrame(highPass, 1, 0, stored(), 1, 0);
            if (linked)
                expected << filterFrame(highPass, 5, 0, stored(), 1, 0);
            previous = stored();
            previousCurve = curve();
        }
        // After the four moves, the partner channel holds the same last value as channel 1.
        if (linked)
            QCOMPARE(int(highPass ? f.image().hpfFreq(5) : f.image().lpfFreq(5)), previous);

        pointer.release();
        QCOMPARE(marker->styleSheet(), highPass ? kHighNormal : kLowNormal);
        QCOMPARE(other->styleSheet(), highPass ? kLowNormal : kHighNormal);
        // The release clears both dragging flags and restores the normal images on both crossover
        // markers.
        QVERIFY(!w.HighPassDragging && !w.LowPassDragging);
        QCOMPARE(f.sent(), online ? expected : QByteArrayList{});
        if (online)
            QVERIFY(f.imagesAgree());

        // Free again, a band marker moves vertically as well.
        Pointer bandPointer(w.bandMarker[12]);
        const QPoint bandStart = w.bandMarker[12]->pos();
        bandPointer.press();
        bandPointer.moveTo(bandStart + QPoint(0, -30));
        // The band marker follows the pointer exactly 30 px up.
        QCOMPARE(w.bandMarker[12]->y(), bandStart.y() - 30);
        bandPointer.release();
    }
}


// In each row, a start value is seeded into the device and the chosen key is pressed, then each
// value in the list is checked. In the held rows, the first press steps by 1 and auto-repeats step
// further. For example, gain goes 120, 119, 116, 113, and frequency goes 1500, 1499, 1398, 1297 or
// 100, 101, 112, 123.
void TstMarkerDrag::arrowKeysStepTheSetting_data()
{
    QTest::addColumn<int>("marker");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("start");          // the stepped setting before: gain code or Hz
    QTest::addColumn<bool>("held");          // the presses after the first are the key's auto-repeat
    QTest::addColumn<QList<int>>("values");  // the setting after each press; none: keys that do nothing

    QTest::newRow("band 13 Down three times") << 12 << int(Qt::Key_Down) << 120 << false << QList<int>{119, 118, 117};
    QTest::newRow("band 13 Up") << 12 << int(Qt::Key_Up) << 120 << false << QList<int>{121};
    QTest::newRow("band 31 Down held") << 30 << int(Qt::Key_Down) << 120 << true << QList<int>{119, 116, 113};
    // From 236, Up gives 237, then 240, then stays at 240 at the top. A frame is still expected
    // for the press that changes nothing.
    QTest::newRow("band 1 Up held to the top, still sent")
        << 0 << int(Qt::Key_Up) << 236 << true << QList<int>{237, 240, 240};
    QTest::newRow("band 13 Left") << 12 << int(Qt::Key_Left) << 1500 << false << QList<int>{1499, 1498};
    QTest::newRow("band 13 Left held") << 12 << int(Qt::Key_Left) << 1500 << true << QList<int>{1499, 1398, 1297};
    QTest::newRow("band 8 Right held") << 7 << int(Qt::Key_Right) << 100 << true << QList<int>{101, 112, 123};
    QTest::newRow("band 8 Right at 20000, still sent") << 7 << int(Qt::Key_Right) << 20000 << false
                                                         << QList<int>{20000};
    QTest::newRow("high-pass Right") << kHighPass << int(Qt::Key_Right) << 80 << false << QList<int>{81, 82};
    QTest::newRow("high-pass Left held") << kHighPass << int(Qt::Key_Left) << 1500 << true << QList<int>{1499, 1398};
    QTest::newRow("low-pass Left") << kLowPass << int(Qt::Key_Left) << 5000 << false << QList<int>{4999};
    QTest::newRow("low-pass Right held") << kLowPass << int(Qt::Key_Right) << 100 << true << QList<int>{101, 112};
    // Up and Down on a crossover marker have an empty list: two presses are made and nothing may
    // change or be sent.
    QTest::newRow("high-pass Up does nothing") << kHighPass << int(Qt::Key_Up) << 80 << false << QList<int>{};
    QTest::newRow("low-pass Down does nothing") << kLowPass << int(Qt::Key_Down) << 5000 << true << QList<int>{};
}

// Arrow keys on a clicked marker step its setting as the field's keys do and the marker
// follows what is stored, so choosing the channel again leaves it where it is.
void TstMarkerDrag::arrowKeysStepTheSetting()
{
    QFETCH(int, marker);
    QFETCH(int, key);
    QFETCH(int, start);
    QFETCH(bool, held);
    QFETCH(QList<int>, values);

    // The marker column doubles as the band index; the negative values stand for the crossover
    // markers.
    const int band = marker;
    const bool isBand = band >= 0;
    const bool highPass = marker == kHighPass;
    const bool gain = key == Qt::Key_Up || key == Qt::Key_Down;
    WindowFixture f;
    ParameterImage &device = f.device.image();
    // The start value is written into the device image before going online, so the connection
    // reads it into the window.
    if (isBand && gain)
        device.setEqGain(1, band, uint16_t(start));
    else if (isBand)
        device.setEqFreq(1, band, uint16_t(start));
    else if (highPass)
        device.setHpfFreq(1, uint16_t(start)), device.setHpfOff(1, 0);
    else
        device.setLpfFreq(1, uint16_t(start)), device.setLpfOff(1, 0);
    // A copy of the device image before connecting. It supplies the filter type and slope for the
    // expected frames and serves as the reference for the keys that change nothing.
    const ParameterImage before = device;
    QVERIFY(f.goOnline());
    Veltrano &w = *f.window;
    w.BT_CH_Switch(1);
    DragPushButton *button = isBand ? w.bandMarker[band] : highPass ? w.highPassMarker : w.lowPassMarker;
    const QRect placed = button->geometry();
    // The click at (5, 5) lands inside the marker and selects it. Any frames the click causes are
    // then cleared so that only the key presses count.
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    f.clearSent();

    // With no values to check, two presses are still sent, to show that they change nothing.
    const int presses = values.isEmpty() ? 2 : values.size();
    QByteArrayList expected;
    int previous = start;
    for (int i = 0; i < presses; ++i) {
        // The last argument marks every press after the first as auto-repeat in the held rows.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(), held && i > 0);
        QApplication::sendEvent(button, &press);
        if (values.isEmpty())
            continue;
        const int v = values[i];
        if (isBand) {
            // Gain keys leave the band at its default frequency, and frequency keys leave the gain
            // flat at 120.
            const int hz = gain ? kDefaultBandFrequency[size_t(band)] : v;
            const int code = gain ? v : 120;
            QCOMPARE(int(gain ? f.image().eqGain(1, band) : f.image().eqFreq(1, band)), v);
            QCOMPARE(f.ui().band[band].gain->text(), QString::number((code - 120) / 10.0, 'f', 1));
            QCOMPARE(f.ui().band[band].freq->text(), QString::number(hz));
            QCOMPARE(f.ui().band[band].gainSlider->value(), code);
            // The band marker is 11 px square with its top 5 px above the gain line, and its label
            // is 18 px square 20 px above that line.
            QCOMPARE(button->geometry(), QRect(FrequencyToX(hz), GainToY(code) - 5, 11, 11));
            QCOMPARE(f.ui().band[band].label->geometry(), QRect(FrequencyToX(hz), GainToY(code) - 20, 18, 18));
            expected << bandFrame(1, band, hz, code, 30);
            // When the gain stays the same, as in the third press at the top row (240 to 240),
            // only one frame is expected for that press.
            if (gain && v != previous)  // the gain slider's own handler sends it too
                expected << bandFrame(1, band, hz, code, 30);
            QCOMPARE(int(w.selection().currentBand), band);
        } else {
            QCOMPARE(int(highPass ? f.image().hpfFreq(1) : f.image().lpfFreq(1)), v);
            QCOMPARE((highPass ? f.ui().Edit_HPF_Freq : f.ui().Edit_LPF_Freq)->text(), QString::number(v));
            // A crossover marker is 16 px square and keeps the y it had when it was placed.
            QCOMPARE(button->geometry(), QRect(FrequencyToX(v), placed.y(), 16, 16));
            expected << (highPass ? filterFrame(true, 1, before.hpfType(1), v, before.hpfSlope(1), 0)
                                  : filterFrame(false, 1, before.lpfType(1), v, before.lpfSlope(1), 0));
        }
        previous = v;
    }
    QCOMPARE(f.sent(), expected);
    QVERIFY(f.imagesAgree());
    if (values.isEmpty()) {
        QVERIFY(f.image() == before);
        QCOMPARE(button->geometry(), placed);
    }

    // Switching to channel 0 and back redraws the markers from the stored values, so the geometry
    // must match what the keys left.
    const QRect shown = button->geometry();
    w.BT_CH_Switch(0);
    w.BT_CH_Switch(1);
    QCOMPARE(button->geometry(), shown);
}

QTEST_MAIN(TstMarkerDrag)
#include "tst_markerdrag.moc"
