/*
 * Qt Test cases for the firmware upgrade, run on the real window against the simulated processor
 * of TransferFixture. A new fixture is built for each test in init(). Its transfer wait is
 * replaced by a hook that advances the fake clock f->now and counts the calls, so streaming and
 * timeouts run without real sleeping. The tests check the frames sent (05 b0, a frame index, and
 * ffff for the last frame), the firmware the processor stores, the notices in the current
 * Language, and the link state afterwards. Failure paths stop the processor's answers through a
 * frame observer or unplug the device, and each test then settles the link so that it reconnects.
 */
#include <QtTest>

#include <QAction>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "device/transfer.h"
#include "firmware/core/firmwarefile.h"
#include "tests/testfiles.h"
#include "ui/transferfixture.h"

using namespace korv;
using namespace korv::test;

namespace {

// Three signature bytes, then a byte pattern that depends only on the position, cut to size. The
// output is the same on every run, and a size under 3 cuts the signature too.
QByteArray firmwareOf(int size, const char *signature = "MVO")
{
    QByteArray fw(signature);
    for (int i = 3; i < size; ++i)
        fw.append(static_cast<char>(i * 3 + 2));
    return fw.left(size);
}

// The exact English notice shown after a successful upgrade; it is compared character for
// character.
const QString kSuccess = QStringLiteral("Upgrade success，please wait update(5s)!");

}  // namespace

// The firmware upgrade on the real window with the simulated processor: the
// frames it streams, what the processor installs, and the link afterwards.
class TstFirmwareUpgrade : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void offlineAsksToConnect();
    void upgradeStreamsTheFileAndProcessorIsFoundAgain();
    void refusedFileSendsNothing_data();
    void refusedFileSendsNothing();
    void cancelledDialogDoesNothing();
    void controlsAndCloseAreInertDuringUpgrade();
    void silentForGoodEndsInFailure_data();
    void silentForGoodEndsInFailure();
    void silentWhileErasingIsWaitedFor();
    void unplugAtRandomFrameFailsAndReconnects();

private:
    // Rebuilt in init() and destroyed in cleanup(), so no link, device or clock state carries over
    // from one test to the next.
    std::unique_ptr<TransferFixture> f;
    int waits = 0;
};

void TstFirmwareUpgrade::init()
{
    f = std::make_unique<TransferFixture>();
    waits = 0;
    // Instead of sleeping, each transfer wait moves the fixture's clock forward by the requested
    // time and is counted.
    f->window->setTransferWait([this](int ms) {
        ++waits;
        f->now += ms;
    });
    // With restart time 0, the processor is back at once after an upgrade, unless a test sets a
    // longer time.
    f->device.setRestartTime(0);
    // Language 1 gives the English notices; cleanup() sets it back to 0 because it is global
    // state.
    Language = 1;
}

void TstFirmwareUpgrade::cleanup()
{
    Language = 0;
    f.reset();
}

void TstFirmwareUpgrade::offlineAsksToConnect()
{
    // Offline, the upgrade stops before the file choice: no caption is recorded and nothing is
    // sent.
    f->files.paths = {f->path("x")};
    f->window->upgradeEntry->trigger();
    QCOMPARE(f->seam.notices, QStringList{QStringLiteral("Please connect machine！")});
    QVERIFY(f->files.captions.isEmpty());
    QVERIFY(f->sent().isEmpty());
}

void TstFirmwareUpgrade::upgradeStreamsTheFileAndProcessorIsFoundAgain()
{
    QVERIFY(f->goOnline());
    // 3 × 32 + 5 = 101 bytes need four 32-byte frames: indices 0, 1 and 2, then the last one,
    // marked ffff.
    const QByteArray file = firmwareOf(3 * 32 + 5);
    QVERIFY(writeFile(f->path("new.Quorvix"), file));
    f->files.paths = {f->path("new.Quorvix")};
    // A restart of 60 s keeps the processor away, so the test can watch the window while it is
    // still installing.
    f->device.setRestartTime(60000);
    f->window->upgradeEntry->trigger();
    QCOMPARE(f->files.captions, QStringList{QStringLiteral("加载机器升级固件")});
    QCOMPARE(f->files.filters, QStringList{QStringLiteral("升级固件(*.Quorvix)")});
    QCOMPARE(f->seam.notices, QStringList{kSuccess});
    QByteArrayList heads;
    for (const QByteArray &frame : f->sent())
        heads << frame.left(4).toHex();
    QCOMPARE(heads, (QByteArrayList{"05b00000", "05b00001", "05b00002", "05b0ffff"}));
    // The stored firmware is the file padded with 0xFF up to whole frames: 128 - 101 = 27 padding
    // bytes.
    QCOMPARE(f->device.firmware(), file + QByteArray(4 * 32 - file.size(), '\xFF'));
    QVERIFY(f->ui().TickBar->isHidden());
    QVERIFY(!f->link().online());
    QCOMPARE(f->link().connectState(), uint8_t(0));
    QCOMPARE(waits, 3);  // after each acknowledged frame, none after the final one

    // One tick after the upgrade, the connect button already reads OFF.
    f->tick();
    QCOMPARE(f->ui().BT_CONNECT->text(), QStringLiteral("OFF"));
    f->now += 1000;
    f->tick(2);
    QVERIFY(!f->link().online());  // still installing
    // Once the restart finishes, settle() reconnects, and the read-back image must match the
    // processor's.
    f->device.finishRestart();
    QVERIFY(f->settle());
    QVERIFY(f->imagesAgree());
}

