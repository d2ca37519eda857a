/*
 * Drives the main window's channel strip against a simulated processor that records every frame it
 * receives. The tests click buttons, move sliders and type into fields, then check the device
 * image, each widget's value and highlight, the current channel and the exact frames sent. Most
 * cases seed the device image before going online, so the window starts from those values. They
 * click sync buttons after going online and before the action under test, because sync groups
 * decide which partner channels move and which frames go out. Helpers build the expected frames
 * and read highlight state.
 */
#include <QtTest>

#include <QAction>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>

#include "dialogs/filterimportdialog.h"
#include "scenes/sencemanage.h"
#include "testfiles.h"
#include "ui/uifixture.h"

using namespace korv;
using namespace korv::test;

namespace {
// Expected volume frame: two header bytes, the channel index, then the 16-bit code low byte first.
// For example, code 500 (0x01F4) ends in bytes F4 01.
QByteArray volumeFrame(int ch, int code)
{
    return QByteArray{"\x05\x04", 2} + char(ch) + char(code & 0xFF) + char(code >> 8);
}
// Expected mute frame: header, channel index, then the flag as one byte.
QByteArray muteFrame(int ch, int on)
{
    return QByteArray{"\x05\x05", 2} + char(ch) + char(on);
}
// Same layout as the mute frame, with its own header, for the phase flag.
QByteArray phaseFrame(int ch, int on)
{
    return QByteArray{"\x05\x0a", 2} + char(ch) + char(on);
}

// A button counts as highlighted when its style sheet carries this grey, so the tests compare the
// highlight rather than whole style sheets.
bool lit(const QWidget *w)
{
    return w->styleSheet().contains(QLatin1String("rgb(204, 204, 204)"));
}

// The user's click, and the event loop once, as the history takes it.
void click(QWidget *w)
{
    QTest::mouseClick(w, Qt::LeftButton);
    QCoreApplication::processEvents();
}

// The ways masterMuteFollowsTheOutputs brings all six outputs to mute before it checks the master
// button.
enum class MutePath { OwnButtons, SyncGroupLast, ReadBack, Redo, CompareSwitch, SceneRecall, Import };

// CH_Vol codes in channel order, so a whole image can be compared with one list.
QList<int> volumes(const ParameterImage &img)
{
    QList<int> v;
    for (int ch = 0; ch < kChannels; ++ch)
        v << img.chVol(ch);
    return v;
}
}  // namespace

// Lets addColumn<MutePath> and QFETCH carry the enum.
Q_DECLARE_METATYPE(MutePath)

// The channel strip with the simulated processor online: every case checks the
// frames the device received and that its image ends equal to the window's.
class TstStrip : public QObject {
    Q_OBJECT
private slots:
    void channelButtonsSelectWithoutSending_data();
    void channelButtonsSelectWithoutSending();
    void volumeSync_data();
    void volumeSync();
    void volumeField_data();
    void volumeField();
    void masterVolume_data();
    void masterVolume();
    void masterMuteThenUnmutingOneChannel();
    void masterMuteFollowsTheOutputs_data();
    void masterMuteFollowsTheOutputs();
    void syncedButtonsToggleTheirOwnState_data();
    void syncedButtonsToggleTheirOwnState();
    void syncButtonSendsNothing();
    void offlineEditsChangeImageOnly();
};

void TstStrip::channelButtonsSelectWithoutSending_data()
{
    QTest::addColumn<int>("index");  // BT_CH_Switch index, or a button when below 6
    QTest::addColumn<int>("current");
    QTest::addColumn<QRect>("frame");

    // Code 123 is seeded on the expected current channel. Volume codes read as code/10 - 60 dB, so
    // 123 shows as -47.7dB.
    QTest::newRow("BT_CH3") << 2 << 2 << QRect(364, 469, 181, 213);
    QTest::newRow("BT_CH6") << 5 << 5 << QRect(905, 469, 192, 213);
    // There is no button for index 6, so BT_CH_Switch(6) leaves CH2 current, as the earlier click
    // made it, and leaves the frame at CH2's rectangle.
    QTest::newRow("index 6 is ignored") << 6 << 1 << QRect(184, 469, 181, 213);
}

