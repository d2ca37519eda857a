/*
 * Tests how the main window's event filter handles wheel turns, Up/Down presses and repeats,
 * focus-ins and clicks on its number fields: band gain, frequency and Q, the crossover
 * frequencies, channel and master volumes, and channel delays. Each case builds a WindowFixture,
 * often once offline and once online, and pushes a synthetic event through consumed(), which puts
 * the window's filter ahead of a counting probe. It then checks the stored image, the field text,
 * marker geometry, the current selection and the payloads the simulated device received. Offline
 * runs expect nothing sent, and online runs also require the window's and device's images to
 * agree.
 */
#include <QtTest>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSlider>
#include <QWheelEvent>

#include "curve/dragpushbutton.h"
#include "ui/eqframes.h"
#include "ui/uifixture.h"

using namespace korv;
using namespace korv::test;

namespace {
// Sits behind the window's filter on a field and counts the events it lets through.
struct PassedOn : QObject {
    // Counts only wheel events and key presses; other events reaching the field (paint, focus) are
    // ignored.
    int events = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The comparison adds 1 or 0. Returning false lets the event go on to the field.
        events += event->type() == QEvent::Wheel || event->type() == QEvent::KeyPress;
        return false;
    }
};

// Sends an event to a field and tells whether the window's filter kept it from the field.
bool consumed(QWidget *field, QEvent *event)
{
    // The probe lives only for this call; Qt drops a deleted object from the filters it was
    // installed on.
    PassedOn probe;
    field->installEventFilter(&probe);
    // Qt runs the most recently installed filter first, so reinstalling the window puts its filter
    // ahead of the probe. If the window returns true, the probe never sees the event.
    field->installEventFilter(field->window());  // runs first again
    QApplication::sendEvent(field, event);
    // True means the window's filter ate the event; the probe counted nothing.
    return probe.events == 0;
}

// The vertical angle delta carries the turn: 120 is one notch in Qt's units, negative turns down,
// and 0 has no vertical movement.
bool wheel(QWidget *field, int delta)
{
    QWheelEvent event(QPointF(4, 4), QPointF(field->mapToGlobal(QPoint(4, 4))), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    return consumed(field, &event);
}

// Callers pass autoRepeat for every press after the first, which is how the window tells a held
// key from a single press.
bool key(QWidget *field, Qt::Key k, bool autoRepeat = false)
{
    QKeyEvent event(QEvent::KeyPress, k, Qt::NoModifier, QString(), autoRepeat);
    return consumed(field, &event);
}

// Sent directly rather than through setFocus, so the result does not depend on the window being
// active.
void focusIn(QWidget *field)
{
    QFocusEvent event(QEvent::FocusIn, Qt::OtherFocusReason);
    QApplication::sendEvent(field, &event);
}

// Two fixed leading bytes, the channel, then the code low byte first; code 501 (0x1F5) gives 0xF5
// then 0x01.
QByteArray volumeFrame(int ch, int code)
{
    return QByteArray("\x05\x04", 2) + char(ch) + char(code & 0xff) + char(code >> 8);
}

// Same layout as volumeFrame with a different second byte, carrying delay steps.
QByteArray delayFrame(int ch, int steps)
{
    return QByteArray("\x05\x09", 2) + char(ch) + char(steps & 0xff) + char(steps >> 8);
}

enum class Band { Gain, Freq, Q };

// band is zero-based here, while the field names in later tests count from 1.
QLineEdit *bandField(WindowFixture &f, Band kind, int band)
{
    const MainForm::BandWidgets &b = f.ui().band[band];
    return kind == Band::Gain ? b.gain : kind == Band::Freq ? b.freq : b.q;
}

int bandValue(const ParameterImage &img, Band kind, int ch, int band)
{
    return kind == Band::Gain ? img.eqGain(ch, band) : kind == Band::Freq ? img.eqFreq(ch, band) : img.eqQ(ch, band);
}
}  // namespace

