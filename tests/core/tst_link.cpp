/*
 * Drives a DeviceLink against a SimulatedProcessor, one hand-made tick at a time, with a fake
 * clock and a fake device watch. RecordingView stands in for the user interface and records every
 * label, tick bar, apply, report and problem the link produces. init() rebuilds the device, image,
 * scene table, view, watch and link before each test function, so no state carries between tests.
 * Tests either run whole ticks through tick() and runFor(), or push one reply into the device and
 * call ReadReply() then ParseReply() to test parsing alone. They then compare the payloads the
 * device received, the link's state and the image contents.
 */
#include <QtTest>

#include <memory>

#include "device/devicewatch.h"
#include "device/link.h"
#include "model/parameterimage.h"
#include "model/selection.h"
#include "model/texts.h"
#include "session/devicelock.h"
#include "sim/simulatedprocessor.h"
#include "fakes/fakewatch.h"
#include "fakes/linkprobe.h"

using namespace korv;
using korv::test::FakeWatch;

namespace {

// Records every call the link makes on its view. onApply and whileProblemShown let a test run link
// code from inside applyImage() or reportProblem(), the way a modal message box would.
struct RecordingView : LinkView {
    // Every connect label in call order, so a test can check both the last one and whether true
    // ever appeared.
    QList<bool> labels;
    int tickBar = -1;  // -1 hidden
    int applied = 0;
    // Counts only InputSource reports; other DeviceReport values are ignored.
    int inputShown = 0;
    std::function<void()> onApply;
    QList<LinkProblem> problems;
    std::function<void()> whileProblemShown;  // the event loop inside the message box
    void showConnectLabel(bool connected) override { labels << connected; }
    void showTickBar(int value) override { tickBar = value; }
    void hideTickBar() override { tickBar = -1; }
    void applyImage() override
    {
        ++applied;
        if (onApply)
            onApply();
    }
    void deviceReported(DeviceReport what) override
    {
        if (what == DeviceReport::InputSource)
            ++inputShown;
    }
    void reportProblem(LinkProblem problem) override
    {
        problems << problem;
        // The problem is already recorded when the nested code runs, so that code sees it in
        // problems.
        if (whileProblemShown)
            whileProblemShown();
    }
};

// The real lock file, watched: whether it existed right after any attempt to take it.
struct WatchedLock : DeviceGate {
    explicit WatchedLock(const QString &path) : lock(path), path(path) {}
    // attempts counts every call, including ones where the lock is not taken.
    bool acquire() override
    {
        ++attempts;
        const bool taken = lock.acquire();
        // Sticky: it stays true after release() has removed the file, so the test can check
        // afterwards whether the file ever appeared.
        fileSeen = fileSeen || QFile::exists(path);
        return taken;
    }
    void release() override { lock.release(); }
    DeviceLock lock;
    QString path;
    int attempts = 0;
    bool fileSeen = false;
};

}  // namespace

class TstLink : public QObject {
    Q_OBJECT

private slots:
    void init();

    void frameGuards_data();
    void frameGuards();
    void noHandleWritesNothingButUsesSequence();
    void sequenceWrapsAndIsKeptAcrossReconnection();

    void nameCheck_data();
    void nameCheck();
    void readBackTakes48TicksAndNames18();
    void readBackYieldsDeviceImage();
    void missingBlockAnswerIsRequestedAgain();
    void lastBlockCompletesEvenWithEarlierMissing();
    void damagedReplyChangesNothing_data();
    void damagedReplyChangesNothing();
    void damagedBlockReplyIsRequestedAgain_data();
    void damagedBlockReplyIsRequestedAgain();
    void inputSourceReportOutOfRangeStoresZero();
    void sceneNames_data();
    void sceneNames();
    void keepAliveAfter400TicksThenEvery200();
    void failedWriteReportsOnceAndReconnects();
    void wrongNameDoesNotPileUpMessages();
    void applyingImageSendsNothing();

