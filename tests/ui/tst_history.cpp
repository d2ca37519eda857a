#include <QtTest>

#include <QAction>
#include <QApplication>
#include <QAbstractButton>
#include <QAbstractSlider>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QStyleOptionSlider>
#include <QWheelEvent>

#include <algorithm>
#include <vector>

#include "curve/core/responsemath.h"
#include "curve/dragpushbutton.h"
#include "dialogs/linkform.h"
#include "dialogs/sourceset.h"
#include "editing/history.h"
#include "forms/linkformui.h"
#include "forms/sourcesetui.h"
#include "model/imagecorrection.h"
#include "model/imagediff.h"
#include "model/payloads.h"
#include "model/roles.h"
#include "scenes/sencemanage.h"
#include "payloadbytes.h"
#include "ui/transferfixture.h"

using namespace korv;
using namespace korv::test;

namespace {

// Lets the history see that the last user event is over, as the event loop would.
void settle()
{
    QCoreApplication::processEvents();
}

void click(QWidget *w)
{
    QTest::mouseClick(w, Qt::LeftButton);
    settle();
}

void typeInto(QLineEdit *field, const QString &text)
{
    WindowFixture::enter(field, text);
    settle();
}

void turnWheel(QWidget *w, int notches)
{
    const QPoint at = w->rect().center();
    for (int i = 0; i < std::abs(notches); ++i) {
        QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, notches > 0 ? 120 : -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &e);
    }
    settle();
}

// A key held down: the press, then the auto-repeated release and press pairs the
// system sends, with the event loop running between them.
void holdKey(QWidget *w, Qt::Key key, int repeats)
{
    for (int i = 0; i <= repeats; ++i) {
        if (i > 0) {
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(w, &release);
        }
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(), i > 0);
        QApplication::sendEvent(w, &press);
        settle();
    }
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
    settle();
}

// Chooses a menu entry as the user does: the menu pops up and the entry is clicked.
void choose(QAction *entry)
{
    WindowFixture::choose(entry);
    settle();
}

