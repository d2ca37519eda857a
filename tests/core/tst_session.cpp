#include <QtTest>

#include <QTemporaryDir>

#include "device/protocol.h"
#include "firmware/core/firmwarefile.h"
#include "firmware/core/firmwaretransfer.h"
#include "model/payloads.h"
#include "fakes/answeringseam.h"
#include "scenes/core/scenefile.h"
#include "scenes/core/scenetransfer.h"
#include "session/devicelock.h"
#include "session/session.h"
#include "sim/simulatedprocessor.h"

using namespace korv;
using namespace korv::test;

namespace {

// Ticks a session's link by hand until its read-back is complete, at most n ticks.
bool tickUntilRead(Session &s, int n = 200)
{
    for (int i = 0; i < n && !s.readBackComplete(); ++i)
        s.link().LinkTick();
    return s.readBackComplete();
}

}  // namespace

// The session without a window: its read-back, its transfers and the lock that keeps a
// second program off the processor.
class TstSession : public QObject {
    Q_OBJECT

private slots:
    void readBackEndsCorrectedWithoutAView();
    void waitUntilDrivesTheLinkByItsTimer();
    void cancelStopsATransferBetweenFrames_data();
    void cancelStopsATransferBetweenFrames();
    void secondLinkOnOneProcessorSendsNothingWhileTheFirstHoldsTheLock();
    void lockHolderIsNamed();
};

void TstSession::readBackEndsCorrectedWithoutAView()
{
    SimulatedProcessor device;
    device.image().setEqGain(1, 4, 250);  // above +12 dB: the window cannot show it
    device.image().setChDelay(2, 600);
    AnsweringSeam seam;
    Session s(device, seam);
    QVERIFY(!s.readBackComplete());
    QVERIFY(tickUntilRead(s));
    QCOMPARE(s.image().eqGain(1, 4), uint16_t(120));
    QCOMPARE(s.image().chDelay(2), uint16_t(0));
    QCOMPARE(s.image().eqGain(0, 0), device.image().eqGain(0, 0));
    QVERIFY(seam.notices.isEmpty());

    // Gone half-way through the next read-back: not complete, whatever was read before.
    s.link().TryConnect(true);
    s.link().LinkTick();
    QVERIFY(!s.readBackComplete());
    device.setPresent(false);
    for (int i = 0; i < 100; ++i)
        s.link().LinkTick();
    QVERIFY(!s.readBackComplete());
}

void TstSession::waitUntilDrivesTheLinkByItsTimer()
{
    SimulatedProcessor device;
    AnsweringSeam seam;
    Session s(device, seam);
    QVERIFY(s.connect(5000));
    QVERIFY(!s.linkTimer().isEnabled());  // given back as it was
    QVERIFY(s.linkTimer().schedule().ticksRun() > 24);

    device.setPresent(false);
    Session other(device, seam);
    QVERIFY(!other.connect(300));  // bounded: no processor, no hang
}

void TstSession::cancelStopsATransferBetweenFrames_data()
{
    QTest::addColumn<int>("cancelAfter");  // frames written before Ctrl+C
    QTest::newRow("first frame") << 1;
    QTest::newRow("mid-stream") << 40;
}

void TstSession::cancelStopsATransferBetweenFrames()
{
    QFETCH(int, cancelAfter);
    SimulatedProcessor device;
    AnsweringSeam seam;
    Session s(device, seam);
    s.setTransferWait([](int) {});
    QVERIFY(tickUntilRead(s));
    device.clearReceived();
    device.setFrameObserver([&](const Report &) {
        if (static_cast<int>(device.receivedFrames().size()) == cancelAfter)
            s.cancelToken().request();
    });
    StoredScenes scenes;
    for (int n = 1; n <= kSceneCount; ++n)
        std::fill_n(scenes.record(n), kStoredSceneSize, uint8_t(n));
    const TransferResult r = s.runTransfer([&](BlockTransfer &t) { return writeStoredScenes(t, scenes); });
    QCOMPARE(r.status, TransferResult::Status::Cancelled);
    QCOMPARE(static_cast<int>(device.receivedFrames().size()), cancelAfter);
    QVERIFY(!s.link().transferActive());
    QVERIFY(s.link().online());  // the link stays: only the transfer stopped

    // The token is fresh for the next transfer.
    device.setFrameObserver({});
    const TransferResult again = s.runTransfer([&](BlockTransfer &t) { return writeStoredScenes(t, scenes); });
    QVERIFY(again.done());
    for (int n = 1; n <= kSceneCount; ++n)
        QCOMPARE(device.sceneData(n), QByteArray(kStoredSceneSize, char(n)));
}

void TstSession::secondLinkOnOneProcessorSendsNothingWhileTheFirstHoldsTheLock()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("processor.lock"));
    SimulatedProcessor device;
    AnsweringSeam seamA, seamB;
    DeviceLock lockA(path), lockB(path);
    auto a = std::make_unique<Session>(device, seamA);
    Session b(device, seamB);
    a->setGate(&lockA);
    b.setGate(&lockB);

    QVERIFY(tickUntilRead(*a));
    QVERIFY(lockA.held());
    device.clearReceived();
    const int opens = device.openCount();

    b.link().TryConnect(true);
    for (int i = 0; i < 100; ++i)
        b.link().LinkTick();
    QVERIFY(!b.link().online());
    QVERIFY(!lockB.held());
    QVERIFY(device.receivedFrames().empty());
    QCOMPARE(device.openCount(), opens);
    QVERIFY(seamB.notices.isEmpty());
    QVERIFY(a->link().online());

    // Once the first is gone, the second connects.
    a.reset();
    lockA.release();
    b.link().TryConnect(true);
    QVERIFY(tickUntilRead(b));
    QVERIFY(lockB.held());
}

void TstSession::lockHolderIsNamed()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("processor.lock"));
    DeviceLock first(path), second(path);
    QVERIFY(first.acquire());
    QVERIFY(!second.acquire());
    const QString pid = QString::number(QCoreApplication::applicationPid());
    QVERIFY2(second.holderText().contains(QStringLiteral("window (process %1) is connected").arg(pid)),
             qPrintable(second.holderText()));
    first.release();
    QVERIFY(second.acquire());
}

QTEST_GUILESS_MAIN(TstSession)
#include "tst_session.moc"