void TstFirmwareUpgrade::refusedFileSendsNothing_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("chinese");
    // Each row gives the English and the Chinese notice, because the test refuses the file once in
    // each language.
    QTest::newRow("lower-case signature") << firmwareOf(64, "mvo") << "Firmware not match！"
                                          << "升级固件不匹配！";
    QTest::newRow("two bytes") << QByteArray("MV") << "Firmware not match！"
                               << "升级固件不匹配！";
    // One byte over kFirmwareMaxSize, with a valid signature, so the size alone is refused.
    QTest::newRow("over 1 MiB") << firmwareOf(kFirmwareMaxSize + 1) << "Firmware error！"
                                << "升级固件读取不正确！";
}

void TstFirmwareUpgrade::refusedFileSendsNothing()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, message);
    QFETCH(QString, chinese);
    QVERIFY(f->goOnline());
    QVERIFY(writeFile(f->path("fw.Quorvix"), file));
    // Two paths are queued because the file choice opens twice, once per language.
    f->files.paths = {f->path("fw.Quorvix"), f->path("fw.Quorvix")};
    f->window->Option_Sub5_Fun();
    Language = 0;
    f->window->Option_Sub5_Fun();
    QCOMPARE(f->seam.notices, (QStringList{message, chinese}));
    QVERIFY(f->sent().isEmpty());
    // A refused file leaves the link online and the window's firmware buffer empty.
    QVERIFY(f->link().online());
    QCOMPARE(f->window->firmware.size(), 0u);
}

void TstFirmwareUpgrade::cancelledDialogDoesNothing()
{
    QVERIFY(f->goOnline());
    // No path is queued, so the file choice, opened once, yields no file and nothing else happens.
    f->window->Option_Sub5_Fun();
    QCOMPARE(f->files.captions.size(), 1);
    QVERIFY(f->seam.notices.isEmpty());
    QVERIFY(f->sent().isEmpty());
    QVERIFY(f->link().online());
}

void TstFirmwareUpgrade::controlsAndCloseAreInertDuringUpgrade()
{
    QVERIFY(f->goOnline());
    QVERIFY(writeFile(f->path("fw.Quorvix"), firmwareOf(20 * 32)));
    f->files.paths = {f->path("fw.Quorvix")};
    bool closeInert = false;
    bool minimiseLeft = false;
    // The file takes 20 frames. On the fifth wait, mid-transfer, the hook records which controls
    // are disabled, then tries to close the window, mute a channel, start a second upgrade and
    // send keep-alives.
    f->window->setTransferWait([&](int) {
        if (++waits == 5) {
            closeInert = !f->ui().BT_CLOSE->isEnabled() && !f->ui().BT_OPTION->isEnabled() &&
                         !f->ui().channel[3].volumeSlider->isEnabled();
            minimiseLeft = f->ui().BT_MIN->isEnabled();
            QTest::mouseClick(f->ui().BT_CLOSE, Qt::LeftButton);
            f->window->on_BT_Mute_clicked(2);
            f->window->Option_Sub5_Fun();
            f->link().keepAliveIn(1);
            f->tick(5);
        }
    });
    f->window->Option_Sub5_Fun();
    QVERIFY(closeInert);
    QVERIFY(minimiseLeft);
    QCOMPARE(f->seam.notices, QStringList{kSuccess});
    const QByteArrayList frames = f->sent();
    // Exactly 20 frames, all upgrade frames, show that nothing tried during the transfer sent
    // anything.
    QCOMPARE(frames.size(), 20);
    for (const QByteArray &frame : frames)
        QVERIFY2(frame.startsWith(QByteArray::fromHex("05b0")), frame.toHex().constData());
    QVERIFY(f->ui().BT_CLOSE->isEnabled());
    QVERIFY(f->ui().channel[3].volumeSlider->isEnabled());
}

void TstFirmwareUpgrade::silentForGoodEndsInFailure_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("message");
    // The message names the frame that was never acknowledged (5) and the frame count of the file
    // (10).
    QTest::newRow("English") << 1
                             << "Upgrade failed at frame 5 of 10. Unplug the machine and plug it in again, then start "
                                "the upgrade again";
    QTest::newRow("Chinese") << 0 << "固件升级失败：第5帧（共10帧）没有完成。请拔下机器的USB线再重新插上，然后重新开始升级";
}