// Needed so Band can be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(Band)

class TstWheelKeys : public QObject {
    Q_OBJECT
private slots:
    void wheelUpOnBandGain();
    void heldKeysOnBandFields_data();
    void heldKeysOnBandFields();
    void crossoverFields_data();
    void crossoverFields();
    void volumeFieldsStepTheirSlider_data();
    void volumeFieldsStepTheirSlider();
    void delayFields_data();
    void delayFields();
    void focusAndClicksSelect_data();
    void focusAndClicksSelect();
    void fieldsWithoutValidNumberAreIgnored_data();
    void fieldsWithoutValidNumberAreIgnored();
    void stepsReachLinkedPartners_data();
    void stepsReachLinkedPartners();
};

// Band 5 at 0 dB: one notch up makes it current at +0.1 dB. The slider's handler
// sends the band, then the step itself sends it again.
void TstWheelKeys::wheelUpOnBandGain()
{
    // A fresh fixture per pass, so the offline pass cannot leave state behind for the online one.
    for (const bool online : {false, true}) {
        WindowFixture f;
        if (online)
            QVERIFY(f.goOnline());
        Veltrano &w = *f.window;
        // Makes channel 2 current; the step writes that channel's band, as the eqGain(2, 4) check
        // shows.
        w.BT_CH_Switch(2);
        // Drops the frames of the switch, so only those caused by the wheel are compared.
        f.clearSent();
        const MainForm::BandWidgets &b = f.ui().band[4];
        // Recorded to prove that a gain step moves the marker only vertically.
        const int left = w.bandMarker[4]->x();

        QVERIFY(wheel(b.gain, 120));

        QCOMPARE(int(w.selection().currentBand), 4);
        // Gain codes count 0.1 dB from -12.0 dB at 0: 120 is 0 dB and 121 shows "0.1".
        QCOMPARE(int(f.image().eqGain(2, 4)), 121);
        QCOMPARE(b.gain->text(), QStringLiteral("0.1"));
        QCOMPARE(b.gainSlider->value(), 121);
        // The 11 by 11 marker is centred on the gain's y, hence the -5.
        QCOMPARE(w.bandMarker[4]->geometry(), QRect(left, GainToY(121) - 5, 11, 11));
        const QByteArray frame = bandFrame(2, 4, kDefaultBandFrequency[4], 121, 30);
        // Online, the same frame arrives twice, first from the slider's handler and then from the
        // step itself.
        QCOMPARE(f.sent(), online ? (QByteArrayList{frame, frame}) : QByteArrayList{});
        if (online)
            QVERIFY(f.imagesAgree());

        // A zero delta is still taken by the filter, but it neither stores nor sends anything.
        QVERIFY(wheel(b.gain, 0));  // no vertical movement: nothing
        QCOMPARE(int(f.image().eqGain(2, 4)), 121);
        QCOMPARE(f.sent().size(), online ? 2 : 0);
    }
}