void TstStrip::channelButtonsSelectWithoutSending()
{
    QFETCH(int, index);
    QFETCH(int, current);
    QFETCH(QRect, frame);

    WindowFixture f;
    f.device.image().setChVol(current, 123);
    QVERIFY(f.goOnline());
    // Selects CH2 first, away from the starting channel 0, so the ignored-index row can tell
    // "unchanged" apart from "reset".
    QTest::mouseClick(f.ui().channel[1].select, Qt::LeftButton);
    // Indices with a button are clicked; larger ones go straight to BT_CH_Switch, since no widget
    // exists for them.
    if (index < kChannels)
        QTest::mouseClick(f.ui().channel[index].select, Qt::LeftButton);
    else
        f.window->BT_CH_Switch(uint8_t(index));

    QCOMPARE(int(f.window->selection().currentChannel), current);
    QCOMPARE(f.ui().CH_Frame->geometry(), frame);
    for (int ch = 0; ch < kChannels; ++ch)
        QCOMPARE(lit(f.ui().channel[ch].select), ch == current);
    QCOMPARE(f.ui().channel[current].volume->text(), QStringLiteral("-47.7dB"));
    // Changing the selection never sends anything to the device.
    QVERIFY(f.sent().isEmpty());
}

void TstStrip::volumeSync_data()
{
    QTest::addColumn<QList<int>>("start");   // CH_Vol of CH1..CH6 on the device
    QTest::addColumn<QList<int>>("synced");  // channels whose sync button is on
    QTest::addColumn<int>("ch");
    QTest::addColumn<int>("slider");     // slider moved to this value, or -1
    QTest::addColumn<QString>("typed");  // else this text entered in the volume field
    QTest::addColumn<QList<int>>("expected");
    QTest::addColumn<QByteArrayList>("frames");
    QTest::addColumn<QString>("fieldText");

    const QList<int> full{600, 600, 600, 600, 600, 600};
    // CH1 moving from 500 to 440 is -6 dB, which would take CH2 from 50 to -10, below code 0.
    // Nothing changes, but the moved channel's old code is sent back once.
    QTest::newRow("refused: CH2 would fall below -60 dB")
        << QList<int>{500, 50, 600, 600, 600, 600} << QList<int>{0, 1} << 0 << 440 << QString()
        << QList<int>{500, 50, 600, 600, 600, 600} << QByteArrayList{volumeFrame(0, 500)} << "-10.0dB";
    QTest::newRow("refused: CH2 would rise above 0 dB")
        << QList<int>{500, 590, 600, 600, 600, 600} << QList<int>{0, 1} << 0 << 520 << QString()
        << QList<int>{500, 590, 600, 600, 600, 600} << QByteArrayList{volumeFrame(0, 500)} << "-10.0dB";
    // 500 to 511 is +11 codes, and CH2 at 590 would reach 601, one past 0 dB, so the move is
    // refused.
    QTest::newRow("refused: CH2 one code above 0 dB")
        << QList<int>{500, 590, 600, 600, 600, 600} << QList<int>{0, 1} << 0 << 511 << QString()
        << QList<int>{500, 590, 600, 600, 600, 600} << QByteArrayList{volumeFrame(0, 500)} << "-10.0dB";
    // +10 codes brings CH2 to exactly 600, which is allowed. The partner's frame goes first, then
    // the moved channel's.
    QTest::newRow("CH2 rises to exactly 0 dB")
        << QList<int>{500, 590, 600, 600, 600, 600} << QList<int>{0, 1} << 0 << 510 << QString()
        << QList<int>{510, 600, 600, 600, 600, 600} << QByteArrayList{volumeFrame(1, 600), volumeFrame(0, 510)}
        << "-9.0dB";
    // CH4 from 300 to 250 is -50 codes, which would take CH5 from 10 to -40, so the slider snaps
    // back to 300. The resent frame still makes CH4 current.
    QTest::newRow("refused move of CH4 snaps back and selects it")
        << QList<int>{600, 600, 600, 300, 10, 600} << QList<int>{3, 4} << 3 << 250 << QString()
        << QList<int>{600, 600, 600, 300, 10, 600} << QByteArrayList{volumeFrame(3, 300)} << "-30.0dB";
    // 600 to 570 is -30 codes (-3 dB), applied to CH3 as 500 to 470.
    QTest::newRow("CH3 follows CH1 down 3 dB, its frame first")
        << QList<int>{600, 600, 500, 600, 600, 600} << QList<int>{0, 2} << 0 << 570 << QString()
        << QList<int>{570, 600, 470, 600, 600, 600} << QByteArrayList{volumeFrame(2, 470), volumeFrame(0, 570)}
        << "-3.0dB";
    // -50 codes moves CH2 and CH6 too. Partner frames go in channel order, with the moved channel
    // last.
    QTest::newRow("three synced, partners in channel order")
        << QList<int>{600, 600, 600, 600, 600, 400} << QList<int>{1, 3, 5} << 3 << 550 << QString()
        << QList<int>{600, 550, 600, 550, 600, 350}
        << QByteArrayList{volumeFrame(1, 550), volumeFrame(5, 350), volumeFrame(3, 550)} << "-5.0dB";
    QTest::newRow("alone in the group") << full << QList<int>{0} << 0 << 300 << QString()
                                        << QList<int>{300, 600, 600, 600, 600, 600}
                                        << QByteArrayList{volumeFrame(0, 300)} << "-30.0dB";
    // CH2 and CH3 form a group, but CH1 is not in it, so only CH1 moves.
    QTest::newRow("moved channel not synced")
        << full << QList<int>{1, 2} << 0 << 300 << QString() << QList<int>{300, 600, 600, 600, 600, 600}
        << QByteArrayList{volumeFrame(0, 300)} << "-30.0dB";
    // A typed value the group refuses sends nothing at all, unlike a refused slider move, so the
    // current channel stays 0.
    QTest::newRow("typed, refused by the group")
        << QList<int>{500, 50, 600, 600, 600, 600} << QList<int>{0, 1} << 0 << -1 << "-20"
        << QList<int>{500, 50, 600, 600, 600, 600} << QByteArrayList{} << "-10.0dB";
    // -20 dB is code 400, a change of -100, so CH2 goes from 300 to 200.
    QTest::newRow("typed, moves the group") << QList<int>{500, 300, 600, 600, 600, 600} << QList<int>{0, 1} << 0 << -1
                                            << "-20" << QList<int>{400, 200, 600, 600, 600, 600}
                                            << QByteArrayList{volumeFrame(1, 200), volumeFrame(0, 400)} << "-20.0dB";
}