// A processor that stops answering for good: frame 5 is sent again for the whole
// bound, then the upgrade stops with a message that says what to do next.
void TstFirmwareUpgrade::silentForGoodEndsInFailure()
{
    QFETCH(int, language);
    QFETCH(QString, message);
    Language = language;
    QVERIFY(f->goOnline());
    QVERIFY(writeFile(f->path("fw.Quorvix"), firmwareOf(10 * 32)));
    f->files.paths = {f->path("fw.Quorvix")};
    int frames = 0;
    qint64 silentAt = -1;
    // The observer counts every frame received. On the fifth one (index 4) the processor stops
    // answering for good, and the clock time is noted.
    f->device.setFrameObserver([&](const Report &) {
        if (frames++ == 4) {
            f->device.stayQuietFor(-1);
            silentAt = f->now;
        }
    });
    f->window->Option_Sub5_Fun();
    QCOMPARE(f->seam.notices, QStringList{message});
    // The window gives up no sooner than kAnswerTimeoutMs after the processor went quiet.
    QVERIFY(f->now - silentAt >= BlockTransfer::kAnswerTimeoutMs);
    QVERIFY(frames - 4 > 1000);  // 5 ms apart for 10 s
    // All frames from the fifth on are the same frame resent: as many copies of the last frame as
    // frames received after the first four.
    QCOMPARE(f->sent().count(f->sent().last()), frames - 4);
    QCOMPARE(f->sent().last().left(4), QByteArray::fromHex("05b00004"));
    QCOMPARE(f->device.firmwareUpgrades(), 0);
    QVERIFY(!f->link().online());
    QVERIFY(f->ui().TickBar->isHidden());
    QVERIFY(f->ui().BT_CLOSE->isEnabled());
    // The observer and the silence are removed so that settle() can reconnect before the fixture
    // is destroyed.
    f->device.setFrameObserver({});
    f->device.stayQuietFor(0);
    QVERIFY(f->settle());
}

// A processor that pauses 3 s to erase its flash halfway through is waited for: the
// bar stays on screen, never below 1 nor going back, and the upgrade finishes.
void TstFirmwareUpgrade::silentWhileErasingIsWaitedFor()
{
    QVERIFY(f->goOnline());
    const QByteArray file = firmwareOf(200 * 32);
    QVERIFY(writeFile(f->path("fw.Quorvix"), file));
    f->files.paths = {f->path("fw.Quorvix")};
    int frames = 0;
    // After the 101st frame, the processor is quiet for 3000 ms of fake clock and then answers
    // again.
    f->device.setFrameObserver([&](const Report &) {
        if (frames++ == 100)
            f->device.stayQuietFor(3000);
    });
    QList<int> shownWhileQuiet;
    int lowest = 100;
    int previous = 0;
    bool wentBack = false;
    // Each wait samples the progress bar: its lowest value, whether it ever went back, and, while
    // the processor is quiet, -1 if the bar is hidden or else its value.
    f->window->setTransferWait([&](int ms) {
        f->now += ms;
        const int value = f->ui().TickBar->value();
        lowest = std::min(lowest, value);
        wentBack = wentBack || value < previous;
        previous = value;
        if (f->device.isQuiet())
            shownWhileQuiet << (f->ui().TickBar->isHidden() ? -1 : value);
    });
    f->window->Option_Sub5_Fun();
    QCOMPARE(f->seam.notices, QStringList{kSuccess});
    QCOMPARE(f->device.firmwareUpgrades(), 1);
    QCOMPARE(f->device.firmware(), file);
    QVERIFY(shownWhileQuiet.size() > 500);  // 5 ms apart for 3 s
    QVERIFY(!shownWhileQuiet.contains(-1));
    // The bar starts at 1, not 0, and never drops below it.
    QCOMPARE(lowest, 1);
    QVERIFY(!wentBack);
    f->device.finishRestart();
    QVERIFY(f->settle());
    QVERIFY(f->imagesAgree());
}

void TstFirmwareUpgrade::unplugAtRandomFrameFailsAndReconnects()
{
    const int frameCount = 40;
    QVERIFY(writeFile(f->path("fw.Quorvix"), firmwareOf(frameCount * 32)));
    // A fixed seed gives the same 20 unplug points on every run, so a failure can be repeated.
    QRandomGenerator random(81);
    for (int trial = 0; trial < 20; ++trial) {
        QVERIFY(f->settle());
        f->clearSent();
        f->seam.notices.clear();
        f->files.paths = {f->path("fw.Quorvix")};
        // bounded(1, frameCount) picks 1 to 39, so the device is never unplugged before the first
        // frame or after the last.
        const int at = random.bounded(1, frameCount);
        f->device.unplugAfter(at);
        f->window->Option_Sub5_Fun();
        const QString where = QStringLiteral("trial %1, unplugged after frame %2").arg(trial).arg(at);
        QVERIFY2(f->seam.notices.size() == 1 && f->seam.notices[0].startsWith(QLatin1String("Upgrade failed")),
                 qPrintable(where));
        QCOMPARE(f->device.firmwareUpgrades(), 0);
        QVERIFY(!f->link().online());
        QVERIFY(f->ui().BT_CLOSE->isEnabled());
        // Plugs the device back in; the settle() at the top of the next trial reconnects, and the
        // first trial also gets online only through that settle().
        f->device.setPresent(true);
    }
    QVERIFY(f->settle());
}

QTEST_MAIN(TstFirmwareUpgrade)
#include "tst_firmwareupgrade.moc"