    void absentDeviceIsLookedForOncePerSecond();
    void absentDeviceTakesNoLock();
    void deviceChangeIsLookedForAtOnce();
    void noEnumerationWhileOnline();
    void forcedReconnectWithoutDeviceGoesOffline();

    void shortIdentityIsRefused_data();
    void shortIdentityIsRefused();
    void refusedWritesAreReportedOncePerDevice();
    void forcedReconnectToWrongNameShowsOffline();
    void emptyPayloadSendsNothing();
    void unansweredBlockEndsTheLinkAndReadsAgain();

private:
    // Only calls LinkTick(); the clock stays where it is, so anything timed needs now advanced
    // separately.
    void tick(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            link->LinkTick();
    }
    // Ticks every 2 ms of a clock that moves with them.
    void runFor(int ms)
    {
        // runFor(10000) gives 5000 ticks and moves the clock 10000 ms; an odd ms rounds up, so
        // runFor(3) gives two ticks and 4 ms.
        for (int t = 0; t < ms; t += 2) {
            now += 2;
            tick();
        }
    }
    // The device is pulled out, seen gone, plugged in again and reported by the system.
    void replug()
    {
        dev->setPresent(false);
        // A full second passes, so the once-per-second look runs and finds the device gone.
        now += 1000;
        tick();
        dev->setPresent(true);
        // A pending report from the watch makes the next tick look for the device at once.
        watch.pending = true;
        tick();
    }
    void connectFully()
    {
        // One tick for the identity exchange, two per image block for 24 blocks, and two per scene
        // name for 9 names: 1 + 48 + 18 = 67.
        tick(1 + 48 + 18);
        QVERIFY(link->online());
        QCOMPARE(link->connectState(), uint8_t(2));
        QVERIFY(!link->readingSceneNames());
    }
    QByteArrayList sent() const { return dev->receivedPayloads(); }

    // Held by pointer so init() can replace it; the link keeps a reference to it.
    std::unique_ptr<SimulatedProcessor> dev;
    ParameterImage image;
    SceneTable scenes;
    RecordingView view;
    FakeWatch watch;
    // Read by the clock lambda set in init(), so changing this is the only way time passes for the
    // link.
    qint64 now = 0;
    // Declared last, so it is destroyed before the device, image, scenes, view and watch it uses.
    std::unique_ptr<DeviceLink> link;
};

void TstLink::init()
{
    Language = 0;
    // The link is created below, after the new device, so it is bound to this test's device.
    dev = std::make_unique<SimulatedProcessor>();
    image = ParameterImage();
    scenes = SceneTable();
    // Assigning a fresh view also clears onApply and whileProblemShown left by an earlier test.
    view = RecordingView();
    watch = FakeWatch();
    now = 0;
    link = std::make_unique<DeviceLink>(*dev, image, scenes);
    link->setView(&view);
    link->setDeviceWatch(&watch);
    // The lambda captures this and returns the fixture's now on each call.
    link->setClock([this] { return now; });
}

void TstLink::frameGuards_data()
{
    QTest::addColumn<bool>("readingImage");
    QTest::addColumn<bool>("applyingImage");
    QTest::addColumn<bool>("setGoesOut");
    QTest::addColumn<bool>("requestGoesOut");
    // Set commands are held back while the image is being read or applied. Requests are held back
    // only while it is being applied.
    QTest::newRow("free") << false << false << true << true;
    QTest::newRow("reading image") << true << false << false << true;
    QTest::newRow("applying image") << false << true << false << false;
}