void TstStrip::volumeSync()
{
    QFETCH(QList<int>, start);
    QFETCH(QList<int>, synced);
    QFETCH(int, ch);
    QFETCH(int, slider);
    QFETCH(QString, typed);
    QFETCH(QList<int>, expected);
    QFETCH(QByteArrayList, frames);
    QFETCH(QString, fieldText);

    WindowFixture f;
    for (int i = 0; i < kChannels; ++i)
        f.device.image().setChVol(i, static_cast<uint16_t>(start[i]));
    QVERIFY(f.goOnline());
    for (int i : synced)
        QTest::mouseClick(f.ui().channel[i].sync, Qt::LeftButton);

    // A slider value of -1 selects the typed-text route instead.
    if (slider >= 0)
        f.ui().channel[ch].volumeSlider->setValue(slider);
    else
        WindowFixture::enter(f.ui().channel[ch].volume, typed);

    QCOMPARE(volumes(f.image()), expected);
    for (int i = 0; i < kChannels; ++i)
        QCOMPARE(f.ui().channel[i].volumeSlider->value(), expected[i]);
    QCOMPARE(f.ui().channel[ch].volume->text(), fieldText);
    QCOMPARE(f.sent(), frames);
    QVERIFY(f.imagesAgree());
    // The moved channel becomes current only when frames were sent; refused typing leaves channel
    // 0 current.
    QCOMPARE(int(f.window->selection().currentChannel), frames.isEmpty() ? 0 : ch);
}

