/*
 * Starts the full window against a simulated processor instead of USB hardware, set up from the
 * command line. Help and version are answered before any QApplication exists, and resources,
 * high-DPI setup and the application are then created in that order. On Unix, SIGTERM and SIGINT
 * become a byte on a socket pair that the event loop watches, so they quit the loop. Optional
 * files preload the processor's image or its stored scenes, and an optional log records every
 * frame it receives. A missing or short file, or an unwritable log, ends the program with status 2
 * before the window opens.
 */
#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QTextStream>

#include <cstdio>

#ifdef Q_OS_UNIX
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include "app/appsetup.h"
#include "app/veltrano.h"
#include "forms/resources.h"
#include "dialogs/messagebox.h"
#include "sim/simulatedprocessor.h"

namespace {

// Reads at most size bytes. A file that cannot be opened gives an empty array, which the callers'
// size checks turn into exit status 2.
QByteArray readFile(const QString &path, qint64 size)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
        return {};
    }
    return f.read(size);
}

#ifdef Q_OS_UNIX
// Both ends stay -1 until quitOnSignals creates the pair.
int quitPipe[2] = {-1, -1};

void onQuitSignal(int)
{
    // The handler only writes one byte, because write is async-signal-safe and quitting the
    // application from a handler is not. A byte written at end 0 becomes readable at end 1, which
    // the notifier watches.
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(quitPipe[0], &byte, 1);
}

// SIGTERM and SIGINT (Ctrl+C) end the event loop, so the demo shuts down like a closed window.
void quitOnSignals(QApplication &app)
{
    // Without the pair no handler is installed, so the signals keep their default action.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, quitPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(quitPipe[1], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, &QApplication::quit);
    struct sigaction action = {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets system calls interrupted by the signal resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}
#endif

// The demo's own options; the help lists them, also when it is asked for without a display.
struct DemoOptions {
    const QCommandLineOption frameLog{QStringLiteral("frame-log"),
                                      QStringLiteral("Write every frame the processor receives, one hex line each."),
                                      QStringLiteral("file")};
    const QCommandLineOption imageFile{QStringLiteral("image"),
                                       QStringLiteral("Start the processor with the image of a single-scene file."),
                                       QStringLiteral("file")};
    const QCommandLineOption scenesFile{
        QStringLiteral("scenes"), QStringLiteral("Start the processor with the stored scenes of an all-scenes file."),
        QStringLiteral("file")};
    // Not "--name": QApplication takes -name/--name as its own X11 option before we see it.
    const QCommandLineOption name{QStringLiteral("device-name"), QStringLiteral("Answer with another device name."),
                                  QStringLiteral("text")};

    void describe(QCommandLineParser &options) const
    {
        options.setApplicationDescription(QStringLiteral("Korvelonia demo with a simulated processor"));
        options.addOptions({frameLog, imageFile, scenesFile, name});
    }
};

}  // namespace

// The whole application with a simulated processor attached in-process, so it
// can be tried without hardware.
int main(int argc, char *argv[])
{
    const DemoOptions demo;
    // This uses the same option list as the real parser below, so the early help shows the demo's
    // options too.
    korv::answerInfoOptions(argc, argv, [&demo](QCommandLineParser &options) { demo.describe(options); });
    korv::initResources();  // before the application object, so qt.conf is read
    korv::setupHighDpi();
    QApplication app(argc, argv);
    korv::setupApplication(app);
#ifdef Q_OS_UNIX
    quitOnSignals(app);
#endif

    QCommandLineParser options;
    options.addHelpOption();
    options.addVersionOption();
    demo.describe(options);
    options.process(app);

    korv::SimulatedProcessor processor;
    if (options.isSet(demo.imageFile)) {
        const QByteArray bytes = readFile(options.value(demo.imageFile), korv::kImageSize);
        if (bytes.size() < korv::kImageSize)
            return 2;
        std::copy(bytes.begin(), bytes.end(), processor.image().data());
    }
    if (options.isSet(demo.scenesFile)) {
        // The file must hold 9 records of 4096 bytes. Record n starts at (n - 1) * 4096, so scene
        // 3 is read from byte 8192, and only its first kImageSize bytes are taken.
        const QByteArray bytes = readFile(options.value(demo.scenesFile), 9 * 4096);
        if (bytes.size() < 9 * 4096)
            return 2;
        for (int n = 1; n <= korv::kSceneCount; ++n) {
            korv::ParameterImage scene;
            const QByteArray record = bytes.mid((n - 1) * 4096, korv::kImageSize);
            std::copy(record.begin(), record.end(), scene.data());
            // A stored scene is named by its slot; an all-scenes file carries no names.
            processor.setScene(n, QByteArray("Scene") + QByteArray::number(n), scene);
        }
    }
    if (options.isSet(demo.name))
        processor.setName(options.value(demo.name).toLatin1());

    QFile log;
    if (options.isSet(demo.frameLog)) {
        log.setFileName(options.value(demo.frameLog));
        if (!log.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(log.fileName()));
            return 2;
        }
        // Each line is flushed at once, so the log holds every frame up to the last one even if
        // the process ends abruptly.
        processor.setFrameObserver([&log](const korv::Report &frame) {
            log.write(QByteArray(reinterpret_cast<const char *>(frame.data()), korv::kReportSize).toHex(' ') + '\n');
            log.flush();
        });
    }

    korv::QtMessageSeam messages;
    korv::Veltrano window(processor, messages);
    window.show();
    return app.exec();
}