void TstLink::frameGuards()
{
    QFETCH(bool, readingImage);
    QFETCH(bool, applyingImage);
    // Opened directly, so frames can be written without the link connecting first.
    QVERIFY(dev->open(kVendorId, kProductId));
    LinkProbe::setReadingImage(*link, readingImage);
    link->setApplyingImage(applyingImage);

    const uint8_t set[] = {0x05, 0x0D, 0x58, 0x02};
    const uint8_t request[] = {0x06, 0x00};
    // Even a held-back frame resets the idle countdown from 7 to 400 in every row.
    // emptyPayloadSendsNothing shows that an empty payload leaves it alone.
    link->keepAliveIn(7);
    link->SendCommand(set, sizeof set);
    QCOMPARE(link->idleCountdown(), uint16_t(400));
    link->keepAliveIn(7);
    link->SendCommand(request, sizeof request);
    QCOMPARE(link->idleCountdown(), uint16_t(400));

    QByteArrayList expected;
    QFETCH(bool, setGoesOut);
    if (setGoesOut)
        expected << QByteArray::fromHex("050d5802");
    QFETCH(bool, requestGoesOut);
    if (requestGoesOut)
        expected << QByteArray::fromHex("0600");
    QCOMPARE(sent(), expected);
    QVERIFY(view.problems.isEmpty());
}

void TstLink::noHandleWritesNothingButUsesSequence()
{
    const uint8_t set[] = {0x05, 0x04, 0x00, 0x58, 0x02};
    // With no device open, both sends write nothing and report no problem, but each one still uses
    // a sequence number, taking txSeq from 0 to 2.
    link->SendCommand(set, sizeof set);
    link->SendCommand(set, sizeof set);
    QVERIFY(dev->receivedFrames().empty());
    QVERIFY(view.problems.isEmpty());
    QCOMPARE(link->txSeq(), uint8_t(2));
}

void TstLink::sequenceWrapsAndIsKeptAcrossReconnection()
{
    QVERIFY(dev->open(kVendorId, kProductId));
    const uint8_t request[] = {0x06, 0x00};
    for (int i = 0; i < 256; ++i)
        link->SendCommand(request, sizeof request);
    // Byte 3 of a frame holds the sequence number. The 256th frame carries 255, and the 8-bit
    // counter then wraps to 0.
    QCOMPARE(int(dev->receivedFrames()[255][3]), 255);
    QCOMPARE(link->txSeq(), uint8_t(0));
    link->TryConnect(true);  // the identity request carries on from 0, not from a reset counter
    QCOMPARE(int(dev->receivedFrames().back()[3]), 0);
    QCOMPARE(link->txSeq(), uint8_t(1));
}

void TstLink::nameCheck_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("exact") << QByteArray("MKV3.7") << true;
    // The length is passed because the embedded zero would otherwise end the string after the
    // name.
    QTest::newRow("then 0x00") << QByteArray("MKV3.7\0abc", 10) << true;
    // Split into two literals because a hex escape takes every following hex digit; "\xFFabc"
    // would be read as a single escape.
    QTest::newRow("then 0xFF") << QByteArray("MKV3.7\xFF"
                                             "abc")
                               << true;
    QTest::newRow("longer") << QByteArray("MKV3.71") << false;
    QTest::newRow("different") << QByteArray("MKV3.8") << false;
    QTest::newRow("shorter") << QByteArray("MKV3.") << false;
}

void TstLink::nameCheck()
{
    QFETCH(QByteArray, name);
    QFETCH(bool, accepted);
    dev->setName(name);
    tick();
    // The first tick sends the identity request and handles its reply on the same tick.
    QCOMPARE(sent().value(0), QByteArray::fromHex("0616"));
    QCOMPARE(link->online(), accepted);
    QCOMPARE(link->readingImage(), accepted);
    QCOMPARE(link->connectState(), uint8_t(accepted ? 1 : 0));
    QCOMPARE(view.tickBar, accepted ? 1 : -1);
    // A refused name is reported once as WrongDevice. An accepted one starts the image read with
    // the tick bar at 1.
    QCOMPARE(view.problems, accepted ? QList<LinkProblem>() : QList<LinkProblem>{LinkProblem::WrongDevice});
    // The identity reply's password lands in the image, where the rest of the program reads it.
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(image.data() + offset::Device_Password), kPasswordSize),
             QByteArray(SimulatedProcessor::kDefaultPassword));
}

