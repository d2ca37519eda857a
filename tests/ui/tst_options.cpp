/*
 * A Qt Test suite for the options menu: the noise-gate level entries, the factory reset, the
 * password dialog, the about dialog and dragging the frameless dialogs. Each test builds a
 * WindowFixture, and questions and notices are recorded on f.seam, which also takes preset
 * answers. The dialogs are parentless top-level windows found through openDialog and destroyed by
 * deferred deletion. cleanup flushes those deletions after every test so that a leftover dialog
 * does not make openDialog return null in the next test.
 */
#include <QtTest>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "dialogs/aboutform.h"
#include "dialogs/passworddialog.h"
#include "ui/uifixture.h"

using namespace korv;
using namespace korv::test;

namespace {
// The one open dialog of a kind; dialogs are top-level windows without parent.
template <class Dialog> Dialog *openDialog()
{
    // Hidden dialogs are skipped. If two visible dialogs of the same kind are found, null is
    // returned, so a test that left one open fails its QVERIFY instead of grabbing the wrong
    // dialog.
    Dialog *found = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *d = qobject_cast<Dialog *>(w);
        if (d && d->isVisible()) {
            if (found)
                return nullptr;
            found = d;
        }
    }
    return found;
}

void deleteClosedDialogs()
{
    // Delivers the pending DeferredDelete events now, so that dialogs deleted after closing are
    // destroyed and the QPointers watching them become null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QByteArray passwordOf(const ParameterImage &image)
{
    // The password bytes held in the image at offset::Device_Password, kPasswordSize bytes long.
    return QByteArray(reinterpret_cast<const char *>(image.data() + offset::Device_Password), kPasswordSize);
}

QByteArray bytesOf(const PasswordBytes &p)
{
    return QByteArray(reinterpret_cast<const char *>(p.data()), kPasswordSize);
}
}  // namespace

class TstOptions : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls cleanup after every test function.
    void cleanup() { deleteClosedDialogs(); }

    void noiseGate_data();
    void noiseGate();
    void noiseGateOfflineOnlyChangesTheImage();

    void resetOfflineDoesNothing();
    void resetAnsweredNoSendsNothing();
    void resetReadsTheFactorySettingsBackAtOnce();

    void passwordDialogForm();
    void passwordOfSevenIsRefused();
    void passwordOfEightLettersIsSent();
    void passwordOfflineIsNotReportedAsSet();
    void passwordDialogClosesByItsButton();

    void aboutShowsTheFirmwareVersion_data();
    void aboutShowsTheFirmwareVersion();
    void aboutKeepsItsLanguage();
    void dialogsDragByTheirBackground();
};

void TstOptions::noiseGate_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<QByteArray>("payload");
    // Entry 0 must store level 0 and disable the gate. Every other entry must store its own index
    // as the level with the gate enabled.
    QTest::newRow("关闭") << 0 << hex("05 13 00 00");
    QTest::newRow("1级") << 1 << hex("05 13 01 01");
    QTest::newRow("3级") << 3 << hex("05 13 03 01");
    QTest::newRow("6级") << 6 << hex("05 13 06 01");
}

void TstOptions::noiseGate()
{
    QFETCH(int, entry);
    QFETCH(QByteArray, payload);
    WindowFixture f;
    // The device starts at level 5 and enabled, so after connecting the tick is on entry 5, not on
    // the entry being triggered.
    f.device.image().setNoiseGateLevel(5);  // the tick starts elsewhere
    f.device.image().setNoiseGateEn(1);
    QVERIFY(f.goOnline());
    QVERIFY(f.window->noiseGateEntry[5]->isChecked());

    f.window->noiseGateEntry[entry]->trigger();
    QCOMPARE(f.sent(), QByteArrayList{payload});
    QVERIFY(f.imagesAgree());
    QCOMPARE(int(f.image().noiseGateLevel()), entry);
    QCOMPARE(int(f.image().noiseGateEn()), entry == 0 ? 0 : 1);
    // Afterwards exactly one of the seven entries is checked: the one that was triggered.
    for (int i = 0; i < 7; ++i)
        QCOMPARE(f.window->noiseGateEntry[i]->isChecked(), i == entry);
}

void TstOptions::noiseGateOfflineOnlyChangesTheImage()
{
    WindowFixture f;
    // Offline, the entry still sets the level and enables the gate in the image, but it neither
    // sends nor shows a notice.
    f.window->noiseGateEntry[4]->trigger();
    QCOMPARE(f.image().noiseGateLevel(), uint8_t(4));
    QCOMPARE(f.image().noiseGateEn(), uint8_t(1));
    QVERIFY(f.device.receivedFrames().empty());
    QVERIFY(f.seam.notices.isEmpty());
}

