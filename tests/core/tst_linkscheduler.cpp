/*
 * Checks that LinkScheduler, which wakes a DeviceLink only when a tick is due, gives the same
 * result as calling LinkTick on every 2 ms grid tick. Each World pairs a SimulatedProcessor with a
 * link whose clock, view and device watch are test doubles that read one shared now value. Each
 * World also logs every frame the processor receives, with that time. A Script of events at odd
 * milliseconds is played once through runEveryTick and once through runScheduled, and the frame
 * logs, view records and link state of the two runs are compared. The other tests drive the
 * scheduler by hand to pin down when it arms, holds or skips ticks.
 */
#include <QtTest>

#include <functional>
#include <memory>

#include "device/link.h"
#include "device/linkscheduler.h"
#include "model/parameterimage.h"
#include "model/payloads.h"
#include "model/selection.h"
#include "model/texts.h"
#include "sim/simulatedprocessor.h"
#include "fakes/fakewatch.h"

using namespace korv;
using korv::test::FakeWatch;

namespace {

// Records the view calls that the comparisons check, stamping each with the World's clock; now
// must be set before the link first calls the view, because the label and input-source handlers
// dereference it.
struct RecordingView : LinkView {
    QList<QPair<qint64, bool>> labels;
    QList<qint64> inputShown;
    const qint64 *now = nullptr;
    void showConnectLabel(bool connected) override { labels << qMakePair(*now, connected); }
    void showTickBar(int) override {}
    void hideTickBar() override {}
    void applyImage() override {}
    void deviceReported(DeviceReport what) override
    {
        if (what == DeviceReport::InputSource)
            inputShown << *now;
    }
    QList<LinkProblem> problems;
    std::function<void()> whileProblemShown;  // the event loop inside the message box
    // Logs the problem before running the optional hook, so a test playing the box's event loop
    // already sees the problem recorded.
    void reportProblem(LinkProblem problem) override
    {
        problems << problem;
        if (whileProblemShown)
            whileProblemShown();
    }
};

using Frame = QPair<qint64, QByteArray>;  // when the processor received it, and its payload

// One link with its processor and a fake clock; every frame is logged with its time.
struct World {
    SimulatedProcessor dev;
    ParameterImage image;
    SceneTable scenes;
    RecordingView view;
    FakeWatch watch;
    qint64 now = 0;
    // Declared after dev, image and scenes because members are built in declaration order and the
    // link is constructed from those three.
    DeviceLink link{dev, image, scenes};
    QList<Frame> frames;

    World()
    {
        view.now = &now;
        link.setView(&view);
        link.setDeviceWatch(&watch);
        // The link reads time only through this, so tests move time by writing now.
        link.setClock([this] { return now; });
        dev.setFrameObserver([this](const Report &r) {
            // Keeps r[4] bytes starting at offset 5 of each report, stamped with the clock at the
            // moment the processor takes the frame.
            frames << qMakePair(now, QByteArray(reinterpret_cast<const char *>(r.data()) + 5, r[4]));
        });
    }
    void send(const Payload &p) { link.SendCommand(p.bytes.data(), p.len); }
    // Times of every logged frame whose payload equals the given bytes, in the order received;
    // empty when none match.
    QList<qint64> timesOf(const QByteArray &payload) const
    {
        QList<qint64> times;
        for (const Frame &f : frames)
            if (f.second == payload)
                times << f.first;
        return times;
    }
};

// Something that happens between ticks (at an odd millisecond, so never on a tick).
struct Event {
    qint64 at;
    std::function<void(World &)> act;
};
using Script = QList<Event>;

// The link as it always ran: a tick every 2 ms.
void runEveryTick(World &w, const Script &script, qint64 end)
{
    int next = 0;
    for (qint64 t = 0; t <= end; t += LinkScheduler::kTickMs) {
        // Events earlier than t run first; events sit at odd milliseconds and ticks at even ones,
        // so none ties with a tick.
        for (; next < script.size() && script[next].at < t; ++next) {
            w.now = script[next].at;
            script[next].act(w);
        }
        w.now = t;
        w.link.LinkTick();
    }
    // Events at or after the last tick still run, so both runners play the whole script.
    for (; next < script.size(); ++next) {
        w.now = script[next].at;
        script[next].act(w);
    }
    w.now = end;
}

// The same link under the scheduler, woken only when it says a tick is due. Before
// each event the slept ticks are counted, as the window does before delivering one.
int runScheduled(World &w, LinkScheduler &schedule, const Script &script, qint64 end)
{
    int wakes = 0;
    int next = 0;
    for (;;) {
        // A tick runs when it is due no later than both the next event and end. With no events
        // left, the sentinel end + 1 lets ticks up to end still run. A negative due means nothing
        // is armed, so only events move the run on.
        const qint64 due = schedule.nextTickDue();
        const qint64 event = next < script.size() ? script[next].at : end + 1;
        if (due >= 0 && due <= qMin(event, end)) {
            // qMax keeps the clock from going back when the due time already lies behind now.
            w.now = qMax(w.now, due);
            schedule.wake();
            ++wakes;
        } else if (next < script.size()) {
            w.now = event;
            // The slept ticks are counted before the event acts, so any countdown it reads or sets
            // matches the every-tick run.
            schedule.catchUp();
            script[next++].act(w);
        } else {
            break;
        }
    }
    w.now = end;
    // Counts the ticks slept between the last wake and end, so the final countdowns compare equal.
    schedule.catchUp();
    return wakes;
}

// The payload of a keep-alive frame, as the tests look for it in the log.
const QByteArray kKeepAlive = QByteArray::fromHex("0600");

}  // namespace