void send(QWidget *w, QEvent::Type type, const QPoint &at, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent e(type, at, w->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Presses a widget, moves the pointer in steps, releases: one gesture.
void drag(QWidget *w, const QPoint &from, const QPoint &by, int moves)
{
    send(w, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    for (int i = 1; i <= moves; ++i) {
        settle();  // the event loop runs between the moves of a real drag
        send(w, QEvent::MouseMove, from + by * i / moves, Qt::NoButton, Qt::LeftButton);
    }
    send(w, QEvent::MouseButtonRelease, from + by, Qt::LeftButton, Qt::NoButton);
    settle();
}

// A marker follows the pointer: each move is given in the marker's coordinates of the moment.
void dragMarker(DragPushButton *marker, const QPoint &by, int moves)
{
    const QPoint grip(5, 5);
    send(marker, QEvent::MouseButtonPress, grip, Qt::LeftButton, Qt::LeftButton);
    const QPoint start = marker->pos();
    for (int i = 1; i <= moves; ++i) {
        settle();
        const QPoint local = start + by * i / moves + grip - marker->pos();
        send(marker, QEvent::MouseMove, local, Qt::NoButton, Qt::LeftButton);
    }
    send(marker, QEvent::MouseButtonRelease, grip, Qt::LeftButton, Qt::NoButton);
    settle();
}

QPoint sliderHandle(QSlider *slider)
{
    QStyleOptionSlider opt;
    opt.initFrom(slider);
    opt.orientation = slider->orientation();
    opt.minimum = slider->minimum();
    opt.maximum = slider->maximum();
    opt.sliderPosition = slider->sliderPosition();
    opt.sliderValue = slider->value();
    opt.upsideDown = slider->invertedAppearance() != (slider->orientation() == Qt::Vertical);
    return slider->style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, slider).center();
}

enum class Field { BandGain, BandQ, HighPass, Delay, ChannelVolume, MasterVolume };

QLineEdit *numericField(MainForm &ui, Field field)
{
    switch (field) {
    case Field::BandGain:
        return ui.band[7].gain;
    case Field::BandQ:
        return ui.band[7].q;
    case Field::HighPass:
        return ui.Edit_HPF_Freq;
    case Field::Delay:
        return ui.channel[1].delay;
    case Field::ChannelVolume:
        return ui.channel[1].volume;
    case Field::MasterVolume:
        return ui.Edit_Total;
    }
    return nullptr;
}

// What the window shows, widget by widget: texts, values, checks, looks, visibility and
// places, and the menus' role and noise-gate entries.
QStringList shownWidgets(Veltrano &w)
{
    QStringList out;
    QList<QWidget *> widgets = w.findChildren<QWidget *>();
    if (w.matrixDialog())
        widgets += w.matrixDialog()->findChildren<QWidget *>();
    for (QWidget *x : widgets) {
        QString v = x->objectName() + QLatin1Char(' ') + QString::number(x->isVisibleTo(x->window())) +
                    QLatin1Char(' ') + x->styleSheet();
        if (auto *e = qobject_cast<QLineEdit *>(x))
            v += QLatin1Char(' ') + e->text();
        else if (auto *s = qobject_cast<QAbstractSlider *>(x))
            v += QLatin1Char(' ') + QString::number(s->value());
        else if (auto *l = qobject_cast<QLabel *>(x))
            v += QLatin1Char(' ') + l->text();
        if (auto *b = qobject_cast<QAbstractButton *>(x))
            v += QStringLiteral(" %1 %2 %3,%4")
                     .arg(b->text())
                     .arg(b->isChecked())
                     .arg(b->geometry().left())
                     .arg(b->geometry().top());
        out << v;
    }
    std::vector<QAction *> entries(w.noiseGateEntry.begin(), w.noiseGateEntry.end());
    for (const Veltrano::RoleMenu &rm : w.roleMenus)
        entries.insert(entries.end(), rm.entry.begin(), rm.entry.end());
    for (QAction *a : entries)
        out << QStringLiteral("%1 %2 %3 %4").arg(a->text()).arg(a->isEnabled()).arg(a->isCheckable()).arg(a->isChecked());
    return out;
}

// After undo, redo or A/B the window shows what a full refresh from the same settings
// shows, and the curves of the selected channel and of the `changed` channels are those of
// the settings. Empty when so, else what differs.
QString showsWhatIsStored(Veltrano &w, const std::vector<int> &changed)
{
    const int current = w.selection().currentChannel;
    ResponseCurves expected;
    std::vector<int> order = changed;
    order.push_back(current);  // the crossover lines are the selected channel's
    for (int ch : order) {
        expected.ComputeEqCurve(w.image(), ch);
        expected.ComputeHighPassCurve(w.image(), ch);
        expected.ComputeLowPassCurve(w.image(), ch);
        expected.UpdateCurvePoints(ch);
    }
    for (int ch : order) {
        if (!std::equal(expected.points(ch), expected.points(ch) + kGridPoints, w.curves().points(ch)))
            return QStringLiteral("the curve of CH%1").arg(ch + 1);
    }
    if (expected.highPassLine() != w.curves().highPassLine() || expected.lowPassLine() != w.curves().lowPassLine())
        return QStringLiteral("a crossover line");
    const QStringList partial = shownWidgets(w);
    w.refreshFromImage(static_cast<uint8_t>(current));
    const QStringList full = shownWidgets(w);
    for (int i = 0; i < std::min(partial.size(), full.size()); ++i)
        if (partial[i] != full[i])
            return QStringLiteral("shown: %1; stored: %2").arg(partial[i], full[i]);
    return partial.size() == full.size() ? QString() : QStringLiteral("the number of widgets");
}

// Channels whose settings differ between two images.
std::vector<int> channelsChanged(const ParameterImage &a, const ParameterImage &b)
{
    std::vector<int> out;
    const ImageChanges changed = changesOf(imageDifference(a, b));
    for (int ch = 0; ch < kChannels; ++ch) {
        const auto i = static_cast<size_t>(ch);
        if (changed.anyBand(ch) || changed.highPass[i] || changed.lowPass[i])
            out.push_back(ch);
    }
    return out;
}

// How the processor's image comes to replace the window's.
enum class Replacement { Reconnection, SceneRecall, SceneFileLoad, FactoryReset };

// A fake clock for the pause that ends a burst.
struct Clock {
    qint64 now = 0;
    void attach(EditHistory &h)
    {
        h.setClock([this] { return now; });
    }
};

}  // namespace

Q_DECLARE_METATYPE(Field)
Q_DECLARE_METATYPE(Replacement)
using WindowEdit = std::function<void(WindowFixture &)>;
Q_DECLARE_METATYPE(WindowEdit)

class TstHistory : public QObject {
    Q_OBJECT

private slots:
    void everyRealEditIsOneStep();
    void dragIsOneStep_data();
    void dragIsOneStep();
    void holdingOnASliderGrooveIsOneStep();
    void burstsOfSteps_data();
    void burstsOfSteps();
    void fieldBurstsAreOneStep_data();
    void fieldBurstsAreOneStep();
    void routingClicksAreSteps();
    void linkCopiesAreStepsWithThePartner();
    void undoShowsTheStepAndSendsOnlyTheDifference();
    void aNewEditPathJoinsByItself();
    void deviceReportsAreNotUndone();
    void deviceReportDuringAGestureIsNoPartOfItsStep();
    void offlineUndoSendsNothingAndReconnectionReadsTheDevice();
    void compareSwitchesWholeSettings();
    void compareShowsEveryChangedWidget_data();
    void compareShowsEveryChangedWidget();
    void theProcessorsImageEndsHistoryAndComparison_data();
    void theProcessorsImageEndsHistoryAndComparison();
    void nothingWhileTheImageIsRead();
    void entriesAndTexts();
    void keysWorkWhileAFieldHasFocus_data();
    void keysWorkWhileAFieldHasFocus();
};

// The edit paths of the window, each through real input; undo of all of them returns
// application and device to the start, redo of all to the end, one step at a time.
void TstHistory::everyRealEditIsOneStep()
{
    WindowFixture f;
    QVERIFY(f.goOnline());
    Veltrano &w = *f.window;
    MainForm &ui = f.ui();
    EditHistory &h = w.history();

    struct Edit {
        const char *name;
        std::function<void()> run;
    };
    const std::vector<Edit> edits = {
        {"typed gain", [&] { typeInto(ui.band[4].gain, QStringLiteral("-3.5")); }},
        {"marker drag", [&] { dragMarker(w.bandMarker[9], QPoint(40, -30), 6); }},
        {"slider drag",
         [&] {
             QSlider *s = ui.channel[1].volumeSlider;
             drag(s, sliderHandle(s), QPoint(0, 40), 5);
         }},
        {"wheel on a gain slider", [&] { turnWheel(ui.band[12].gainSlider, -3); }},
        {"role menu", [&] { WindowFixture::choose(w.roleMenus[0].entry[role::Off]); }},
        {"mute", [&] { click(ui.channel[4].mute); }},
        {"phase", [&] { click(ui.channel[5].phase); }},
        {"synced mute",
         [&] {
             click(ui.channel[0].sync);
             click(ui.channel[1].sync);
             click(ui.channel[0].mute);
         }},
        {"typed gain on CH3",
         [&] {
             click(ui.channel[2].select);
             typeInto(ui.band[8].gain, QStringLiteral("5"));
         }},
        {"link copy to CH4",
         [&] {
             click(ui.BT_LINK);
             QVERIFY(w.linkDialog());
             click(w.linkDialog()->form().pushButton);
         }},
        {"typed Q on CH3, linked to CH4",
         [&] {
             click(ui.channel[2].select);
             typeInto(ui.band[20].q, QStringLiteral("7.5"));
         }},
        {"wheel on a frequency field", [&] { turnWheel(ui.band[10].freq, 4); }},
        {"Up held on a delay field", [&] { holdKey(ui.channel[2].delay, Qt::Key_Up, 6); }},
        {"matrix cell",
         [&] {
             click(ui.BT_MATRIX);
             QVERIFY(w.matrixDialog());
             click(w.matrixDialog()->form().cell[3][5]);
         }},
        {"input source", [&] { click(ui.BT_INPUT_OPT); }},
        {"noise gate menu", [&] { WindowFixture::choose(w.noiseGateEntry[3]); }},
        {"crossover slope menu", [&] { WindowFixture::choose(w.highPassMenus.slopeEntry[5]); }},
        {"crossover type menu", [&] { WindowFixture::choose(w.lowPassMenus.typeEntry[2]); }},
        {"typed crossover frequency", [&] { typeInto(ui.Edit_LPF_Freq, QStringLiteral("3500")); }},
        {"typed delay", [&] { typeInto(ui.channel[3].delay, QStringLiteral("120")); }},
        {"typed master volume", [&] { typeInto(ui.Edit_Total, QStringLiteral("-20")); }},
        {"bypass", [&] { click(ui.BT_EQ_BYPASS); }},
    };

    std::vector<ParameterImage> states = {f.image()};
    for (const Edit &e : edits) {
        e.run();
        QVERIFY2(f.image() != states.back(), e.name);
        QVERIFY2(f.imagesAgree(), e.name);
        states.push_back(f.image());
        QVERIFY2(h.steps() == static_cast<int>(states.size()) - 1, e.name);
    }
    QCOMPARE(f.image().chMute(1), uint8_t(1));        // the synced partner
    QCOMPARE(f.image().eqGain(3, 8), uint16_t(170));  // the link's copy
    QCOMPARE(f.image().eqQ(3, 20), uint8_t(75));      // the linked partner
    QCOMPARE(f.image().matrix(3, 5), uint8_t(1));
    QCOMPARE(f.image().inputSource(), uint8_t(2));
    QCOMPARE(f.image().noiseGateLevel(), uint8_t(3));

    for (size_t i = states.size() - 1; i > 0; --i) {
        QVERIFY(h.canUndo());
        w.undoEntry->trigger();
        QVERIFY2(f.image() == states[i - 1], edits[i - 1].name);
        QVERIFY2(f.imagesAgree(), edits[i - 1].name);
        const QString missed = showsWhatIsStored(w, channelsChanged(states[i], states[i - 1]));
        QVERIFY2(missed.isEmpty(), qPrintable(QStringLiteral("%1: %2").arg(edits[i - 1].name, missed)));
    }
    QVERIFY(!h.canUndo());
    QVERIFY(!w.undoEntry->isEnabled());
    QVERIFY(w.noiseGateEntry[0]->isChecked());
    QVERIFY(!w.matrixDialog()->form().cell[3][5]->isChecked());
    for (size_t i = 1; i < states.size(); ++i) {
        w.redoEntry->trigger();
        QVERIFY2(f.image() == states[i], edits[i - 1].name);
        QVERIFY2(f.imagesAgree(), edits[i - 1].name);
        const QString missed = showsWhatIsStored(w, channelsChanged(states[i - 1], states[i]));
        QVERIFY2(missed.isEmpty(), qPrintable(QStringLiteral("%1: %2").arg(edits[i - 1].name, missed)));
    }
    QVERIFY(!h.canRedo());
    QCOMPARE(f.device.rejectedFrames(), 0);
}

void TstHistory::dragIsOneStep_data()
{
    QTest::addColumn<int>("moves");
    QTest::newRow("one move") << 1;
    QTest::newRow("twenty moves") << 20;
}

void TstHistory::dragIsOneStep()
{
    QFETCH(int, moves);
    WindowFixture f;
    QVERIFY(f.goOnline());
    Veltrano &w = *f.window;
    const ParameterImage start = f.image();
    dragMarker(w.bandMarker[15], QPoint(100, -60), moves);
    QVERIFY(f.image() != start);
    QCOMPARE(w.history().steps(), 1);

    w.undoEntry->trigger();
    QVERIFY(f.image() == start);
    QVERIFY(f.imagesAgree());
    QCOMPARE(f.ui().band[15].gain->text(), QStringLiteral("0.0"));
    QCOMPARE(w.bandMarker[15]->geometry(), bandMarkerRect(kDefaultBandFrequency[15], 120));
}

// The press itself changes the value, and the slider keeps paging while the button is held.
void TstHistory::holdingOnASliderGrooveIsOneStep()
{
    WindowFixture f;
    QVERIFY(f.goOnline());
    Veltrano &w = *f.window;
    QSlider *slider = f.ui().channel[0].volumeSlider;
    const QPoint handle = sliderHandle(slider);
    const QPoint groove =
        slider->orientation() == Qt::Vertical ? QPoint(handle.x(), slider->height() - 3) : QPoint(3, handle.y());
    send(slider, QEvent::MouseButtonPress, groove, Qt::LeftButton, Qt::LeftButton);
    QTest::qWait(1000);  // past the slider's repeat delay
    send(slider, QEvent::MouseButtonRelease, groove, Qt::LeftButton, Qt::NoButton);
    settle();
    QVERIFY(f.image().chVol(0) < 600 - slider->pageStep());  // it kept paging after the press
    QCOMPARE(w.history().steps(), 1);
    w.undoEntry->trigger();
    QCOMPARE(f.image().chVol(0), uint16_t(600));
    QVERIFY(f.imagesAgree());
}

void TstHistory::burstsOfSteps_data()
{
    QTest::addColumn<QString>("script");  // w/d: wheel up/down on band 3's slider, k: Up key there,
                                          // o: wheel on band 4's, p: a pause, c: a click on a mute button
    QTest::addColumn<int>("steps");

    QTest::newRow("a wheel burst") << "wwwww" << 1;
    QTest::newRow("keys and wheel on one slider") << "wkkwk" << 1;
    QTest::newRow("a pause splits the burst") << "wwpww" << 2;
    QTest::newRow("another field splits it") << "wwoww" << 3;
    QTest::newRow("a click splits it") << "wwcww" << 3;
    QTest::newRow("there and back is no step") << "wwdd" << 0;
}

void TstHistory::burstsOfSteps()
{
    QFETCH(QString, script);
    QFETCH(int, steps);
    WindowFixture f;
    QVERIFY(f.goOnline());
    Veltrano &w = *f.window;
    Clock clock;
    clock.attach(w.history());
    const ParameterImage start = f.image();
    for (const QChar c : script) {
        clock.now += 100;
        if (c == 'w') {
            turnWheel(f.ui().band[2].gainSlider, 1);
        } else if (c == 'k') {
            QTest::keyClick(f.ui().band[2].gainSlider, Qt::Key_Up);
            settle();
        } else if (c == 'd') {
            turnWheel(f.ui().band[2].gainSlider, -1);
        } else if (c == 'o') {
            turnWheel(f.ui().band[3].gainSlider, 1);
        } else if (c == 'c') {
            click(f.ui().channel[5].mute);
        } else {
            clock.now += EditHistory::kBurstPauseMs + 1;
        }
    }
    QCOMPARE(w.history().steps(), steps);
    for (int i = 0; i < steps; ++i)
        w.undoEntry->trigger();
    QVERIFY(f.image() == start);
    QVERIFY(f.imagesAgree());
}

void TstHistory::fieldBurstsAreOneStep_data()
{
    QTest::addColumn<Field>("field");
    QTest::addColumn<bool>("wheel");  // else the key is held down
    QTest::addColumn<bool>("up");
    QTest::addColumn<bool>("synced");  // CH2 in a sync group with CH3

    QTest::newRow("wheel on a band gain field") << Field::BandGain << true << true << false;
    QTest::newRow("Up held on a band Q field") << Field::BandQ << false << true << false;
    QTest::newRow("Up held on the high-pass field") << Field::HighPass << false << true << false;
    QTest::newRow("Up held on a synced delay field") << Field::Delay << false << true << true;
    QTest::newRow("wheel on a synced delay field") << Field::Delay << true << true << true;
    QTest::newRow("Down held on a channel volume field") << Field::ChannelVolume << false << false << false;
    QTest::newRow("wheel on the master volume field") << Field::MasterVolume << true << false << false;
}

// A wheel burst or a held key on a numeric field, auto-repeat included, is one step
// (the sync group's partner with it); one undo takes processor and window back.
void TstHistory::fieldBurstsAreOneStep()
{
    QFETCH(Field, field);
    QFETCH(bool, wheel);
    QFETCH(bool, up);
    QFETCH(bool, synced);
    WindowFixture f;
    QVERIFY(f.goOnline());
    Veltrano &w = *f.window;
    MainForm &ui = f.ui();
    if (synced) {
        click(ui.channel[1].sync);
        click(ui.channel[2].sync);
    }
    const ParameterImage start = f.image();
    const int steps = w.history().steps();
    QLineEdit *target = numericField(ui, field);
    const QString shown = target->text();

    if (wheel)
        turnWheel(target, up ? 6 : -6);
    else
        holdKey(target, up ? Qt::Key_Up : Qt::Key_Down, 8);
    QVERIFY(f.image() != start);
    QVERIFY(f.imagesAgree());
    QCOMPARE(w.history().steps(), steps + 1);
    if (synced)
        QCOMPARE(f.image().chDelay(2), f.image().chDelay(1));

    w.undoEntry->trigger();
    QVERIFY(f.image() == start);
    QVERIFY(f.imagesAgree());
    QCOMPARE(target->text(), shown);
}

// The input buttons and the matrix dialog, a window of its own: each click is a step, and
// undo shows the restored cell in the still open dialog as well.
void TstHistory::routingClicksAreSteps()
{
    WindowFixture f;
    QVERIFY(f.goOnline());
    Veltrano &w = *f.window;
    MainForm &ui = f.ui();
    const ParameterImage start = f.image();
    const QString optLook = ui.BT_INPUT_OPT->styleSheet();
    click(ui.BT_INPUT_OPT);
    QCOMPARE(f.image().inputSource(), uint8_t(2));
    click(ui.BT_MATRIX);
    QVERIFY(w.matrixDialog());
    QCheckBox *box = w.matrixDialog()->findChild<QCheckBox *>(QStringLiteral("checkBox_406"));
    QVERIFY(box);
    click(box);
    QCOMPARE(f.image().matrix(3, 5), uint8_t(1));
    QCOMPARE(w.history().steps(), 2);
    const ParameterImage end = f.image();

    f.clearSent();
    w.undoEntry->trigger();
    QVERIFY(!box->isChecked());
    QCOMPARE(f.sent(), QByteArrayList{hex("05 0c 00 03 05 00")});
    w.undoEntry->trigger();
    QCOMPARE(f.sent().last(), hex("05 02 00"));
    QCOMPARE(ui.BT_INPUT_OPT->styleSheet(), optLook);
    QVERIFY(f.image() == start);
    QVERIFY(f.imagesAgree());

    w.redoEntry->trigger();
    w.redoEntry->trigger();
    QVERIFY(box->isChecked());
    QVERIFY(f.image() == end);
    QVERIFY(f.imagesAgree());
    click(box);  // the box and the image agree: this click unticks the cell
    QCOMPARE(f.image().matrix(3, 5), uint8_t(0));
    QCOMPARE(w.history().steps(), 3);
}

// The sync of the link dialog copies one channel to its partner in one step; later edits
// of either channel take the partner along in theirs. The link itself is not a setting:
// undo leaves it standing.
void TstHistory::linkCopiesAreStepsWithThePartner()
{
    WindowFixture f;
    QVERIFY(f.goOnline());  // CH1 and CH2 are the front full-range pair
    Veltrano &w = *f.window;
    MainForm &ui = f.ui();
    typeInto(ui.band[3].gain, QStringLiteral("6"));
    typeInto(ui.Edit_HPF_Freq, QStringLiteral("150"));
    const ParameterImage edited = f.image();

    click(ui.BT_LINK);
    QVERIFY(w.linkDialog());
    f.clearSent();
    click(w.linkDialog()->form().pushButton);
    QCOMPARE(f.sent().size(), 33);
    QCOMPARE(f.image().eqGain(1, 3), uint16_t(180));
    QCOMPARE(f.image().hpfFreq(1), uint16_t(150));
    QCOMPARE(w.history().steps(), 3);
    const ParameterImage copied = f.image();

    QCOMPARE(w.selection().currentChannel, uint8_t(1));  // the receiver
    dragMarker(w.bandMarker[3], QPoint(0, 40), 8);
    QVERIFY(f.image().eqGain(1, 3) < 180);
    QCOMPARE(f.image().eqGain(0, 3), f.image().eqGain(1, 3));
    QCOMPARE(w.history().steps(), 4);

    w.undoEntry->trigger();
    QVERIFY(f.image() == copied);
    QVERIFY(f.imagesAgree());
    w.undoEntry->trigger();
    QVERIFY(f.image() == edited);
    QVERIFY(f.imagesAgree());
    QVERIFY(w.links().isLinked(0) && w.links().isLinked(1));

    w.redoEntry->trigger();
    QVERIFY(f.image() == copied);
    QVERIFY(f.imagesAgree());
}

// Undo selects the channel of the step, shows its values everywhere and sends only the
// commands that differ, none of them twice.
void TstHistory::undoShowsTheStepAndSendsOnlyTheDifference()
{
    WindowFixture f;
    QVERIFY(f.goOnline());
    Veltrano &w = *f.window;
    MainForm &ui = f.ui();
    click(ui.channel[2].select);
    typeInto(ui.band[6].gain, QStringLiteral("6"));
    const ParameterImage edited = f.image();
    click(ui.channel[5].select);
    f.clearSent();

    w.undoEntry->trigger();
    QCOMPARE(w.selection().currentChannel, uint8_t(2));
    QCOMPARE(ui.band[6].gain->text(), QStringLiteral("0.0"));
    QCOMPARE(ui.band[6].gainSlider->value(), 120);
    QCOMPARE(f.sent(), QByteArrayList{hex("05 08 02 06 50 00 78 00 1e")});
    QVERIFY(f.imagesAgree());

    f.clearSent();
    w.redoEntry->trigger();
    QVERIFY(f.image() == edited);
    QCOMPARE(ui.band[6].gain->text(), QStringLiteral("6.0"));
    QCOMPARE(f.sent(), QByteArrayList{hex("05 08 02 06 50 00 b4 00 1e")});
}

// An edit path the history has never heard of, in a window of its own (as the routing
// dialog is): its change is one step, and undo sends the matrix and input commands back.
void TstHistory::aNewEditPathJoinsByItself()
{
    WindowFixture f;
    QVERIFY(f.goOnline());
    Veltrano &w = *f.window;
    QPushButton dialogButton;
    QObject::connect(&dialogButton, &QPushButton::clicked, [&f] {
        f.image().setMatrix(1, 4, 1);
        f.image().setInputSource(2);
        f.link().SendCommand(payload::matrixCell(f.image(), 1, 4).data(), 6);
        f.link().SendCommand(payload::inputSource(2).data(), 3);
    });
    click(&dialogButton);
    QVERIFY(f.imagesAgree());
    QCOMPARE(w.history().steps(), 1);

    f.clearSent();
    w.undoEntry->trigger();
    QCOMPARE(f.sent(), (QByteArrayList{hex("05 02 00"), hex("05 0c 00 01 04 00")}));
    QVERIFY(f.imagesAgree());
    QCOMPARE(f.image().matrix(1, 4), uint8_t(0));
}

// The processor reports a master volume turned on its remote between two edits: it is no
// step, and undoing the edits around it neither turns it back nor sends it.
void TstHistory::deviceReportsAreNotUndone()
{
    WindowFixture f;
    QVERIFY(f.goOnline());
    Veltrano &w = *f.window;
    const ParameterImage start = f.image();
    click(f.ui().channel[0].mute);
    f.device.image().setTotalVol(300);
    f.device.injectReply(hex("01 0d 2c 01"));
    f.link().ReadReply();
    f.link().ParseReply();
    QCOMPARE(f.image().totalVol(), uint16_t(300));
    typeInto(f.ui().channel[1].delay, QStringLiteral("40"));
    QCOMPARE(w.history().steps(), 2);

    f.clearSent();
    w.undoEntry->trigger();
    w.undoEntry->trigger();
    QCOMPARE(f.sent(), (QByteArrayList{hex("05 09 01 00 00"), hex("05 05 00 00")}));
    QCOMPARE(f.image().totalVol(), uint16_t(300));
    ParameterImage expected = start;
    expected.setTotalVol(300);
    QVERIFY(f.image() == expected);
    QVERIFY(f.imagesAgree());
    w.redoEntry->trigger();
    QCOMPARE(f.image().chMute(0), uint8_t(1));
    QCOMPARE(f.image().totalVol(), uint16_t(300));
}

// The processor reports its master volume while the user holds a button down: the step the
// click makes holds the click's change only, so undoing it neither sends nor turns back the volume.
void TstHistory::deviceReportDuringAGestureIsNoPartOfItsStep()
{
    WindowFixture f;
    QVERIFY(f.goOnline());
    Veltrano &w = *f.window;
    QPushButton *mute = f.ui().channel[0].mute;
    QTest::mousePress(mute, Qt::LeftButton);
    f.device.turnMasterVolume(300);
    f.link().ReadReply();
    f.link().ParseReply();
    QTest::mouseRelease(mute, Qt::LeftButton);
    settle();
    QCOMPARE(f.image().chMute(0), uint8_t(1));
    QCOMPARE(w.history().steps(), 1);

    f.clearSent();
    w.undoEntry->trigger();
    QCOMPARE(f.sent(), QByteArrayList{hex("05 05 00 00")});
    QCOMPARE(f.image().totalVol(), uint16_t(300));
    QVERIFY(f.imagesAgree());
}

void TstHistory::offlineUndoSendsNothingAndReconnectionReadsTheDevice()
{
    WindowFixture f;
    f.device.setPresent(false);
    Veltrano &w = *f.window;
    MainForm &ui = f.ui();
    const ParameterImage start = f.image();
    const QString unmuted = ui.channel[1].mute->styleSheet();
    click(ui.channel[1].mute);
    typeInto(ui.channel[1].delay, QStringLiteral("250"));
    QCOMPARE(w.history().steps(), 2);

    w.undoEntry->trigger();
    w.undoEntry->trigger();
    QVERIFY(f.image() == start);
    QCOMPARE(ui.channel[1].delay->text(), w.GetDelayDisplayStr(0));
    QCOMPARE(ui.channel[1].mute->styleSheet(), unmuted);
    QVERIFY(f.device.receivedFrames().empty());
    QVERIFY(w.history().canRedo());

    // The device holds settings of its own; connecting shows them and forgets the history.
    f.device.image().setChDelay(1, 77);
    f.device.image().setChMute(3, 1);
    f.device.setPresent(true);
    QVERIFY(f.goOnline());
    QVERIFY(f.imagesAgree());
    QCOMPARE(f.image().chDelay(1), uint16_t(77));
    QVERIFY(!w.history().canUndo());
    QVERIFY(!w.history().canRedo());
}

void TstHistory::compareSwitchesWholeSettings()
{
    WindowFixture f;
    QVERIFY(f.goOnline());
    Veltrano &w = *f.window;
    MainForm &ui = f.ui();
    EditHistory &h = w.history();
    typeInto(ui.band[0].gain, QStringLiteral("4"));
    const ParameterImage a = f.image();
    QVERIFY(w.compareLabel->isHidden());

    w.compareEntry->trigger();
    QVERIFY(h.comparing());
    QCOMPARE(w.compareLabel->text(), QStringLiteral("B"));
    QVERIFY(!w.compareLabel->isHidden());
    QVERIFY(f.image() == a);
    QVERIFY(!h.canUndo());  // B's history starts empty

    click(ui.channel[3].phase);
    typeInto(ui.channel[3].volume, QStringLiteral("-10"));
    dragMarker(w.bandMarker[0], QPoint(0, 50), 10);
    const ParameterImage b = f.image();
    QCOMPARE(h.steps(), 3);

    f.clearSent();
    w.compareEntry->trigger();
    QCOMPARE(w.compareLabel->text(), QStringLiteral("A"));
    QVERIFY(f.image() == a);
    QVERIFY(f.imagesAgree());
    QCOMPARE(f.sent(), payloadBytes(imageDifference(b, a)));
    QCOMPARE(h.steps(), 1);  // A's own history is back
    QCOMPARE(ui.channel[3].volume->text(), QStringLiteral("0.0dB"));
    QString missed = showsWhatIsStored(w, channelsChanged(b, a));
    QVERIFY2(missed.isEmpty(), qPrintable(missed));

    w.compareEntry->trigger();
    QVERIFY(f.image() == b);
    QVERIFY(f.imagesAgree());
    missed = showsWhatIsStored(w, channelsChanged(a, b));
    QVERIFY2(missed.isEmpty(), qPrintable(missed));
    w.undoEntry->trigger();  // undoes the drag in B
    const ParameterImage b2 = f.image();
    QVERIFY(b2 != b);
    w.compareEntry->trigger();
    w.compareEntry->trigger();
    QVERIFY(f.image() == b2);  // twice returns to the same settings
    QVERIFY(f.imagesAgree());
    QCOMPARE(f.device.rejectedFrames(), 0);
}

void TstHistory::compareShowsEveryChangedWidget_data()
{
    QTest::addColumn<WindowEdit>("editB");  // made in B with CH2 selected; CH1 is selected for the switch

    QTest::newRow("CH2's high-pass") << WindowEdit([](WindowFixture &f) {
        typeInto(f.ui().Edit_HPF_Freq, QStringLiteral("300"));
        choose(f.window->highPassMenus.slopeEntry[2]);
    });
    QTest::newRow("CH2's low-pass and a band") << WindowEdit([](WindowFixture &f) {
        typeInto(f.ui().Edit_LPF_Freq, QStringLiteral("5000"));
        typeInto(f.ui().band[3].gain, QStringLiteral("6"));
    });
    QTest::newRow("CH2's strip and role") << WindowEdit([](WindowFixture &f) {
        click(f.ui().channel[1].phase);
        typeInto(f.ui().channel[1].delay, QStringLiteral("40"));
        choose(f.window->roleMenus[1].entry[role::Off]);
    });
    QTest::newRow("master, input, gate, routing") << WindowEdit([](WindowFixture &f) {
        typeInto(f.ui().Edit_Total, QStringLiteral("-20"));
        click(f.ui().BT_INPUT_OPT);
        choose(f.window->noiseGateEntry[2]);
        click(f.ui().BT_MATRIX);
        click(f.window->matrixDialog()->form().cell[2][1]);
    });
}

// A/B keeps the selected channel, so its switch refreshes only the widgets whose settings
// differ: the window must show what a full refresh shows, in A and back in B.
void TstHistory::compareShowsEveryChangedWidget()
{
    QFETCH(WindowEdit, editB);
    WindowFixture f;
    QVERIFY(f.goOnline());
    Veltrano &w = *f.window;
    for (int ch : {1, 0})  // every curve computed once
        click(f.ui().channel[ch].select);
    const ParameterImage a = f.image();
    w.compareEntry->trigger();
    click(f.ui().channel[1].select);
    editB(f);
    const ParameterImage b = f.image();
    QVERIFY(b != a);
    click(f.ui().channel[0].select);

    for (const ParameterImage *expected : {&a, &b}) {
        w.compareEntry->trigger();
        QVERIFY(f.image() == *expected);
        QVERIFY(f.imagesAgree());
        QCOMPARE(int(w.selection().currentChannel), 0);
        const QString missed = showsWhatIsStored(w, channelsChanged(a, b));
        QVERIFY2(missed.isEmpty(), qPrintable(missed));
    }
}

void TstHistory::theProcessorsImageEndsHistoryAndComparison_data()
{
    QTest::addColumn<Replacement>("replacement");
    QTest::newRow("reconnection") << Replacement::Reconnection;
    QTest::newRow("scene recall") << Replacement::SceneRecall;
    QTest::newRow("scene-file load") << Replacement::SceneFileLoad;
    QTest::newRow("factory reset") << Replacement::FactoryReset;
}

// Each path by which the processor's settings replace the window's, chosen as the user
// does, ends in a read-back that empties both histories and ends comparison.
void TstHistory::theProcessorsImageEndsHistoryAndComparison()
{
    QFETCH(Replacement, replacement);
    TransferFixture f;
    f.window->setTransferWait([](int) {});
    ParameterImage tune = f.device.image();
    tune.setChVol(3, 455);
    tune.setChDelay(2, 30);
    f.device.setScene(2, "Rock", tune);
    QVERIFY(f.goOnline());
    Veltrano &w = *f.window;
    click(f.ui().channel[0].mute);
    WindowFixture::choose(w.compareEntry);
    click(f.ui().channel[1].mute);
    QVERIFY(w.history().canUndo());

    switch (replacement) {
    case Replacement::Reconnection:
        f.link().reconnectIn(1);
        break;
    case Replacement::SceneRecall:
        WindowFixture::choose(w.sceneEntry[0]);
        QVERIFY(w.sceneManager());
        click(w.sceneManager()->form().check[1]);
        click(w.sceneManager()->form().BT_CALL);
        break;
    case Replacement::SceneFileLoad: {
        QFile file(f.path("tune.QSX7"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char *>(tune.data()), kImageSize);
        file.write(QByteArray(4096 - kImageSize, '\0'));
        file.close();
        f.files.paths = {file.fileName()};
        WindowFixture::choose(w.sceneEntry[2]);
        break;
    }
    case Replacement::FactoryReset:
        WindowFixture::choose(w.resetEntry);
        break;
    }
    for (int i = 0; i < 200 && f.link().reconnectCountdown() != 0; ++i)
        f.tick();
    f.tick();  // the processor's answer to the new connection: the read-back starts
    QVERIFY(f.link().readingImage());
    QVERIFY(f.settle());
    ParameterImage read = f.device.image();
    // The window takes the reset's high-pass of 24 Hz as 20 Hz.
    correctReadBackImage(read, replacement == Replacement::FactoryReset);
    QVERIFY(f.image() == read);
    if (replacement == Replacement::SceneRecall || replacement == Replacement::SceneFileLoad)
        QVERIFY(f.image() == tune);
    QVERIFY(!w.history().comparing());
    QVERIFY(w.compareLabel->isHidden());
    QVERIFY(!w.history().canUndo());
    QVERIFY(!w.undoEntry->isEnabled());
    click(f.ui().channel[2].mute);
    QCOMPARE(w.history().steps(), 1);
}

void TstHistory::nothingWhileTheImageIsRead()
{
    WindowFixture f;
    QVERIFY(f.goOnline());
    Veltrano &w = *f.window;
    click(f.ui().channel[0].phase);
    const ParameterImage edited = f.image();
    f.link().reconnectIn(1);
    f.tick(3);
    QVERIFY(f.link().readingImage());
    w.undoEntry->trigger();
    w.compareEntry->trigger();
    QVERIFY(f.image().chPhase(0) == edited.chPhase(0));
    QVERIFY(!w.history().comparing());
}

void TstHistory::entriesAndTexts()
{
    WindowFixture f;
    Veltrano &w = *f.window;
    const QList<QAction *> entries = w.optionMenu->actions();
    QVERIFY(entries.size() >= 3);
    QCOMPARE(entries.mid(entries.size() - 3), (QList<QAction *>{w.undoEntry, w.redoEntry, w.compareEntry}));
    QCOMPARE(w.undoEntry->text(), QStringLiteral("撤销"));
    QCOMPARE(w.redoEntry->text(), QStringLiteral("重做"));
    QCOMPARE(w.compareEntry->text(), QStringLiteral("A/B 对比"));
    QVERIFY(!w.undoEntry->isEnabled());
    QVERIFY(!w.redoEntry->isEnabled());
    QVERIFY(w.compareEntry->isEnabled());

    Language = 1;
    w.retranslateHistory();
    QCOMPARE(w.undoEntry->text(), QStringLiteral("Undo"));
    QCOMPARE(w.redoEntry->text(), QStringLiteral("Redo"));
    QCOMPARE(w.compareEntry->text(), QStringLiteral("A/B compare"));
    Language = 0;

    click(f.ui().channel[0].mute);
    QVERIFY(w.undoEntry->isEnabled());
    w.undoEntry->trigger();
    QVERIFY(!w.undoEntry->isEnabled());
    QVERIFY(w.redoEntry->isEnabled());
}

void TstHistory::keysWorkWhileAFieldHasFocus_data()
{
    QTest::addColumn<QKeySequence>("redo");
    QTest::newRow("Ctrl+Shift+Z") << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
    QTest::newRow("Ctrl+Y") << QKeySequence(Qt::CTRL | Qt::Key_Y);
}

void TstHistory::keysWorkWhileAFieldHasFocus()
{
    QFETCH(QKeySequence, redo);
    WindowFixture f;
    QVERIFY(f.goOnline());
    Veltrano &w = *f.window;
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    const ParameterImage start = f.image();
    QLineEdit *field = f.ui().channel[0].volume;
    field->setFocus();
    typeInto(field, QStringLiteral("-6"));
    const ParameterImage edited = f.image();
    QVERIFY(edited != start);

    QTest::keySequence(field, QKeySequence(Qt::CTRL | Qt::Key_Z));
    QVERIFY(f.image() == start);
    QCOMPARE(field->text(), QStringLiteral("0.0dB"));
    QTest::keySequence(QApplication::focusWidget(), redo);
    QVERIFY(f.image() == edited);
    QTest::keySequence(QApplication::focusWidget(), QKeySequence(Qt::CTRL | Qt::Key_B));
    QVERIFY(w.history().comparing());
    QVERIFY(f.imagesAgree());
}

QTEST_MAIN(TstHistory)
#include "tst_history.moc"