void TstWheelKeys::heldKeysOnBandFields_data()
{
    QTest::addColumn<Band>("kind");
    QTest::addColumn<int>("band");
    QTest::addColumn<int>("start");
    QTest::addColumn<bool>("up");
    // A list of values for one field, with the first entry after the non-repeated press.
    QTest::addColumn<QList<int>>("values");  // after the first press, then after each repeat
    QTest::addColumn<QStringList>("texts");

    // The first press moves by 1 and each repeat here by 11: 100 → 101 → 112 → 123 → 134.
    QTest::newRow("Up from 100 Hz") << Band::Freq << 7 << 100 << true << QList<int>{101, 112, 123, 134}
                                    << QStringList{"101", "112", "123", "134"};
    // Repeats take 101 while the value is 1095 or more and 11 from 994 down: 1095 → 994 → 983.
    QTest::newRow("Down from 1500 Hz") << Band::Freq << 18 << 1500 << false
                                       << QList<int>{1499, 1398, 1297, 1196, 1095, 994, 983, 972}
                                       << QStringList{"1499", "1398", "1297", "1196", "1095", "994", "983", "972"};
    // Q stores tenths, and 4 (0.4) is its floor; each further press is still taken and sent.
    QTest::newRow("Down on Q 0.5 stops at 0.4")
        << Band::Q << 3 << 5 << false << QList<int>{4, 4, 4} << QStringList{"0.4", "0.4", "0.4"};
    // 240 is the gain ceiling (+12.0 dB), so nothing moves, yet every press still sends.
    QTest::newRow("Up on gain +12.0 stays")
        << Band::Gain << 30 << 240 << true << QList<int>{240, 240, 240} << QStringList{"12.0", "12.0", "12.0"};
    // Gain repeats move 3 codes (0.3 dB) after the single first step.
    QTest::newRow("Up on gain 0 dB") << Band::Gain << 0 << 120 << true << QList<int>{121, 124, 127}
                                     << QStringList{"0.1", "0.4", "0.7"};
    QTest::newRow("Down on gain -11.9") << Band::Gain << 9 << 1 << false << QList<int>{0, 0}
                                        << QStringList{"-12.0", "-12.0"};
}

// Band fields send on every press, also at a limit; a gain that moved is sent twice
// (once by its slider).
void TstWheelKeys::heldKeysOnBandFields()
{
    QFETCH(Band, kind);
    QFETCH(int, band);
    QFETCH(int, start);
    QFETCH(bool, up);
    QFETCH(QList<int>, values);
    QFETCH(QStringList, texts);

    for (const bool online : {false, true}) {
        WindowFixture f;
        // Online, the set-up goes into the device so the read-back brings it into the window.
        // Offline, it is written straight into the window's image, which announces nothing.
        ParameterImage &img = online ? f.device.image() : f.image();
        if (kind == Band::Gain)
            img.setEqGain(1, band, uint16_t(start));
        else if (kind == Band::Freq)
            img.setEqFreq(1, band, uint16_t(start));
        else
            img.setEqQ(1, band, uint8_t(start));
        // Go online only after the set-up, so the read-back picks it up.
        if (online)
            QVERIFY(f.goOnline());
        Veltrano &w = *f.window;
        w.BT_CH_Switch(1);
        f.clearSent();
        QLineEdit *field = bandField(f, kind, band);

        QByteArrayList expected;
        int previous = start;
        for (int i = 0; i < values.size(); ++i) {
            // Only the first press is a plain press; the rest are repeats, which take the larger
            // steps.
            QVERIFY(key(field, up ? Qt::Key_Up : Qt::Key_Down, i > 0));
            QCOMPARE(bandValue(f.image(), kind, 1, band), values[i]);
            QCOMPARE(field->text(), texts[i]);
            const ParameterImage &now = f.image();
            // The frame is built from the stored values after each press, so one is expected even
            // when a limit held the value.
            const QByteArray frame = bandFrame(1, band, now.eqFreq(1, band), now.eqGain(1, band), now.eqQ(1, band));
            expected << frame;
            // A moved gain also moves its slider, whose handler sends the band once more.
            if (kind == Band::Gain && values[i] != previous)
                expected << frame;
            previous = values[i];
        }
        QCOMPARE(int(w.selection().currentBand), band);
        // The slider follows the stored gain even when the key went to the text field.
        QCOMPARE(f.ui().band[band].gainSlider->value(), int(f.image().eqGain(1, band)));
        if (kind == Band::Freq)
            QCOMPARE(w.bandMarker[band]->x(), FrequencyToX(values.last()));
        QCOMPARE(f.sent(), online ? expected : QByteArrayList{});
        if (online)
            QVERIFY(f.imagesAgree());
    }
}