void TstLink::readBackTakes48TicksAndNames18()
{
    tick();
    QVERIFY(link->online());
    // Each block takes two ticks, a request and then a read, so 47 ticks leave the reply to the
    // last block unread.
    tick(47);
    QCOMPARE(link->connectState(), uint8_t(1));
    QCOMPARE(view.tickBar, 23);
    tick();
    QCOMPARE(link->connectState(), uint8_t(2));
    QCOMPARE(view.applied, 1);
    QCOMPARE(view.tickBar, -1);
    QCOMPARE(view.labels, QList<bool>{true});
    // The 48th tick applies the image once, hides the bar, shows the connected label and starts
    // reading scene names.
    QVERIFY(link->readingSceneNames());
    tick(17);
    QVERIFY(link->readingSceneNames() || link->awaitingReply());
    tick();
    QVERIFY(!link->readingSceneNames());
    QVERIFY(!link->awaitingReply());

    QByteArrayList expected{QByteArray::fromHex("0616")};
    for (int k = 0; k < 24; ++k)
        expected << QByteArray::fromHex("06aa") + char(k);
    for (int n = 1; n <= 9; ++n)
        expected << QByteArray::fromHex("0610") + char(n);
    QCOMPARE(sent(), expected);
}

void TstLink::readBackYieldsDeviceImage()
{
    for (int i = 16; i < kImageSize; ++i)
        dev->image().data()[i] = static_cast<uint8_t>(i * 13 + 5);
    connectFully();
    QVERIFY(image == dev->image());
}

void TstLink::missingBlockAnswerIsRequestedAgain()
{
    tick(1 + 10);  // identity, then blocks 0..4 and the request for block 5
    // The next request, the one for block 5, gets no answer.
    dev->leaveUnanswered(1);
    tick(1 + 1 + 1);  // the unanswered request, the empty read, the request again
    QCOMPARE(sent().count(QByteArray::fromHex("06aa05")), 2);
    // Enough ticks to finish the remaining blocks; the connect state shows the image was applied,
    // and the comparison shows the repeated block filled its hole.
    tick(48);
    QCOMPARE(link->connectState(), uint8_t(2));
    QVERIFY(image == dev->image());
}

void TstLink::lastBlockCompletesEvenWithEarlierMissing()
{
    tick();  // online, reading the image
    image.data()[100] = 0x5A;
    QByteArray block23 = QByteArray::fromHex("01aa17") + QByteArray(kBlockSize, char(0x33));
    // Only the reply for the last block (index 23) arrives, right after the identity exchange,
    // with no earlier block read.
    dev->injectReply(block23);
    link->ReadReply();
    link->ParseReply();
    // The last block alone completes the read. Its bytes land at 23 * kBlockSize, and byte 100,
    // set before, keeps its value because no other block arrived.
    QCOMPARE(link->connectState(), uint8_t(2));
    QCOMPARE(view.applied, 1);
    QCOMPARE(int(image.data()[100]), 0x5A);
    QCOMPARE(int(image.data()[23 * kBlockSize]), 0x33);
    QVERIFY(link->readingSceneNames());
}

void TstLink::damagedReplyChangesNothing_data()
{
    QTest::addColumn<int>("fault");
    QTest::newRow("checksum") << int(ReplyFault::BadChecksum);
    QTest::newRow("end marker") << int(ReplyFault::MissingEndMarker);
}

void TstLink::damagedReplyChangesNothing()
{
    QFETCH(int, fault);
    // First a damaged identity reply: the link stays offline in state 0.
    dev->corruptReplies(1, ReplyFault(fault));
    tick();
    QVERIFY(!link->online());
    QCOMPARE(link->connectState(), uint8_t(0));

    // The clock moves a full second so the next tick looks for the device again and connects.
    now += 1000;  // the next look for the device
    connectFully();
    const ParameterImage before = image;
    dev->injectReply(QByteArray::fromHex("01aa00") + QByteArray(kBlockSize, char(0x77)));
    // A damaged block reply after connecting leaves the whole image untouched.
    dev->corruptReplies(1, ReplyFault(fault));
    link->ReadReply();
    link->ParseReply();
    QVERIFY(image == before);
}

