/*
 * Checks that the main window ends up showing what the simulated processor stores after three
 * kinds of interaction: typed text left without Return, a quick marker drag, and edits copied to a
 * linked channel. Each test brings a WindowFixture online and acts through key, mouse and wheel
 * events or menu actions. It then compares fields, marker geometry and drawn curves with values
 * worked out afresh from device.image(), and uses imagesAgree() to check that the window's image
 * matches the device. heldText() and heldCurve() supply the expected side of those comparisons.
 */
#include <QtTest>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>

#include "curve/core/responsemath.h"
#include "curve/dragpushbutton.h"
#include "model/stepping.h"
#include "model/values.h"
#include "ui/markerpointer.h"
#include "ui/uifixture.h"

using namespace korv;
using namespace korv::test;

namespace {

// Shows the window and waits until it is active, so that clicks and key presses move focus as they
// would for a user; the focusWidget() checks depend on this.
void showActive(Veltrano &w)
{
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

// What a field should show for the processor's image: band and crossover fields
// show the selected channel's values.
QString heldText(WindowFixture &f, QLineEdit *field)
{
    const ParameterImage &held = f.device.image();
    // Band and crossover fields are read for the channel selected now, so after a channel switch
    // they are compared with the new channel's values.
    const int c = f.window->selection().currentChannel;
    if (field == f.ui().Edit_Total)
        return volumeText(held.totalVol());
    if (field == f.ui().Edit_HPF_Freq)
        return QString::number(held.hpfFreq(c));
    if (field == f.ui().Edit_LPF_Freq)
        return QString::number(held.lpfFreq(c));
    // Other fields are resolved from their object name. A name that matches no field yields a text
    // no field shows, so the comparison fails instead of passing by accident.
    const std::optional<SteppedField> which = fieldFromName(field->objectName());
    if (!which)
        return QStringLiteral("<not a field>");
    // For channel volume and delay the index is the channel taken from the name; for band fields
    // it is the band, read on channel c.
    const int i = which->index;
    switch (which->kind) {
    case FieldKind::ChannelVolume:
        return volumeText(held.chVol(i));
    case FieldKind::ChannelDelay:
        // The delay text depends on the window's delay unit, so the same stored delay can read
        // differently.
        return delayText(held.chDelay(i), f.window->delayUnit);
    case FieldKind::BandGain:
        return gainText(held.eqGain(c, i));
    case FieldKind::BandFreq:
        return frequencyText(held.eqFreq(c, i));
    case FieldKind::BandQ:
        return qText(held.eqQ(c, i));
    default:
        return QStringLiteral("<not a family field>");
    }
}

// The curve the window should draw for a channel of the processor's image, worked out afresh.
std::vector<QPoint> heldCurve(const ParameterImage &held, int ch)
{
    // A fresh ResponseCurves with no earlier state computes EQ, then high-pass, then low-pass, and
    // UpdateCurvePoints builds the points; the window's curve must equal its kGridPoints points.
    ResponseCurves fresh;
    fresh.ComputeEqCurve(held, ch);
    fresh.ComputeHighPassCurve(held, ch);
    fresh.ComputeLowPassCurve(held, ch);
    fresh.UpdateCurvePoints(ch);
    return {fresh.points(ch), fresh.points(ch) + kGridPoints};
}

// The kGridPoints points the window currently holds for channel ch.
std::vector<QPoint> drawnCurve(Veltrano &w, int ch)
{
    return {w.curves().points(ch), w.curves().points(ch) + kGridPoints};
}

using Pointer = MarkerPointer;

// Ways to leave a field without Return: Tab, a click in another field, or a channel button.
enum class Leave { Tab, ClickField, Channel };
// Edits that are copied to a linked partner: typed band fields, the gain wheel, dragged markers, a
// typed high-pass frequency and a low-pass slope chosen from its menu.
enum class Edit { GainField, FreqField, QField, GainWheel, BandMarker, HighPassField, LowPassSlope, HighPassMarker };

}  // namespace
// Registered so that both enums can be used as data columns.
Q_DECLARE_METATYPE(Leave)
Q_DECLARE_METATYPE(Edit)

class TstShownStored : public QObject {
    Q_OBJECT
private slots:
    void typedTextLeftReturnsToStored_data();
    void typedTextLeftReturnsToStored();
    void markerSettlesOnStoredAfterQuickDrag_data();
    void markerSettlesOnStoredAfterQuickDrag();
    void linkedPartnerCurveFollows_data();
    void linkedPartnerCurveFollows();
};

void TstShownStored::typedTextLeftReturnsToStored_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("entered");  // taken with Return first, so the stored value is not a default
    QTest::addColumn<QString>("typed");    // typed afterwards and left without Return
    QTest::addColumn<Leave>("leave");