void TstWheelKeys::crossoverFields_data()
{
    // True picks the high-pass field and marker; false picks the low-pass ones.
    QTest::addColumn<bool>("highPass");
    QTest::addColumn<int>("start");
    QTest::addColumn<bool>("up");
    QTest::addColumn<bool>("useWheel");
    QTest::addColumn<QList<int>>("values");

    // One wheel notch moves a crossover by 1 Hz, unlike a held key, whose repeats move it by 11.
    QTest::newRow("high-pass wheel up") << true << 100 << true << true << QList<int>{101, 102};
    QTest::newRow("high-pass held Up") << true << 100 << true << false << QList<int>{101, 112, 123};
    QTest::newRow("low-pass held Down from 1500") << false << 1500 << false << false << QList<int>{1499, 1398};
    // 20000 Hz is the low-pass ceiling; the unchanged value is still sent.
    QTest::newRow("low-pass wheel up at 20000 still sends") << false << 20000 << true << true << QList<int>{20000};
    // 20 Hz is the high-pass floor; both presses still send.
    QTest::newRow("high-pass held Down at 20 still sends") << true << 20 << false << false << QList<int>{20, 20};
}

void TstWheelKeys::crossoverFields()
{
    QFETCH(bool, highPass);
    QFETCH(int, start);
    QFETCH(bool, up);
    QFETCH(bool, useWheel);
    QFETCH(QList<int>, values);

    for (const bool online : {false, true}) {
        WindowFixture f;
        ParameterImage &img = online ? f.device.image() : f.image();
        // Sets the frequency and writes 0 to the off value, which the expected filterFrame carries
        // as its last argument.
        if (highPass)
            img.setHpfFreq(3, uint16_t(start)), img.setHpfOff(3, 0);
        else
            img.setLpfFreq(3, uint16_t(start)), img.setLpfOff(3, 0);
        if (online)
            QVERIFY(f.goOnline());
        Veltrano &w = *f.window;
        w.BT_CH_Switch(3);
        f.clearSent();
        QLineEdit *field = highPass ? f.ui().Edit_HPF_Freq : f.ui().Edit_LPF_Freq;
        DragPushButton *marker = highPass ? w.highPassMarker : w.lowPassMarker;

        QByteArrayList expected;
        for (int i = 0; i < values.size(); ++i) {
            // Each step is either one notch of ±120 or a key press, with repeats after the first.
            QVERIFY(useWheel ? wheel(field, up ? 120 : -120) : key(field, up ? Qt::Key_Up : Qt::Key_Down, i > 0));
            const ParameterImage &now = f.image();
            QCOMPARE(int(highPass ? now.hpfFreq(3) : now.lpfFreq(3)), values[i]);
            QCOMPARE(field->text(), QString::number(values[i]));
            QCOMPARE(marker->x(), FrequencyToX(values[i]));
            // One filter frame per step, including steps held at a limit.
            expected << (highPass ? filterFrame(true, 3, now.hpfType(3), now.hpfFreq(3), now.hpfSlope(3), 0)
                                  : filterFrame(false, 3, now.lpfType(3), now.lpfFreq(3), now.lpfSlope(3), 0));
        }
        QCOMPARE(f.sent(), online ? expected : QByteArrayList{});
        if (online)
            QVERIFY(f.imagesAgree());
    }
}

void TstWheelKeys::volumeFieldsStepTheirSlider_data()
{
    QTest::addColumn<int>("ch");  // -1: the master field
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("event");  // 0 wheel, 1 key press, 2 key repeat
    QTest::addColumn<bool>("up");
    // Empty means nothing is sent.
    QTest::addColumn<QList<int>>("codes");  // the codes sent, in order

    QTest::newRow("CH3 wheel up") << 2 << 500 << 0 << true << QList<int>{501};
    // 600 is the volume ceiling, so the notch sends nothing.
    QTest::newRow("CH3 wheel up at the top") << 2 << 600 << 0 << true << QList<int>{};
    QTest::newRow("CH6 Down") << 5 << 500 << 1 << false << QList<int>{499};
    // One repeat event steps the slider three times, sending each step: 500 → 499 → 498 → 497.
    QTest::newRow("CH6 held Down, three steps") << 5 << 500 << 2 << false << QList<int>{499, 498, 497};
    // The three steps of a repeat stop at the ceiling: 598 → 599 → 600, and the third step is
    // dropped.
    QTest::newRow("CH2 held Up near the top") << 1 << 598 << 2 << true << QList<int>{599, 600};
    QTest::newRow("master wheel down") << -1 << 600 << 0 << false << QList<int>{599};
    // From 1, the first step reaches the floor 0 and the other two send nothing.
    QTest::newRow("master held Down near the bottom") << -1 << 1 << 2 << false << QList<int>{0};
}