// Lets Script serve as a QTest data column and a QFETCH type.
Q_DECLARE_METATYPE(Script)

class TstLinkScheduler : public QObject {
    Q_OBJECT

private slots:
    // Resets the global Language before every test function so no test sees a value left by
    // another.
    void init() { Language = 0; }

    void sleepingChangesNoFrameAndNoTiming_data();
    void sleepingChangesNoFrameAndNoTiming();
    void readBackTicksOnEveryGridTick();
    void idleOnlineWakesOnlyForKeepAlives();
    void offlineWakesOncePerSecondOrOnAReport();
    void messageBoxOfflineHoldsTheTimer();
    void noTickInsideARunningTick();
    void lateWakeRunsOneTickNotABurst();
};

void TstLinkScheduler::sleepingChangesNoFrameAndNoTiming_data()
{
    QTest::addColumn<Script>("script");
    QTest::addColumn<qint64>("end");
    QTest::addColumn<bool>("startsAbsent");

    const auto command = [](World &w) { w.send(payload::masterVolume(500)); };
    QTest::newRow("read-back, then idle") << Script{} << qint64(3001) << false;
    QTest::newRow("commands while idle") << Script{{1001, command}, {1503, command}, {1505, command}} << qint64(4001)
                                         << false;
    QTest::newRow("scene recall, reconnection after 100 ticks") << Script{{1201,
                                                                           [](World &w) {
                                                                               w.send(payload::sceneRecall(1));
                                                                               w.link.reconnectIn(100);
                                                                           }}}
                                                                << qint64(2501) << false;
    QTest::newRow("countdowns set without a command")
        << Script{{1101, [](World &w) { w.link.keepAliveIn(5000); }}, {2001, [](World &w) { w.link.reconnectIn(10); }}}
        << qint64(12001) << false;
    QTest::newRow("a report of two replies read outside a tick")
        << Script{{1301,
                   [](World &w) {
                       // injectReplies must succeed for the row to mean anything; both replies
                       // then wait in one report.
                       QVERIFY(w.dev.injectReplies({QByteArray::fromHex("010d3402"), QByteArray::fromHex("010202")}));
                       w.link.ReadReply();  // as a transfer does; the tick parses one reply at a time
                   }}}
        << qint64(2001) << false;
    QTest::newRow("plugged in, found by the once-a-second look")
        << Script{{2501, [](World &w) { w.dev.setPresent(true); }}} << qint64(5001) << true;
    QTest::newRow("plugged in and reported") << Script{{1777,
                                                        [](World &w) {
                                                            w.dev.setPresent(true);
                                                            w.watch.report();
                                                        }}}
                                             << qint64(3001) << true;
    QTest::newRow("unplugged while idle, keep-alive fails, plugged back")
        << Script{{1501, [](World &w) { w.dev.setPresent(false); }},
                  {3501,
                   [](World &w) {
                       w.dev.setPresent(true);
                       w.watch.report();
                   }}}
        << qint64(6001) << false;
}

