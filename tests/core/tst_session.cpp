/*
 * Tests Session against a SimulatedProcessor with no window. It covers reading the device image
 * back and correcting it, how edits spread to sync-group members and linked partners, the order in
 * which their payloads reach the device, and the single imageChanged announcement per change. It
 * also covers cancelling a block transfer, connect's bounded wait, and DeviceLock keeping a second
 * session off one processor. tickUntilRead drives the link by hand, Online gives a session already
 * read with its frames cleared, and named with Announcements turns signals into sorted text lists.
 * Most tests check both the session's image and the payloads the device received.
 */
#include <QtTest>

#include <QTemporaryDir>

#include "device/protocol.h"
#include "firmware/core/firmwarefile.h"
#include "firmware/core/firmwaretransfer.h"
#include "model/payloads.h"
#include "payloadbytes.h"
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
    // Stops as soon as the read-back is complete. It returns false when n ticks are not enough.
    for (int i = 0; i < n && !s.readBackComplete(); ++i)
        s.link().LinkTick();
    return s.readBackComplete();
}

// The problems a session's link reported.
struct Problems {
    QList<LinkProblem> list;
    explicit Problems(Session &s)
    {
        // The connection captures this, so a Problems object must stay where it was built for as
        // long as the session can emit.
        QObject::connect(&s, &Session::linkProblem, [this](LinkProblem p) { list << p; });
    }
};

// A session online with the simulated processor, its frames cleared.
struct Online {
    // The device is declared before s, so it is built first and exists when the session is built
    // with it.
    SimulatedProcessor device;
    Session s{device};
    explicit Online(const std::function<void(ParameterImage &)> &prepare = {})
    {
        // prepare edits the device's image before the first tick, so the read-back sees those
        // values.
        if (prepare)
            prepare(device.image());
        if (!tickUntilRead(s))
            qFatal("the simulated processor was not read");
        // Clears the read-back's frames, so a test sees only the payloads its own edits cause.
        device.clearReceived();
    }
};

// What an announcement says changed, by name, sorted; a change of everything is one name.
QStringList named(const ImageChanges &c)
{
    // A change of everything ignores every other flag.
    if (c.all)
        return {QStringLiteral("everything")};
    QStringList out;
    const std::pair<bool, const char *> global[] = {{c.masterVolume, "master volume"},
                                                    {c.inputSource, "input source"},
                                                    {c.roles, "roles"},
                                                    {c.noiseGate, "noise gate"},
                                                    {c.matrix, "matrix"}};
    for (const auto &[on, name] : global)
        if (on)
            out << QString::fromLatin1(name);
    // Each per-channel flag array is paired with its label, and names use 1-based channels. The
    // mute flag of index 2 gives "mute 3", and band[2][6] gives "band 3.7".
    const std::pair<const std::array<bool, kChannels> *, const char *> perChannel[] = {
        {&c.volume, "volume"}, {&c.mute, "mute"},          {&c.delay, "delay"},     {&c.phase, "phase"},
        {&c.bypass, "bypass"}, {&c.highPass, "high-pass"}, {&c.lowPass, "low-pass"}};
    for (int ch = 0; ch < kChannels; ++ch) {
        const auto i = static_cast<size_t>(ch);
        for (const auto &[flags, name] : perChannel)
            if ((*flags)[i])
                out << QStringLiteral("%1 %2").arg(QLatin1String(name)).arg(ch + 1);
        for (int band = 0; band < kBands; ++band)
            if (c.band[i][static_cast<size_t>(band)])
                out << QStringLiteral("band %1.%2").arg(ch + 1).arg(band + 1);
    }
    // Sorting makes the list independent of the order the flags are scanned. The expected rows are
    // sorted too.
    out.sort();
    return out;
}