// The field's slider takes the step and its handler does the rest: store, show, send,
// and for a channel make it current. The events go on to the field.
void TstWheelKeys::volumeFieldsStepTheirSlider()
{
    QFETCH(int, ch);
    QFETCH(int, start);
    QFETCH(int, event);
    QFETCH(bool, up);
    QFETCH(QList<int>, codes);

    WindowFixture f;
    if (ch >= 0)
        f.device.image().setChVol(ch, uint16_t(start));
    else
        f.device.image().setTotalVol(uint16_t(start));
    QVERIFY(f.goOnline());
    Veltrano &w = *f.window;
    QLineEdit *field = ch >= 0 ? f.ui().channel[ch].volume : f.ui().Edit_Total;

    // The wheel and keys must pass through the filter; the field's slider, not the filter, takes
    // the step.
    const bool consumed =
        event == 0 ? wheel(field, up ? 120 : -120) : key(field, up ? Qt::Key_Up : Qt::Key_Down, event == 2);
    QVERIFY(!consumed);

    QByteArrayList expected;
    for (int code : codes)
        expected << (ch >= 0 ? volumeFrame(ch, code) : hex("05 0d") + char(code & 0xff) + char(code >> 8));
    QCOMPARE(f.sent(), expected);
    QVERIFY(f.imagesAgree());
    // With nothing sent, the stored value must still be the start value.
    const int last = codes.isEmpty() ? start : codes.last();
    QCOMPARE(ch >= 0 ? int(f.image().chVol(ch)) : int(f.image().totalVol()), last);
    QCOMPARE(field->text(), volumeText(uint16_t(last)));
    // A channel becomes current only when its volume actually stepped; otherwise channel 0 stays
    // current.
    QCOMPARE(int(w.selection().currentChannel), ch >= 0 && !codes.isEmpty() ? ch : 0);
}

