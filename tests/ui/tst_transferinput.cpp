#include <QtTest>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QRadioButton>
#include <QWheelEvent>

#include "curve/dragpushbutton.h"
#include "dialogs/linkform.h"
#include "dialogs/sourceset.h"
#include "editing/history.h"
#include "forms/linkformui.h"
#include "forms/sourcesetui.h"
#include "scenes/sencemanage.h"
#include "tests/testfiles.h"
#include "ui/transferfixture.h"

using namespace korv;
using namespace korv::test;

namespace {

enum class Transfer { LoadSingle, SaveAll, LoadAll, Firmware };

// Every way the user can reach a setting.
enum class Input {
    WheelOverBandGain,
    WheelOverDelay,
    WheelOverMasterVolume,
    ArrowKeyOnHighPass,
    ArrowKeyOnBandQ,
    PageKeyOnVolumeSlider,
    BandMarkerDrag,
    HighPassMarkerDrag,
    GainSliderDrag,
    TypedEntry,
    IndicatorDoubleClick,
    RoleMenu,
    FilterTypeMenu,
    UndoShortcut,
    CompareShortcut,
    MatrixDialog,
    LinkDialog,
    SceneManager,
};

// A tune that differs from the processor's defaults, so every transfer moves something.
ParameterImage tune(int seed)
{
    ParameterImage img;
    img.resetToDefaults();
    std::copy_n(kDeviceName, 6, img.data());
    for (int ch = 0; ch < kChannels; ++ch) {
        img.setChVol(ch, static_cast<uint16_t>(300 + seed + ch));
        for (int band = 0; band < kBands; ++band)
            img.setEqGain(ch, band, static_cast<uint16_t>(80 + (seed + band + ch) % 80));
    }
    return img;
}

QByteArray bytesOf(const ParameterImage &img)
{
    return QByteArray(reinterpret_cast<const char *>(img.data()), kImageSize);
}

void wheel(QWidget *w, int notches)
{
    const QPoint at = w->rect().center();
    QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

void key(QWidget *w, int code, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString &text = {})
{
    QKeyEvent press(QEvent::KeyPress, code, modifiers, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, code, modifiers, text);
    QApplication::sendEvent(w, &release);
}

void mouse(QWidget *w, QEvent::Type type, const QPoint &at, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent e(type, at, w->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

void drag(QWidget *w, const QPoint &from, const QPoint &by)
{
    mouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    for (int i = 1; i <= 4; ++i)
        mouse(w, QEvent::MouseMove, from + by * i / 4, Qt::NoButton, Qt::LeftButton);
    mouse(w, QEvent::MouseButtonRelease, from + by, Qt::LeftButton, Qt::NoButton);
}

// A shortcut as the keyboard gives it: to the focused widget of the active window.
void shortcut(Veltrano &w, const QKeySequence &keys)
{
    QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : &w;
    QTest::keySequence(target, keys);
}

// What the user sees of the window and its dialogs.
QList<QImage> screensOf(Veltrano &w)
{
    QList<QImage> shots{w.grab().toImage()};
    for (QWidget *dialog : {static_cast<QWidget *>(w.matrixDialog()), static_cast<QWidget *>(w.linkDialog()),
                            static_cast<QWidget *>(w.sceneManager())})
        shots << (dialog ? dialog->grab().toImage() : QImage());
    return shots;
}

// Gives the input as the user would, by mouse, wheel, keyboard or menu.
void perform(Veltrano &w, Input input)
{
    MainForm &ui = w.form();
    switch (input) {
    case Input::WheelOverBandGain:
        wheel(ui.band[0].gain, 1);
        break;
    case Input::WheelOverDelay:
        wheel(ui.channel[0].delay, 1);
        break;
    case Input::WheelOverMasterVolume:
        wheel(ui.Edit_Total, -1);
        break;
    case Input::ArrowKeyOnHighPass:
        key(ui.Edit_HPF_Freq, Qt::Key_Up);
        break;
    case Input::ArrowKeyOnBandQ:
        key(ui.band[3].q, Qt::Key_Down);
        break;
    case Input::PageKeyOnVolumeSlider:
        key(ui.channel[2].volumeSlider, Qt::Key_PageDown);
        break;
    case Input::BandMarkerDrag:
        drag(w.bandMarker[6], QPoint(5, 5), QPoint(30, -40));
        break;
    case Input::HighPassMarkerDrag:
        drag(w.highPassMarker, QPoint(5, 5), QPoint(60, 0));
        break;
    case Input::GainSliderDrag:
        drag(ui.band[2].gainSlider, ui.band[2].gainSlider->rect().center(), QPoint(0, -30));
        break;
    case Input::TypedEntry:
        for (const QChar c : QStringLiteral("5"))
            key(ui.band[8].gain, Qt::Key_5, Qt::NoModifier, QString(c));
        key(ui.band[8].gain, Qt::Key_Return);
        break;
    case Input::IndicatorDoubleClick:
        mouse(ui.band[10].led, QEvent::MouseButtonPress, QPoint(3, 3), Qt::LeftButton, Qt::LeftButton);
        mouse(ui.band[10].led, QEvent::MouseButtonRelease, QPoint(3, 3), Qt::LeftButton, Qt::NoButton);
        mouse(ui.band[10].led, QEvent::MouseButtonDblClick, QPoint(3, 3), Qt::LeftButton, Qt::LeftButton);
        mouse(ui.band[10].led, QEvent::MouseButtonRelease, QPoint(3, 3), Qt::LeftButton, Qt::NoButton);
        break;
    case Input::RoleMenu:
        WindowFixture::choose(w.roleMenus[0].entry[19]);  // single subwoofer: any channel may take it
        break;
    case Input::FilterTypeMenu:
        WindowFixture::choose(w.highPassMenus.typeEntry[2]);
        break;
    case Input::UndoShortcut:
        shortcut(w, QKeySequence(Qt::CTRL | Qt::Key_Z));
        break;
    case Input::CompareShortcut:
        shortcut(w, QKeySequence(Qt::CTRL | Qt::Key_B));
        break;
    case Input::MatrixDialog: {
        QCheckBox *cell = w.matrixDialog()->form().cell[1][4];
        QTest::mouseClick(cell, Qt::LeftButton);
        key(cell, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        break;
    }
    case Input::LinkDialog:
        QTest::mouseClick(w.linkDialog()->findChild<QRadioButton *>(QStringLiteral("radioButton_2")),
                          Qt::LeftButton);
        QTest::mouseClick(w.linkDialog()->form().pushButton, Qt::LeftButton);
        break;
    case Input::SceneManager: {
        SenceManageForm &scenes = w.sceneManager()->form();
        key(scenes.name[5], Qt::Key_X, Qt::NoModifier, QStringLiteral("X"));
        QTest::mouseClick(scenes.check[5], Qt::LeftButton);
        QTest::mouseClick(scenes.BT_SAVE, Qt::LeftButton);
        QTest::mouseClick(scenes.BT_DEL, Qt::LeftButton);
        break;
    }
    }
}

}  // namespace

Q_DECLARE_METATYPE(Transfer)
Q_DECLARE_METATYPE(Input)

namespace {

const std::pair<Input, const char *> kInputs[] = {
    {Input::WheelOverBandGain, "wheel over a band gain"},
    {Input::WheelOverDelay, "wheel over a delay"},
    {Input::WheelOverMasterVolume, "wheel over the master volume"},
    {Input::ArrowKeyOnHighPass, "arrow key on the high-pass"},
    {Input::ArrowKeyOnBandQ, "arrow key on a band Q"},
    {Input::PageKeyOnVolumeSlider, "page key on a volume slider"},
    {Input::BandMarkerDrag, "band marker drag"},
    {Input::HighPassMarkerDrag, "high-pass marker drag"},
    {Input::GainSliderDrag, "gain slider drag"},
    {Input::TypedEntry, "typed entry"},
    {Input::IndicatorDoubleClick, "double-click on an indicator"},
    {Input::RoleMenu, "role menu"},
    {Input::FilterTypeMenu, "filter type menu"},
    {Input::UndoShortcut, "undo shortcut"},
    {Input::CompareShortcut, "A/B shortcut"},
    {Input::MatrixDialog, "matrix dialog"},
    {Input::LinkDialog, "link dialog"},
    {Input::SceneManager, "scene manager"},
};

// Everything an input could change: the settings, what the window and its dialogs
// show, the edit history, the links and the scene table.
struct Seen {
    ParameterImage image;
    QList<QImage> screens;
    int steps = 0;
    bool comparing = false;
    bool linked = false;
    SceneTable scenes;

    explicit Seen(Veltrano &w)
        : image(w.image()), screens(screensOf(w)), steps(w.history().steps()), comparing(w.history().comparing()),
          linked(w.links().isLinked(0)), scenes(w.scenes())
    {
    }
    bool operator==(const Seen &o) const
    {
        return image == o.image && screens == o.screens && steps == o.steps && comparing == o.comparing &&
               linked == o.linked && scenes.names == o.scenes.names && scenes.valid == o.scenes.valid;
    }
};

// The window online and on screen with a step to undo, a band whose indicator can
// switch it off, and the three dialogs that can stand beside it.
bool prepare(TransferFixture &f)
{
    f.device.setRestartTime(0);
    for (int n = 1; n <= kSceneCount; ++n)
        f.device.setScene(n, "Scene", tune(n));
    f.device.image().setEqGain(0, 10, 150);
    if (!f.goOnline())
        return false;
    Veltrano &w = *f.window;
    w.show();
    QApplication::setActiveWindow(&w);
    if (!QTest::qWaitForWindowActive(&w))
        return false;
    wheel(f.ui().band[4].gain, 2);
    QCoreApplication::processEvents();
    w.on_BT_MATRIX_clicked();
    QTest::mouseClick(f.ui().BT_LINK, Qt::LeftButton);
    w.sceneEntry[0]->trigger();
    f.window->setTransferWait([&f](int ms) { f.now += ms; });
    return w.history().canUndo() && w.matrixDialog() && w.linkDialog() && w.sceneManager() && f.imagesAgree();
}

// Gives the input with the main window as the keyboard's target, and lets the event
// loop run after it as it would (the history settles the event then).
Seen seenAfter(Veltrano &w, Input input)
{
    perform(w, input);
    QCoreApplication::processEvents();
    return Seen(w);
}

}  // namespace

// While a scene or firmware transfer runs, no input of the user reaches a setting,
// in the window or in a dialog beside it: the link drops every command meanwhile, so
// an edit then would show in the window but never reach the processor.
class TstTransferInput : public QObject {
    Q_OBJECT
private slots:
    void everyInputIsInertDuringATransfer_data();
    void everyInputIsInertDuringATransfer();
    void everyInputActsAgainAfterwards_data();
    void everyInputActsAgainAfterwards();
    void lockGivesBackWhatItTook();
};

void TstTransferInput::everyInputIsInertDuringATransfer_data()
{
    QTest::addColumn<Transfer>("transfer");
    QTest::addColumn<Input>("input");
    const std::pair<Transfer, const char *> transfers[] = {{Transfer::LoadSingle, "load single"},
                                                           {Transfer::SaveAll, "save all"},
                                                           {Transfer::LoadAll, "load all"},
                                                           {Transfer::Firmware, "firmware"}};
    for (const auto &[transfer, transferName] : transfers)
        for (const auto &[input, inputName] : kInputs)
            QTest::addRow("%s, %s", transferName, inputName) << transfer << input;
}

void TstTransferInput::everyInputIsInertDuringATransfer()
{
    QFETCH(Transfer, transfer);
    QFETCH(Input, input);
    TransferFixture f;
    QVERIFY(prepare(f));
    Veltrano &w = *f.window;

    QVERIFY(writeFile(f.path("tune.QSX7"), bytesOf(tune(7)) + QByteArray(4096 - kImageSize, '\0')));
    QByteArray all;
    for (int n = 1; n <= kSceneCount; ++n)
        all += bytesOf(tune(20 + n)) + QByteArray(kSceneRecordSize - kImageSize, '\0');
    QVERIFY(writeFile(f.path("all.QAX7"), all));
    QVERIFY(writeFile(f.path("fw.Quorvix"), QByteArray("MVO") + QByteArray(40 * 32, '\x5A')));
    f.files.paths = {transfer == Transfer::LoadSingle ? f.path("tune.QSX7")
                     : transfer == Transfer::SaveAll  ? f.path("saved.QAX7")
                     : transfer == Transfer::LoadAll  ? f.path("all.QAX7")
                                                      : f.path("fw.Quorvix")};

    int waits = 0;
    bool kept = false;
    f.window->setTransferWait([&](int ms) {
        f.now += ms;
        if (++waits != 3)
            return;
        // The keyboard's target window, and whatever the event loop had pending, before the picture is taken.
        QApplication::setActiveWindow(&w);
        QCoreApplication::processEvents();
        const Seen before(w);
        kept = seenAfter(w, input) == before;
    });

    switch (transfer) {
    case Transfer::LoadSingle:
        w.Sence_Sub3_Fun();
        break;
    case Transfer::SaveAll:
        w.Sence_Sub4_Fun();
        break;
    case Transfer::LoadAll:
        w.Sence_Sub5_Fun();
        break;
    case Transfer::Firmware:
        w.Option_Sub5_Fun();
        break;
    }
    QVERIFY(waits >= 3);
    QVERIFY(kept);
    // The transfer's own message and nothing else; saving all scenes shows none.
    QCOMPARE(f.seam.notices.size(), transfer == Transfer::SaveAll ? 0 : 1);
    QVERIFY(f.seam.questions.isEmpty());

    // Window and processor agree afterwards, with or without the read-back that follows.
    if (transfer != Transfer::SaveAll) {
        f.tick(10);
        QVERIFY(f.settle());
    }
    QVERIFY(f.imagesAgree());
    w.hide();
}

void TstTransferInput::everyInputActsAgainAfterwards_data()
{
    QTest::addColumn<Input>("input");
    for (const auto &[input, inputName] : kInputs)
        QTest::newRow(inputName) << input;
}

// The lock ends with the transfer: each input of the table above changes something
// again, so none of its rows passes for want of reaching anything.
void TstTransferInput::everyInputActsAgainAfterwards()
{
    QFETCH(Input, input);
    TransferFixture f;
    QVERIFY(prepare(f));
    Veltrano &w = *f.window;
    f.files.paths = {f.path("saved.QAX7")};
    const uint8_t channel = w.selection().currentChannel;
    w.Sence_Sub4_Fun();
    QVERIFY(QFile::exists(f.path("saved.QAX7")));
    // The focus a transfer took from a field comes back without selecting another channel.
    QCOMPARE(w.selection().currentChannel, channel);

    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    const Seen before(w);
    QVERIFY(!(seenAfter(w, input) == before));
    f.tick(5);
    QVERIFY(f.imagesAgree());
    w.hide();
}

// What was disabled before a transfer stays so after it, and all else is enabled again.
void TstTransferInput::lockGivesBackWhatItTook()
{
    TransferFixture f;
    QVERIFY(prepare(f));
    Veltrano &w = *f.window;
    const auto enabledStates = [&w] {
        QList<bool> states;
        QObjectList all = w.findChildren<QObject *>();
        for (QWidget *dialog : {static_cast<QWidget *>(w.matrixDialog()), static_cast<QWidget *>(w.linkDialog()),
                                static_cast<QWidget *>(w.sceneManager())})
            all += dialog->findChildren<QObject *>();
        for (QObject *o : all) {
            if (auto *action = qobject_cast<QAction *>(o))
                states << action->isEnabled();
            else if (o->isWidgetType())
                states << static_cast<QWidget *>(o)->isEnabled();
        }
        return states;
    };
    const QList<bool> before = enabledStates();
    QVERIFY(before.count(false) > 0);  // some were disabled before and must stay so
    f.files.paths = {f.path("saved.QAX7")};
    const uint8_t channel = w.selection().currentChannel;
    w.Sence_Sub4_Fun();
    QVERIFY(QFile::exists(f.path("saved.QAX7")));
    // The focus a transfer took from a field comes back without selecting another channel.
    QCOMPARE(w.selection().currentChannel, channel);
    QCOMPARE(enabledStates(), before);
    w.hide();
}

QTEST_MAIN(TstTransferInput)
#include "tst_transferinput.moc"