void TstStrip::volumeField_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("expected");
    QTest::addColumn<QString>("fieldText");

    // Out-of-range input is dropped and the field is rewritten from the unchanged code.
    QTest::newRow("5 dB is above the range") << 600 << "5" << 600 << "0.0dB";
    QTest::newRow("-60.5 dB is below the range") << 300 << "-60.5" << 300 << "-30.0dB";
    QTest::newRow("-60 dB is code 0") << 600 << "-60" << 0 << "-60.0dB";
    // -12.5 dB is 600 - 125 = 475.
    QTest::newRow("-12.5 dB") << 600 << "-12.5" << 475 << "-12.5dB";
    // -12.55 dB gives 474.5, which rounds up to 475 and shows as -12.5dB.
    QTest::newRow("hundredths round half up") << 600 << "-12.55" << 475 << "-12.5dB";
    // Nothing changes, so the field keeps the text as typed, without the unit suffix.
    QTest::newRow("the value shown, typed again") << 475 << "-12.5" << 475 << "-12.5";
    // A number followed by a unit is not accepted; the field is reset to the current value.
    QTest::newRow("a unit after the number") << 600 << "-3dB" << 600 << "0.0dB";
    QTest::newRow("letters") << 450 << "loud" << 450 << "-15.0dB";
    QTest::newRow("empty") << 450 << "" << 450 << "-15.0dB";
}

void TstStrip::volumeField()
{
    QFETCH(int, start);
    QFETCH(QString, typed);
    QFETCH(int, expected);
    QFETCH(QString, fieldText);

    WindowFixture f;
    f.device.image().setChVol(1, static_cast<uint16_t>(start));
    QVERIFY(f.goOnline());
    QLineEdit *field = f.ui().channel[1].volume;
    WindowFixture::enter(field, typed);

    QCOMPARE(int(f.image().chVol(1)), expected);
    QCOMPARE(f.ui().channel[1].volumeSlider->value(), expected);
    QCOMPARE(field->text(), fieldText);
    // A frame is expected only when the code actually changed.
    const bool moved = expected != start;
    QCOMPARE(f.sent(), moved ? QByteArrayList{volumeFrame(1, expected)} : QByteArrayList{});
    QVERIFY(f.imagesAgree());
    // Only a moved slider makes its channel current.
    QCOMPARE(int(f.window->selection().currentChannel), moved ? 1 : 0);
}

void TstStrip::masterVolume_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("expected");
    QTest::addColumn<QString>("fieldText");

    QTest::newRow("-6 dB") << "-6" << 540 << "-6.0dB";
    QTest::newRow("-60 dB") << "-60" << 0 << "-60.0dB";
    // -5.95 dB gives 540.5, which rounds up to 541 and is shown as -5.9dB.
    QTest::newRow("rounded half up") << "-5.95" << 541 << "-5.9dB";
    QTest::newRow("above 0 dB") << "0.5" << 600 << "0.0dB";
    // Below -60 dB is refused, so the master volume stays at its starting 600.
    QTest::newRow("below -60 dB") << "-61" << 600 << "0.0dB";
    QTest::newRow("not a number") << "x" << 600 << "0.0dB";
}

void TstStrip::masterVolume()
{
    QFETCH(QString, typed);
    QFETCH(int, expected);
    QFETCH(QString, fieldText);

    WindowFixture f;
    QVERIFY(f.goOnline());
    // CH3 is selected first to show that editing the master volume does not change the current
    // channel.
    f.window->BT_CH_Switch(2);
    WindowFixture::enter(f.ui().Edit_Total, typed);

    QCOMPARE(int(f.image().totalVol()), expected);
    QCOMPARE(f.ui().Slider_Total_Bar->value(), expected);
    QCOMPARE(f.ui().Edit_Total->text(), fieldText);
    // Master volume frame: two header bytes, then the code low byte first, with no channel byte.
    const QByteArray frame = QByteArray{"\x05\x0d", 2} + char(expected & 0xFF) + char(expected >> 8);
    // Rows that leave the code at 600 expect no frame at all.
    QCOMPARE(f.sent(), expected != 600 ? QByteArrayList{frame} : QByteArrayList{});
    QVERIFY(f.imagesAgree());
    QCOMPARE(int(f.window->selection().currentChannel), 2);
}