// Every announcement of a session: what changed, and why.
struct Announcements {
    QList<QStringList> changes;
    QList<ChangeReason> reasons;
    explicit Announcements(Session &s)
    {
        // Each signal adds one entry to both lists, so changes[i] and reasons[i] belong to the
        // same announcement.
        QObject::connect(&s, &Session::imageChanged, [this](const ImageChanges &c, ChangeReason why) {
            changes << named(c);
            reasons << why;
        });
    }
};

// Each value is one way an image change arises, and the switch in announcesEveryChangeOnce carries
// it out.
enum class Path {
    BandEdit,
    SyncGroupVolume,
    LinkedPartnersBand,
    MasterMute,
    RoleWithPreset,
    UnchangedValue,
    WheelDelaySentLater,
    OfflineEdit,
    DeviceMasterVolume,
    DeviceInputSource,
    ReadBack,
    Undo,
    Import,
    SceneFile,
};

}  // namespace

// QTest columns of these types need the metatype declarations.
Q_DECLARE_METATYPE(Path)
Q_DECLARE_METATYPE(korv::ChangeReason)

// The session without a window: its read-back, its transfers and the lock that keeps a
// second program off the processor.
class TstSession : public QObject {
    Q_OBJECT

private slots:
    void readBackEndsCorrectedWithoutAView();
    void syncGroupFollowsAndGoesFirst();
    void linkedPartnersFollowUnderTheEditedChannelsMode();
    void bandToggleRemembersTheGainItLeaves();
    void announcesEveryChangeOnce_data();
    void announcesEveryChangeOnce();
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
    // The session is built after the device image is edited, so its first read-back meets the
    // out-of-range values.
    Session s(device);
    const Problems problems(s);
    QVERIFY(!s.readBackComplete());
    QVERIFY(tickUntilRead(s));
    // The gain 250 is limited to 120, the delay 600 is reset to 0, and an untouched band matches
    // the device. No link problem is raised for these corrections.
    QCOMPARE(s.image().eqGain(1, 4), uint16_t(120));
    QCOMPARE(s.image().chDelay(2), uint16_t(0));
    QCOMPARE(s.image().eqGain(0, 0), device.image().eqGain(0, 0));
    QVERIFY(problems.list.isEmpty());

    // Gone half-way through the next read-back: not complete, whatever was read before.
    s.link().TryConnect(true);
    // Reconnecting and one tick start a new read-back, so the earlier complete state no longer
    // counts.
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
    // CH1 and CH3 form the sync group, and CH2 is outside it.
    s.SyncOn[0] = s.SyncOn[2] = true;

    // The step is +50 (400→450), so CH3 goes 300→350. CH3's payload is sent first.
    QVERIFY(s.setChannelVolume(0, 450));
    QVERIFY(!s.setChannelVolume(2, 600));  // CH1 would pass 600
    // A step of −410 would take CH3 from 350 below 0, so the volumes stay and nothing is sent.
    QVERIFY(!s.setChannelVolume(0, 40));   // CH3 would drop below 0
    // The third argument is the members' step. +10 would take CH3 from 495 to 505 and is refused,
    // while −5 moves CH1 10→5 and CH3 495→490.
    QVERIFY(!s.setChannelDelay(0, 20, 10));
    QVERIFY(s.setChannelDelay(0, 5, -5));
    QCOMPARE(s.toggleMute(0), uint8_t(1));   // CH3 was muted: it toggles its own state
    QCOMPARE(s.togglePhase(1), uint8_t(1));  // not synced: alone

    // In each accepted edit the member's payload comes before the edited channel's. The mute
    // toggle sends CH3's 0 before CH1's 1.
    QCOMPARE(o.device.receivedPayloads(),
             payloadBytes({payload::channelVolume(2, 350), payload::channelVolume(0, 450), payload::delay(2, 490),
                           payload::delay(0, 5), payload::channelMute(2, 0), payload::channelMute(0, 1),
                           payload::phase(1, 1)}));
    QCOMPARE(s.image().chVol(1), uint16_t(400));
    // Equal images show that every change the session made reached the device.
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
    // Returns the frames since the previous call and clears them.
    auto sent = [&o] {
        const QByteArrayList frames = o.device.receivedPayloads();
        o.device.clearReceived();
        return frames;
    };
    ChannelLinks &links = s.links();
    // The link is set in both directions. Each channel's mode governs what its own edits carry to
    // the partner.
    links.LinkMatrix[0][1] = links.LinkMatrix[1][0] = true;
    links.LinkMode[0] = linkmode::EqOnly;
    links.LinkMode[1] = linkmode::FiltersOnly;