void TstLinkScheduler::sleepingChangesNoFrameAndNoTiming()
{
    QFETCH(Script, script);
    QFETCH(qint64, end);
    QFETCH(bool, startsAbsent);

    World everyTick;
    World scheduled;
    LinkScheduler schedule(scheduled.link);
    // Only the scheduled world routes watch reports to the scheduler; the every-tick run ticks
    // anyway and needs no wake-up.
    scheduled.watch.setChangeHandler([&schedule] { schedule.deviceChanged(); });
    everyTick.dev.setPresent(!startsAbsent);
    scheduled.dev.setPresent(!startsAbsent);
    schedule.start();

    runEveryTick(everyTick, script, end);
    const int wakes = runScheduled(scheduled, schedule, script, end);

    // A non-empty log keeps the equal-logs check below from passing on two empty runs.
    QVERIFY(!everyTick.frames.isEmpty());
    QCOMPARE(scheduled.frames, everyTick.frames);
    QCOMPARE(scheduled.view.labels, everyTick.view.labels);
    QCOMPARE(scheduled.view.inputShown, everyTick.view.inputShown);
    QCOMPARE(scheduled.view.problems, everyTick.view.problems);
    QCOMPARE(scheduled.link.online(), everyTick.link.online());
    QCOMPARE(scheduled.link.connectState(), everyTick.link.connectState());
    QCOMPARE(scheduled.link.idleCountdown(), everyTick.link.idleCountdown());
    QCOMPARE(scheduled.link.reconnectCountdown(), everyTick.link.reconnectCountdown());
    QCOMPARE(scheduled.link.enumerations(), everyTick.link.enumerations());
    // After the images match, the wake count is bounded: with end 3001 and 2 ms ticks there are
    // 1500 grid ticks, so fewer than 375 wakes are allowed.
    QVERIFY(scheduled.image == everyTick.image);
    // Most ticks were slept through.
    QVERIFY2(wakes * 4 < end / LinkScheduler::kTickMs, qPrintable(QString::number(wakes)));
}

void TstLinkScheduler::readBackTicksOnEveryGridTick()
{
    World w;
    LinkScheduler schedule(w.link);
    schedule.start();
    QList<qint64> wakes;
    // Jumps straight to each due time; during read-back each due time is the next grid tick, 0, 2,
    // .. 130 over 66 wakes.
    while (wakes.size() < 66) {
        const qint64 due = schedule.nextTickDue();
        QVERIFY(due >= 0);
        w.now = due;
        schedule.wake();
        wakes << due;
    }
    QList<qint64> grid;
    for (int k = 0; k < 66; ++k)
        grid << 2 * k;
    QCOMPARE(wakes, grid);
    // Those 66 ticks send 34 frames, the first at 0 ms and the last on the 66th tick at 130 ms.
    QCOMPARE(w.frames.size(), 34);
    QCOMPARE(w.frames.first(), Frame(0, QByteArray::fromHex("0616")));
    QCOMPARE(w.frames.last(), Frame(130, QByteArray::fromHex("061009")));
}

void TstLinkScheduler::idleOnlineWakesOnlyForKeepAlives()
{
    World w;
    LinkScheduler schedule(w.link);
    schedule.start();
    runScheduled(w, schedule, {}, 999);
    // The link has reached state 2 by 999 ms; the log is then cleared so only frames from the
    // command on are counted.
    QCOMPARE(w.link.connectState(), uint8_t(2));
    w.frames.clear();

    // ticksRun counts only ticks that actually ran, not the slept ones.
    const int before = schedule.ticksRun();
    const Script command{{1001, [](World &w) { w.send(payload::masterVolume(500)); }}};
    runScheduled(w, schedule, command, 1001 + 1300);
    // After a command and 1300 ms of silence: two keep-alives, 800 and 1200 ms on.
    QCOMPARE(w.timesOf(kKeepAlive), (QList<qint64>{1000 + 800, 1000 + 1200}));
    // The command's own frame plus the two keep-alives.
    QCOMPARE(w.frames.size(), 3);
    // Only the two keep-alive ticks ran in those 1300 ms; every other tick was slept through.
    QCOMPARE(schedule.ticksRun() - before, 2);
}

void TstLinkScheduler::offlineWakesOncePerSecondOrOnAReport()
{
    World w;
    LinkScheduler schedule(w.link);
    schedule.start();
    w.watch.setChangeHandler([&schedule] { schedule.deviceChanged(); });
    w.dev.setPresent(false);
    const int wakes = runScheduled(w, schedule, {}, 10000);
    QCOMPARE(wakes, 11);  // at 0, 1000, .. 10000
    // Each once-a-second wake enumerates once and checks presence once.
    QCOMPARE(w.link.enumerations(), 11);
    QCOMPARE(w.dev.presenceChecks(), 11);
    QCOMPARE(w.dev.openAttempts(), 0);  // nothing to open

    const Script plugged{{12345, [](World &w) {
                              w.dev.setPresent(true);
                              w.watch.report();
                          }}};
    runScheduled(w, schedule, plugged, 12500);
    // Reported at 12345, the device is taken up on the next grid tick, 12346, which sends the
    // first frame; value(0) yields an empty Frame rather than failing when nothing was logged.
    QCOMPARE(w.frames.value(0), Frame(12346, QByteArray::fromHex("0616")));
    QCOMPARE(w.link.connectState(), uint8_t(2));
}