    struct Field {
        const char *name, *entered, *typed;
    };
    const Field fields[] = {
        {"Edit_Total", "-12.5", "-3"},      {"Edit_CHVol_3", "-31.6", "-7.5"},   {"Edit_CHDelay_4", "120", "2.64"},
        {"Edit_HPF_Freq", "80", "300"},     {"Edit_LPF_Freq", "12000", "5000"},  {"Edit_EQ_Gain_5", "4.5", "-9"},
        {"Edit_EQ_Freq_18", "438", "1200"}, {"Edit_EQ_Q_9", "5.5", "1.2"},
    };
    const std::pair<Leave, const char *> ways[] = {
        {Leave::Tab, "Tab"}, {Leave::ClickField, "click in another field"}, {Leave::Channel, "channel button"}};
    // Eight fields times three ways give 24 rows, each named as field then way, such as
    // "Edit_Total, Tab".
    for (const Field &field : fields)
        for (const auto &way : ways)
            QTest::addRow("%s, %s", field.name, way.second)
                << QString::fromLatin1(field.name) << QString::fromLatin1(field.entered)
                << QString::fromLatin1(field.typed) << way.first;
}

// Only Return takes typed text; a field left any other way shows what the processor holds.
void TstShownStored::typedTextLeftReturnsToStored()
{
    QFETCH(QString, name);
    QFETCH(QString, entered);
    QFETCH(QString, typed);
    QFETCH(Leave, leave);

    WindowFixture f;
    QVERIFY(f.goOnline());
    Veltrano &w = *f.window;
    showActive(w);
    auto *field = w.findChild<QLineEdit *>(name);
    QVERIFY(field);

    // The click must give the field focus, because leaving it later depends on focus moving away.
    QTest::mouseClick(field, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), field);
    // Return takes the entered value, which is sent and stored, and the field then shows the
    // stored text.
    WindowFixture::enter(field, entered);
    QVERIFY(f.imagesAgree());
    QVERIFY(!f.sent().isEmpty());
    QCOMPARE(field->text(), heldText(f, field));

    // Select-all and typing replace the text without Return; held snapshots the device before the
    // field is left, and clearSent() makes any later frame visible.
    field->selectAll();
    QTest::keyClicks(field, typed);
    QCOMPARE(field->text(), typed);
    const ParameterImage held = f.device.image();
    f.clearSent();

    const int ch = w.selection().currentChannel;
    switch (leave) {
    case Leave::Tab:
        QTest::keyClick(field, Qt::Key_Tab);
        break;
    case Leave::ClickField: {
        // Edit_HPF_Freq when the field is Edit_Total and Edit_Total otherwise, so the click always
        // lands in a different field.
        QLineEdit *other = field == f.ui().Edit_Total ? f.ui().Edit_HPF_Freq : f.ui().Edit_Total;
        QTest::mouseClick(other, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), other);
        break;
    }
    case Leave::Channel:
        // Clicks channel 1's button when channel 0 is selected and channel 0's otherwise, so the
        // selection changes.
        QTest::mouseClick(f.ui().channel[ch == 0 ? 1 : 0].select, Qt::LeftButton);
        QVERIFY(w.selection().currentChannel != ch);
        break;
    }
    QVERIFY(QApplication::focusWidget() != field);

    // The field shows the stored value again, the device image is unchanged and no frame went out,
    // so the typed text was dropped.
    QCOMPARE(field->text(), heldText(f, field));
    QVERIFY(f.device.image() == held);
    QVERIFY(f.imagesAgree());
    QVERIFY(f.sent().isEmpty());
}