    // CH1's EqOnly mode copies the band gain to CH2. CH2 is returned as changed, and its payload
    // goes first.
    QCOMPARE(s.setBandGain(0, 5, 150), Session::Channels{1});
    QCOMPARE(img.eqGain(1, 5), uint16_t(150));
    QCOMPARE(sent(), payloadBytes({payload::eqBand(img, 1, 5), payload::eqBand(img, 0, 5)}));

    // EqOnly does not carry filters, so CH2's high-pass type stays 0 and only CH1 is sent.
    QCOMPARE(s.setFilterType(Filter::HighPass, 0, 1), Session::Channels{});
    QCOMPARE(img.hpfType(1), uint8_t(0));
    QCOMPARE(sent(), payloadBytes({payload::highPass(img, 0)}));

    // CH2's FiltersOnly mode does not carry band Q, so CH1 keeps 30.
    QCOMPARE(s.setBandQ(1, 6, 50), Session::Channels{});
    QCOMPARE(img.eqQ(0, 6), uint8_t(30));
    QCOMPARE(sent(), payloadBytes({payload::eqBand(img, 1, 6)}));

    // OwnFirst reverses the order, so CH2's low-pass is sent before its partner's.
    QCOMPARE(s.setFilterFrequency(Filter::LowPass, 1, 5000, Session::Order::OwnFirst), Session::Channels{0});
    QCOMPARE(img.lpfFreq(0), uint16_t(5000));
    QCOMPARE(sent(), payloadBytes({payload::lowPass(img, 1), payload::lowPass(img, 0)}));

    // A slope of std::nullopt turns the low-pass off, as lpfOff(0) becoming 1 shows on the
    // partner, which is sent first again.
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
    // The band at 90 toggles towards 120 and remembers 90, and once set to 120 it toggles back to
    // 90.
    QCOMPARE(s.toggleBandTarget(3, 7), std::optional<uint16_t>(120));
    QCOMPARE(int(s.BandGainMemory[3][7]), 90);
    s.setBandGain(3, 7, 120);
    QCOMPARE(s.toggleBandTarget(3, 7), std::optional<uint16_t>(90));
    // Toggling only computes a target. The one payload comes from setBandGain.
    QVERIFY(o.device.receivedPayloads().size() == 1);
}

void TstSession::announcesEveryChangeOnce_data()
{
    QTest::addColumn<Path>("path");
    QTest::addColumn<QStringList>("changed");  // empty: nothing is announced
    QTest::addColumn<ChangeReason>("reason");

    // named returns sorted lists, so each expected list is sorted before it is stored.
    const auto row = [](const char *name, Path path, QStringList changed, ChangeReason reason) {
        changed.sort();
        QTest::newRow(name) << path << changed << reason;
    };
    row("a band", Path::BandEdit, {"band 3.7"}, ChangeReason::Edit);
    row("a volume and its sync group", Path::SyncGroupVolume, {"volume 1", "volume 4"}, ChangeReason::Edit);
    row("a band and its linked partner", Path::LinkedPartnersBand, {"band 1.6", "band 2.6"}, ChangeReason::Edit);
    // Master mute is announced as a mute on each of the six channels, not as a global change.
    row("master mute", Path::MasterMute, {"mute 1", "mute 2", "mute 3", "mute 4", "mute 5", "mute 6"},
        ChangeReason::Edit);
    // Role code 0 on CH3 brings its crossover preset, so both of CH3's filters change with the
    // roles.
    row("a role and its crossover preset", Path::RoleWithPreset, {"roles", "high-pass 3", "low-pass 3"},
        ChangeReason::Edit);
    row("a volume set to what it was", Path::UnchangedValue, {}, ChangeReason::Edit);
    row("a wheel turn on a delay, sent afterwards", Path::WheelDelaySentLater, {"delay 2"}, ChangeReason::Edit);
    row("an edit offline", Path::OfflineEdit, {"volume 3"}, ChangeReason::Edit);
    row("the processor's own master volume", Path::DeviceMasterVolume, {"master volume"}, ChangeReason::DeviceReport);
    row("the processor's own input source", Path::DeviceInputSource, {"input source"}, ChangeReason::DeviceReport);
    row("a read-back", Path::ReadBack, {"everything"}, ChangeReason::ReadBack);
    row("an undo of a band and a delay", Path::Undo, {"band 1.1", "delay 2"}, ChangeReason::History);
    row("an import of a band and a preamp", Path::Import, {"band 3.1", "volume 3"}, ChangeReason::Import);
    row("a scene file's image", Path::SceneFile, {"matrix", "noise gate"}, ChangeReason::Transfer);
}