void TstOptions::resetOfflineDoesNothing()
{
    WindowFixture f;
    // Offline, the reset entry asks nothing, shows nothing, sends nothing and leaves ResetPending
    // cleared.
    f.window->resetEntry->trigger();
    QVERIFY(f.seam.questions.isEmpty());
    QVERIFY(f.seam.notices.isEmpty());
    QVERIFY(!f.window->ResetPending);
    QVERIFY(f.device.receivedFrames().empty());
}

void TstOptions::resetAnsweredNoSendsNothing()
{
    WindowFixture f;
    QVERIFY(f.goOnline());
    // The first question is answered no, so after the single question nothing is sent or shown.
    f.seam.answers = {false};
    f.window->resetEntry->trigger();
    QCOMPARE(f.seam.questions, QStringList{"确定要将当前机器复位到出厂模式？"});
    QVERIFY(f.seam.notices.isEmpty());
    QVERIFY(!f.window->ResetPending);
    QVERIFY(f.sent().isEmpty());
}

void TstOptions::resetReadsTheFactorySettingsBackAtOnce()
{
    WindowFixture f;
    // Channel 2's volume and a band gain are set away from their factory values, so the read-back
    // after the reset can show them replaced.
    f.device.image().setChVol(2, 321);
    f.device.image().setEqGain(0, 4, 200);
    QVERIFY(f.goOnline());
    QCOMPARE(f.ui().channel[2].volumeSlider->value(), 321);

    // What the processor sees, and how many messages had been shown when it saw it.
    QList<QPair<QByteArray, int>> seen;
    // The observer records each frame's payload, read from byte 5 with length r[4], together with
    // how many notices had been shown at that moment.
    f.device.setFrameObserver([&](const Report &r) {
        seen << qMakePair(QByteArray(reinterpret_cast<const char *>(r.data()) + 5, r[4]), f.seam.notices.size());
        // This processor reports a high-pass of 24 Hz once it has been reset.
        if (r[5] == kClassRequest && r[6] == req::Identity)
            for (int ch = 0; ch < kChannels; ++ch)
                f.device.image().setHpfFreq(ch, 24);
    });
    f.window->resetEntry->trigger();
    QVERIFY(f.window->ResetPending);
    QCOMPARE(f.seam.notices, QStringList{"复位完成，请耐心等待2秒钟后自动更新UI！"});
    // The reset goes out before the message, the new connection right after it, without a tick between.
    QCOMPARE(seen.size(), 2);
    QCOMPARE(seen[0], qMakePair(hex("05 01 01"), 0));
    QCOMPARE(seen[1], qMakePair(hex("06 16"), 1));

    // The observer is removed before the tick, because it captures seen and the fixture by
    // reference and later frames must not be recorded.
    f.device.setFrameObserver(nullptr);
    f.tick();  // the identity reply: the read-back starts
    QVERIFY(f.link().readingImage());
    QCOMPARE(f.link().connectState(), uint8_t(1));
    QVERIFY(f.goOnline());
    // After the read-back, the window holds volume 600, gain 120 and 20 Hz on every channel, while
    // the device image still holds 24 Hz for channel 0.
    QCOMPARE(f.ui().channel[2].volumeSlider->value(), 600);
    QCOMPARE(f.image().eqGain(0, 4), uint16_t(120));
    for (int ch = 0; ch < kChannels; ++ch)
        QCOMPARE(f.image().hpfFreq(ch), uint16_t(20));
    QCOMPARE(f.ui().Edit_HPF_Freq->text(), QStringLiteral("20"));
    QCOMPARE(f.device.image().hpfFreq(0), uint16_t(24));
}