void TstShownStored::markerSettlesOnStoredAfterQuickDrag_data()
{
    QTest::addColumn<int>("marker");  // band 0..30, or -1 high-pass, -2 low-pass
    QTest::addColumn<QPoint>("shift");

    // Row names count bands from 1, while the marker column counts from 0: band 18 is index 17.
    QTest::newRow("band 18, right and up") << 17 << QPoint(140, -60);
    QTest::newRow("band 3, left and down") << 2 << QPoint(-50, 45);
    QTest::newRow("band 30, far left") << 29 << QPoint(-600, 0);
    QTest::newRow("high-pass, right") << -1 << QPoint(220, 0);
    QTest::newRow("low-pass, left") << -2 << QPoint(-300, 30);
}

// A quick drag: one move, read before the marker moves, then the release. The
// marker ends where the stored frequency and gain put it.
void TstShownStored::markerSettlesOnStoredAfterQuickDrag()
{
    QFETCH(int, marker);
    QFETCH(QPoint, shift);

    WindowFixture f;
    QVERIFY(f.goOnline());
    Veltrano &w = *f.window;
    // BT_CH_Switch(2) is called first, and every comparison below reads channel 2.
    w.BT_CH_Switch(2);
    // For a crossover marker, a slope is set from its menu before the drag.
    if (marker < 0)
        (marker == -1 ? w.highPassMenus : w.lowPassMenus).slopeEntry[1]->trigger();
    // -1 picks the high-pass marker, -2 the low-pass marker, and any other value the band marker
    // at that index.
    DragPushButton *button = marker == -1 ? w.highPassMarker : marker == -2 ? w.lowPassMarker : w.bandMarker[marker];

    Pointer pointer(button);
    pointer.press();
    pointer.moveBy(shift);  // stores where the press found the marker
    pointer.moveBy({});     // stores where the first move left it, then stays
    pointer.moveBy(shift);  // a last move no later move reads
    pointer.release();

    // The device's stored result decides where things end up; markers and fields are checked
    // against it and not against the pointer position.
    QVERIFY(f.imagesAgree());
    const ParameterImage &held = f.device.image();
    if (marker >= 0) {
        const int hz = held.eqFreq(2, marker);
        const int gain = held.eqGain(2, marker);
        QCOMPARE(f.ui().band[marker].freq->text(), frequencyText(hz));
        QCOMPARE(f.ui().band[marker].gain->text(), gainText(gain));
        // The marker and label rectangles are worked out from the stored frequency and gain.
        QCOMPARE(button->geometry(), bandMarkerRect(hz, gain));
        QCOMPARE(f.ui().band[marker].label->geometry(), bandLabelRect(hz, gain));
    } else {
        // For a crossover marker, the rectangle comes from a fresh computation of the stored
        // filter on channel 2, and the filter's line must match as well.
        ResponseCurves fresh;
        const bool high = marker == -1;
        const CrossoverGeometry g = high ? fresh.ComputeHighPassCurve(held, 2) : fresh.ComputeLowPassCurve(held, 2);
        QCOMPARE((high ? f.ui().Edit_HPF_Freq : f.ui().Edit_LPF_Freq)->text(),
                 QString::number(high ? held.hpfFreq(2) : held.lpfFreq(2)));
        QCOMPARE(button->geometry(), g.markerRect());
        QCOMPARE(high ? w.curves().highPassLine() : w.curves().lowPassLine(),
                 high ? fresh.highPassLine() : fresh.lowPassLine());
    }
    // The whole drawn curve of channel 2 matches one computed afresh from the stored image.
    QVERIFY(drawnCurve(w, 2) == heldCurve(held, 2));
}

void TstShownStored::linkedPartnerCurveFollows_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<int>("mode");

    // Each row pairs an edit with a link mode that covers what the edit changes: band edits with
    // EqOnly or EqAndFilters, and crossover edits with FiltersOnly or EqAndFilters.
    QTest::newRow("gain typed") << Edit::GainField << int(linkmode::EqAndFilters);
    QTest::newRow("frequency typed, EQ only") << Edit::FreqField << int(linkmode::EqOnly);
    QTest::newRow("Q typed") << Edit::QField << int(linkmode::EqAndFilters);
    QTest::newRow("gain wheel") << Edit::GainWheel << int(linkmode::EqOnly);
    QTest::newRow("band marker drag") << Edit::BandMarker << int(linkmode::EqAndFilters);
    QTest::newRow("high-pass typed") << Edit::HighPassField << int(linkmode::EqAndFilters);
    QTest::newRow("low-pass slope, filters only") << Edit::LowPassSlope << int(linkmode::FiltersOnly);
    QTest::newRow("high-pass marker drag") << Edit::HighPassMarker << int(linkmode::FiltersOnly);
}