// One announcement per change, after it is complete, with the targets of its commands
// (sent or not) and its reason; nothing when the image stayed as it was.
void TstSession::announcesEveryChangeOnce()
{
    QFETCH(Path, path);
    QFETCH(QStringList, changed);
    QFETCH(ChangeReason, reason);

    SimulatedProcessor device;
    Session s(device);
    // The offline case never reads the device, so its edit stays in the session.
    if (path != Path::OfflineEdit)
        QVERIFY(tickUntilRead(s));
    device.clearReceived();
    const Announcements heard(s);
    // target starts as the current image. The undo, import and scene-file cases edit it and hand
    // it over.
    ParameterImage target = s.image();
    switch (path) {
    case Path::BandEdit:
        s.setBandGain(2, 6, 180);
        break;
    case Path::SyncGroupVolume:
        s.SyncOn[0] = s.SyncOn[3] = true;
        QVERIFY(s.setChannelVolume(0, 500));
        break;
    case Path::LinkedPartnersBand:
        s.links().LinkMatrix[0][1] = s.links().LinkMatrix[1][0] = true;
        s.links().LinkMode[0] = linkmode::EqOnly;
        s.setBandFrequency(0, 5, 2000);
        break;
    case Path::MasterMute:
        s.setAllMuted(true);
        break;
    case Path::RoleWithPreset:
        QVERIFY(s.setRole(2, 0));
        break;
    case Path::UnchangedValue:
        QVERIFY(s.setChannelVolume(0, s.image().chVol(0)));
        break;
    case Path::WheelDelaySentLater:
        QVERIFY(s.moveDelay(1, 30, 30));
        // The move announces at once, and sending the delay afterwards must not announce again.
        QCOMPARE(heard.changes.size(), 1);
        s.sendDelay(1);
        break;
    case Path::OfflineEdit:
        QVERIFY(s.setChannelVolume(2, 100));
        QVERIFY(device.receivedPayloads().isEmpty());
        break;
    case Path::DeviceMasterVolume:
        device.turnMasterVolume(300);
        // The device's report is read and parsed by hand instead of by a tick.
        s.link().ReadReply();
        s.link().ParseReply();
        QCOMPARE(s.image().totalVol(), uint16_t(300));
        break;
    case Path::DeviceInputSource:
        device.injectReply(QByteArray::fromHex("010201"));
        s.link().ReadReply();
        s.link().ParseReply();
        QCOMPARE(s.image().inputSource(), uint8_t(1));
        break;
    case Path::ReadBack:
        s.link().TryConnect(true);
        s.link().LinkTick();  // the identity: the image is read again
        QVERIFY(!s.readBackComplete());
        QVERIFY(tickUntilRead(s));
        break;
    case Path::Undo:
        target.setEqGain(0, 0, 150);
        target.setChDelay(1, 40);
        // moveTo without a reason is announced as History.
        s.moveTo(target);
        break;
    case Path::Import:
        target.setEqGain(2, 0, 90);
        target.setChVol(2, 550);
        s.moveTo(target, ChangeReason::Import);
        break;
    case Path::SceneFile:
        target.setMatrix(1, 4, 1);
        target.setNoiseGateLevel(3);
        target.setNoiseGateEn(1);
        s.takeImage(target);
        // takeImage announces with the Transfer reason but sends nothing itself.
        QVERIFY(device.receivedPayloads().isEmpty());  // the transfer takes it to the processor
        break;
    }
    // Either nothing was announced, or exactly one announcement with the expected names and
    // reason.
    QCOMPARE(heard.changes, changed.isEmpty() ? QList<QStringList>() : QList<QStringList>{changed});
    QCOMPARE(heard.reasons, changed.isEmpty() ? QList<ChangeReason>() : QList<ChangeReason>{reason});
}