void TstStrip::masterMuteThenUnmutingOneChannel()
{
    WindowFixture f;
    QVERIFY(f.goOnline());
    MainForm &ui = f.ui();

    // Master mute sends one mute frame per channel, in channel order, and leaves the current
    // channel alone.
    QTest::mouseClick(ui.BT_MainMute, Qt::LeftButton);
    QVERIFY(f.window->MasterMute);
    QVERIFY(lit(ui.BT_MainMute));
    QByteArrayList all;
    for (int ch = 0; ch < kChannels; ++ch) {
        all << muteFrame(ch, 1);
        QCOMPARE(int(f.image().chMute(ch)), 1);
        QVERIFY(lit(ui.channel[ch].mute));
    }
    QCOMPARE(f.sent(), all);
    QCOMPARE(int(f.window->selection().currentChannel), 0);

    f.clearSent();
    // Unmuting one channel clears the master state and sends only that channel's frame. The others
    // stay muted, and CH3 becomes current.
    QTest::mouseClick(ui.channel[2].mute, Qt::LeftButton);
    QVERIFY(!f.window->MasterMute);
    QVERIFY(!lit(ui.BT_MainMute));
    QCOMPARE(f.sent(), QByteArrayList{muteFrame(2, 0)});
    for (int ch = 0; ch < kChannels; ++ch) {
        QCOMPARE(int(f.image().chMute(ch)), ch == 2 ? 0 : 1);
        QCOMPARE(lit(ui.channel[ch].mute), ch != 2);
    }
    QCOMPARE(int(f.window->selection().currentChannel), 2);
    QVERIFY(f.imagesAgree());

    // With the master off again, the next click mutes all; the one after unmutes all.
    QTest::mouseClick(ui.BT_MainMute, Qt::LeftButton);
    // The first of these two clicks mutes all six; this second one unmutes them all.
    QTest::mouseClick(ui.BT_MainMute, Qt::LeftButton);
    QVERIFY(!f.window->MasterMute);
    for (int ch = 0; ch < kChannels; ++ch) {
        QCOMPARE(int(f.image().chMute(ch)), 0);
        QVERIFY(!lit(ui.channel[ch].mute));
    }
    QVERIFY(f.imagesAgree());
}

void TstStrip::masterMuteFollowsTheOutputs_data()
{
    QTest::addColumn<MutePath>("path");
    QTest::newRow("CH1..CH6 by their own buttons") << MutePath::OwnButtons;
    QTest::newRow("CH6 by CH5's sync group") << MutePath::SyncGroupLast;
    QTest::newRow("a read-back") << MutePath::ReadBack;
    QTest::newRow("a redo of the sixth mute") << MutePath::Redo;
    QTest::newRow("an A/B switch back to the muted tuning") << MutePath::CompareSwitch;
    QTest::newRow("a scene recall") << MutePath::SceneRecall;
    QTest::newRow("a filter import onto a silent tuning") << MutePath::Import;
}