void TstWheelKeys::delayFields_data()
{
    QTest::addColumn<int>("ch1");  // CH1's delay before
    // Both delays are in steps shown as centimetres in the fields.
    QTest::addColumn<int>("ch2");  // CH2's delay before; CH1 and CH2 are synced when `synced`
    QTest::addColumn<bool>("synced");
    QTest::addColumn<int>("event");  // 0 wheel, 1 key press, 2 key repeat
    QTest::addColumn<bool>("up");
    QTest::addColumn<QList<int>>("after");  // CH1, CH2
    QTest::addColumn<QByteArrayList>("frames");
    QTest::addColumn<bool>("rewritten");  // CH1's field shows its delay again

    const auto frames = [](std::initializer_list<QByteArray> l) { return QByteArrayList(l); };
    QTest::newRow("wheel up") << 10 << 0 << false << 0 << true << QList<int>{11, 0} << frames({delayFrame(0, 11)})
                              << true;
    // 500 is the delay ceiling: a wheel at a limit sends nothing and leaves the typed text.
    QTest::newRow("wheel up at 500") << 500 << 0 << false << 0 << true << QList<int>{500, 0} << frames({}) << false;
    QTest::newRow("wheel down at 0") << 0 << 0 << false << 0 << false << QList<int>{0, 0} << frames({}) << false;
    QTest::newRow("Up at 500") << 500 << 0 << false << 1 << true << QList<int>{500, 0} << frames({}) << false;
    // A key press at a limit, unlike the wheel, still sends the unchanged delay and rewrites the
    // field.
    QTest::newRow("Down at 0 still sends")
        << 0 << 0 << false << 1 << false << QList<int>{0, 0} << frames({delayFrame(0, 0)}) << true;
    // The repeat's step is cut to the 2 steps left below 500, giving one frame at 500.
    QTest::newRow("held Up near 500") << 498 << 0 << false << 2 << true << QList<int>{500, 0}
                                      << frames({delayFrame(0, 500)}) << true;
    // Synced delays move together, so the partner at 500 blocks CH1 from going up.
    QTest::newRow("synced wheel up refused")
        << 100 << 500 << true << 0 << true << QList<int>{100, 500} << frames({}) << false;
    QTest::newRow("synced Up refused still sends")
        << 100 << 500 << true << 1 << true << QList<int>{100, 500} << frames({delayFrame(0, 100)}) << true;
    // Both fall by 1, and the partner's frame goes first.
    QTest::newRow("synced Down, partner first") << 100 << 500 << true << 1 << false << QList<int>{99, 499}
                                                << frames({delayFrame(1, 499), delayFrame(0, 99)}) << true;
    // The repeat is limited by the partner's room: CH2 can fall only 1 to reach 0, so CH1 falls
    // only 1 as well, to 9.
    QTest::newRow("synced held Down stops when the partner reaches 0")
        << 10 << 1 << true << 2 << false << QList<int>{9, 0} << frames({delayFrame(1, 0), delayFrame(0, 9)}) << true;
}

void TstWheelKeys::delayFields()
{
    QFETCH(int, ch1);
    QFETCH(int, ch2);
    QFETCH(bool, synced);
    QFETCH(int, event);
    QFETCH(bool, up);
    QFETCH(QList<int>, after);
    QFETCH(QByteArrayList, frames);
    QFETCH(bool, rewritten);

    WindowFixture f;
    f.device.image().setChDelay(0, uint16_t(ch1));
    f.device.image().setChDelay(1, uint16_t(ch2));
    QVERIFY(f.goOnline());
    Veltrano &w = *f.window;
    // Clicking both sync buttons links CH1 and CH2.
    if (synced) {
        QTest::mouseClick(f.ui().channel[0].sync, Qt::LeftButton);
        QTest::mouseClick(f.ui().channel[1].sync, Qt::LeftButton);
    }
    // Another channel is made current to show that stepping a delay leaves the selection alone.
    w.BT_CH_Switch(3);
    QLineEdit *field = f.ui().channel[0].delay;
    // Marker text that shows whether the step rewrote the field.
    field->setText(QStringLiteral("typed"));

    const bool consumed =
        event == 0 ? wheel(field, up ? 120 : -120) : key(field, up ? Qt::Key_Up : Qt::Key_Down, event == 2);
    QVERIFY(!consumed);

    QCOMPARE((QList<int>{f.image().chDelay(0), f.image().chDelay(1)}), after);
    QCOMPARE(f.sent(), frames);
    QVERIFY(f.imagesAgree());
    // The field shows "%1cm" again only in the cases that sent a frame.
    QCOMPARE(field->text(), rewritten ? QStringLiteral("%1cm").arg(after[0]) : QStringLiteral("typed"));
    QCOMPARE(f.ui().channel[1].delay->text(), QStringLiteral("%1cm").arg(after[1]));
    QCOMPARE(int(w.selection().currentChannel), 3);  // stepping selects no channel
}

