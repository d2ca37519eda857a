/*
 * Drives the crossover controls, the high-pass and low-pass filters, of the main window through a
 * window fixture. It checks the parameter image, the button texts, the marker and line positions,
 * the response curve and the frames sent. The helpers in the anonymous namespace pick one filter
 * side's widgets and menus, trigger menu entries from a short step name and read back the stored
 * filter state, so one test body serves both sides. The menu and frequency tests run once offline
 * and once online. Offline no frame may be sent; online the frames must match and the window's
 * image must agree with the simulated device's.
 */
#include <QtTest>

#include <QAction>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

#include "curve/dragpushbutton.h"
#include "ui/eqframes.h"
#include "ui/uifixture.h"

using namespace korv;
using namespace korv::test;

namespace {
// Groups one filter side's menus, frequency field, type and slope buttons and draggable marker, so
// a test body does not depend on which side it drives.
struct FilterView {
    Veltrano::FilterMenus *menus;
    QLineEdit *field;
    QPushButton *typeButton;
    QPushButton *slopeButton;
    DragPushButton *marker;
};

// The returned view points into the fixture's window and form, so it must not outlive the fixture.
FilterView viewOf(WindowFixture &f, bool highPass)
{
    Veltrano &w = *f.window;
    MainForm &ui = f.ui();
    if (highPass)
        return {&w.highPassMenus, ui.Edit_HPF_Freq, ui.BT_HPF_TYPE, ui.BT_HPF_SLOPE, w.highPassMarker};
    return {&w.lowPassMenus, ui.Edit_LPF_Freq, ui.BT_LPF_TYPE, ui.BT_LPF_SLOPE, w.lowPassMarker};
}

// "type2" picks the second type entry, "slope9" the ninth slope entry (off).
void choose(const FilterView &v, const QString &step)
{
    // Only the last character is read, so the entry number is a single digit from 1 to 9 and
    // becomes a zero-based index below. Any step not starting with "type" is taken as a slope.
    const int n = step.right(1).toInt();
    if (step.startsWith("type"))
        v.menus->typeEntry[n - 1]->trigger();
    else
        v.menus->slopeEntry[n - 1]->trigger();
}

// Filter settings as read back from a parameter image. The off flag is separate from the slope, so
// a switched-off filter still holds a slope index.
struct FilterState {
    int type, freq, slope, off;
};

FilterState filterOf(const ParameterImage &image, bool highPass, int ch)
{
    if (highPass)
        return {image.hpfType(ch), image.hpfFreq(ch), image.hpfSlope(ch), image.hpfOff(ch)};
    return {image.lpfType(ch), image.lpfFreq(ch), image.lpfSlope(ch), image.lpfOff(ch)};
}

// True when every point of the response table is exactly zero, which the tests expect of a filter
// that is off. An empty table also counts as flat.
bool flat(const ResponseCurves::Table &t)
{
    return std::all_of(t.begin(), t.end(), [](double v) { return v == 0; });
}

// Returns a reference into the window's curves, so it reflects later redraws; a caller that needs
// a snapshot must copy it.
const ResponseCurves::Table &curveOf(WindowFixture &f, bool highPass, int ch)
{
    return highPass ? f.window->curves().highPassCurve(ch) : f.window->curves().lowPassCurve(ch);
}

// Starting x of the filter's frequency line, which the tests expect four pixels right of the
// marker's left edge.
int lineX(WindowFixture &f, bool highPass)
{
    return highPass ? f.window->curves().highPassLine().x1() : f.window->curves().lowPassLine().x1();
}
}  // namespace

class TstCrossover : public QObject {
    Q_OBJECT
private slots:
    void menus_data();
    void menus();
    void frequencyEntry_data();
    void frequencyEntry();
    void linkedFilterEditsReachThePartnerFirst_data();
    void linkedFilterEditsReachThePartnerFirst();
};