void TstLink::damagedBlockReplyIsRequestedAgain_data()
{
    QTest::addColumn<int>("block");
    QTest::addColumn<int>("fault");
    // The first, a middle and the last block, each with both kinds of damage.
    for (const int block : {0, 5, 23}) {
        QTest::addRow("block %d, checksum", block) << block << int(ReplyFault::BadChecksum);
        QTest::addRow("block %d, end marker", block) << block << int(ReplyFault::MissingEndMarker);
    }
}

// A damaged reply does not count as its block: without this the block stays a hole in
// the image, and for the last block the image is never applied while edits go out.
void TstLink::damagedBlockReplyIsRequestedAgain()
{
    QFETCH(int, block);
    QFETCH(int, fault);
    // Gives 64 bytes, 20 apart, distinct values, so the final comparison fails if a block holding
    // one of them is never read.
    for (int i = 0; i < 64; ++i)
        dev->image().data()[i * 20 + 7] = uint8_t(0x40 + i);
    tick();  // online, reading the image
    // Ticks until the link is at the chosen block with no request outstanding; the 200-tick cap
    // keeps a stuck link from hanging the test.
    for (int i = 0; i < 200 && (link->imageBlockIndex() < block || link->awaitingReply()); ++i)
        tick();
    QCOMPARE(int(link->imageBlockIndex()), block);
    QVERIFY(!link->awaitingReply());
    // Damages the next reply, which is the one for this block.
    dev->corruptReplies(1, ReplyFault(fault));
    for (int i = 0; i < 200 && (link->connectState() != 2 || link->readingSceneNames()); ++i)
        tick();
    QVERIFY(link->online());
    QCOMPARE(link->connectState(), uint8_t(2));
    QCOMPARE(view.applied, 1);
    QVERIFY(image == dev->image());
    const QByteArray request = QByteArray::fromHex("06aa") + char(block);
    // The block is requested once, answered damaged, and then requested again.
    QCOMPARE(sent().count(request), 2);
}

void TstLink::inputSourceReportOutOfRangeStoresZero()
{
    image.setInputSource(2);
    QVERIFY(dev->open(kVendorId, kProductId));
    // The reported value 7 is refused, and 0 replaces the stored 2. The view is still told once.
    dev->injectReply(QByteArray::fromHex("010207"));
    link->ReadReply();
    link->ParseReply();
    QCOMPARE(image.inputSource(), uint8_t(0));
    QCOMPARE(view.inputShown, 1);
}

void TstLink::sceneNames_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<bool>("valid");
    const QByteArray sixteen("Abcdefghijklmnop");
    // A name is kept only when its first byte is a letter, A to Z or a to z. The neighbours '@'
    // and '{', a digit, a space and an empty name are refused, and the slot then gets "Mode4"
    // padded to 16 bytes.
    QTest::newRow("letter, 16 bytes") << sixteen << sixteen << true;
    QTest::newRow("letter, short") << QByteArray("Live", 4) << QByteArray("Live").leftJustified(16, '\0') << true;
    QTest::newRow("digit") << QByteArray("1stScene") << QByteArray("Mode4").leftJustified(16, '\0') << false;
    QTest::newRow("space") << QByteArray(" Club") << QByteArray("Mode4").leftJustified(16, '\0') << false;
    QTest::newRow("empty") << QByteArray() << QByteArray("Mode4").leftJustified(16, '\0') << false;
    QTest::newRow("z, the last accepted") << QByteArray("zone") << QByteArray("zone").leftJustified(16, '\0') << true;
    QTest::newRow("{, after z") << QByteArray("{zone") << QByteArray("Mode4").leftJustified(16, '\0') << false;
    QTest::newRow("@, before A") << QByteArray("@home") << QByteArray("Mode4").leftJustified(16, '\0') << false;
}

