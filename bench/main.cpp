#include <QApplication>
#include <QCommandLineParser>

#include <cstdio>

#include "app/appsetup.h"
#include "bench/bench.h"
#include "forms/resources.h"

using namespace korv::bench;

namespace {

// Every figure the benchmark prints, in order. A new figure is a function and a line here.
const struct {
    const char *name;
    Figure measure;
} kFigures[] = {
    {"idle", idleWakeUps},        {"read-back", readBackTime}, {"drag", markerDrag},
    {"switch", channelSwitch},    {"refresh", readBackRefresh}, {"undo-band", undoOneBand},
    {"undo", undoFullChange},     {"ab", compareSwitch},        {"analysis", analysisRedraw},
    {"start-up", startUp},        {"deconvolution", deconvolution},
};

}  // namespace

// Prints one line per figure, side by side with what it is measured against.
// The output is for people; nothing here is a test.
int main(int argc, char *argv[])
{
    // The window's debug lines would only slow the measured code and bury the figures.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (type != QtDebugMsg)
            std::fprintf(stderr, "%s\n", qPrintable(text));
    });
    korv::initResources();
    korv::setupHighDpi();  // as the application starts
    QApplication app(argc, argv);
    korv::setupApplication(app);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Korvelonia benchmark"));
    parser.addHelpOption();
    const QCommandLineOption only(QStringLiteral("only"),
                                  QStringLiteral("Measure only these figures (comma-separated)."),
                                  QStringLiteral("names"));
    const QCommandLineOption seconds(QStringLiteral("seconds"), QStringLiteral("Length of each idle measurement."),
                                     QStringLiteral("s"), QStringLiteral("5"));
    const QCommandLineOption child(QStringLiteral("child"), QStringLiteral("Internal: run one measured window."),
                                   QStringLiteral("mode"));
    parser.addOptions({only, seconds, child});
    parser.process(app);
    if (parser.isSet(child))
        return runChild(parser.value(child));

    Options options;
    options.program = QCoreApplication::applicationFilePath();
    options.seconds = qMax(1.0, parser.value(seconds).toDouble());
    const QStringList chosen = parser.value(only).split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const auto &figure : kFigures) {
        if (!chosen.isEmpty() && !chosen.contains(QLatin1String(figure.name)))
            continue;
        for (const QString &line : figure.measure(options))
            std::printf("%s\n", qPrintable(line));
        std::fflush(stdout);
    }
    return 0;
}
