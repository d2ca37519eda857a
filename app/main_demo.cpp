#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QTextStream>

#include <cstdio>

#include "app/appsetup.h"
#include "app/veltrano.h"
#include "forms/resources.h"
#include "dialogs/messagebox.h"
#include "sim/simulatedprocessor.h"

namespace {

QByteArray readFile(const QString &path, qint64 size)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
        return {};
    }
    return f.read(size);
}

}  // namespace

// The whole application with a simulated processor attached in-process, so it
// can be tried without hardware.
int main(int argc, char *argv[])
{
    korv::initResources();  // before the application object, so qt.conf is read
    QApplication app(argc, argv);
    korv::setupApplication(app);

    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral("Korvelonia demo with a simulated processor"));
    options.addHelpOption();
    const QCommandLineOption frameLog(QStringLiteral("frame-log"),
                                      QStringLiteral("Write every frame the processor receives, one hex line each."),
                                      QStringLiteral("file"));
    const QCommandLineOption imageFile(QStringLiteral("image"),
                                       QStringLiteral("Start the processor with the image of a single-scene file."),
                                       QStringLiteral("file"));
    const QCommandLineOption scenesFile(
        QStringLiteral("scenes"), QStringLiteral("Start the processor with the stored scenes of an all-scenes file."),
        QStringLiteral("file"));
    const QCommandLineOption name(QStringLiteral("name"), QStringLiteral("Answer with another device name."),
                                  QStringLiteral("text"));
    options.addOptions({frameLog, imageFile, scenesFile, name});
    options.process(app);

    korv::SimulatedProcessor processor;
    if (options.isSet(imageFile)) {
        const QByteArray bytes = readFile(options.value(imageFile), korv::kImageSize);
        if (bytes.size() < korv::kImageSize)
            return 2;
        std::copy(bytes.begin(), bytes.end(), processor.image().data());
    }
    if (options.isSet(scenesFile)) {
        const QByteArray bytes = readFile(options.value(scenesFile), 9 * 4096);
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
    if (options.isSet(name))
        processor.setName(options.value(name).toLatin1());

    QFile log;
    if (options.isSet(frameLog)) {
        log.setFileName(options.value(frameLog));
        if (!log.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(log.fileName()));
            return 2;
        }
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