void TstLink::sceneNames()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, stored);
    QFETCH(bool, valid);
    // The slot is cleared first, so what is compared comes from parsing the reply.
    scenes.names[3].fill(0);
    QVERIFY(dev->open(kVendorId, kProductId));
    // Scene number 4 in the reply fills slot 3. The name is padded or cut to exactly 16 bytes.
    dev->injectReply(QByteArray::fromHex("011004") + name.leftJustified(16, '\0', true));
    link->ReadReply();
    link->ParseReply();
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(scenes.names[3].data()), 16), stored);
    QCOMPARE(scenes.valid[3], valid);
}

void TstLink::keepAliveAfter400TicksThenEvery200()
{
    connectFully();
    // Cleared so the counts below start from the set command.
    dev->clearReceived();
    const uint8_t set[] = {0x05, 0x0D, 0x58, 0x02};
    link->SendCommand(set, sizeof set);
    tick(399);
    QCOMPARE(sent().size(), 1);
    tick();
    // The keep-alive request goes out on the 400th idle tick, then every 200 ticks after that.
    QCOMPARE(sent().last(), QByteArray::fromHex("0600"));
    tick(199);
    QCOMPARE(sent().size(), 2);
    tick();
    QCOMPARE(sent().size(), 3);
    QCOMPARE(sent().last(), QByteArray::fromHex("0600"));
}

void TstLink::failedWriteReportsOnceAndReconnects()
{
    connectFully();
    view.labels.clear();
    // The next write fails as if the device had been pulled out.
    dev->unplugAfter(0);
    // This runs while the failure is being shown. Its ticks and its second send add no second
    // problem.
    view.whileProblemShown = [this] {
        // Ticks keep running inside the box; the device is gone, so nothing else is shown.
        tick(3);
        const uint8_t set[] = {0x05, 0x0D, 0x58, 0x02};
        link->SendCommand(set, sizeof set);
    };
    const uint8_t set[] = {0x05, 0x0D, 0x58, 0x02};
    link->SendCommand(set, sizeof set);
    QCOMPARE(view.problems, QList<LinkProblem>{LinkProblem::WriteFailed});
    QVERIFY(!link->online());
    // Cleared so later problems do not re-enter this code.
    view.whileProblemShown = nullptr;

    tick();
    QVERIFY(!view.labels.isEmpty());
    QVERIFY(!view.labels.contains(true));
    dev->setPresent(true);
    watch.pending = true;
    // 1 + 48 ticks are enough to reach state 2; the scene names are not needed for it.
    tick(1 + 48);
    QCOMPARE(link->connectState(), uint8_t(2));
    QCOMPARE(view.labels.last(), true);
    QCOMPARE(view.problems.size(), 1);
}

void TstLink::wrongNameDoesNotPileUpMessages()
{
    dev->setName("OTHER1");
    // 4 s of ticks with a change report every 200 ms; the wrong device is still reported only
    // once.
    for (int i = 0; i < 2000; ++i) {
        now += 2;
        if (i % 100 == 0)
            watch.pending = true;  // other USB traffic keeps the system reporting changes
        tick();
    }
    QCOMPARE(view.problems.size(), 1);
    QVERIFY(!link->online());

    // Once the wrong device has gone, a newly plugged one is checked and reported afresh.
    replug();
    QCOMPARE(view.problems.size(), 2);
}

void TstLink::applyingImageSendsNothing()
{
    // Sends a set command from inside applyImage(); as in frameGuards, it must not go out while
    // the image is applied.
    view.onApply = [this] {
        const uint8_t set[] = {0x05, 0x04, 0x00, 0x00, 0x00};
        link->SendCommand(set, sizeof set);
    };
    connectFully();
    QVERIFY(!sent().contains(QByteArray::fromHex("0504000000")));
    QVERIFY(!link->applyingImage());
}