void TstWheelKeys::focusAndClicksSelect_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("click");  // else focus in
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("band");  // -1: unchanged
    QTest::addColumn<bool>("delayActive");

    // Field names count from 1: Edit_CHDelay_4 selects channel 3 and Edit_EQ_Q_12 band 11.
    QTest::newRow("click CH4 delay") << "Edit_CHDelay_4" << true << 3 << -1 << true;
    // Volume fields are the only rows that clear DelayFieldActive.
    QTest::newRow("focus CH5 volume") << "Edit_CHVol_5" << false << 4 << -1 << false;
    QTest::newRow("click current channel's volume") << "Edit_CHVol_1" << true << 0 << -1 << false;
    QTest::newRow("click band 12 Q") << "Edit_EQ_Q_12" << true << 0 << 11 << true;
    QTest::newRow("focus band 31 gain") << "Edit_EQ_Gain_31" << false << 0 << 30 << true;
    QTest::newRow("focus band 2 frequency") << "Edit_EQ_Freq_2" << false << 0 << 1 << true;
    QTest::newRow("click high-pass frequency") << "Edit_HPF_Freq" << true << 0 << -1 << true;
    QTest::newRow("focus master volume") << "Edit_Total" << false << 0 << -1 << true;
}

// Selecting a field marks its whole text and makes its band or channel current;
// nothing is sent.
void TstWheelKeys::focusAndClicksSelect()
{
    QFETCH(QString, name);
    QFETCH(bool, click);
    QFETCH(int, channel);
    QFETCH(int, band);
    QFETCH(bool, delayActive);

    WindowFixture f;
    QVERIFY(f.goOnline());
    Veltrano &w = *f.window;
    // Both set to values a selection would change, so each change is visible.
    w.DelayFieldActive = true;
    w.selection().currentBand = 20;
    QLineEdit *field = w.findChild<QLineEdit *>(name);
    QVERIFY(field);
    // Cleared so that the full selection checked afterwards can only have come from the click or
    // focus.
    field->deselect();

    if (click)
        QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    else
        focusIn(field);

    QCOMPARE(int(w.selection().currentChannel), channel);
    // Band fields set the band. For rows that stay on channel 0, band 20 proves the band was left
    // alone; rows for other channels leave the band unchecked.
    if (band >= 0)
        QCOMPARE(int(w.selection().currentBand), band);
    else if (channel == 0)
        QCOMPARE(int(w.selection().currentBand), 20);
    QCOMPARE(w.DelayFieldActive, delayActive);
    QVERIFY(!field->text().isEmpty());
    QCOMPARE(field->selectedText(), field->text());
    QVERIFY(f.sent().isEmpty());
}

void TstWheelKeys::fieldsWithoutValidNumberAreIgnored_data()
{
    QTest::addColumn<QString>("name");
    // Bands are numbered 1 to 31 and channels 1 to 6 in the other rows, so 32, 0 and 7 are out of
    // range.
    QTest::newRow("band 32") << "Edit_EQ_Gain_32";
    QTest::newRow("band 0") << "Edit_EQ_Q_0";
    QTest::newRow("channel 7") << "Edit_CHVol_7";
    QTest::newRow("channel 0") << "Edit_CHDelay_0";
    QTest::newRow("no number") << "Edit_EQ_Freq_x";
}

// A watched field whose name carries no valid band or channel changes nothing.
void TstWheelKeys::fieldsWithoutValidNumberAreIgnored()
{
    QFETCH(QString, name);
    WindowFixture f;
    QVERIFY(f.goOnline());
    Veltrano &w = *f.window;
    // A field the window does not know, given the window as parent and as filter, so only its name
    // decides what happens.
    auto *field = new QLineEdit(QStringLiteral("7"), &w);
    field->setObjectName(name);
    field->installEventFilter(&w);
    w.BT_CH_Switch(2);
    w.selection().currentBand = 9;
    // A copy, compared whole afterwards.
    const ParameterImage before = f.image();

    // Each of the five events must pass through without changing the image, the selection or the
    // text.
    QVERIFY(!wheel(field, 120));
    QVERIFY(!key(field, Qt::Key_Up));
    QVERIFY(!key(field, Qt::Key_Down, true));
    focusIn(field);
    QTest::mouseClick(field, Qt::LeftButton);

    QVERIFY(f.image() == before);
    QVERIFY(f.sent().isEmpty());
    QCOMPARE(int(w.selection().currentChannel), 2);
    QCOMPARE(int(w.selection().currentBand), 9);
    QCOMPARE(field->text(), QStringLiteral("7"));
}