void TstCrossover::menus_data()
{
    QTest::addColumn<bool>("highPass");
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("slope");
    QTest::addColumn<int>("off");
    QTest::addColumn<QString>("typeText");
    QTest::addColumn<QString>("slopeText");
    QTest::addColumn<QByteArrayList>("frames");

    // CH2 starts with both filters off at slope index 3 (-24 dB/Oct), Butterworth, 20 Hz / 20 kHz.
    QTest::newRow("HP slope while off turns it on") << true << 0 << QStringList{"slope1"} << 0 << 0 << 0 << "巴特沃斯"
                                                    << "-6dB/Oct" << QByteArrayList{filterFrame(true, 1, 0, 20, 0, 0)};
    // Slope index 4 stays stored when the ninth entry switches the filter off; only the off flag
    // changes, and each choice sends its own frame.
    QTest::newRow("HP off keeps the slope")
        << true << 0 << QStringList{"slope5", "slope9"} << 0 << 4 << 1 << "巴特沃斯"
        << "关闭" << QByteArrayList{filterFrame(true, 1, 0, 20, 4, 0), filterFrame(true, 1, 0, 20, 4, 1)};
    // Choosing a type while off stores the new type but keeps the filter off at its starting slope
    // index 3.
    QTest::newRow("HP type while off stays off") << true << 0 << QStringList{"type3"} << 2 << 3 << 1 << "贝塞尔"
                                                 << "关闭" << QByteArrayList{filterFrame(true, 1, 2, 20, 3, 1)};
    // The type frame still carries off=1 and slope 3, then the slope choice stores index 7 and
    // clears the flag.
    QTest::newRow("LP Link at -48") << false << 0 << QStringList{"type2", "slope8"} << 1 << 7 << 0 << "宁克"
                                    << "-48dB/Oct"
                                    << QByteArrayList{filterFrame(false, 1, 1, 20000, 3, 1),
                                                      filterFrame(false, 1, 1, 20000, 7, 0)};
    // A slope chosen after off switches the filter back on with the new slope, index 5 from
    // "slope6".
    QTest::newRow("LP off then a slope again")
        << false << 0 << QStringList{"slope2", "slope9", "slope6"} << 0 << 5 << 0 << "巴特沃斯"
        << "-36dB/Oct"
        << QByteArrayList{filterFrame(false, 1, 0, 20000, 1, 0), filterFrame(false, 1, 0, 20000, 1, 1),
                          filterFrame(false, 1, 0, 20000, 5, 0)};
    // Language 1 gives English button texts. Reselecting the current type still sends a frame,
    // identical to the one before it.
    QTest::newRow("HP texts in English") << true << 1 << QStringList{"slope2", "type1", "slope9"} << 0 << 1 << 1
                                         << "Butterworth"
                                         << "OFF"
                                         << QByteArrayList{filterFrame(true, 1, 0, 20, 1, 0),
                                                           filterFrame(true, 1, 0, 20, 1, 0),
                                                           filterFrame(true, 1, 0, 20, 1, 1)};
}

void TstCrossover::menus()
{
    QFETCH(bool, highPass);
    QFETCH(int, language);
    QFETCH(QStringList, steps);
    QFETCH(int, type);
    QFETCH(int, slope);
    QFETCH(int, off);
    QFETCH(QString, typeText);
    QFETCH(QString, slopeText);
    QFETCH(QByteArrayList, frames);

    // Each row runs on a fresh fixture offline and then online; the model and widgets must change
    // the same way in both runs.
    for (const bool online : {false, true}) {
        WindowFixture f;
        if (online)
            QVERIFY(f.goOnline());
        f.window->BT_CH_Switch(1);
        // Clearing after the channel switch leaves only the frames caused by the menu steps.
        f.clearSent();
        // Set before any step, so the texts written by the menu choices use the chosen language.
        Language = language;
        const FilterView v = viewOf(f, highPass);
        // The frequency stays at the side's default, since the typed text is never entered.
        const int freq = highPass ? 20 : 20000;
        // A frequency typed but not yet entered survives a menu choice.
        v.field->setText(QStringLiteral("777"));

        for (const QString &step : steps)
            choose(v, step);

        const FilterState now = filterOf(f.image(), highPass, 1);
        QCOMPARE(now.type, type);
        QCOMPARE(now.slope, slope);
        QCOMPARE(now.off, off);
        QCOMPARE(now.freq, freq);
        QCOMPARE(v.typeButton->text(), typeText);
        QCOMPARE(v.slopeButton->text(), slopeText);
        QCOMPARE(v.field->text(), QStringLiteral("777"));
        // An off filter must draw a flat curve and an active one must not.
        QCOMPARE(flat(curveOf(f, highPass, 1)), off != 0);
        // The 16 by 16 marker sits at y 148 with its left edge at the frequency's x position.
        QCOMPARE(v.marker->geometry(), QRect(FrequencyToX(freq), 148, 16, 16));
        QCOMPARE(lineX(f, highPass), FrequencyToX(freq) + 4);
        QCOMPARE(f.sent(), online ? frames : QByteArrayList{});
        if (online)
            QVERIFY(f.imagesAgree());
    }
}