void TstLink::absentDeviceIsLookedForOncePerSecond()
{
    dev->setPresent(false);
    runFor(10000);
    // 10 s give 10 or 11 looks, depending on whether a look also happens at time 0. Each look
    // checks presence exactly once.
    QVERIFY(link->enumerations() >= 10);
    QVERIFY(link->enumerations() <= 11);
    QCOMPARE(dev->presenceChecks(), link->enumerations());
    QCOMPARE(dev->openAttempts(), 0);  // nothing to open
}

// Idle offline the link only looks: no lock file is written, synced and removed each second.
void TstLink::absentDeviceTakesNoLock()
{
    // A fresh directory, so a file at the lock path can only come from this test's lock.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    WatchedLock gate(dir.filePath(QStringLiteral("processor.lock")));
    link->setGate(&gate);
    dev->setPresent(false);
    runFor(5000);
    QVERIFY(link->enumerations() >= 5);
    QCOMPARE(gate.attempts, 0);
    QVERIFY(!gate.fileSeen);
    QCOMPARE(dev->openAttempts(), 0);

    // Plugged in and reported: the lock is taken once, then the device is opened and read.
    dev->setPresent(true);
    watch.pending = true;
    runFor(200);
    QVERIFY(link->online());
    QCOMPARE(gate.attempts, 1);
    QVERIFY(gate.fileSeen);
    QVERIFY(gate.lock.held());

    // Pulled out: the next look finds nothing and gives the lock back.
    dev->setPresent(false);
    // Forces the next tick to look again instead of waiting up to a second.
    link->reconnectIn(1);
    tick();
    QVERIFY(!link->online());
    QVERIFY(!gate.lock.held());
    QVERIFY(!QFile::exists(gate.path));
}

void TstLink::deviceChangeIsLookedForAtOnce()
{
    dev->setPresent(false);
    tick();
    const int before = link->enumerations();
    // Ten milliseconds after a look, with no report, no new look happens.
    now += 10;
    tick();
    QCOMPARE(link->enumerations(), before);
    dev->setPresent(true);
    watch.pending = true;
    now += 2;
    // The report triggers a look at once, adding exactly one enumeration.
    tick();  // plugged in: opened on the first tick after the system reports it
    QCOMPARE(link->enumerations(), before + 1);
    QVERIFY(link->online());
}

void TstLink::noEnumerationWhileOnline()
{
    connectFully();
    const int before = link->enumerations();
    // Six seconds of ticks with a change report pending on each one, and still no enumeration
    // while online.
    for (int i = 0; i < 3000; ++i) {
        now += 2;
        watch.pending = true;
        tick();
    }
    QCOMPARE(link->enumerations(), before);
}

void TstLink::forcedReconnectWithoutDeviceGoesOffline()
{
    connectFully();
    dev->setPresent(false);
    link->reconnectIn(2);
    tick(2);
    QVERIFY(!link->online());
    QCOMPARE(view.labels.last(), false);
    // A device that is simply absent is not reported as a problem.
    QVERIFY(view.problems.isEmpty());
}

void TstLink::shortIdentityIsRefused_data()
{
    QTest::addColumn<int>("passwordBytes");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("name only") << 0 << false;
    QTest::newRow("one password byte short") << 7 << false;
    QTest::newRow("complete") << 8 << true;
    QTest::newRow("longer") << 12 << true;
}

void TstLink::shortIdentityIsRefused()
{
    QFETCH(int, passwordBytes);
    QFETCH(bool, accepted);
    image.data()[offset::Device_Password] = 0x55;
    QVERIFY(dev->open(kVendorId, kProductId));
    // Identity reply: the name padded to kIdentityNameSize, then the first passwordBytes bytes of
    // the password.
    dev->injectReply(QByteArray::fromHex("0116") + QByteArray("MKV3.7").leftJustified(kIdentityNameSize, '\0') +
                     QByteArray("87654321abcd").left(passwordBytes));
    link->ReadReply();
    link->ParseReply();
    QCOMPARE(link->online(), accepted);
    QCOMPARE(link->connectState(), uint8_t(accepted ? 1 : 0));
    // A refused reply leaves the image's password byte at 0x55. An accepted one writes '8', the
    // first password byte. A short reply is not shown as a problem either way.
    QCOMPARE(image.data()[offset::Device_Password], uint8_t(accepted ? '8' : 0x55));
    QVERIFY(view.problems.isEmpty());
}