void TstOptions::passwordDialogForm()
{
    WindowFixture f;
    f.window->Option_Sub7_Fun();  // the dialog stays Chinese
    f.window->Option_Sub8_Fun();
    Password *d = openDialog<Password>();
    QVERIFY(d);
    // The password dialog is parentless, non-modal and frameless, 487 by 300, with an 8-character
    // field.
    QVERIFY(!d->parent());
    QVERIFY(!d->isModal());
    QVERIFY(d->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(d->size(), QSize(487, 300));
    QCOMPARE(d->windowTitle(), QStringLiteral("Dialog"));
    QCOMPARE(d->label_17->text(), QStringLiteral("请输入新密码:"));
    QCOMPARE(d->label_18->text(), QStringLiteral("提示：请输入8位密码，然后按回车进行设定。"));
    QCOMPARE(d->Edit_Password->geometry(), QRect(176, 98, 103, 27));
    QCOMPARE(d->Edit_Password->maxLength(), 8);
    QCOMPARE(d->BT_CLOSE->geometry(), QRect(454, 4, 27, 27));

    // What is typed is never on screen.
    QTest::keyClicks(d->Edit_Password, QStringLiteral("secret12"));
    QCOMPARE(d->Edit_Password->text(), QStringLiteral("secret12"));
    // The field holds the typed text, but the text it displays must not contain it.
    QVERIFY(!d->Edit_Password->displayText().contains(QStringLiteral("secret")));
    d->close();
}

void TstOptions::passwordOfSevenIsRefused()
{
    WindowFixture f;
    QVERIFY(f.goOnline());
    f.window->Option_Sub8_Fun();
    QPointer<Password> d = openDialog<Password>();
    QVERIFY(d);
    // Seven characters and Return: one refusal notice, nothing sent, PasswordEntry left all zero,
    // and the dialog closed and deleted.
    QTest::keyClicks(d->Edit_Password, QStringLiteral("1234567"));
    QTest::keyClick(d->Edit_Password, Qt::Key_Return);
    QCOMPARE(f.seam.notices, QStringList{"密码设定错误！"});
    QVERIFY(f.sent().isEmpty());
    QCOMPARE(bytesOf(f.window->PasswordEntry), QByteArray(kPasswordSize, '\0'));
    QVERIFY(!d || !d->isVisible());
    deleteClosedDialogs();
    QVERIFY(!d);

    f.window->Option_Sub8_Fun();
    Password *again = openDialog<Password>();
    QVERIFY(again);
    // Reopening creates a new dialog, so the field starts empty.
    QVERIFY(again->Edit_Password->text().isEmpty());
    again->close();
}

void TstOptions::passwordOfEightLettersIsSent()
{
    WindowFixture f;
    QVERIFY(f.goOnline());
    f.window->Option_Sub7_Fun();
    f.window->Option_Sub8_Fun();
    QPointer<Password> d = openDialog<Password>();
    QVERIFY(d);
    QTest::keyClicks(d->Edit_Password, QStringLiteral("abcdefgh"));
    QTest::keyClick(d->Edit_Password, Qt::Key_Return);
    // A single frame is sent, and both PasswordEntry and the device image end up holding the eight
    // typed characters.
    QCOMPARE(f.sent(), QByteArrayList{hex("05 c0 bb 61 62 63 64 65 66 67 68")});
    // Option_Sub7_Fun was called first, and the success notice comes out in English.
    QCOMPARE(f.seam.notices, QStringList{"Password set success"});
    QCOMPARE(bytesOf(f.window->PasswordEntry), QByteArray("abcdefgh"));
    QCOMPARE(passwordOf(f.device.image()), QByteArray("abcdefgh"));
    QVERIFY(!d || !d->isVisible());
}

void TstOptions::passwordOfflineIsNotReportedAsSet()
{
    WindowFixture f;
    f.window->Option_Sub8_Fun();
    QPointer<Password> d = openDialog<Password>();
    QVERIFY(d);
    QTest::keyClicks(d->Edit_Password, QStringLiteral("abcdefgh"));
    QTest::keyClick(d->Edit_Password, Qt::Key_Return);
    // Offline, the only result is this notice: no frame reaches the device, PasswordEntry stays
    // all zero and the dialog closes.
    QCOMPARE(f.seam.notices, QStringList{"请先联机！"});
    QVERIFY(f.device.receivedFrames().empty());
    QCOMPARE(bytesOf(f.window->PasswordEntry), QByteArray(kPasswordSize, '\0'));
    QVERIFY(!d || !d->isVisible());
}

void TstOptions::passwordDialogClosesByItsButton()
{
    WindowFixture f;
    QVERIFY(f.goOnline());
    f.window->Option_Sub8_Fun();
    QPointer<Password> d = openDialog<Password>();
    QVERIFY(d);
    // Text is in the field, but closing by BT_CLOSE sends nothing, shows no notice and deletes the
    // dialog.
    d->Edit_Password->setText(QStringLiteral("abcdefgh"));
    QTest::mouseClick(d->BT_CLOSE, Qt::LeftButton);
    deleteClosedDialogs();
    QVERIFY(!d);
    QVERIFY(f.sent().isEmpty());
    QVERIFY(f.seam.notices.isEmpty());
}

void TstOptions::aboutShowsTheFirmwareVersion_data()
{
    QTest::addColumn<bool>("connect");
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("shown");
    // Before connecting, the dialog shows "0" even though the device image holds 99, so the
    // version shown comes only from a connection.
    QTest::newRow("before connecting") << false << 99 << "0";
    QTest::newRow("12") << true << 12 << "12";
    QTest::newRow("255") << true << 255 << "255";
}

void TstOptions::aboutShowsTheFirmwareVersion()
{
    QFETCH(bool, connect);
    QFETCH(int, version);
    QFETCH(QString, shown);
    WindowFixture f;
    // The version byte is written straight into the device's image at offset::Version.
    f.device.image().data()[offset::Version] = uint8_t(version);
    if (connect)
        QVERIFY(f.goOnline());
    f.window->aboutEntry->trigger();
    QPointer<AboutForm> d = openDialog<AboutForm>();
    QVERIFY(d);
    QCOMPARE(d->label_8->text(), shown);
    QVERIFY(!d->parent());
    QVERIFY(d->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(d->size(), QSize(523, 314));
    QCOMPARE(d->label_7->text(), QStringLiteral("TALVAN CAR DSP UI"));
    QTest::mouseClick(d->BT_EXIT, Qt::LeftButton);
    deleteClosedDialogs();
    QVERIFY(!d);
}

void TstOptions::aboutKeepsItsLanguage()
{
    WindowFixture f;
    f.window->Option_Sub2_Fun();
    QPointer<AboutForm> chinese = openDialog<AboutForm>();
    QVERIFY(chinese);
    // Switching the language while the first about dialog is open must leave its texts unchanged.
    f.window->Option_Sub7_Fun();
    QCOMPARE(chinese->label_2->text(), QStringLiteral("关于 TALVAN DSP"));
    QCOMPARE(chinese->label_4->text(), QStringLiteral("应用程序版本 Korvelonia 1.1"));
    QCOMPARE(chinese->label_5->text(), QStringLiteral("© TALVAN，许可证 GPL-3.0-or-later"));
    QCOMPARE(chinese->label_6->text(), QStringLiteral("机器固件版本："));
    QCOMPARE(chinese->BT_EXIT->text(), QStringLiteral("确定"));
    QCOMPARE(chinese->windowTitle(), QStringLiteral("关于"));
    // Hiding the dialog instead of closing it keeps it alive while openDialog, which skips hidden
    // dialogs, finds only the new one.
    chinese->hide();  // still alive, out of the way

    f.window->Option_Sub2_Fun();
    QPointer<AboutForm> english = openDialog<AboutForm>();
    QVERIFY(english);
    QCOMPARE(english->label_2->text(), QStringLiteral("About TALVAN DSP"));
    QCOMPARE(english->label_4->text(), QStringLiteral("Application Korvelonia 1.1"));
    QCOMPARE(english->label_5->text(), QStringLiteral("© TALVAN, licence GPL-3.0-or-later"));
    QCOMPARE(english->label_6->text(), QStringLiteral("Firmware Version:"));
    QCOMPARE(english->BT_EXIT->text(), QStringLiteral("OK"));
    QCOMPARE(english->label_7->text(), QStringLiteral("TALVAN CAR DSP UI"));
    QTest::mouseClick(english->BT_CLOSE, Qt::LeftButton);
    // Both dialogs are gone only after the deferred deletions run.
    chinese->close();
    deleteClosedDialogs();
    QVERIFY(!english);
    QVERIFY(!chinese);
}

void TstOptions::dialogsDragByTheirBackground()
{
    WindowFixture f;
    f.window->Option_Sub2_Fun();
    f.window->Option_Sub8_Fun();
    // Both dialogs are open together; openDialog finds the single visible one of each kind.
    for (QDialog *d : std::initializer_list<QDialog *>{openDialog<AboutForm>(), openDialog<Password>()}) {
        QVERIFY(d);
        d->move(200, 150);
        // Waits until the window is exposed, so that the move has taken effect and mapToGlobal
        // gives real screen positions.
        QVERIFY(QTest::qWaitForWindowExposed(d));
        const QPoint start = d->pos();
        const QPoint local(300, 260);  // below every widget of both dialogs
        QMouseEvent press(QEvent::MouseButtonPress, local, d->mapToGlobal(local), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(d, &press);
        const QPoint to = local + QPoint(-40, 25);
        QMouseEvent move(QEvent::MouseMove, to, d->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(d, &move);
        // With the left button held, the dialog moves by exactly the pointer's offset from the
        // press point.
        QCOMPARE(d->pos(), start + QPoint(-40, 25));
        // Moving without the button held leaves it where it is.
        QMouseEvent hover(QEvent::MouseMove, local, d->mapToGlobal(local), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(d, &hover);
        QCOMPARE(d->pos(), start + QPoint(-40, 25));
        d->close();
    }
}

QTEST_MAIN(TstOptions)
#include "tst_options.moc"