void TstWheelKeys::stepsReachLinkedPartners_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("mode");
    // Whether the partner receives the new value too.
    QTest::addColumn<bool>("copies");
    QTest::addColumn<bool>("partnerFirst");

    // With mode 0, band values are copied; the partner's frame is sent before the own one.
    QTest::newRow("band frequency") << "Edit_EQ_Freq_4" << 0 << true << true;
    QTest::newRow("band Q") << "Edit_EQ_Q_4" << 1 << true << true;
    // Mode 2 copies filters but not band gain, as the high-pass row shows.
    QTest::newRow("band gain, filters-only link") << "Edit_EQ_Gain_4" << 2 << false << true;
    QTest::newRow("high-pass: own frame first") << "Edit_HPF_Freq" << 2 << true << false;
    // Mode 1 copies band values, as the band Q row shows, but not the low-pass frequency.
    QTest::newRow("low-pass, EQ-only link") << "Edit_LPF_Freq" << 1 << false << false;
}

void TstWheelKeys::stepsReachLinkedPartners()
{
    QFETCH(QString, name);
    QFETCH(int, mode);
    QFETCH(bool, copies);
    QFETCH(bool, partnerFirst);

    WindowFixture f;
    // Channel 0's filters differ from channel 1's defaults, so a copy shows up as a changed
    // partner.
    f.device.image().setHpfFreq(0, 100);  // CH2 keeps the defaults 20 and 20000 Hz
    f.device.image().setLpfFreq(0, 5000);
    QVERIFY(f.goOnline());
    Veltrano &w = *f.window;
    // Links channels 0 and 1 both ways; the mode is set on the channel stepped.
    w.links().LinkMatrix[0][1] = w.links().LinkMatrix[1][0] = true;
    w.links().LinkMode[0] = uint8_t(mode);
    QLineEdit *field = w.findChild<QLineEdit *>(name);
    // "PF" appears only in the HPF and LPF field names, which marks the filter fields.
    const bool filter = name.contains(QLatin1String("PF"));
    const bool highPass = name.contains(QLatin1String("HPF"));

    QVERIFY(wheel(field, 120));

    const ParameterImage &img = f.image();
    // Builds the frame each channel should have sent from the window's image, using band index 3
    // for the "_4" fields.
    const auto frameOf = [&](int ch) {
        if (!filter)
            return bandFrame(ch, 3, img.eqFreq(ch, 3), img.eqGain(ch, 3), img.eqQ(ch, 3));
        return highPass ? filterFrame(true, ch, img.hpfType(ch), img.hpfFreq(ch), img.hpfSlope(ch), img.hpfOff(ch))
                        : filterFrame(false, ch, img.lpfType(ch), img.lpfFreq(ch), img.lpfSlope(ch), img.lpfOff(ch));
    };
    QByteArrayList expected{frameOf(0)};
    if (copies)
        partnerFirst ? expected.prepend(frameOf(1)) : expected.append(frameOf(1));
    // A gain step is never copied in these rows, and its own frame comes twice: slider handler,
    // then the step.
    if (name.contains(QLatin1String("Gain")))
        expected = QByteArrayList{frameOf(0), frameOf(0)};  // slider handler, then the step
    QCOMPARE(f.sent(), expected);
    // Byte 2 is the channel byte. With it rewritten to 1, the own frame equals the partner's
    // exactly when the value was copied.
    QCOMPARE(frameOf(1) == frameOf(0).replace(2, 1, "\x01"), copies);  // the partner holds the same setting
    QVERIFY(f.imagesAgree());
    QCOMPARE(int(w.selection().currentChannel), 0);
}

QTEST_MAIN(TstWheelKeys)
#include "tst_wheelkeys.moc"