void TstLink::refusedWritesAreReportedOncePerDevice()
{
    dev->refuseWrites(true);
    // 14 s of looks, with each open failing on its write, give one WriteFailed for the device, not
    // one per look.
    runFor(14000);
    QVERIFY(link->enumerations() >= 14);
    QCOMPARE(view.problems, QList<LinkProblem>{LinkProblem::WriteFailed});
    QVERIFY(!link->online());
    QVERIFY(!view.labels.contains(true));

    // Unplugged and plugged again, the device is reported afresh; once it writes, it connects.
    replug();
    QCOMPARE(view.problems.size(), 2);
    dev->refuseWrites(false);
    // A full second passes so the next tick looks again and connects without a new problem.
    now += 1000;
    tick(1 + 48);
    QCOMPARE(link->connectState(), uint8_t(2));
    QCOMPARE(view.problems.size(), 2);
}

void TstLink::forcedReconnectToWrongNameShowsOffline()
{
    connectFully();
    QCOMPARE(view.labels.last(), true);
    dev->setName("MKV9.9");
    link->reconnectIn(1);
    // The check on reconnection reports WrongDevice on this tick; the offline label follows on the
    // next one.
    tick();
    QVERIFY(!link->online());
    QCOMPARE(view.problems, QList<LinkProblem>{LinkProblem::WrongDevice});
    tick();
    QCOMPARE(view.labels.last(), false);
}

void TstLink::emptyPayloadSendsNothing()
{
    connectFully();
    dev->clearReceived();
    const uint8_t seq = link->txSeq();
    link->keepAliveIn(7);
    // One element, because a zero-length array is not standard C++; only size 0 is passed.
    const uint8_t nothing[1] = {};
    link->SendCommand(nothing, 0);
    link->SendCommandDirect(nothing, 0);
    QVERIFY(dev->receivedFrames().empty());
    QCOMPARE(link->txSeq(), seq);
    // Neither send path writes a frame, uses a sequence number or resets the idle countdown.
    QCOMPARE(link->idleCountdown(), uint16_t(7));
}

void TstLink::unansweredBlockEndsTheLinkAndReadsAgain()
{
    tick();
    QVERIFY(link->online());
    tick(2 * 5);  // blocks 0..4 arrive
    // From here on, every request goes unanswered.
    dev->leaveUnanswered(1000000);
    // Each unanswered request takes two ticks; 49 of them still leave the link online and reading.
    tick(2 * 49);
    QVERIFY(link->online());
    QVERIFY(link->readingImage());
    tick(2);  // the fiftieth unanswered request for block 5
    QVERIFY(!link->online());
    QVERIFY(!link->readingImage());
    // 50 requests for block 5 in total: the first one above, then 49 repeats before the link gives
    // up.
    QCOMPARE(sent().count(QByteArray::fromHex("06aa05")), 50);
    QCOMPARE(view.tickBar, -1);
    tick();
    QCOMPARE(view.labels, QList<bool>{false});
    QVERIFY(view.problems.isEmpty());

    // Answering again, the device is found on the next look and read from block 0.
    dev->leaveUnanswered(0);
    runFor(2000);
    QCOMPARE(link->connectState(), uint8_t(2));
    QCOMPARE(view.labels.last(), true);
    QVERIFY(image == dev->image());
    // The second read starts again from block 0, so block 0 has been requested twice in all.
    QCOMPARE(sent().count(QByteArray::fromHex("06aa00")), 2);
}

// Builds main() without a GUI application object, because these tests need none.
QTEST_GUILESS_MAIN(TstLink)
#include "tst_link.moc"