// The partner's box is ticked: after every edit copied to it, the window draws the
// partner's curve as its stored settings give it, and the selected channel's lines stay.
void TstShownStored::linkedPartnerCurveFollows()
{
    QFETCH(Edit, edit);
    QFETCH(int, mode);

    WindowFixture f;
    QVERIFY(f.goOnline());
    Veltrano &w = *f.window;
    const int a = 0, partner = 1;
    // Channels 0 and 1 are linked both ways with the row's mode; channel a, the selected one, is
    // the channel edited.
    w.links().LinkMatrix[a][partner] = w.links().LinkMatrix[partner][a] = true;
    w.links().LinkMode[a] = w.links().LinkMode[partner] = uint8_t(mode);
    // The partner's curve and channel 2's curve are ticked for drawing; channel 2 is unlinked, and
    // its curve is the control that must not change.
    f.ui().curveCheck[partner]->setChecked(true);
    f.ui().curveCheck[2]->setChecked(true);
    const std::vector<QPoint> before = drawnCurve(w, partner);
    const std::vector<QPoint> untouched = drawnCurve(w, 2);

    // Band 11 of channel a, edited through that band's widgets.
    const int band = 11;
    const MainForm::BandWidgets &b = f.ui().band[band];
    switch (edit) {
    case Edit::GainField:
        WindowFixture::enter(b.gain, QStringLiteral("9.5"));
        break;
    case Edit::FreqField:
        // A boost first, so that moving it shows on the curve.
        WindowFixture::enter(b.gain, QStringLiteral("6"));
        WindowFixture::enter(b.freq, QStringLiteral("3300"));
        break;
    case Edit::QField:
        WindowFixture::enter(b.gain, QStringLiteral("-8"));
        WindowFixture::enter(b.q, QStringLiteral("0.7"));
        break;
    case Edit::GainWheel:
        // Twelve wheel notches of 120 units each, sent to the gain field.
        for (int i = 0; i < 12; ++i) {
            const QPoint at = b.gain->rect().center();
            QWheelEvent e(at, b.gain->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
            QApplication::sendEvent(b.gain, &e);
        }
        break;
    case Edit::BandMarker: {
        Pointer pointer(w.bandMarker[band]);
        pointer.press();
        pointer.moveBy({90, -50});
        pointer.moveBy({});
        pointer.release();
        break;
    }
    case Edit::HighPassField:
        w.highPassMenus.slopeEntry[3]->trigger();
        WindowFixture::enter(f.ui().Edit_HPF_Freq, QStringLiteral("250"));
        break;
    case Edit::LowPassSlope:
        w.lowPassMenus.slopeEntry[5]->trigger();
        break;
    case Edit::HighPassMarker: {
        w.highPassMenus.slopeEntry[2]->trigger();
        Pointer pointer(w.highPassMarker);
        pointer.press();
        pointer.moveBy({300, 0});
        pointer.moveBy({});
        pointer.release();
        break;
    }
    }

    QVERIFY(f.imagesAgree());
    const ParameterImage &held = f.device.image();
    // The edit did reach the partner, and it changed the partner's curve.
    QVERIFY(drawnCurve(w, partner) != before);
    QVERIFY(drawnCurve(w, partner) == heldCurve(held, partner));
    // The edited channel also draws as stored, and the unlinked channel 2 is unchanged.
    QVERIFY(drawnCurve(w, a) == heldCurve(held, a));
    QVERIFY(drawnCurve(w, 2) == untouched);
    // The dotted lines are the selected channel's.
    ResponseCurves fresh;
    fresh.ComputeHighPassCurve(held, a);
    fresh.ComputeLowPassCurve(held, a);
    QCOMPARE(w.curves().highPassLine(), fresh.highPassLine());
    QCOMPARE(w.curves().lowPassLine(), fresh.lowPassLine());
}

QTEST_MAIN(TstShownStored)
#include "tst_shownstored.moc"