void TstSession::waitUntilDrivesTheLinkByItsTimer()
{
    SimulatedProcessor device;
    Session s(device);
    // connect drives the link through its timer until online or the time runs out. The schedule's
    // tick count shows the timer did the work.
    QVERIFY(s.connect(5000));
    QVERIFY(!s.linkTimer().isEnabled());  // given back as it was
    QVERIFY(s.linkTimer().schedule().ticksRun() > 24);

    device.setPresent(false);
    Session other(device);
    // Without a processor, connect gives up after its 300 ms instead of waiting forever.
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
    Session s(device);
    // A wait that does nothing keeps the transfer from pausing between frames.
    s.setTransferWait([](int) {});
    QVERIFY(tickUntilRead(s));
    device.clearReceived();
    // The observer runs for each frame the device receives, and it requests a cancel once the
    // count reaches cancelAfter.
    device.setFrameObserver([&](const Report &) {
        if (static_cast<int>(device.receivedFrames().size()) == cancelAfter)
            s.cancelToken().request();
    });
    StoredScenes scenes;
    // Each record is filled with its own scene number, so data landing in the wrong scene shows up
    // below.
    for (int n = 1; n <= kSceneCount; ++n)
        std::fill_n(scenes.record(n), kStoredSceneSize, uint8_t(n));
    const TransferResult r = s.runTransfer([&](BlockTransfer &t) { return writeStoredScenes(t, scenes); });
    QCOMPARE(r.status, TransferResult::Status::Cancelled);
    // The cancel takes effect before another frame is written.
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
    // Two locks on one file stand for two programs.
    DeviceLock lockA(path), lockB(path);
    // Held by pointer so session a can be destroyed halfway through.
    auto a = std::make_unique<Session>(device);
    Session b(device);
    const Problems problemsB(b);
    a->setGate(&lockA);
    b.setGate(&lockB);

    QVERIFY(tickUntilRead(*a));
    QVERIFY(lockA.held());
    device.clearReceived();
    // Recording the open count shows that b never opens the device.
    const int opens = device.openCount();

    b.link().TryConnect(true);
    for (int i = 0; i < 100; ++i)
        b.link().LinkTick();
    QVERIFY(!b.link().online());
    QVERIFY(!lockB.held());
    QVERIFY(device.receivedFrames().empty());
    QCOMPARE(device.openCount(), opens);
    QVERIFY(problemsB.list.isEmpty());
    QVERIFY(a->link().online());

    // Once the first is gone, the second connects.
    a.reset();
    // The lock is released explicitly after its session is gone.
    lockA.release();
    // b's earlier attempts were refused, so it must be asked to connect again.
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
    // Both locks live in this process, so the holder text names this process's id.
    const QString pid = QString::number(QCoreApplication::applicationPid());
    QVERIFY2(second.holderText().contains(QStringLiteral("window (process %1) is connected").arg(pid)),
             qPrintable(second.holderText()));
    first.release();
    QVERIFY(second.acquire());
}

QTEST_GUILESS_MAIN(TstSession)
#include "tst_session.moc"
