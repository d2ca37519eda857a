#include <QtTest>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QStyleOptionSlider>
#include <QWheelEvent>

#include <vector>

#include "curve/dragpushbutton.h"
#include "editing/history.h"
#include "model/imagediff.h"
#include "model/payloads.h"
#include "model/roles.h"
#include "ui/uifixture.h"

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

// Chooses a menu entry as the user does: the menu pops up and the entry is clicked.
void choose(QAction *entry)
{
    auto *menu = qobject_cast<QMenu *>(entry->parent());
    QVERIFY(menu);
    menu->popup(QPoint(0, 0));
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(entry).center());
    menu->hide();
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

QByteArrayList payloadBytes(const std::vector<Payload> &payloads)
{
    QByteArrayList out;
    for (const Payload &p : payloads)
        out << p.toByteArray();
    return out;
}

// A fake clock for the pause that ends a burst.
struct Clock {
    qint64 now = 0;
    void attach(EditHistory &h)
    {
        h.setClock([this] { return now; });
    }
};

}  // namespace

class TstHistory : public QObject {
    Q_OBJECT

private slots:
    void everyRealEditIsOneStep();
    void dragIsOneStep_data();
    void dragIsOneStep();
    void holdingOnASliderGrooveIsOneStep();
    void burstsOfSteps_data();
    void burstsOfSteps();
    void undoShowsTheStepAndSendsOnlyTheDifference();
    void aNewEditPathJoinsByItself();
    void deviceReportsAreNotUndone();
    void offlineUndoSendsNothingAndReconnectionReadsTheDevice();
    void compareSwitchesWholeSettings();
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
    w.LinkMatrix[2][3] = true;  // CH3 copies to CH4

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
        {"role menu", [&] { choose(w.roleMenus[0].entry[role::Off]); }},
        {"mute", [&] { click(ui.channel[4].mute); }},
        {"phase", [&] { click(ui.channel[5].phase); }},
        {"synced mute",
         [&] {
             click(ui.channel[0].sync);
             click(ui.channel[1].sync);
             click(ui.channel[0].mute);
         }},
        {"link copy of a typed Q",
         [&] {
             click(ui.channel[2].select);
             typeInto(ui.band[20].q, QStringLiteral("7.5"));
         }},
        {"crossover slope menu", [&] { choose(w.highPassMenus.slopeEntry[5]); }},
        {"crossover type menu", [&] { choose(w.lowPassMenus.typeEntry[2]); }},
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
    QCOMPARE(f.image().chMute(1), uint8_t(1));    // the synced partner
    QCOMPARE(f.image().eqQ(3, 20), uint8_t(75));  // the linked partner

    for (size_t i = states.size() - 1; i > 0; --i) {
        QVERIFY(h.canUndo());
        w.undoEntry->trigger();
        QVERIFY2(f.image() == states[i - 1], edits[i - 1].name);
        QVERIFY2(f.imagesAgree(), edits[i - 1].name);
    }
    QVERIFY(!h.canUndo());
    QVERIFY(!w.undoEntry->isEnabled());
    for (size_t i = 1; i < states.size(); ++i) {
        w.redoEntry->trigger();
        QVERIFY2(f.image() == states[i], edits[i - 1].name);
        QVERIFY2(f.imagesAgree(), edits[i - 1].name);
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

    w.compareEntry->trigger();
    QVERIFY(f.image() == b);
    QVERIFY(f.imagesAgree());
    w.undoEntry->trigger();  // undoes the drag in B
    const ParameterImage b2 = f.image();
    QVERIFY(b2 != b);
    w.compareEntry->trigger();
    w.compareEntry->trigger();
    QVERIFY(f.image() == b2);  // twice returns to the same settings
    QVERIFY(f.imagesAgree());
    QCOMPARE(f.device.rejectedFrames(), 0);
}

// Connection read-back, scene recall, scene-file load and factory reset all end in the
// processor's image being read again.
void TstHistory::theProcessorsImageEndsHistoryAndComparison()
{
    WindowFixture f;
    QVERIFY(f.goOnline());
    Veltrano &w = *f.window;
    click(f.ui().channel[0].mute);
    w.compareEntry->trigger();
    click(f.ui().channel[1].mute);
    QVERIFY(w.history().canUndo());

    f.link().ReconnectCountdown = 1;  // as after a scene recall, a scene-file load or a reset
    f.tick();
    QVERIFY(f.goOnline());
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
    f.link().ReconnectCountdown = 1;
    f.tick(3);
    QVERIFY(f.link().ReadingImage);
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
    QTest::newRow("Ctrl+Shift+Z") << QKeySequence(Qt::CTRL + Qt::SHIFT + Qt::Key_Z);
    QTest::newRow("Ctrl+Y") << QKeySequence(Qt::CTRL + Qt::Key_Y);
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

    QTest::keySequence(field, QKeySequence(Qt::CTRL + Qt::Key_Z));
    QVERIFY(f.image() == start);
    QCOMPARE(field->text(), QStringLiteral("0.0dB"));
    QTest::keySequence(QApplication::focusWidget(), redo);
    QVERIFY(f.image() == edited);
    QTest::keySequence(QApplication::focusWidget(), QKeySequence(Qt::CTRL + Qt::Key_B));
    QVERIFY(w.history().comparing());
    QVERIFY(f.imagesAgree());
}

QTEST_MAIN(TstHistory)
#include "tst_history.moc"