void TstLinkScheduler::messageBoxOfflineHoldsTheTimer()
{
    World w;
    LinkScheduler schedule(w.link);
    schedule.start();
    runScheduled(w, schedule, {}, 999);
    QVERIFY(w.link.online());

    // A command's write fails; inside its message box the event loop goes on for 5 s.
    int wakesInBox = 0;
    // Plays the box's event loop: runs whatever ticks the scheduler arms for up to 5 s and stops
    // once none is armed. It then moves the clock 5 s on, as if the box stayed open that long.
    w.view.whileProblemShown = [&] {
        for (const qint64 end = w.now + 5000; w.now < end;) {
            const qint64 due = schedule.nextTickDue();
            if (due < 0)
                break;
            w.now = due;
            schedule.wake();
            ++wakesInBox;
        }
        QCOMPARE(schedule.nextTickDue(), qint64(-1));  // nothing armed until the box is closed
        w.now += 5000;
    };
    // Unplugged so the command's write fails and the problem box opens inside send.
    w.dev.setPresent(false);
    w.now = 1001;
    // Counts the slept ticks before delivering the command, as runScheduled does before an event.
    schedule.catchUp();
    w.send(payload::masterVolume(500));
    QCOMPARE(w.view.problems, QList<LinkProblem>{LinkProblem::WriteFailed});
    QCOMPARE(wakesInBox, 1);  // the label
    QCOMPARE(w.view.labels.last().second, false);

    // Closed: the look for the device is overdue and comes at the next tick.
    w.view.whileProblemShown = nullptr;
    w.dev.setPresent(true);
    const int enumerations = w.link.enumerations();
    QVERIFY(schedule.nextTickDue() >= 0);
    QVERIFY(schedule.nextTickDue() <= w.now);  // due at once
    schedule.wake();
    // The single wake runs the overdue look once, and it finds the device plugged back.
    QCOMPARE(w.link.enumerations(), enumerations + 1);
    QVERIFY(w.link.online());
}

void TstLinkScheduler::noTickInsideARunningTick()
{
    World w;
    LinkScheduler schedule(w.link);
    // A name that makes the first tick fail its name check and report a problem.
    w.dev.setName("OTHER1");
    int enumerationsInBox = -1;
    // Inside the box, 100 steps of 700 ms, each with catchUp and wake, must run no tick while the
    // failing one is still in progress.
    w.view.whileProblemShown = [&] {
        QVERIFY(schedule.ticking());
        QCOMPARE(schedule.nextTickDue(), qint64(-1));
        const int before = w.link.enumerations();
        for (int i = 0; i < 100; ++i) {
            w.now += 700;
            schedule.catchUp();
            schedule.wake();
        }
        enumerationsInBox = w.link.enumerations() - before;
    };
    schedule.start();
    schedule.wake();  // the name check fails inside this tick and shows its message
    QCOMPARE(w.view.problems.size(), 1);
    QCOMPARE(enumerationsInBox, 0);
    // Only the first tick ran, despite the 100 wakes inside it.
    QCOMPARE(schedule.ticksRun(), 1);
    // Once that tick returns, a next tick is armed again.
    QVERIFY(schedule.nextTickDue() >= 0);
}

void TstLinkScheduler::lateWakeRunsOneTickNotABurst()
{
    World w;
    LinkScheduler schedule(w.link);
    schedule.start();
    runScheduled(w, schedule, {}, 999);
    w.frames.clear();
    // With the link idle, the next due time is the keep-alive tick.
    const qint64 due = schedule.nextTickDue();
    QVERIFY(due > 999);

    w.now = due + 51;  // the system was busy; the keep-alive tick runs once, late
    // One late wake runs one tick; the grid ticks missed in those 51 ms are not replayed.
    schedule.wake();
    QCOMPARE(w.frames.size(), 1);
    QCOMPARE(w.frames[0], Frame(due + 51, kKeepAlive));
    // A new grid from the late tick: the next keep-alive 200 ticks after it.
    QCOMPARE(schedule.nextTickDue(), due + 51 + 400);
    // Waking again at the same time sends nothing, as the next tick is 400 ms away.
    schedule.wake();
    QCOMPARE(w.frames.size(), 1);
}

QTEST_GUILESS_MAIN(TstLinkScheduler)
#include "tst_linkscheduler.moc"
