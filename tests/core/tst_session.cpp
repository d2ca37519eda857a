#include <QtTest>

#include <QTemporaryDir>

#include "device/protocol.h"
#include "firmware/core/firmwarefile.h"
#include "firmware/core/firmwaretransfer.h"
#include "model/payloads.h"
#include "payloadbytes.h"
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

// A session online with the simulated processor, its frames cleared.
struct Online {
    SimulatedProcessor device;
    AnsweringSeam seam;
    Session s{device, seam};
    explicit Online(const std::function<void(ParameterImage &)> &prepare = {})
    {
        if (prepare)
            prepare(device.image());
        if (!tickUntilRead(s))
            qFatal("the simulated processor was not read");
        device.clearReceived();
    }
};

}  // namespace

// The session without a window: its read-back, its transfers and the lock that keeps a
// second program off the processor.
class TstSession : public QObject {
    Q_OBJECT

private slots:
    void readBackEndsCorrectedWithoutAView();
    void syncGroupFollowsAndGoesFirst();
    void linkedPartnersFollowUnderTheEditedChannelsMode();
    void bandToggleRemembersTheGainItLeaves();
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

// The sync group's members move with the edited channel and are sent before it; a step that
// would take a member out of range changes and sends nothing.
void TstSession::syncGroupFollowsAndGoesFirst()
{
    Online o([](ParameterImage &img) {
        img.setChVol(0, 400);
        img.setChVol(1, 400);
        img.setChVol(2, 300);
        img.setChMute(2, 1);
        img.setChDelay(0, 10);
        img.setChDelay(2, 495);
    });
    Session &s = o.s;
    s.SyncOn[0] = s.SyncOn[2] = true;

    QVERIFY(s.setChannelVolume(0, 450));
    QVERIFY(!s.setChannelVolume(2, 600));  // CH1 would pass 600
    QVERIFY(!s.setChannelVolume(0, 40));   // CH3 would drop below 0
    QVERIFY(!s.setChannelDelay(0, 20, 10));
    QVERIFY(s.setChannelDelay(0, 5, -5));
    QCOMPARE(s.toggleMute(0), uint8_t(1));   // CH3 was muted: it toggles its own state
    QCOMPARE(s.togglePhase(1), uint8_t(1));  // not synced: alone

    QCOMPARE(o.device.receivedPayloads(),
             payloadBytes({payload::channelVolume(2, 350), payload::channelVolume(0, 450), payload::delay(2, 490),
                           payload::delay(0, 5), payload::channelMute(2, 0), payload::channelMute(0, 1),
                           payload::phase(1, 1)}));
    QCOMPARE(s.image().chVol(1), uint16_t(400));
    QVERIFY(o.device.image() == s.image());
}

// A linked partner receives a band or a filter only when the edited channel's own mode
// copies it, and is sent first; a dragged crossover sends its own channel first.
void TstSession::linkedPartnersFollowUnderTheEditedChannelsMode()
{
    Online o([](ParameterImage &img) {
        for (int ch : {0, 1}) {
            img.setHpfType(ch, 0);
            img.setLpfOff(ch, 0);
            img.setEqQ(ch, 6, 30);
        }
    });
    Session &s = o.s;
    const ParameterImage &img = s.image();
    auto sent = [&o] {
        const QByteArrayList frames = o.device.receivedPayloads();
        o.device.clearReceived();
        return frames;
    };
    ChannelLinks &links = s.links();
    links.LinkMatrix[0][1] = links.LinkMatrix[1][0] = true;
    links.LinkMode[0] = linkmode::EqOnly;
    links.LinkMode[1] = linkmode::FiltersOnly;

    QCOMPARE(s.setBandGain(0, 5, 150), Session::Channels{1});
    QCOMPARE(img.eqGain(1, 5), uint16_t(150));
    QCOMPARE(sent(), payloadBytes({payload::eqBand(img, 1, 5), payload::eqBand(img, 0, 5)}));

    QCOMPARE(s.setFilterType(Filter::HighPass, 0, 1), Session::Channels{});
    QCOMPARE(img.hpfType(1), uint8_t(0));
    QCOMPARE(sent(), payloadBytes({payload::highPass(img, 0)}));

    QCOMPARE(s.setBandQ(1, 6, 50), Session::Channels{});
    QCOMPARE(img.eqQ(0, 6), uint8_t(30));
    QCOMPARE(sent(), payloadBytes({payload::eqBand(img, 1, 6)}));

    QCOMPARE(s.setFilterFrequency(Filter::LowPass, 1, 5000, Session::Order::OwnFirst), Session::Channels{0});
    QCOMPARE(img.lpfFreq(0), uint16_t(5000));
    QCOMPARE(sent(), payloadBytes({payload::lowPass(img, 1), payload::lowPass(img, 0)}));

    QCOMPARE(s.setFilterSlope(Filter::LowPass, 1, std::nullopt), Session::Channels{0});
    QCOMPARE(img.lpfOff(0), uint8_t(1));
    QCOMPARE(sent(), payloadBytes({payload::lowPass(img, 0), payload::lowPass(img, 1)}));
    QVERIFY(o.device.image() == s.image());
}

void TstSession::bandToggleRemembersTheGainItLeaves()
{
    Online o([](ParameterImage &img) { img.setEqGain(3, 7, 90); });
    Session &s = o.s;
    QCOMPARE(s.toggleBandTarget(3, 6), std::optional<uint16_t>());  // 0 dB with 0 dB remembered
    QCOMPARE(s.toggleBandTarget(3, 7), std::optional<uint16_t>(120));
    QCOMPARE(int(s.BandGainMemory[3][7]), 90);
    s.setBandGain(3, 7, 120);
    QCOMPARE(s.toggleBandTarget(3, 7), std::optional<uint16_t>(90));
    QVERIFY(o.device.receivedPayloads().size() == 1);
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