// Whichever way the six outputs fall silent, the master mute button lights with the last one
// (dark while one still plays), and one press then unmutes all six.
void TstStrip::masterMuteFollowsTheOutputs()
{
    QFETCH(MutePath, path);
    WindowFixture f;
    // A copy of the device image with every output muted. It serves as the read-back image or as
    // the stored scene's content.
    ParameterImage silent = f.device.image();
    for (int ch = 0; ch < kChannels; ++ch)
        silent.setChMute(ch, 1);
    if (path == MutePath::ReadBack)
        f.device.image() = silent;
    if (path == MutePath::SceneRecall)
        f.device.setScene(2, QByteArray("Quiet"), silent);
    QVERIFY(f.goOnline());
    MainForm &ui = f.ui();
    Veltrano &w = *f.window;
    // Right after going online, the master is lit only on the read-back path, where the device
    // already held six mutes.
    QCOMPARE(lit(ui.BT_MainMute), path == MutePath::ReadBack);

    // Before each click, the master must still be dark, since at least one output is still
    // playing.
    const auto muteOneByOne = [&](int last) {
        for (int ch = 0; ch < last; ++ch) {
            QVERIFY(!lit(ui.BT_MainMute));
            click(ui.channel[ch].mute);
        }
    };
    switch (path) {
    case MutePath::OwnButtons:
        muteOneByOne(kChannels);
        QCOMPARE(f.sent(), (QByteArrayList{muteFrame(0, 1), muteFrame(1, 1), muteFrame(2, 1), muteFrame(3, 1),
                                           muteFrame(4, 1), muteFrame(5, 1)}));
        break;
    case MutePath::SyncGroupLast:
        // CH5 and CH6 are synced, so muting CH5 mutes CH6 as well. The first four frames belong to
        // CH1..CH4, and the partner's frame comes before the clicked one.
        click(ui.channel[4].sync);
        click(ui.channel[5].sync);
        muteOneByOne(kChannels - 1);
        QCOMPARE(f.sent().mid(4), (QByteArrayList{muteFrame(5, 1), muteFrame(4, 1)}));
        break;
    case MutePath::ReadBack:
        break;
    case MutePath::Redo:
        muteOneByOne(kChannels);
        // Undoing the sixth mute must darken the master; the redo then resends only CH6's mute.
        w.undoEntry->trigger();
        QVERIFY(!lit(ui.BT_MainMute));
        QVERIFY(!w.MasterMute);
        f.clearSent();
        w.redoEntry->trigger();
        QCOMPARE(f.sent(), QByteArrayList{muteFrame(5, 1)});
        break;
    case MutePath::CompareSwitch:
        w.compareEntry->trigger();  // A keeps every output playing; B is muted one by one
        muteOneByOne(kChannels);
        // Switching back to A darkens the master; switching to B again resends one frame per
        // channel.
        w.compareEntry->trigger();
        QVERIFY(!lit(ui.BT_MainMute));
        f.clearSent();
        w.compareEntry->trigger();
        QCOMPARE(f.sent().size(), kChannels);
        break;
    case MutePath::SceneRecall: {
        w.sceneEntry[0]->trigger();
        SenceManage *manager = w.sceneManager();
        QVERIFY(manager);
        // Marks the second scene's check box and recalls it. Only one recall frame goes out, and
        // the master stays dark until time advances and the window is brought online again.
        manager->form().check[1]->click();
        manager->form().BT_CALL->click();
        QCOMPARE(f.sent(), QByteArrayList{hex("05 0f 02")});
        QVERIFY(!lit(ui.BT_MainMute));
        f.tick(100);
        QVERIFY(f.goOnline());
        break;
    }
    case MutePath::Import: {
        // All outputs are muted first. The filter file is then queued in the fixture's file paths
        // for the import dialog to pick up, and the mutes must survive the import.
        muteOneByOne(kChannels);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("apo.txt"));
        QVERIFY(writeFile(path, "Preamp: -3 dB\nFilter 1: ON PK Fc 1000 Hz Gain -3 dB Q 1\n"));
        f.files.paths.push_back(path);
        f.clearSent();
        const ParameterImage before = f.image();
        WindowFixture::choose(w.importFiltersEntry);  // onto CH6, selected by its mute button
        QVERIFY(w.filterImportDialog());
        click(w.filterImportDialog()->BT_IMPORT_APPLY);
        QVERIFY(f.image() != before);
        QVERIFY(!f.sent().isEmpty());
        break;
    }
    }
    // Whichever path was taken, all six outputs end muted and the master is lit.
    QVERIFY(f.imagesAgree());
    for (int ch = 0; ch < kChannels; ++ch) {
        QCOMPARE(int(f.image().chMute(ch)), 1);
        QVERIFY(lit(ui.channel[ch].mute));
    }
    QVERIFY(w.MasterMute);
    QVERIFY(lit(ui.BT_MainMute));

    f.clearSent();
    // One press unmutes all six, sending frames in channel order.
    click(ui.BT_MainMute);
    QCOMPARE(f.sent(), (QByteArrayList{muteFrame(0, 0), muteFrame(1, 0), muteFrame(2, 0), muteFrame(3, 0),
                                       muteFrame(4, 0), muteFrame(5, 0)}));
    QVERIFY(!w.MasterMute);
    QVERIFY(!lit(ui.BT_MainMute));
    for (int ch = 0; ch < kChannels; ++ch)
        QVERIFY(!lit(ui.channel[ch].mute));
    QVERIFY(f.imagesAgree());
}