void TstCrossover::frequencyEntry_data()
{
    QTest::addColumn<bool>("highPass");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("shown");

    // Accepted text stays in the field as typed, leading zero included, while 100 is stored.
    QTest::newRow("HP leading zero kept") << true << "0100" << true << 100 << "0100";
    QTest::newRow("HP above the low-pass") << true << "19000" << true << 19000 << "19000";
    // Refused input puts the stored frequency back into the field and leaves the image, curve and
    // link untouched.
    QTest::newRow("HP fraction refused") << true << "20.5" << false << 20 << "20";
    // 19 is just below 20, the lowest value accepted here, as the LP 20 row shows.
    QTest::newRow("HP 19 refused") << true << "19" << false << 20 << "20";
    QTest::newRow("HP text refused") << true << "low" << false << 20 << "20";
    QTest::newRow("LP 5000") << false << "5000" << true << 5000 << "5000";
    QTest::newRow("LP 20") << false << "20" << true << 20 << "20";
    // 20000 is the top of the range, so one more is refused.
    QTest::newRow("LP 20001 refused") << false << "20001" << false << 20000 << "20000";
    QTest::newRow("LP empty refused") << false << "" << false << 20000 << "20000";
}

void TstCrossover::frequencyEntry()
{
    QFETCH(bool, highPass);
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(int, stored);
    QFETCH(QString, shown);

    for (const bool online : {false, true}) {
        WindowFixture f;
        if (online)
            QVERIFY(f.goOnline());
        f.window->BT_CH_Switch(5);
        const FilterView v = viewOf(f, highPass);
        choose(v, QStringLiteral("slope2"));  // on, so the frequency shows on the curve
        // Cleared after the slope choice, so only the entry's own frame is checked.
        f.clearSent();
        // Declared as a value, so it is a copy taken before the entry and is not updated by later
        // redraws.
        const ResponseCurves::Table curveBefore = curveOf(f, highPass, 5);
        const ParameterImage before = f.image();

        WindowFixture::enter(v.field, text);

        QCOMPARE(v.field->text(), shown);
        QCOMPARE(filterOf(f.image(), highPass, 5).freq, stored);
        QCOMPARE(v.marker->geometry(), QRect(FrequencyToX(stored), 148, 16, 16));
        QCOMPARE(lineX(f, highPass), FrequencyToX(stored) + 4);
        // A refused entry must leave the image and curve unchanged and send nothing, online too.
        if (!accepted) {
            QVERIFY(f.image() == before);
            QVERIFY(curveOf(f, highPass, 5) == curveBefore);
            QVERIFY(f.sent().isEmpty());
            continue;
        }
        QVERIFY(curveOf(f, highPass, 5) != curveBefore);
        // Type 0 and slope index 1 come from the default type and the "slope2" choice above, and
        // off is 0 because that choice switched the filter on.
        const QByteArrayList expected{filterFrame(highPass, 5, 0, stored, 1, 0)};
        QCOMPARE(f.sent(), online ? expected : QByteArrayList{});
        if (online)
            QVERIFY(f.imagesAgree());
    }
}

void TstCrossover::linkedFilterEditsReachThePartnerFirst_data()
{
    QTest::addColumn<bool>("highPass");
    QTest::addColumn<int>("linkMode");
    QTest::addColumn<bool>("copies");

    // Link modes 0 and 2 copy filter edits to the linked channel; mode 1 does not.
    QTest::newRow("HP, equaliser and filters") << true << 0 << true;
    QTest::newRow("LP, filters only") << false << 2 << true;
    QTest::newRow("HP, equaliser only") << true << 1 << false;
}

void TstCrossover::linkedFilterEditsReachThePartnerFirst()
{
    QFETCH(bool, highPass);
    QFETCH(int, linkMode);
    QFETCH(bool, copies);

    WindowFixture f;
    QVERIFY(f.goOnline());
    Veltrano &w = *f.window;
    // Links channels 0 and 4 in both directions. The edits below land on channel 0, as the
    // expected frames show.
    w.links().LinkMatrix[0][4] = w.links().LinkMatrix[4][0] = true;
    w.links().LinkMode[0] = static_cast<uint8_t>(linkMode);
    const FilterView v = viewOf(f, highPass);

    choose(v, QStringLiteral("type2"));
    WindowFixture::enter(v.field, QStringLiteral("800"));

    QByteArrayList expected;
    // For each edit the partner's frame goes out before the edited channel's own. Type 2 chosen
    // while off gives type 1 with the default frequency, slope 3 and off 1.
    if (copies)
        expected << filterFrame(highPass, 4, 1, highPass ? 20 : 20000, 3, 1);
    expected << filterFrame(highPass, 0, 1, highPass ? 20 : 20000, 3, 1);
    if (copies)
        expected << filterFrame(highPass, 4, 1, 800, 3, 1);
    expected << filterFrame(highPass, 0, 1, 800, 3, 1);
    QCOMPARE(f.sent(), expected);
    QVERIFY(f.imagesAgree());
    // Without copying, channel 4 keeps its default frequency.
    QCOMPARE(filterOf(f.image(), highPass, 4).freq, copies ? 800 : (highPass ? 20 : 20000));
    // The other filter is not copied by this one's edits.
    QCOMPARE(filterOf(f.image(), !highPass, 4).type, 0);
}

QTEST_MAIN(TstCrossover)
#include "tst_crossover.moc"
