#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QTimer>

#include <algorithm>

#include <unistd.h>

#include "bench/bench.h"

namespace korv::bench {

namespace {

// A window process of the benchmark's own, started with --child.
class Child {
public:
    Child(const Options &options, const QString &mode)
    {
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        clock_.start();
        process_.start(options.program, {QStringLiteral("--child"), mode});
    }
    ~Child()
    {
        process_.kill();
        process_.waitForFinished(5000);
    }
    // The next line the child reports, or an empty one after timeoutMs.
    QByteArray waitForLine(int timeoutMs = 20000)
    {
        QElapsedTimer waited;
        waited.start();
        while (!process_.canReadLine()) {
            const int left = timeoutMs - int(waited.elapsed());
            if (left <= 0 || !process_.waitForReadyRead(left))
                return process_.canReadLine() ? process_.readLine().trimmed() : QByteArray();
        }
        return process_.readLine().trimmed();
    }
    qint64 pid() const { return process_.processId(); }
    qint64 elapsedMs() const { return clock_.elapsed(); }

private:
    QProcess process_;
    QElapsedTimer clock_;
};

// The child's own counters: context switches of all its threads (each one a wake-up)
// and the CPU time they used.
struct Counters {
    qint64 switches = 0;
    double cpuSeconds = 0;
};

Counters sample(qint64 pid)
{
    Counters c;
    const QString proc = QStringLiteral("/proc/%1").arg(pid);
    const auto read = [](const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    double schedSeconds = 0;
    bool sched = true;
    for (const QString &task : QDir(proc + QStringLiteral("/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString dir = proc + QStringLiteral("/task/") + task;
        for (const QByteArray &line : read(dir + QStringLiteral("/status")).split('\n'))
            if (line.startsWith("voluntary_ctxt_switches:") || line.startsWith("nonvoluntary_ctxt_switches:"))
                c.switches += line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
        // Nanoseconds on a CPU, where the kernel keeps them: finer than the clock ticks of stat.
        const QByteArray schedstat = read(dir + QStringLiteral("/schedstat"));
        sched = sched && !schedstat.isEmpty();
        schedSeconds += schedstat.split(' ').value(0).toLongLong() / 1e9;
    }
    if (sched) {
        c.cpuSeconds = schedSeconds;
        return c;
    }
    const QByteArray stat = read(proc + QStringLiteral("/stat"));
    // Fields after the command name, which ends with the last ')': utime and stime are 14 and 15.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    c.cpuSeconds = (fields.value(11).toLongLong() + fields.value(12).toLongLong()) / double(sysconf(_SC_CLK_TCK));
    return c;
}

struct Idle {
    double wakeUps = -1;  // per second
    double cpu = -1;      // share of one core, %
};

// Starts a child, waits for it to say ready (and a moment more), then watches it idle.
Idle measureIdle(const Options &options, const QString &mode, const QByteArray &ready)
{
    Child child(options, mode);
    QByteArray line;
    do
        line = child.waitForLine();
    while (!line.isEmpty() && !line.startsWith(ready));
    if (line.isEmpty())
        return {};
    QThread::msleep(1500);  // start-up settles, the first looks are over
    const Counters a = sample(child.pid());
    QThread::msleep(static_cast<unsigned long>(options.seconds * 1000));
    const Counters b = sample(child.pid());
    return {(b.switches - a.switches) / options.seconds, 100.0 * (b.cpuSeconds - a.cpuSeconds) / options.seconds};
}

QString idleLine(const char *what, const Idle &app, const Idle &bare)
{
    return QStringLiteral("%1 %2 wake-ups/s, %3 % CPU   (bare window %4 wake-ups/s, %5 % CPU)   %6")
        .arg(QLatin1String(what), -22)
        .arg(app.wakeUps, 6, 'f', 1)
        .arg(app.cpu, 0, 'f', 2)
        .arg(bare.wakeUps, 0, 'f', 1)
        .arg(bare.cpu, 0, 'f', 2)
        .arg(ratio(app.wakeUps, bare.wakeUps));
}

}  // namespace

QStringList idleWakeUps(const Options &options)
{
    const Idle bare = measureIdle(options, QStringLiteral("bare"), "painted");
    const Idle offline = measureIdle(options, QStringLiteral("offline"), "painted");
    const Idle online = measureIdle(options, QStringLiteral("online"), "online");
    return {idleLine("idle, offline", offline, bare), idleLine("idle, online", online, bare)};
}

namespace {

// What the machine gives now: 66 ticks of a bare precise 2 ms Qt timer, in ms.
double bareTimerMs()
{
    QEventLoop loop;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(2);
    int ticks = 0;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (++ticks == 66)
            loop.quit();
    });
    QElapsedTimer clock;
    clock.start();
    timer.start();
    loop.exec();
    return clock.nsecsElapsed() / 1e6;
}

}  // namespace

QStringList readBackTime(const Options &options)
{
    Child child(options, QStringLiteral("readback"));
    std::vector<double> ms, gaps;
    for (QByteArray line = child.waitForLine(); !line.isEmpty() && ms.size() < 5; line = child.waitForLine()) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.value(0) == "readback") {
            ms.push_back(fields.value(1).toDouble());
            gaps.push_back(fields.value(2).toDouble());
        }
    }
    if (ms.empty())
        return {QStringLiteral("read-back              no read-back within 20 s")};
    constexpr double kByProtocol = 66 * 2;
    // The timer's own lateness is the machine's, not the read-back's: measured against it.
    const double bare = bareTimerMs();
    return {QStringLiteral("read-back              %1 ms median of %2, best %3 ms   (66 ticks x 2 ms = %4 ms; "
                           "against a bare 2 ms timer here now: %5 ms)   %6")
                .arg(median(ms), 0, 'f', 1)
                .arg(ms.size())
                .arg(*std::min_element(ms.begin(), ms.end()), 0, 'f', 1)
                .arg(kByProtocol, 0, 'f', 0)
                .arg(bare, 0, 'f', 0)
                .arg(ratio(median(ms), bare)),
            QStringLiteral("  of which last block request to first name request %1 ms median (2 ticks = 4 ms; the "
                           "image is applied there; the window is painted after the names)")
                .arg(median(gaps), 0, 'f', 1)};
}

QStringList startUp(const Options &options)
{
    // Wall time from starting the process to its first painted frame, and the peak RSS then.
    const auto measure = [&](const QString &mode, double &ms, double &rssMb) {
        std::vector<double> times, rss;
        for (int i = 0; i < 3; ++i) {
            Child child(options, mode);
            const QByteArray line = child.waitForLine();
            if (!line.startsWith("painted "))
                continue;
            times.push_back(child.elapsedMs());
            rss.push_back(line.mid(8).toDouble() / 1024);
        }
        ms = times.empty() ? -1 : median(times);
        rssMb = rss.empty() ? -1 : median(rss);
    };
    double appMs, appRss, bareMs, bareRss;
    measure(QStringLiteral("offline"), appMs, appRss);
    measure(QStringLiteral("bare"), bareMs, bareRss);
    return {QStringLiteral("start-up to first paint %1 ms   (bare window %2 ms)   %3")
                .arg(appMs, 0, 'f', 0)
                .arg(bareMs, 0, 'f', 0)
                .arg(ratio(appMs, bareMs)),
            QStringLiteral("peak RSS at first paint %1 MB   (bare window %2 MB)   %3")
                .arg(appRss, 0, 'f', 1)
                .arg(bareRss, 0, 'f', 1)
                .arg(ratio(appRss, bareRss))};
}

}  // namespace korv::bench