void TstStrip::syncedButtonsToggleTheirOwnState_data()
{
    QTest::addColumn<bool>("phase");  // else mute
    QTest::addColumn<QList<int>>("start");
    QTest::addColumn<QList<int>>("synced");
    QTest::addColumn<int>("ch");
    QTest::addColumn<QList<int>>("expected");
    QTest::addColumn<QByteArrayList>("frames");

    // Each synced button flips its own state instead of copying the clicked one: CH1 goes 0 to 1
    // while CH2 goes 1 to 0. Partners' frames come first, then the clicked channel's.
    QTest::newRow("mute: CH2 muted, CH1 not, click CH1")
        << false << QList<int>{0, 1, 0, 0, 0, 0} << QList<int>{0, 1} << 0 << QList<int>{1, 0, 0, 0, 0, 0}
        << QByteArrayList{muteFrame(1, 0), muteFrame(0, 1)};
    QTest::newRow("phase: CH2 inverted, CH1 not, click CH1")
        << true << QList<int>{0, 1, 0, 0, 0, 0} << QList<int>{0, 1} << 0 << QList<int>{1, 0, 0, 0, 0, 0}
        << QByteArrayList{phaseFrame(1, 0), phaseFrame(0, 1)};
    // Group members' frames go in channel order, skipping the clicked channel, which is sent last.
    QTest::newRow("mute: three synced, click the middle one")
        << false << QList<int>{0, 0, 1, 0, 1, 0} << QList<int>{0, 2, 4} << 2 << QList<int>{1, 0, 0, 0, 0, 0}
        << QByteArrayList{muteFrame(0, 1), muteFrame(4, 0), muteFrame(2, 0)};
    QTest::newRow("phase: three synced, click the last one")
        << true << QList<int>{1, 0, 0, 1, 0, 0} << QList<int>{0, 3, 5} << 5 << QList<int>{0, 0, 0, 0, 0, 1}
        << QByteArrayList{phaseFrame(0, 0), phaseFrame(3, 0), phaseFrame(5, 1)};
    // A click outside every group toggles and sends only that channel.
    QTest::newRow("mute: clicked channel outside the group")
        << false << QList<int>{0, 1, 0, 0, 0, 0} << QList<int>{1, 2} << 4 << QList<int>{0, 1, 0, 0, 1, 0}
        << QByteArrayList{muteFrame(4, 1)};
    QTest::newRow("phase: clicked channel outside the group")
        << true << QList<int>{0, 0, 1, 0, 0, 0} << QList<int>{2, 3} << 1 << QList<int>{0, 1, 1, 0, 0, 0}
        << QByteArrayList{phaseFrame(1, 1)};
}

