#include <QtTest>

#include "fakes/fakewatch.h"
#include "ui/uifixture.h"

using namespace korv;
using namespace korv::test;

namespace {

bool readBack(const DeviceLink &link)
{
    return link.readBackComplete();
}

}  // namespace

// The window's own timer on a real event loop: it connects by itself, then sleeps.
// Counts of ticks are bounded from above only, so a slow machine cannot fail them.
class TstLinkTimer : public QObject {
    Q_OBJECT
private slots:
    void init() { Language = 0; }
    void connectsByItselfThenWakesOnlyForKeepAlives();
    void offlineSleepsAndLooksOncePerSecond();
    void deviceChangeMakesTheNextTickDue();
};

void TstLinkTimer::connectsByItselfThenWakesOnlyForKeepAlives()
{
    SimulatedProcessor device;
    AnsweringSeam seam;
    Veltrano window(device, seam);
    const LinkScheduler &schedule = window.linkTimer().schedule();
    QTRY_VERIFY_WITH_TIMEOUT(readBack(window.link()), 10000);
    QVERIFY(window.image() == device.image());

    QTest::qWait(50);  // the read-back's last reply is parsed
    device.clearReceived();
    const int ticks = schedule.ticksRun();
    QElapsedTimer waited;
    waited.start();
    QTest::qWait(1500);
    // A keep-alive 800 ms after the last request, then every 400 ms, and nothing else,
    // where a tick every 2 ms would have run 750 times.
    const QByteArrayList sent = device.receivedPayloads();
    QVERIFY(!sent.isEmpty());
    QCOMPARE(sent.count(hex("0600")), sent.size());
    const int keepAlives = int(waited.elapsed() / 400) + 1;
    QVERIFY2(schedule.ticksRun() - ticks <= keepAlives,
             qPrintable(QStringLiteral("%1 ticks in %2 ms").arg(schedule.ticksRun() - ticks).arg(waited.elapsed())));
    QVERIFY(schedule.ticksSkipped() > 500);
}

void TstLinkTimer::offlineSleepsAndLooksOncePerSecond()
{
    SimulatedProcessor device;
    device.setPresent(false);
    AnsweringSeam seam;
    Veltrano window(device, seam);
    const LinkScheduler &schedule = window.linkTimer().schedule();
    QTRY_COMPARE_WITH_TIMEOUT(window.link().enumerations(), 1, 5000);
    QElapsedTimer waited;
    waited.start();
    QTest::qWait(1500);
    // One look a second and nothing in between.
    const int looks = int(waited.elapsed() / 1000) + 2;
    QVERIFY2(schedule.ticksRun() <= looks, qPrintable(QString::number(schedule.ticksRun())));
    QCOMPARE(window.link().enumerations(), schedule.ticksRun());

    // Plugged in without a report from the system: found by the next look.
    device.setPresent(true);
    QTRY_VERIFY_WITH_TIMEOUT(readBack(window.link()), 10000);
    QVERIFY(seam.notices.isEmpty());
}

void TstLinkTimer::deviceChangeMakesTheNextTickDue()
{
    SimulatedProcessor device;
    device.setPresent(false);
    AnsweringSeam seam;
    FakeWatch watch;
    Veltrano window(device, seam);
    window.setDeviceWatch(&watch);
    const LinkScheduler &schedule = window.linkTimer().schedule();
    QTRY_COMPARE_WITH_TIMEOUT(window.link().enumerations(), 1, 5000);
    QVERIFY(schedule.nextTickDue() - window.link().now() > 2);  // asleep until the next look

    device.setPresent(true);
    watch.report();
    QVERIFY(schedule.nextTickDue() - window.link().now() <= 2);
    QTRY_VERIFY_WITH_TIMEOUT(readBack(window.link()), 10000);
}

QTEST_MAIN(TstLinkTimer)
#include "tst_linktimer.moc"
