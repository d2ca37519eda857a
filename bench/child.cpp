#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <memory>

#include "bench/bench.h"
#include "dialogs/messagebox.h"
#include "forms/mainform.h"
#include "app/veltrano.h"
#include "session/devicelock.h"
#include "sim/simulatedprocessor.h"

namespace korv::bench {

namespace {

// Peak resident set of this process in kB (VmHWM).
long peakRssKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

void report(const QByteArray &line)
{
    std::printf("%s\n", line.constData());
    std::fflush(stdout);
}

// Reports "painted <peak kB>" once the window has painted its first frame.
class FirstPaint : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            // After the paint has been flushed to the screen.
            QTimer::singleShot(0, [] { report("painted " + QByteArray::number(qint64(peakRssKb()))); });
        }
        return false;
    }

private:
    bool seen_ = false;
};

bool readBackDone(const DeviceLink &link)
{
    return link.readBackComplete();
}

}  // namespace

// bare: a frameless window of the main window's size and nothing else.
// offline: the application with its processor unplugged.
// online: the application with the simulated processor; "online" once read back.
// readback: five forced read-backs after the first, "readback <ms> <apply ms>" each:
// from the first frame to the last scene-name request, and from the request for the
// last block to the first scene-name request (the image is applied between them).
int runChild(const QString &mode)
{
    FirstPaint firstPaint;
    if (mode == QLatin1String("bare")) {
        QWidget window;
        window.setWindowFlags(window.windowFlags() | Qt::FramelessWindowHint);
        window.setFixedSize(MainForm::kWidth, MainForm::kHeight);
        window.installEventFilter(&firstPaint);
        window.show();
        return QApplication::exec();
    }

    SimulatedProcessor processor;
    processor.setPresent(mode != QLatin1String("offline"));
    QtMessageSeam messages;
    Veltrano window(processor, messages);
    // The lock the device build takes, in a folder of its own so a running window is not disturbed.
    QTemporaryDir lockDir;
    DeviceLock lock(lockDir.filePath(QStringLiteral("processor.lock")));
    window.session().setGate(&lock);
    window.installEventFilter(&firstPaint);
    const DeviceLink &link = window.link();

    QElapsedTimer clock;
    clock.start();
    qint64 firstFrameAt = -1;
    qint64 lastBlockAt = -1;  // the request for block 23
    qint64 applyGap = 0;      // from it to the first scene-name request
    int readBacks = 0;
    processor.setFrameObserver([&](const Report &frame) {
        const uint8_t *p = frame.data() + 5;
        const qint64 at = clock.nsecsElapsed();
        if (p[0] == 0x06 && p[1] == 0x16)
            firstFrameAt = at;
        if (p[0] == 0x06 && p[1] == 0xAA && p[2] == 23)
            lastBlockAt = at;
        if (p[0] == 0x06 && p[1] == 0x10 && p[2] == 1)
            applyGap = at - lastBlockAt;
        if (mode == QLatin1String("readback") && p[0] == 0x06 && p[1] == 0x10 && p[2] == 9 && firstFrameAt >= 0) {
            // The first read-back runs alongside the window's start-up; the forced ones after it are measured.
            if (readBacks++ > 0)
                report("readback " + QByteArray::number((at - firstFrameAt) / 1e6, 'f', 2) + ' ' +
                       QByteArray::number(applyGap / 1e6, 'f', 2));
            firstFrameAt = -1;
        }
    });

    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!readBackDone(link))
            return;
        if (mode == QLatin1String("online")) {
            report("online");
            poll.stop();
        } else if (mode == QLatin1String("readback")) {
            if (readBacks > 5)
                QApplication::exit(0);
            else
                window.link().reconnectIn(1);  // a forced reconnection reads everything again
        }
    });
    if (mode != QLatin1String("offline"))
        poll.start();
    window.show();
    return QApplication::exec();
}

}  // namespace korv::bench