void TstStrip::syncedButtonsToggleTheirOwnState()
{
    QFETCH(bool, phase);
    QFETCH(QList<int>, start);
    QFETCH(QList<int>, synced);
    QFETCH(int, ch);
    QFETCH(QList<int>, expected);
    QFETCH(QByteArrayList, frames);

    WindowFixture f;
    for (int i = 0; i < kChannels; ++i) {
        if (phase)
            f.device.image().setChPhase(i, static_cast<uint8_t>(start[i]));
        else
            f.device.image().setChMute(i, static_cast<uint8_t>(start[i]));
    }
    QVERIFY(f.goOnline());
    for (int i : synced)
        QTest::mouseClick(f.ui().channel[i].sync, Qt::LeftButton);

    // The phase column picks the phase button; otherwise the mute button is clicked.
    QTest::mouseClick(phase ? f.ui().channel[ch].phase : f.ui().channel[ch].mute, Qt::LeftButton);

    for (int i = 0; i < kChannels; ++i) {
        const MainForm::ChannelWidgets &c = f.ui().channel[i];
        QCOMPARE(int(phase ? f.image().chPhase(i) : f.image().chMute(i)), expected[i]);
        QCOMPARE(lit(phase ? c.phase : c.mute), expected[i] == 1);
        if (phase)
            QCOMPARE(c.phase->text(), expected[i] ? QStringLiteral("反相") : QStringLiteral("正相"));
    }
    QCOMPARE(f.sent(), frames);
    QVERIFY(f.imagesAgree());
    QCOMPARE(int(f.window->selection().currentChannel), ch);
}

void TstStrip::syncButtonSendsNothing()
{
    WindowFixture f;
    QVERIFY(f.goOnline());
    const ParameterImage before = f.image();
    QPushButton *sync = f.ui().channel[2].sync;

    // Toggling sync changes only the session flag and the highlight: no frame, no image change, no
    // selection.
    QTest::mouseClick(sync, Qt::LeftButton);
    QVERIFY(f.window->session().SyncOn[2]);
    QVERIFY(lit(sync));
    QTest::mouseClick(sync, Qt::LeftButton);
    QVERIFY(!f.window->session().SyncOn[2]);
    QVERIFY(!lit(sync));

    QVERIFY(f.sent().isEmpty());
    QVERIFY(f.image() == before);
    QCOMPARE(int(f.window->selection().currentChannel), 0);
}

void TstStrip::offlineEditsChangeImageOnly()
{
    // A wrongly named device stays open but never comes online: nothing may reach it.
    WindowFixture f;
    // A name the window does not accept keeps the link from coming online while the device stays
    // open.
    f.device.setName("OTHER1");
    f.tick();
    QVERIFY(f.device.isOpen());
    QVERIFY(!f.link().online());
    // The traffic from opening is cleared, so any later frame would show up in receivedFrames.
    f.clearSent();
    MainForm &ui = f.ui();

    QTest::mouseClick(ui.channel[0].sync, Qt::LeftButton);
    QTest::mouseClick(ui.channel[1].sync, Qt::LeftButton);
    // CH1 and CH2 are synced, so -10 dB sets both to code 500, and CH2's field follows.
    WindowFixture::enter(ui.channel[0].volume, "-10");
    QTest::mouseClick(ui.channel[1].mute, Qt::LeftButton);
    QTest::mouseClick(ui.channel[3].phase, Qt::LeftButton);
    WindowFixture::enter(ui.Edit_Total, "-20");
    // CH2 was already muted by the click above; the master mute then sets the rest, giving six
    // mutes.
    QTest::mouseClick(ui.BT_MainMute, Qt::LeftButton);
    // A delay of 120 is stored as 120 and shown with the centimetre suffix.
    WindowFixture::enter(ui.channel[4].delay, "120");

    QVERIFY(f.device.receivedFrames().empty());
    QCOMPARE(volumes(f.image()), (QList<int>{500, 500, 600, 600, 600, 600}));
    QCOMPARE(ui.channel[1].volume->text(), QStringLiteral("-10.0dB"));
    QCOMPARE(int(f.image().chPhase(3)), 1);
    QCOMPARE(int(f.image().totalVol()), 400);
    for (int ch = 0; ch < kChannels; ++ch)
        QCOMPARE(int(f.image().chMute(ch)), 1);
    QCOMPARE(int(f.image().chDelay(4)), 120);
    QCOMPARE(ui.channel[4].delay->text(), QStringLiteral("120cm"));
}

QTEST_MAIN(TstStrip)
#include "tst_strip.moc"
